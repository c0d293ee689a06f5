#pragma once

// Helpers for tests that run the built program as a real process on the test run's display:
// a copy of the program folder anywhere, a recording HTTP server on 127.0.0.1, and finding a
// window by its exact title.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QTcpSocket;

// Whole files for the tests' own fixtures: writeFile fails the test when it cannot write;
// readFile gives nothing for a file that is not there (yet).
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A port on 127.0.0.1 that nothing listens on at the time of the call.
quint16 freePort();

// Copies the built program folder (executable under `executableName`, its data/ and stand-ins)
// into `folder`, created when missing. Returns the executable's path.
QString copyProgramFolder(const QString& folder, const QString& executableName);

// A request as the server received it: its first line's method and path (with the query) and
// its header fields.
struct ReceivedRequest {
    QByteArray method;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;    // names in lower case, in order
    QByteArray header(const QByteArray& name) const; // the first field of that name, or empty
};

// What the server answers: a status with its reason, extra header fields and the page.
struct ServerReply {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// A tiny HTTP/1.1 server on 127.0.0.1 that answers every request with a small page (or the page
// it is given, or the body set for its path, or what the handler for its path makes of the
// request), and records the requests it saw.
class RecordingHttpServer final : public QObject {
public:
    using Handler = std::function<ServerReply(const ReceivedRequest&)>;

    RecordingHttpServer();
    void answerWith(const QByteArray& page); // the page every later request is answered with
    void answer(const QString& path, const QByteArray& body); // from now on, for that path
    void answer(const QString& path, Handler handler);        // the same, made per request
    quint16 port() const;
    QString url(const QString& path) const;  // http://127.0.0.1:<port><path>
    QStringList requests() const;            // "GET /path", in order
    QList<ReceivedRequest> received() const; // the same requests with their header fields

private:
    void reply(QTcpSocket* socket, const ReceivedRequest& request);

    QHash<QString, Handler> m_answers;
    QTcpServer m_server;
    QList<ReceivedRequest> m_received;
    QByteArray m_page = "<!doctype html><title>Declared title</title><p>ok</p>";
};

// The program started with HOME and the XDG folders in `home` (its runtime folder included),
// current folder `workingFolder`, given `arguments` and the variables of `environment` on top.
struct RunningProgram {
    std::unique_ptr<QProcess> process;
    QByteArray standardError() const;
    ~RunningProgram();
};
std::unique_ptr<RunningProgram> startProgram(const QString& executable, const QString& home,
                                             const QString& workingFolder,
                                             const QStringList& arguments = {},
                                             const QProcessEnvironment& environment = {});

// The X window id of a mapped window whose title is exactly `title`, or empty when none shows up
// within timeoutMs.
QString waitForWindow(const QString& title, int timeoutMs);
// The same for the first visible window whose title matches a regular expression.
QString waitForWindowMatching(const QString& pattern, int timeoutMs);

// The ids of every mapped window whose title is exactly `title`, now.
QStringList windowsTitled(const QString& title);

// The colour at (x, y) of a window's current image.
QRgb windowPixel(const QString& windowId, int x, int y);

// The window that has the keyboard focus (an X window id, as xdotool gives it).
QString focusedWindow();

// Runs xdotool with these arguments, as a user's keys and clicks, and fails the test when it fails.
void xdotool(const QStringList& arguments);

// A property of a window as xprop prints it, e.g. `WM_CLASS(STRING) = "a", "b"`.
QString windowProperty(const QString& windowId, const QString& property);

// The most memory the running process has held so far (its peak resident set), in KiB.
qint64 peakMemoryKiB(qint64 processId);

// The template of a test's temporary folder whose home the program runs in: short, directly under
// /tmp. The program's sockets live in <home>/.runtime, and a socket's whole path must stay within
// about a hundred bytes (the engine host's name is 50 of them); a longer folder would send the
// program to the one fallback folder of the user, which every test running at once shares.
inline constexpr char shortTemporaryFolder[] = "/tmp/e2e-XXXXXX";

// A test that starts the program on the test run's display: a temporary root folder with a home
// folder in it, and a recording server. Derived fixtures call SetUp() first.
class ProgramOnDisplay : public ::testing::Test {
protected:
    void SetUp() override;

    QTemporaryDir m_root{QString::fromLatin1(shortTemporaryFolder)};
    QString m_home;
    RecordingHttpServer m_server;
};
