#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QShortcut;
class QWebEngineFullScreenRequest;
class QWebEnginePage;
class QWidget;

// Full screen for a page's window, as a browser gives it: F11 (when the page leaves it alone, see
// PageKeys) puts the window in full screen and back, and a page element that asks for full screen
// (a video, slides) gets it with its window. Entering full screen either way shows for a few
// seconds a small hint that Esc leaves it; while full screen, Esc is the program's and leaves,
// whatever the page does with it. Leaving gives the window back its earlier state (maximised or
// not); a page element leaving its full screen while F11 holds the window keeps the window full
// screen. Lives as the page's child; the window is the area's, whichever it is by then.
class FullScreen final : public QObject {
    Q_OBJECT
public:
    FullScreen(QWebEnginePage* page, QWidget* area);

    static constexpr int hintShownMs = 4000;
    static QString hintText();

    // F11: full screen, or back from it.
    void toggle();
    // Esc: back from full screen, the page's element's and the window's.
    void leave();

    // The hint over the area, null until the first full screen.
    QLabel* hint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onRequested(QWebEngineFullScreenRequest request);
    void enter();
    void restore();
    void showHint();
    void placeHint();

    QWebEnginePage* m_page;
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_window; // the window made full screen, watched for its state
    QShortcut* m_escape;
    QPointer<QLabel> m_hint;
    QTimer m_hintTime;
    bool m_byKey = false;       // F11 holds the window full screen
    bool m_pageElement = false; // an element of the page is full screen
    bool m_wasMaximized = false;
    bool m_changing = false; // the window's state is being changed from here
};
