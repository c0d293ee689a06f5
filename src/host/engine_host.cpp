#include "host/engine_host.h"

#include "core/install_layout.h"
#include "host/site_apps.h"
#include "platform/build_identity.h"
#include "platform/engine_host_address.h"
#include "platform/environment.h"
#include "platform/executable_path.h"
#include "toolkit/local_channel_client.h"
#include "toolkit/profile_place.h"
#include "toolkit/single_instance.h"
#include "toolkit/utf8_text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace enginehost {

namespace {

// A later start says what it has to say at once; a connection that has not within this is dropped.
constexpr std::chrono::milliseconds wholeMessageWithin{2000};

std::string variable(const char* name) {
    return platform::environmentVariable(name).value_or(std::string());
}

// The display this start's windows would go to: a start for another display (or another way of
// reaching it) runs alone.
// Whether the pages read to a screen reader is part of how the windows reach the person.
std::string displayOfThisStart(bool accessible) {
    return "platform=" + variable("QT_QPA_PLATFORM") + " wayland=" + variable("WAYLAND_DISPLAY") +
           " x11=" + variable("DISPLAY") + (accessible ? " access=on" : "");
}

QString lockFileFor(const QString& address, const std::string& build) {
#ifdef _WIN32
    // A pipe's name is no file: the lock lives among the user's profiles.
    QDir().mkpath(profileplace::storageRoot());
    return profileplace::storageRoot() + QStringLiteral("/engine-") + qString(build) +
           QStringLiteral(".lock");
#else
    (void)build;
    return address + QStringLiteral(".lock");
#endif
}

handover::Answer refused(std::string why) {
    return {handover::Outcome::Refused, std::move(why)};
}

} // namespace

std::optional<handover::Request> thisStart(bool accessible) {
    try {
        handover::Request request;
        request.build = platform::buildIdentity();
        request.exe = platform::executablePath();
        request.data = profileplace::storageRoot().toStdString();
        request.cache = profileplace::cacheRoot().toStdString();
        request.display = displayOfThisStart(accessible);
        // The launcher's feedback for this start, X11's or Wayland's.
        request.startup = variable("DESKTOP_STARTUP_ID");
        if (request.startup.empty())
            request.startup = variable("XDG_ACTIVATION_TOKEN");
        return request;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "This app runs with a web engine of its own: %s\n", e.what());
    }
    return std::nullopt;
}

std::optional<QString> addressFor(const std::string& build) {
    try {
        return qString(platform::engineHostAddress(build));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Site apps cannot share one web engine: %s\n", e.what());
    }
    return std::nullopt;
}

std::optional<handover::Answer> handOver(const QString& address, const handover::Request& request,
                                         std::chrono::milliseconds patience, bool untilListening,
                                         std::chrono::milliseconds windowPatience) {
    const QDeadlineTimer deadline(patience);
    LocalChannelClient host;
    // No host (the usual case for the first app), or one that is not this user's.
    if (!host.connect(address, deadline, untilListening))
        return std::nullopt;
    std::string message;
    try {
        message = handover::write(request);
    } catch (const std::exception& e) {
        // A value that cannot go in one line (a path with a line break): the app runs alone.
        std::fprintf(stderr, "This app runs with a web engine of its own: %s\n", e.what());
        return std::nullopt;
    }
    if (!host.send(QByteArrayView(message.data(), qsizetype(message.size())), deadline))
        return std::nullopt;
    // One line within the patience; when it says the host is opening the app, the final one
    // within the wait for its window.
    const auto nextAnswer =
        [&host](const QDeadlineTimer& until) -> std::optional<handover::Answer> {
        const std::optional<QByteArray> line = host.readLine(until);
        if (!line)
            return std::nullopt;
        return handover::readAnswer(std::string_view(line->constData(), size_t(line->size())));
    };
    const std::optional<handover::Answer> first = nextAnswer(deadline);
    if (!first || first->outcome != handover::Outcome::Opening)
        return first;
    const std::optional<handover::Answer> last = nextAnswer(QDeadlineTimer(windowPatience));
    if (last && last->outcome == handover::Outcome::Opening)
        return std::nullopt; // said twice: no proper answer
    return last;
}

Claim::Claim(const QString& address, const std::string& build)
    : m_channel(lockFileFor(address, build), address, wholeMessageWithin) {}

Claim::~Claim() = default;

std::unique_ptr<Claim> Claim::take(const QString& address, const std::string& build,
                                   Outcome& outcome) {
    std::unique_ptr<Claim> claim(new Claim(address, build));
    switch (claim->m_channel.take()) {
    case LocalChannel::Lock::Taken:
        break;
    case LocalChannel::Lock::HeldElsewhere:
        // Another process is the host, or is about to be.
        outcome = Outcome::HeldElsewhere;
        return nullptr;
    case LocalChannel::Lock::Unusable:
        std::fprintf(stderr,
                     "Later site apps run with web engines of their own: %s cannot be "
                     "locked.\n",
                     qPrintable(QDir::toNativeSeparators(claim->m_channel.lockFileName())));
        outcome = Outcome::Unavailable;
        return nullptr;
    }
    // Holding the lock, this process owns the name: a socket a killed host left goes.
    if (const QString why = claim->m_channel.listenEarly(); !why.isEmpty()) {
        std::fprintf(stderr, "Later site apps run with web engines of their own: %s\n",
                     qPrintable(why));
        outcome = Outcome::Unavailable;
        return nullptr;
    }
    outcome = Outcome::Taken;
    return claim;
}

Host::Host(SiteApps& apps, handover::Request own, std::unique_ptr<Claim> claim)
    : m_apps(apps)
    , m_own(std::move(own))
    , m_claim(std::move(claim)) {
    connect(&m_claim->m_channel, &LocalChannel::connected, this, &Host::serveConnection);
}

Host::~Host() {
    stop();
}

bool Host::serve() {
    if (const QString why = m_claim->m_channel.listen(); !why.isEmpty()) {
        std::fprintf(stderr, "Later site apps run with web engines of their own: %s.\n",
                     qPrintable(why));
        m_claim.reset();
        return false;
    }
    return true;
}

void Host::stop() {
    // Connections already taken in stay until the host goes: they are answered "ending".
    if (m_claim)
        m_claim->m_channel.close();
}

void Host::serveConnection(QLocalSocket* socket, QTimer* silence) {
    auto* received = new QByteArray;
    connect(socket, &QObject::destroyed, [received] { delete received; });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received, silence] {
        *received += socket->readAll();
        const std::string_view message(received->constData(), size_t(received->size()));
        switch (handover::progressOf(message)) {
        case handover::Progress::Incomplete:
            return;
        case handover::Progress::TooLong:
            socket->abort();
            return;
        case handover::Progress::Complete:
            break;
        }
        // Read whole: the start waits for the answer now, as long as its patience lasts.
        disconnect(socket, &QLocalSocket::readyRead, socket, nullptr);
        silence->stop();
        const auto reply = [socket = QPointer<QLocalSocket>(socket)](handover::Answer answer) {
            if (!socket)
                return; // the start gave up waiting
            const std::string line = handover::write(answer);
            socket->write(line.data(), qint64(line.size()));
            // Opening: the final answer follows once the app's window is up.
            if (answer.outcome != handover::Outcome::Opening)
                socket->disconnectFromServer();
        };
        const handover::Read read = handover::read(message);
        if (read.request)
            answer(*read.request, reply);
        else
            reply(refused(read.refusal));
    });
}

void Host::answer(const handover::Request& request, std::function<void(handover::Answer)> reply) {
    if (!m_claim->m_channel.isListening())
        return reply(refused("ending"));
    if (std::string why = handover::refusalOf(request, m_own); !why.empty())
        return reply(refused(std::move(why)));
    if (!QFileInfo(qString(request.exe)).isFile())
        return reply(refused("path"));

    // What a start of that app would do: its folder, its configuration read once, by the same
    // rules.
    const layout::ProgramFolder folder(request.exe);
    std::optional<std::string> address;
    try {
        address = layout::configuredSiteAddress(folder.configFile());
    } catch (const std::exception&) {
        // Unusable (too large, not UTF-8): refused below; its own start would say why.
    }
    if (!address)
        return reply(refused("config"));

    const QString name = qString(folder.title());
    // Removed, its folder kept only for the apps still open: started by hand, it runs alone, and
    // its own start finds it is no install folder any more or begins it afresh.
    if (m_apps.isRemoved(name))
        return reply(refused("removed"));
    if (SiteApp* open = m_apps.find(name)) {
        open->raise();
        return reply({handover::Outcome::Raised, {}});
    }
    const QString profile = profileplace::storageFolder(name);
    auto instance = std::make_unique<SingleInstance>(profile, serverNameFor(profile));
    if (!instance->tryClaim())
        return reply({handover::Outcome::Elsewhere, {}});
    // Opened once its window is up; a start that fails is told, and runs alone to say why.
    reply({handover::Outcome::Opening, {}});
    m_apps.open(
        folder, qString(*address), std::move(instance), QByteArray::fromStdString(request.startup),
        [reply](bool started) {
            reply(started ? handover::Answer{handover::Outcome::Opened, {}} : refused("failed"));
        });
}

} // namespace enginehost
