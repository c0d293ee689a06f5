#pragma once

#include "builder/widgets/focus_ring.h"

#include <QString>
#include <QWidget>

class QAbstractButton;

// The about panel: 250 logical pixels wide, its items centred one under the other, coloured for
// one appearance. Presses on it outside its two buttons stop here and do nothing. A button with the
// keyboard focus shows a ring in the link blue where the focus came by the keyboard.
class AboutPanelWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 250;

    AboutPanelWidget(bool isDark, const QString& assetFolder, QWidget* parent = nullptr);

    // Gives the keyboard focus to the first of the two buttons, the close button, for `reason`:
    // a click's shows no ring.
    void focusFirstButton(Qt::FocusReason reason);

signals:
    void closeRequested();
    void visitSiteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FocusRing& ringOf(const QAbstractButton* button);
    // Restyles `button` when its ring comes or goes.
    static void showRing(QAbstractButton* button, bool shown);

    QAbstractButton* m_close = nullptr;
    QAbstractButton* m_visitSite = nullptr;
    FocusRing m_closeRing;
    FocusRing m_visitSiteRing;
};
