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
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    return exe;
}

RecordingHttpServer::RecordingHttpServer() {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray head = socket->readAll();
                const QList<QByteArray> words = head.split('\n').value(0).split(' ');
                if (words.size() >= 2)
                    m_requests << QString::fromLatin1(words[0] + " " + words[1]);
                const QByteArray body = m_body;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                              "Connection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
}

quint16 RecordingHttpServer::port() const {
    return m_server.serverPort();
}

QString RecordingHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void RecordingHttpServer::setBody(const QByteArray& html) {
    m_body = html;
}

QStringList RecordingHttpServer::requests() const {
    return m_requests;
}

QByteArray RunningProgram::standardError() const {
    return process->readAllStandardError();
}

RunningProgram::~RunningProgram() {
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
                                             const QProcessEnvironment& extra) {
    auto running = std::make_unique<RunningProgram>();
    running->process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.remove("LOCALAPPDATA");
    env.remove("QT_QPA_PLATFORM"); // the real window system of the test run's display
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    running->process->setProcessEnvironment(env);
    running->process->setWorkingDirectory(workingFolder);
    running->process->setProgram(executable);
    running->process->start();
    if (!running->process->waitForStarted(10000))
        throw std::runtime_error(("cannot start " + executable).toStdString());
    return running;
}

QString waitForWindow(const QString& title, int timeoutMs) {
    const QString pattern = "^" + QRegularExpression::escape(title) + "$";
    QString found;
    (void)QTest::qWaitFor(
        [&] {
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

QImage windowImage(const QString& windowId) {
    QProcess import;
    import.start("import", {"-window", windowId, "png:-"});
    import.waitForFinished(10000);
    const QImage image = QImage::fromData(import.readAllStandardOutput(), "PNG");
    if (image.isNull())
        throw std::runtime_error("cannot capture the window");
    return image;
}

QRgb windowPixel(const QString& windowId, int x, int y) {
    return windowImage(windowId).pixel(x, y);
}
