#include "host/engine_host.h"

#include "app/install_layout.h"
#include "host/site_apps.h"
#include "platform/build_identity.h"
#include "platform/engine_host_address.h"
#include "platform/environment.h"
#include "platform/executable_path.h"
#include "platform/peer_user.h"
#include "toolkit/profile_place.h"
#include "toolkit/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <cstdio>

namespace enginehost {

namespace {

// A later start says what it has to say at once; a connection that has not within this is dropped.
constexpr int wholeMessageWithinMs = 2000;

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string variable(const char* name) {
    return platform::environmentVariable(name).value_or(std::string());
}

// The display this start's windows would go to: a start for another display (or another way of
// reaching it) runs alone.
std::string displayOfThisStart() {
    return "platform=" + variable("QT_QPA_PLATFORM") + " wayland=" + variable("WAYLAND_DISPLAY") +
           " x11=" + variable("DISPLAY");
}

QString lockFileFor(const QString& address, const std::string& build) {
#ifdef _WIN32
    // A pipe's name is no file: the lock lives among the user's profiles.
    QDir().mkpath(profileplace::storageRoot());
    return profileplace::storageRoot() + QStringLiteral("/engine-") + q(build) +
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

std::optional<handover::Request> thisStart() {
    try {
        handover::Request request;
        request.build = platform::buildIdentity();
        request.exe = platform::executablePath();
        request.data = profileplace::storageRoot().toStdString();
        request.cache = profileplace::cacheRoot().toStdString();
        request.display = displayOfThisStart();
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
            return q(*address);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Site apps cannot share one web engine: %s\n", e.what());
    }
    return std::nullopt;
}

std::optional<handover::Answer> handOver(const QString& address, const handover::Request& request,
                                         std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt; // no host: the usual case for the first app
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
    QByteArray received;
    while (!received.contains('\n') && received.size() < 256) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
        received += socket.readAll();
    }
    return handover::readAnswer(std::string_view(received.constData(), size_t(received.size())));
}

Host::Host(SiteApps& apps, handover::Request own, QString address)
    : m_apps(apps)
    , m_own(std::move(own))
    , m_address(std::move(address))
    , m_lock(lockFileFor(m_address, m_own.build)) {
    // Valid for as long as its holder lives; a holder that is gone leaves it stale.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            serveConnection(socket);
    });
}

Host::~Host() {
    stop();
}

bool Host::serve() {
    if (!m_lock.tryLock(0))
        return false; // another process is the host, or none can be
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A host that was killed left its socket behind; holding the lock, this one owns the name.
    QLocalServer::removeServer(m_address);
    if (!m_server.listen(m_address)) {
        std::fprintf(stderr, "Later site apps run with web engines of their own: %s\n",
                     qPrintable(m_server.errorString()));
        m_lock.unlock();
        return false;
    }
    return true;
}

void Host::stop() {
    if (m_server.isListening())
        m_server.close();
    if (m_lock.isLocked())
        m_lock.unlock();
}

void Host::serveConnection(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(wholeMessageWithinMs, socket, &QLocalSocket::abort);
    // Only this user's own starts are heard.
    if (!platform::peerIsThisUser(socket->socketDescriptor(), false)) {
        socket->abort();
        return;
    }
    auto* received = new QByteArray;
    connect(socket, &QObject::destroyed, [received] { delete received; });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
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
        const handover::Read read = handover::read(message);
        const handover::Answer reply = read.request ? answer(*read.request) : refused(read.refusal);
        const std::string line = handover::write(reply);
        socket->write(line.data(), qint64(line.size()));
        socket->disconnectFromServer();
    });
}

handover::Answer Host::answer(const handover::Request& request) {
    if (!m_server.isListening())
        return refused("ending");
    if (std::string why = handover::refusalOf(request, m_own); !why.empty())
        return refused(std::move(why));
    if (!QFileInfo(q(request.exe)).isFile())
        return refused("path");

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
        return refused("config");

    const QString name = q(folder.title());
    if (SiteApp* open = m_apps.find(name)) {
        open->raise();
        return {handover::Outcome::Raised, {}};
    }
    const QString profile = profileplace::storageFolder(name);
    auto instance = std::make_unique<SingleInstance>(profile, serverNameFor(profile));
    if (!instance->tryClaim())
        return {handover::Outcome::Elsewhere, {}};
    m_apps.open(folder, q(*address), std::move(instance),
                QByteArray::fromStdString(request.startup));
    return {handover::Outcome::Opened, {}};
}

} // namespace enginehost
