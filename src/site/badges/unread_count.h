#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QWebChannel;
class QWebEnginePage;

// The number of unread items a page shows: the count it gives through navigator.setAppBadge()
// (until clearAppBadge() or setAppBadge(0)), else the counter at the head of its title, as mail
// and chat sites write it ("(3) Inbox"). The window's title stays the app's name: the count goes
// to the app's launcher (LauncherBadge).
class UnreadCount final : public QObject {
    Q_OBJECT
public:
    // Lives as the page's child; gives the page's main frame the badge calls through a script of
    // its own (the page cannot reach the program beyond a number).
    explicit UnreadCount(QWebEnginePage* page);

    // The count now; nothing when there is none to show.
    std::optional<qint64> count() const;

    // The counter at the head of a title: "(3) Inbox" is 3, "(99+) Chat" is 99; nothing for any
    // other title, "(0) Inbox" included.
    static std::optional<qint64> countInTitle(const QString& title);

    // Called by the page's script with the number given to setAppBadge(), or a negative number
    // for clearAppBadge() and for setAppBadge() without a number (a mark the launcher's count
    // cannot show).
    Q_INVOKABLE void setBadge(double count);

signals:
    void countChanged();

private:
    void update();

    QWebChannel* m_channel;
    std::optional<qint64> m_fromTitle;
    std::optional<qint64> m_fromBadge; // set by setAppBadge(): it takes the title's place
    bool m_badgeSet = false;
    std::optional<qint64> m_shown;
};
