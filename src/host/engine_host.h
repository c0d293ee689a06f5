#pragma once

#include "core/engine_handover.h"
#include "toolkit/local_channel.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocalSocket;
class QTimer;
class SiteApps;

// The engine host: the first site app of a user and a build holds the web engine for every later
// one. A later start hands the host its executable's path over the user's own local socket and
// ends; the host opens that app's window beside its own, with the app's own profile, name and
// icon, as a start of its own would. Anything that goes wrong on the way leaves the later start
// running alone, as if there were no host.
namespace enginehost {

// What this start would hand over, formed from its own executable, folders and display; nothing
// (with the cause on stderr) when it cannot be formed.
// `accessible`: whether an assistive technology is on for this start. A host whose pages build no
// accessibility tree cannot give one to a later app (the engine decides it once per process), so
// such a start and such a host do not share: the start runs with an engine of its own.
std::optional<handover::Request> thisStart(bool accessible);

// Where the host of `build` listens; nothing (with the cause on stderr) when there is no place.
std::optional<QString> addressFor(const std::string& build);

// Hands `request` to the host listening at `address`: the host's answer, or nothing when there
// is no host, it is not this user's, or it gives no proper answer within `patience`. Needs no
// application object, so a start that is taken in ends before the toolkit starts. With
// `untilListening`, a host that does not listen yet is tried again until `patience` ends: one
// that holds the host's place is about to. A host that takes the app in says so at once
// ("opening"), and gives its final answer when the app's window is up: that wait has a patience of
// its own, `windowPatience`, since a host making a window (and, just started, loading its engine)
// on a busy machine may take longer than its first answer. A host that says nothing at all costs
// `patience` only.
std::optional<handover::Answer>
handOver(const QString& address, const handover::Request& request,
         std::chrono::milliseconds patience, bool untilListening = false,
         std::chrono::milliseconds windowPatience = std::chrono::seconds(30));

// The host's place, taken before the toolkit starts: its channel's lock, and its socket, where the
// connections of starts made meanwhile wait until the host's event loop serves them.
class Claim final {
public:
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    enum class Outcome { Taken, HeldElsewhere, Unavailable };
    // Takes the place of the host of `build` at `address` when no other process holds it. Held
    // elsewhere: another start is the host or about to be. Unavailable: why is said on stderr.
    static std::unique_ptr<Claim> take(const QString& address, const std::string& build,
                                       Outcome& outcome);

private:
    friend class Host;
    Claim(const QString& address, const std::string& build);

    LocalChannel m_channel;
};

// The host side, from the event loop: serves hand-overs for as long as it lives or until stop().
class Host final : public QObject {
    Q_OBJECT
public:
    // `own` is the host's own start, whose values a hand-over must match; `claim` its place.
    Host(SiteApps& apps, handover::Request own, std::unique_ptr<Claim> claim);
    ~Host() override;

    // Serves the connections waiting at the host's place and those to come. False when the
    // socket cannot be served (said on stderr).
    bool serve();

    // Stops listening (later starts run alone from now on) and lets the host's lock go.
    void stop();

private:
    // `silence` drops the connection unless it has said its piece in time.
    void serveConnection(QLocalSocket* socket, QTimer* silence);
    // Answers at once, or (an app opened) once its window is up or its start has failed.
    void answer(const handover::Request& request, std::function<void(handover::Answer)> reply);

    SiteApps& m_apps;
    handover::Request m_own;
    std::unique_ptr<Claim> m_claim;
};

} // namespace enginehost
