#include "host/engine_host.h"

#include "app/install_layout.h"
#include "host/site_apps.h"
#include "platform/build_identity.h"
#include "platform/early_socket.h"
#include "platform/engine_host_address.h"
#include "platform/environment.h"
#include "platform/executable_path.h"
#include "platform/peer_user.h"
#include "toolkit/profile_place.h"
#include "toolkit/single_instance.h"
#include "toolkit/utf8_text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace enginehost {

namespace {

// A later start says what it has to say at once; a connection that has not within this is dropped.
constexpr int wholeMessageWithinMs = 2000;

// How often a start tries again to reach a host that holds its place but does not listen yet.
constexpr std::chrono::milliseconds retryListeningMs{10};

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
        if (const std::optional<std::string> address = platform::engineHostAddress(build))
            return qString(*address);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Site apps cannot share one web engine: %s\n", e.what());
    }
    return std::nullopt;
}

std::optional<handover::Answer> handOver(const QString& address, const handover::Request& request,
                                         std::chrono::milliseconds patience, bool untilListening,
                                         std::chrono::milliseconds windowPatience) {
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(address);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        // No host (the usual case for the first app), or one about to listen.
        const bool notYet = socket.error() == QLocalSocket::ServerNotFoundError ||
                            socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!untilListening || !notYet || deadline.hasExpired())
            return std::nullopt;
        socket.abort();
        std::this_thread::sleep_for(retryListeningMs);
    }
    if (!platform::peerIsThisUser(socket.socketDescriptor(), true))
        return std::nullopt;
    std::string message;
    try {
        message = handover::write(request);
    } catch (const std::exception& e) {
        // A value that cannot go in one line (a path with a line break): the app runs alone.
        std::fprintf(stderr, "This app runs with a web engine of its own: %s\n", e.what());
        return std::nullopt;
    }
    socket.write(message.data(), qint64(message.size()));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return std::nullopt;
    // One line within the patience; when it says the host is opening the app, the final one
    // within the wait for its window.
    QByteArray received;
    const auto nextLine =
        [&socket, &received](const QDeadlineTimer& until) -> std::optional<handover::Answer> {
        while (!received.contains('\n') && received.size() < 256) {
            if (!socket.waitForReadyRead(int(until.remainingTime())))
                return std::nullopt;
            received += socket.readAll();
        }
        const qsizetype end = received.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QByteArray line = received.left(end + 1);
        received.remove(0, end + 1);
        return handover::readAnswer(std::string_view(line.constData(), size_t(line.size())));
    };
    const std::optional<handover::Answer> first = nextLine(deadline);
    if (!first || first->outcome != handover::Outcome::Opening)
        return first;
    const std::optional<handover::Answer> last = nextLine(QDeadlineTimer(windowPatience));
    if (last && last->outcome == handover::Outcome::Opening)
        return std::nullopt; // said twice: no proper answer
    return last;
}

Claim::Claim(const QString& address, const std::string& build)
    : m_address(address)
    , m_lock(lockFileFor(address, build)) {
    // Valid for as long as its holder lives; a holder that is gone leaves it stale.
    m_lock.setStaleLockTime(0);
}

Claim::~Claim() {
    if (m_socket)
        platform::closeEarly(*m_socket, m_address.toStdString());
    if (m_lock.isLocked())
        m_lock.unlock();
}

std::unique_ptr<Claim> Claim::take(const QString& address, const std::string& build,
                                   Outcome& outcome) {
    std::unique_ptr<Claim> claim(new Claim(address, build));
    if (!claim->m_lock.tryLock(0)) {
        // Another process is the host, or is about to be; a lock that cannot be made at all
        // (no such folder) says so.
        outcome = claim->m_lock.error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere
                                                                      : Outcome::Unavailable;
        return nullptr;
    }
    try {
        // Holding the lock, this process owns the name: a socket a killed host left goes.
        claim->m_socket = platform::listenEarly(address.toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Later site apps run with web engines of their own: %s\n", e.what());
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
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            serveConnection(socket);
    });
}

Host::~Host() {
    stop();
}

bool Host::serve() {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = false;
    if (m_claim->m_socket) {
        listening = m_server.listen(qintptr(*m_claim->m_socket));
        if (listening)
            m_claim->m_socket.reset(); // the server's from now on
    } else {
        QLocalServer::removeServer(m_claim->m_address);
        listening = m_server.listen(m_claim->m_address);
    }
    if (!listening) {
        std::fprintf(stderr, "Later site apps run with web engines of their own: %s\n",
                     qPrintable(m_server.errorString()));
        m_claim.reset();
        return false;
    }
    return true;
}

void Host::stop() {
    if (m_server.isListening())
        m_server.close();
    // A host's socket file goes with its place (the server took the descriptor, not the name).
    if (m_claim) {
        QLocalServer::removeServer(m_claim->m_address);
        m_claim.reset();
    }
}

void Host::serveConnection(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto* killTimer = new QTimer(socket);
    killTimer->setSingleShot(true);
    connect(killTimer, &QTimer::timeout, socket, &QLocalSocket::abort);
    killTimer->start(wholeMessageWithinMs);
    // Only this user's own starts are heard.
    if (!platform::peerIsThisUser(socket->socketDescriptor(), false)) {
        socket->abort();
        return;
    }
    auto* received = new QByteArray;
    connect(socket, &QObject::destroyed, [received] { delete received; });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received, killTimer] {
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
        killTimer->stop();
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
    if (!m_server.isListening())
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
