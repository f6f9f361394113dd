#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests, run in the test's own
// event loop. Each path answers as its Route says: a status, a fixed or
// generated body, with or without Content-Length, sent in paced chunks,
// and on request stalling or dropping the connection part way. It closes
// each connection after its answer unless told to keep it, and speaks
// https when given a certificate.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

class HttpTestServer
{
public:
    struct Route
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;             // sent when generatedSize < 0
        qint64 generatedSize = -1;   // body of patternByte(i), made on the fly
        qint64 announcedLength = -1; // Content-Length to claim; -1 = the real size
        bool sendLength = true;      // false: no length, the close ends the body
        int chunk = 64 * 1024;
        int intervalMs = 0;          // pause between chunks
        qint64 stallAfter = -1;      // stop sending after this many body bytes
        qint64 dropAfter = -1;       // close after this many body bytes
        // A coded form of the body ("gzip"), sent with its Content-Encoding
        // in place of the body when the request accepts that coding (as one
        // naming none does), or always with forceEncoding, as a careless
        // server does.
        QByteArray encoding;
        QByteArray encodedBody;
        bool forceEncoding = false;
        // Transfer-Encoding: chunked, in place of a length: each HTTP chunk
        // announces this many bytes (the last one what is left); -1: one
        // chunk announces the whole body.
        qint64 transferChunk = 0;
        // A transfer coding applied before chunked ("gzip"): the body is
        // sent as it is, named "Transfer-Encoding: <coding>, chunked".
        QByteArray transferCoding;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QByteArray> headerLines; // as received, without line ends
    };

    static char patternByte(qint64 i) { return char((i * 7 + (i >> 13)) & 0xFF); }

    // Whether the request's Accept-Encoding lets the coding through.
    static bool accepts(const Request &req, const QByteArray &coding)
    {
        for (const QByteArray &line : req.headerLines) {
            if (!line.toLower().startsWith("accept-encoding:"))
                continue;
            for (const QByteArray &item : line.mid(16).split(',')) {
                const QList<QByteArray> parts = item.split(';');
                const QByteArray name = parts.value(0).trimmed().toLower();
                const bool refused = parts.size() > 1 && parts[1].trimmed().replace(' ', "") == "q=0";
                if ((name == coding || name == "*") && !refused)
                    return true;
            }
            return false;
        }
        return true;
    }

    // With a certificate and its key (PEM), every connection speaks TLS.
    explicit HttpTestServer(const QByteArray &certificate = QByteArray(), const QByteArray &key = QByteArray())
    {
        if (!certificate.isEmpty()) {
            m_server.certificate = QSslCertificate(certificate);
            m_server.key = QSslKey(key, QSsl::Rsa);
        }
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                accept(s);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    ~HttpTestServer()
    {
        for (auto &c : m_connections) {
            if (c->socket) {
                c->socket->disconnect();
                c->socket->abort();
                delete c->socket.data();
            }
        }
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(m_server.certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
                        .arg(m_server.serverPort())
                        .arg(path));
    }
    // Answers that may leave their connection open for the next request
    // (those that announce their end: a length or chunks).
    void setKeepAlive(bool on) { m_keepAlive = on; }
    // Connections accepted so far; read from any thread.
    int connectionsAccepted() const { return m_accepted; }
    void route(const QByteArray &path, const Route &r) { m_routes.insert(path, r); }
    // Makes the route of a path that has none; false answers 404.
    std::function<bool(const QByteArray &path, Route *route)> fallback;
    const QList<Request> &requests() const { return m_requests; }
    // The most requests answered at the same time so far.
    int peakConcurrent() const { return m_peak; }
    // Forgets the routes and the requests seen; connections already
    // answering go on with their route.
    void reset()
    {
        m_routes.clear();
        m_requests.clear();
    }

private:
    // Hands over TLS sockets, encryption under way, when it has a certificate.
    class Listener : public QTcpServer
    {
    public:
        QSslCertificate certificate;
        QSslKey key;

    protected:
        void incomingConnection(qintptr descriptor) override
        {
            if (certificate.isNull()) {
                QTcpServer::incomingConnection(descriptor);
                return;
            }
            auto *s = new QSslSocket(this);
            if (!s->setSocketDescriptor(descriptor)) {
                delete s;
                return;
            }
            s->setLocalCertificate(certificate);
            s->setPrivateKey(key);
            s->setPeerVerifyMode(QSslSocket::VerifyNone);
            // A client that refuses the certificate just goes.
            QObject::connect(s, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), s,
                             [s] { s->ignoreSslErrors(); });
            s->startServerEncryption();
            addPendingConnection(s);
        }
    };

    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QByteArray inbox;
        Route route;
        qint64 size = 0;
        qint64 sent = 0;
        qint64 chunkLeft = 0; // of the HTTP chunk being sent
        bool responding = false;
        bool done = false;
        bool counted = false; // included in m_active
        bool keep = false;    // the connection stays open after this answer
        QTimer pace;
    };

    void accept(QTcpSocket *s)
    {
        ++m_accepted;
        auto c = std::make_shared<Connection>();
        c->socket = s;
        c->pace.setSingleShot(true);
        Connection *raw = c.get();
        m_connections.push_back(c);
        QObject::connect(s, &QTcpSocket::readyRead, [this, raw] { onRead(raw); });
        QObject::connect(s, &QTcpSocket::bytesWritten, [this, raw] {
            if (!raw->pace.isActive())
                pump(raw);
        });
        QObject::connect(&c->pace, &QTimer::timeout, [this, raw] { pump(raw); });
        QObject::connect(s, &QTcpSocket::disconnected, [this, raw] { ended(raw); });
    }

    void ended(Connection *c)
    {
        if (c->counted) {
            c->counted = false;
            --m_active;
        }
    }

    void onRead(Connection *c)
    {
        c->inbox += c->socket->readAll();
        if (c->responding)
            return;
        const int end = c->inbox.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        QList<QByteArray> lines = c->inbox.left(end).split('\n');
        for (QByteArray &l : lines)
            l = l.trimmed();
        c->inbox.remove(0, end + 4);
        const QList<QByteArray> first = lines.value(0).split(' ');
        Request req;
        req.method = first.value(0);
        req.path = first.value(1);
        req.headerLines = lines.mid(1);
        m_requests.append(req);
        c->responding = true;
        c->counted = true;
        m_peak = std::max(m_peak, ++m_active);

        Route notFound;
        notFound.status = 404;
        notFound.reason = "Not Found";
        notFound.body = "no such resource";
        auto known = m_routes.constFind(req.path);
        if (known != m_routes.constEnd())
            c->route = known.value();
        else if (!fallback || !fallback(req.path, &c->route))
            c->route = notFound;
        if (!c->route.encoding.isEmpty() && (c->route.forceEncoding || accepts(req, c->route.encoding))) {
            c->route.headers.append({"Content-Encoding", c->route.encoding});
            c->route.body = c->route.encodedBody;
            c->route.generatedSize = -1;
        }
        const Route &r = c->route;
        c->size = r.generatedSize >= 0 ? r.generatedSize : r.body.size();

        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
        for (const auto &h : r.headers)
            head += h.first + ": " + h.second + "\r\n";
        if (r.transferChunk != 0 && !r.transferCoding.isEmpty())
            head += "Transfer-Encoding: " + r.transferCoding + ", chunked\r\n";
        else if (r.transferChunk != 0)
            head += "Transfer-Encoding: chunked\r\n";
        else if (r.sendLength)
            head += "Content-Length: " + QByteArray::number(r.announcedLength >= 0 ? r.announcedLength : c->size) + "\r\n";
        c->keep = m_keepAlive && (r.transferChunk != 0 || (r.sendLength && r.announcedLength < 0));
        head += c->keep ? "\r\n" : "Connection: close\r\n\r\n";
        c->socket->write(head);
        pump(c);
    }

    void pump(Connection *c)
    {
        if (!c->socket || !c->responding || c->done)
            return;
        const Route &r = c->route;
        // Keep little queued in the socket so a large body is never held whole.
        while (c->socket->bytesToWrite() < 256 * 1024) {
            if (r.dropAfter >= 0 && c->sent >= r.dropAfter) {
                c->done = true;
                ended(c);
                c->socket->flush();
                c->socket->abort();
                return;
            }
            if (r.stallAfter >= 0 && c->sent >= r.stallAfter)
                return; // keeps the connection open, silent
            if (c->sent >= c->size) {
                if (r.transferChunk != 0)
                    c->socket->write(c->size > 0 ? "\r\n0\r\n\r\n" : "0\r\n\r\n");
                ended(c);
                if (c->keep) {
                    // Ready for the next request on this connection.
                    c->responding = false;
                    c->sent = 0;
                    c->chunkLeft = 0;
                    if (c->inbox.contains("\r\n\r\n"))
                        onRead(c);
                    return;
                }
                c->done = true;
                c->socket->disconnectFromHost();
                return;
            }
            if (r.transferChunk != 0 && c->chunkLeft == 0) {
                const qint64 left = c->size - c->sent;
                c->chunkLeft = r.transferChunk < 0 ? left : qMin(r.transferChunk, left);
                c->socket->write((c->sent > 0 ? QByteArray("\r\n") : QByteArray()) + QByteArray::number(c->chunkLeft, 16)
                                 + "\r\n");
            }
            qint64 n = qMin<qint64>(r.chunk, c->size - c->sent);
            if (r.transferChunk != 0)
                n = qMin(n, c->chunkLeft);
            if (r.dropAfter >= 0)
                n = qMin(n, r.dropAfter - c->sent);
            if (r.stallAfter >= 0)
                n = qMin(n, r.stallAfter - c->sent);
            QByteArray data;
            if (r.generatedSize >= 0) {
                data.resize(int(n));
                for (qint64 i = 0; i < n; ++i)
                    data[int(i)] = patternByte(c->sent + i);
            } else {
                data = r.body.mid(int(c->sent), int(n));
            }
            c->socket->write(data);
            c->sent += n;
            c->chunkLeft = qMax<qint64>(0, c->chunkLeft - n);
            if (r.intervalMs > 0) {
                c->pace.start(r.intervalMs);
                return;
            }
        }
    }

    Listener m_server;
    bool m_keepAlive = false;
    std::atomic<int> m_accepted{0};
    QHash<QByteArray, Route> m_routes;
    QList<Request> m_requests;
    std::vector<std::shared_ptr<Connection>> m_connections;
    int m_active = 0;
    int m_peak = 0;
};

// A server in a thread of its own: it sends as fast as the connection takes
// the bytes, whatever the test's thread is busy with, as a server in
// another process would. Its routes are set once, in setUp, in that thread.
class HttpTestServerThread
{
public:
    // certificate and key as for HttpTestServer.
    explicit HttpTestServerThread(std::function<void(HttpTestServer &)> setUp,
                                  const QByteArray &certificate = QByteArray(), const QByteArray &key = QByteArray())
    {
        QEventLoop started;
        m_thread.reset(QThread::create([this, setUp, &started, certificate, key] {
            HttpTestServer server(certificate, key);
            setUp(server);
            m_base = server.url(QString());
            QMetaObject::invokeMethod(&started, "quit", Qt::QueuedConnection);
            QEventLoop loop;
            loop.exec();
        }));
        m_thread->start();
        started.exec();
    }
    ~HttpTestServerThread()
    {
        m_thread->quit();
        m_thread->wait();
    }
    QUrl url(const QString &path) const { return QUrl(m_base.toString() + path); }

private:
    std::unique_ptr<QThread> m_thread;
    QUrl m_base;
};
