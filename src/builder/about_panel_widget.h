#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;

// The about panel: 250 logical pixels wide, its items centred one under the other, coloured for
// one appearance. Presses on it outside its two buttons stop here and do nothing.
class AboutPanelWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 250;

    AboutPanelWidget(bool isDark, const QString& assetFolder, QWidget* parent = nullptr);

    // Gives the keyboard focus to the first of the two buttons, the close button.
    void focusFirstButton();

signals:
    void closeRequested();
    void visitSiteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QAbstractButton* m_close = nullptr;
    QAbstractButton* m_visitSite = nullptr;
};
