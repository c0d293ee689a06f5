#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <vector>

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    qsizetype declaredLength = -1; // the Content-Length sent, when not the body's (a cut answer)
};

struct HttpRequestSeen {
    QString path;                                 // without the query
    QByteArray cookie;                            // the Cookie header, empty when none was sent
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case

    QByteArray header(const QByteArray& lowerCaseName) const;
};

// A small HTTP/1.1 server on 127.0.0.1 for the web engine to talk to: fixed answers per path, one
// request per connection, every request remembered. Unknown paths get a 404 with a body.
class TestHttpServer final {
public:
    TestHttpServer();
    ~TestHttpServer();

    void route(const QString& path, HttpResponse response);
    // An answer made from the request, for paths whose answer depends on what was sent.
    void route(const QString& path, std::function<HttpResponse(const HttpRequestSeen&)> answer);
    QUrl url(const QString& pathAndQuery) const;
    int count(const QString& path) const;
    const std::vector<HttpRequestSeen>& requests() const;

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static quint16 refusedPort();

private:
    void serve(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, std::function<HttpResponse(const HttpRequestSeen&)>> m_routes;
    std::vector<HttpRequestSeen> m_requests;
};
