#pragma once

#include <QString>
#include <QWidget>

// The about panel: 250 logical pixels wide, its items centred one under the other, coloured for
// one appearance. Presses on it outside its two buttons stop here and do nothing.
class AboutPanelWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 250;

    AboutPanelWidget(bool isDark, const QString& assetFolder, QWidget* parent = nullptr);

signals:
    void closeRequested();
    void visitSiteRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
