/*
 * Provides the pieces shared by the tests that run the program on a display. These are a copy of
 * the built program folder, a local HTTP server that answers per path and records each request,
 * and a launcher that keeps the program's home and XDG folders inside the test's folder. There are
 * also wrappers around xdotool, xprop, import and /proc for inspecting windows and memory.
 * ProgramOnDisplay::SetUp checks DISPLAY and creates the home folder inside the temporary root
 * before a test uses m_home. The external tools run as child processes, and their standard output
 * is parsed as text.
 */
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <stdexcept>

namespace {

// Copies recursively with hidden entries included; QFile::copy does not overwrite, so a target
// file that already exists makes it throw.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + "/" + info.fileName();
        if (info.isDir())
            copyTree(info.filePath(), target);
        else if (!QFile::copy(info.filePath(), target))
            throw std::runtime_error(("cannot copy " + info.filePath()).toStdString());
    }
}

} // namespace

// Only a top-level Tessarine.exe is renamed, to executableName. Subfolders go through copyTree,
// and top-level hidden files are not listed because the filter lacks QDir::Hidden.
QString copyProgramFolder(const QString& folder, const QString& executableName) {
    const QString built = QStringLiteral(TESSARINE_APP_DIR);
    QDir().mkpath(folder);
    QDirIterator it(built, QDir::AllEntries | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir())
            copyTree(info.filePath(), folder + "/" + info.fileName());
        else if (info.fileName() == QLatin1String("Tessarine.exe"))
            QFile::copy(info.filePath(), folder + "/" + executableName);
        else
            QFile::copy(info.filePath(), folder + "/" + info.fileName());
    }
    const QString exe = folder + "/" + executableName;
    // Adds the owner's execute bit to whatever permissions the copy ended up with, so the renamed
    // file can be started directly.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    return exe;
}

QByteArray ReceivedRequest::header(const QByteArray& name) const {
    // The server stores field names in lower case, so lowering the wanted name makes the lookup
    // case-insensitive: header("Content-Type") finds "content-type".
    const QByteArray wanted = name.toLower();
    for (const auto& [field, value] : headers)
        if (field == wanted)
            return value;
    return {};
}

RecordingHttpServer::RecordingHttpServer() {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting connections, so every pending one
        // is taken.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // The request's head may come in pieces: it is answered once its blank line is in.
            auto head = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                if (head->contains("\r\n\r\n"))
                    return; // answered already; a body is not read
                head->append(socket->readAll());
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The head is split on '\n' only; trimmed() on the request line and on each field
                // drops the remaining '\r'. For example, "GET /beat/Mail HTTP/1.1\r" gives method
                // "GET" and path "/beat/Mail".
                const QList<QByteArray> lines = head->left(end).split('\n');
                const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
                ReceivedRequest request;
                request.method = words.value(0);
                request.path = QString::fromLatin1(words.value(1));
                // Starts at 1 to skip the request line; lines with no colon, or a colon in first
                // place, are not kept as fields.
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        request.headers.append({lines[i].left(colon).trimmed().toLower(),
                                                lines[i].mid(colon + 1).trimmed()});
                }
                // A request line with fewer than two words is not recorded, but it is still
                // answered.
                if (words.size() >= 2)
                    m_received << request;
                reply(socket, request);
            });
            // reply() closes each connection after one answer, so each socket carries a single
            // request and is freed once it disconnects.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system choose a free port; port() and url() report the chosen one.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
}

void RecordingHttpServer::reply(QTcpSocket* socket, const ReceivedRequest& request) {
    ServerReply answer;
    // A handler registered for the exact path wins; otherwise the current default page is sent
    // with status 200. The path keeps its query, so "/Mail?x=1" does not match "/Mail".
    if (const auto handler = m_answers.find(request.path); handler != m_answers.end())
        answer = (*handler)(request);
    else
        answer.body = m_page;
    // The three fixed fields are always written before the reply's own fields, so a handler's
    // field with the same name is sent in addition to them.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + answer.reason +
                      "\r\nContent-Type: text/html; charset=utf-8\r\n"
                      "Cache-Control: no-store\r\nConnection: close\r\n";
    for (const auto& [field, value] : answer.headers)
        head += field + ": " + value + "\r\n";
    // Content-Length is taken from the body itself, and the connection is closed right after the
    // write.
    socket->write(head + "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" +
                  answer.body);
    socket->disconnectFromHost();
}

void RecordingHttpServer::answerWith(const QByteArray& page) {
    m_page = page;
}

void RecordingHttpServer::answer(const QString& path, const QByteArray& body) {
    // The body is captured by value, so every later request to the path gets the same bytes.
    answer(path, [body](const ReceivedRequest&) {
        ServerReply reply;
        reply.body = body;
        return reply;
    });
}

void RecordingHttpServer::answer(const QString& path, Handler handler) {
    // insert replaces any earlier handler for the same path.
    m_answers.insert(path, std::move(handler));
}

quint16 RecordingHttpServer::port() const {
    return m_server.serverPort();
}

QString RecordingHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

QStringList RecordingHttpServer::requests() const {
    QStringList lines;
    for (const ReceivedRequest& request : m_received)
        lines << QString::fromLatin1(request.method) + " " + request.path;
    return lines;
}

QList<ReceivedRequest> RecordingHttpServer::received() const {
    return m_received;
}

QByteArray RunningProgram::standardError() const {
    // readAllStandardError consumes what it returns, so each call gives only the output that
    // arrived since the last one; callers append the pieces.
    return process->readAllStandardError();
}

RunningProgram::~RunningProgram() {
    // The process is asked to terminate first, and it is killed only if it is still running after
    // five seconds.
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

std::unique_ptr<RunningProgram> startProgram(const QString& executable, const QString& home,
                                             const QString& workingFolder,
                                             const QStringList& arguments,
                                             const QProcessEnvironment& environment) {
    auto running = std::make_unique<RunningProgram>();
    running->process = std::make_unique<QProcess>();
    // Starts from the test run's environment and moves every per-user location into home, so
    // programs started by the test read and write only inside the test's folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.remove("LOCALAPPDATA");
    env.remove("QT_QPA_PLATFORM"); // the real window system of the test run's display
    env.remove("QT_LOGGING_RULES");
    env.remove("QT_LOGGING_CONF");
    const QString runtime = home + "/.runtime";
    QDir().mkpath(runtime);
    // The XDG base directory specification requires the runtime folder to be accessible by its
    // owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", runtime);
    // The caller's variables are applied last, so they override everything set above, for example
    // a QT_QPA_PLATFORM removed earlier.
    for (const QString& name : environment.keys())
        env.insert(name, environment.value(name));
    running->process->setProcessEnvironment(env);
    running->process->setWorkingDirectory(workingFolder);
    running->process->setProgram(executable);
    running->process->setArguments(arguments);
    running->process->start();
    // Throws instead of asserting, because the function returns a value; gtest reports the
    // exception as a failure of the test.
    if (!running->process->waitForStarted(10000))
        throw std::runtime_error(("cannot start " + executable).toStdString());
    return running;
}

QString waitForWindow(const QString& title, int timeoutMs) {
    // The title is escaped and anchored, so "Mail" matches neither "Mail - Inbox" nor a title
    // whose characters would otherwise act as regular-expression syntax.
    return waitForWindowMatching("^" + QRegularExpression::escape(title) + "$", timeoutMs);
}

QString waitForWindowMatching(const QString& pattern, int timeoutMs) {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            // Each try runs a fresh search and keeps only the first line of output (the first id);
            // on timeout, found is still empty from the last try.
            QProcess xdotool;
            xdotool.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
            xdotool.waitForFinished(5000);
            found =
                QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed().section('\n', 0, 0);
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

QStringList windowsTitled(const QString& title) {
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--name",
                              "^" + QRegularExpression::escape(title) + "$"});
    xdotool.waitForFinished(5000);
    // SkipEmptyParts makes "no windows" an empty list rather than a list holding one empty string.
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    // ASSERT in a void helper returns only from the helper; the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QString focusedWindow() {
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowfocus"});
    xdotool.waitForFinished(5000);
    // trimmed() drops the trailing newline that xdotool prints after the id.
    return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed();
}

QString windowProperty(const QString& windowId, const QString& property) {
    QProcess xprop;
    xprop.start("xprop", {"-id", windowId, property});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

qint64 peakMemoryKiB(qint64 processId) {
    // Reads the kernel's per-process status file under /proc, so this works only on Linux and only
    // while the process exists.
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("the process is gone");
    // VmHWM is the peak resident set size, which the kernel reports in kB.
    const QRegularExpression peak(R"(VmHWM:\s*(\d+) kB)");
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    if (!match.hasMatch())
        throw std::runtime_error("no peak memory in the process status");
    return match.captured(1).toLongLong();
}

QRgb windowPixel(const QString& windowId, int x, int y) {
    QProcess import;
    import.start("import", {"-window", windowId, "png:-"});
    import.waitForFinished(10000);
    const QImage image = QImage::fromData(import.readAllStandardOutput(), "PNG");
    if (image.isNull())
        throw std::runtime_error("cannot capture the window");
    return image.pixel(x, y);
}

void ProgramOnDisplay::SetUp() {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
        << "these tests start the program on a display: run them under xvfb-run";
    ASSERT_TRUE(m_root.isValid());
    // The home sits directly in the short temporary root, which keeps the socket paths under
    // <home>/.runtime short.
    m_home = m_root.filePath("home");
    QDir().mkpath(m_home);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed open returns from writeFile only, after marking the test failed; the caller still
    // goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint16 freePort() {
    QTcpServer probe;
    // The probe closes when it goes out of scope, so the port is free only until another process
    // takes it.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
