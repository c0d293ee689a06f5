#pragma once

// Helpers for tests that run the built program as a real process on the test run's display:
// a copy of the program folder anywhere, a recording HTTP server on 127.0.0.1, and finding a
// window by its exact title.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

// Copies the built program folder (executable under `executableName`, its data/ and stand-ins)
// into `folder`, created when missing. Returns the executable's path.
QString copyProgramFolder(const QString& folder, const QString& executableName);

// A tiny HTTP/1.1 server on 127.0.0.1 that answers every request with a small page (or the body
// set) and records the request paths it saw.
class RecordingHttpServer final : public QObject {
public:
    RecordingHttpServer();
    quint16 port() const;
    QString url(const QString& path) const; // http://127.0.0.1:<port><path>
    QStringList requests() const;           // "GET /path", in order
    void setBody(const QByteArray& html);

private:
    QTcpServer m_server;
    QStringList m_requests;
    QByteArray m_body = "<!doctype html><title>Declared title</title><p>ok</p>";
};

// The program started with HOME and the XDG folders in `home`, current folder `workingFolder`,
// and the variables of `extra` set besides.
struct RunningProgram {
    std::unique_ptr<QProcess> process;
    QByteArray standardError() const;
    ~RunningProgram();
};
std::unique_ptr<RunningProgram> startProgram(const QString& executable, const QString& home,
                                             const QString& workingFolder,
                                             const QProcessEnvironment& extra = {});

// The X window id of a mapped window whose title is exactly `title`, or empty when none shows up
// within timeoutMs.
QString waitForWindow(const QString& title, int timeoutMs);

// The colour at (x, y) of a window's current image.
QRgb windowPixel(const QString& windowId, int x, int y);
// The window's current image.
QImage windowImage(const QString& windowId);
