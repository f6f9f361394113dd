#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

// One HTTP GET whose body reaches the owner as it arrives, in pieces of a
// few KiB, however the server frames it: a chunk announced larger than
// the limit is counted byte by byte and stopped at the limit, never held
// whole first. The body is asked for and kept as the server stores it
// (identity coding, nothing inflated), a redirect is never followed, and
// the proxy is the one the toolkit chooses for the address.
//
// Driven by the event loop of the thread that owns it. The transfers of
// one thread share their connections, name lookups, TLS sessions and the
// certificate store, so many fetches from one server cost one connection;
// a connection serves another fetch only after an answer that ended where
// its framing said, and not while bytes nobody asked for wait on its socket.
// Ending a transfer never waits for the network: a name lookup under way is
// left behind. Every signal comes from the event loop, never from inside
// start(), stop() or readAll(), and the owner may delete the transfer from
// any of them.
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    enum class Error { None, Network, TooLarge, TimedOut };

    explicit HttpTransfer(QObject *parent = nullptr);
    // Ends a running transfer without a signal.
    ~HttpTransfer() override;

    // Read by start().
    void setUserAgent(const QByteArray &agent) { m_userAgent = agent; }
    // Body bytes accepted; more, announced or arriving, ends with TooLarge.
    void setMaximumSize(qint64 bytes) { m_maximumSize = qMax<qint64>(1, bytes); }
    qint64 maximumSize() const { return m_maximumSize; }
    // Time for the whole answer, from start() on; 0: none.
    void setTotalTimeout(int ms) { m_totalTimeout = qMax(0, ms); }

    // Starts a GET of url (http or https); a transfer under way is dropped
    // without a signal.
    void start(const QUrl &url);
    // Drops the transfer under way without a signal.
    void stop();

    QUrl url() const { return m_url; }
    bool isRunning() const { return m_running; }

    // The answer's status line and headers, once headersReceived() came;
    // status 0 until then (or when no HTTP answer came at all).
    int status() const { return m_status; }
    QByteArray reasonPhrase() const { return m_reason; }
    // The last value of a header, by name in any case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The announced body length; -1 when none was announced.
    qint64 contentLength() const;
    // True when the answer carries a content coding, or a transfer coding
    // other than chunked, so its bytes are not the resource (only identity
    // is ever asked for, and only chunked is undone).
    bool isEncoded() const;

    // Body bytes received so far, read or not.
    qint64 bytesReceived() const { return m_received; }
    // The body bytes received and not yet read.
    QByteArray readAll();

    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

signals:
    // Status and headers of the answer are known.
    void headersReceived();
    // Body bytes wait in readAll().
    void readyRead();
    // The answer ended, whole or with error(); what is left is still read
    // with readAll().
    void finished();

private:
    struct Curl;
    friend class CurlEngine;

    // Hands the run to curl; fresh: on a connection of its own.
    void launch(bool fresh);
    // curl ended the run with the given result.
    void ended(int result);
    void notify();
    void deliver();
    void resume();
    void release();
    void setError(int code);

    QUrl m_url;
    QByteArray m_userAgent;
    qint64 m_maximumSize = 8ll * 1024 * 1024;
    int m_totalTimeout = 0;

    Curl *m_curl = nullptr;
    QTimer m_delivery;  // hands what curl gave over from the event loop
    QTimer m_resume;    // lets a paused body flow again

    bool m_running = false;
    bool m_done = false;         // curl ended; finished() not yet sent
    bool m_headersComplete = false;
    bool m_headersPending = false; // headersReceived() not yet sent
    bool m_bodyNews = false;       // bytes came since the last readyRead()
    qint64 m_headerBytes = 0;
    bool m_paused = false;
    bool m_tooLarge = false;
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;     // received, not yet read
    qint64 m_received = 0; // body bytes taken in this run
    Error m_error = Error::None;
    QString m_errorString;
    quint64 m_run = 0; // counts starts, so a handler's restart is seen
};
