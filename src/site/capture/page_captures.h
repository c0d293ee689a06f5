#pragma once

#include <QFlags>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <QElapsedTimer>

// What a page captures now (the screen, the camera, the microphone) and the way to end it all.
// The engine tells neither when a capture runs nor lets the program end one, so a script of the
// program's, in every frame of the page before the page's own scripts run, follows the tracks
// that getUserMedia() and getDisplayMedia() hand to the page (their clones too) and, when told,
// stops each live one and fires its 'ended' as the engine does when a capture is cut. The
// program asks that script what is live, from a world of its own, while a capture may be under
// way: from a grant to a page of the site until nothing is live. A frame of another site inside
// the page is beyond its reach.
class PageCaptures final : public QObject {
    Q_OBJECT
public:
    enum class Kind { Screen = 1, Camera = 2, Microphone = 4 };
    Q_DECLARE_FLAGS(Kinds, Kind)

    // Lives as the page's child.
    explicit PageCaptures(QWebEnginePage* page);

    // What is captured now, as last seen.
    Kinds live() const;

    // A permission to capture has been given for feature: the page may capture from now on.
    void granted(QWebEnginePage::Feature feature);

    // Ends every capture of the page; a page that does not let its captures end is loaded again,
    // which ends them for sure.
    void stopAll();

    // The kinds a feature captures.
    static Kinds of(QWebEnginePage::Feature feature);

signals:
    void liveChanged(PageCaptures::Kinds live);

private:
    void ask();
    void onAnswer(int bits);
    void show(Kinds now);

    QWebEnginePage* m_page;
    QTimer m_polling;
    Kinds m_live;
    Kinds m_granted;       // the kinds granted lately, shown until the page's tracks are seen
    QElapsedTimer m_grace; // since the last grant: the page's tracks come a little after it
    bool m_stopping = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageCaptures::Kinds)
