/*
 * Serves HTTP on the loopback address for tests. Each connection is read until its headers end.
 * The request's path, without its query, and its lower-cased headers are recorded. The route
 * registered for that exact path answers, or a 404 page is sent, and the connection is then closed
 * after that one reply.
 */
#include "site/support/http_server.h"

#include <QTcpSocket>

#include <stdexcept>

TestHttpServer::TestHttpServer() {
    // Port 0 lets the system choose a free port; url() reads it back through serverPort().
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        // One newConnection signal can stand for several waiting sockets, so all of them are
        // taken.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

TestHttpServer::~TestHttpServer() = default;

QByteArray HttpRequestSeen::header(const QByteArray& lowerCaseName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerCaseName)
            return value;
    return {};
}

void TestHttpServer::route(const QString& path, HttpResponse response) {
    // The fixed response is captured by value, so every request to this path gets the same reply.
    m_routes[path] = [response](const HttpRequestSeen&) { return response; };
}

void TestHttpServer::route(const QString& path,
                           std::function<HttpResponse(const HttpRequestSeen&)> answer) {
    m_routes[path] = std::move(answer);
}

QUrl TestHttpServer::url(const QString& pathAndQuery) const {
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(pathAndQuery));
}

// Paths are compared without their query, so requests for "/?a=1" and "/" both count under "/".
int TestHttpServer::count(const QString& path) const {
    int n = 0;
    for (const HttpRequestSeen& r : m_requests)
        n += r.path == path;
    return n;
}

const std::vector<HttpRequestSeen>& TestHttpServer::requests() const {
    return m_requests;
}

// Returns a port that a probe held a moment ago and no longer listens on, for tests that need a
// connection to be refused.
quint16 TestHttpServer::refusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestHttpServer::serve(QTcpSocket* socket) {
    // Parenting to the server deletes any socket still open when the server is destroyed.
    socket->setParent(&m_server);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Only the headers are parsed; any request body is dropped when the buffer is cleared.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        HttpRequestSeen seen;
        // The second word of the request line, cut at '?': "GET /a?b=1 HTTP/1.1" gives "/a".
        seen.path = QString::fromLatin1(first.value(1)).section(QLatin1Char('?'), 0, 0);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon and lines whose name would be empty.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            seen.headers.append({name, line.mid(colon + 1).trimmed()});
            if (name == "cookie")
                seen.cookie = line.mid(colon + 1).trimmed();
        }
        m_requests.push_back(seen);
        buffer->clear();

        HttpResponse response;
        if (m_routes.contains(seen.path)) {
            response = m_routes.value(seen.path)(seen);
        } else {
            response.status = 404;
            response.body = "<html><body><h1>Not found</h1></body></html>";
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " +
               QByteArray::number(response.declaredLength >= 0 ? response.declaredLength
                                                               : response.body.size()) +
               "\r\n";
        // no-store makes each load reach the server, so count() sees reloads.
        out += "Cache-Control: no-store\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + response.body;
        socket->write(out);
        socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
