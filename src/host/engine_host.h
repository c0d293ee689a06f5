#pragma once

#include "app/engine_handover.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QLocalSocket;
class SiteApps;

// The engine host: the first site app of a user and a build holds the web engine for every later
// one. A later start hands the host its executable's path over the user's own local socket and
// ends; the host opens that app's window beside its own, with the app's own profile, name and
// icon, as a start of its own would. Anything that goes wrong on the way leaves the later start
// running alone, as if there were no host.
namespace enginehost {

// What this start would hand over, formed from its own executable, folders and display; nothing
// (with the cause on stderr) when it cannot be formed.
std::optional<handover::Request> thisStart();

// Where the host of `build` listens; nothing (with the cause on stderr) when there is no place.
std::optional<QString> addressFor(const std::string& build);

// Hands `request` to the host listening at `address`: the host's answer, or nothing when there
// is no host, it is not this user's, or it gives no proper answer within `patience`. Needs no
// application object, so a start that is taken in ends before the toolkit starts.
std::optional<handover::Answer> handOver(const QString& address, const handover::Request& request,
                                         std::chrono::milliseconds patience);

// The host side, from the event loop: serves hand-overs for as long as it lives or until stop().
class Host final : public QObject {
    Q_OBJECT
public:
    // `own` is the host's own start, whose values a hand-over must match.
    Host(SiteApps& apps, handover::Request own, QString address);
    ~Host() override;

    // Becomes the host when no other process is one: takes the host's lock and listens. False
    // when another process is the host or the socket cannot be made (said on stderr).
    bool serve();

    // Stops listening (later starts run alone from now on) and lets the host's lock go.
    void stop();

private:
    void serveConnection(QLocalSocket* socket);
    handover::Answer answer(const handover::Request& request);

    SiteApps& m_apps;
    handover::Request m_own;
    QString m_address;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace enginehost
