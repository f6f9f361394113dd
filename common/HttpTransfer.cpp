#include "HttpTransfer.h"

#include "internal/HttpTransferHooks.h"

#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QPointer>
#include <QSocketNotifier>
#include <QThreadStorage>

#include <curl/curl.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <limits>
#include <memory>
#include <mutex>

namespace {

// Body bytes held for the owner before the server is read no further; a
// fast server then waits in its socket, not in our memory.
constexpr int kHighWater = 256 * 1024;
// Status line and headers of one answer.
constexpr int kMaxHeaderBytes = 256 * 1024;
// How long a parsed certificate store serves before it is read again, so
// that a certificate installed meanwhile is seen.
constexpr int kCaCacheSeconds = 3600;

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Trusted certificates in place of the system's: a file, or a folder of
// them under their hashed names.
struct Authorities
{
    QByteArray path; // empty: the system's
    bool folder = false;
};

QMutex authoritiesLock;
Authorities authoritiesOverride; // under authoritiesLock

Authorities certificateAuthorities()
{
    QMutexLocker guard(&authoritiesLock);
    return authoritiesOverride;
}

// Whether curl's folder of the system's certificates is there.
bool systemCertificateFolder()
{
    static const bool there = [] {
        initialiseOnce();
        CURL *probe = curl_easy_init();
        char *folder = nullptr;
        if (probe)
            curl_easy_getinfo(probe, CURLINFO_CAPATH, &folder);
        const bool found = folder && QFileInfo(QFile::decodeName(folder)).isDir();
        curl_easy_cleanup(probe);
        return found;
    }();
    return there;
}

// The proxy the toolkit would use for the address, as curl spells it; an
// empty text means a direct connection (curl then reads no proxy of its
// own from the environment either).
QByteArray proxyFor(const QUrl &url, QByteArray *user, QByteArray *password)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        QByteArray scheme;
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
            return QByteArray();
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            scheme = "http://";
            break;
        case QNetworkProxy::Socks5Proxy:
            scheme = "socks5h://";
            break;
        default:
            continue;
        }
        *user = proxy.user().toUtf8();
        *password = proxy.password().toUtf8();
        QString host = proxy.hostName();
        if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        return scheme + QUrl::toAce(host) + ':' + QByteArray::number(proxy.port());
    }
    return QByteArray();
}

// Whether bytes, or the peer's close, wait on the socket.
bool inputWaiting(curl_socket_t socket)
{
#ifdef Q_OS_WIN
    WSAPOLLFD p = {};
    p.fd = socket;
    p.events = POLLRDNORM;
    return WSAPoll(&p, 1, 0) > 0;
#else
    pollfd p = {};
    p.fd = socket;
    p.events = POLLIN;
    return ::poll(&p, 1, 0) > 0;
#endif
}

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// False when the socket is gone; otherwise whether it joins the given
// local port to the given peer.
bool joins(curl_socket_t socket, int localPort, const QHostAddress &peer, int peerPort, bool *gone)
{
#ifdef Q_OS_WIN
    int size = sizeof(sockaddr_storage);
#else
    socklen_t size = sizeof(sockaddr_storage);
#endif
    sockaddr_storage local = {};
    sockaddr_storage remote = {};
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&local), &size) != 0) {
        *gone = true;
        return false;
    }
    size = sizeof(sockaddr_storage);
    if (getpeername(socket, reinterpret_cast<sockaddr *>(&remote), &size) != 0)
        return false;
    return portOf(local) == localPort && portOf(remote) == peerPort
        && QHostAddress(reinterpret_cast<const sockaddr *>(&remote)) == peer;
}

} // namespace

void HttpTransferHooks::setCertificateAuthorities(const QString &path)
{
    Authorities authorities;
    authorities.path = QFile::encodeName(path);
    authorities.folder = !path.isEmpty() && QFileInfo(path).isDir();
    QMutexLocker guard(&authoritiesLock);
    authoritiesOverride = authorities;
}

// The curl multi handle of one thread, driven by its event loop: every
// transfer of the thread runs in it, so connections, name lookups, TLS
// sessions and the parsed certificate store serve them all. It only calls
// curl and records; a transfer hears of its news from its own timer.
class CurlEngine : public QObject, public std::enable_shared_from_this<CurlEngine>
{
public:
    // The engine of the calling thread, made at its first use; it lives
    // while the thread runs and any transfer still holds it.
    static std::shared_ptr<CurlEngine> current()
    {
        static QThreadStorage<std::shared_ptr<CurlEngine>> engines;
        if (!engines.hasLocalData())
            engines.setLocalData(std::make_shared<CurlEngine>());
        return engines.localData();
    }

    CurlEngine()
    {
        initialiseOnce();
        m_multi = curl_multi_init();
        m_share = curl_share_init();
        if (m_share) {
            curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
        if (m_multi) {
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlEngine::onSocket);
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlEngine::onTimer);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        }
    }

    ~CurlEngine() override
    {
        // Closing the cached connections reports their sockets: nobody
        // listens any more.
        if (m_multi) {
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
            curl_multi_cleanup(m_multi);
        }
        if (m_share)
            curl_share_cleanup(m_share);
    }

    bool isValid() const { return m_multi && m_share; }
    CURLSH *share() const { return m_share; }

    // Every socket curl opens for the thread's transfers is known here, so
    // a transfer can look at the connection it runs on.
    static int onOpened(void *self, curl_socket_t socket, curlsocktype)
    {
        static_cast<CurlEngine *>(self)->m_sockets.insert(socket, false);
        return CURL_SOCKOPT_OK;
    }

    static int onClose(void *self, curl_socket_t socket)
    {
        static_cast<CurlEngine *>(self)->m_sockets.remove(socket);
#ifdef Q_OS_WIN
        return closesocket(socket);
#else
        return ::close(socket);
#endif
    }

    // The socket of the connection curl names by its ends; CURL_SOCKET_BAD
    // when none is known.
    curl_socket_t find(int localPort, const char *peerIp, int peerPort)
    {
        const QHostAddress peer(QString::fromLatin1(peerIp));
        for (auto it = m_sockets.begin(); it != m_sockets.end();) {
            bool gone = false;
            if (joins(it.key(), localPort, peer, peerPort, &gone))
                return it.key();
            it = gone ? m_sockets.erase(it) : std::next(it);
        }
        return CURL_SOCKET_BAD;
    }

    // Whether the connection's last answer came over HTTP/1, one answer
    // after another: what waits on it idle then belongs to no request.
    // Other versions frame each answer themselves, and bytes may wait there
    // for a transfer still running.
    void setHttp1(curl_socket_t socket, bool http1)
    {
        auto it = m_sockets.find(socket);
        if (it != m_sockets.end())
            it.value() = http1;
    }
    bool isHttp1(curl_socket_t socket) const { return m_sockets.value(socket, false); }

    void add(CURL *easy)
    {
        // Sets the timer that makes the first move from the event loop.
        curl_multi_add_handle(m_multi, easy);
    }

    // Takes the handle out at once, whatever it was doing; a name lookup
    // under way is left to finish on its own (the handle asks for that).
    void remove(CURL *easy)
    {
        curl_multi_remove_handle(m_multi, easy);
    }

    // Lets the transfers read what curl has to say after a call into it.
    void collect()
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            char *owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            const CURLcode result = message->data.result;
            // Removes the handle: the message is not to be touched after.
            if (owner)
                reinterpret_cast<HttpTransfer *>(owner)->ended(int(result));
        }
    }

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        static_cast<CurlEngine *>(self)->watch(qintptr(socket), what);
        return 0;
    }

    static int onTimer(CURLM *, long ms, void *self)
    {
        auto *engine = static_cast<CurlEngine *>(self);
        if (ms < 0)
            engine->m_timer.stop();
        else
            engine->m_timer.start(int(qMin<long>(ms, 24l * 3600 * 1000)));
        return 0;
    }

    void watch(qintptr socket, int what)
    {
        Watch &w = m_watches[socket];
        const auto drop = [](QSocketNotifier *&n) {
            if (!n)
                return;
            // Possibly the notifier that is reporting right now.
            n->setEnabled(false);
            n->disconnect();
            n->deleteLater();
            n = nullptr;
        };
        if (what == CURL_POLL_REMOVE) {
            drop(w.read);
            drop(w.write);
            m_watches.remove(socket);
            return;
        }
        const auto want = [this, socket](QSocketNotifier *&n, QSocketNotifier::Type type, bool on) {
            if (!on) {
                if (n)
                    n->setEnabled(false);
                return;
            }
            if (!n) {
                n = new QSocketNotifier(socket, type, this);
                const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
                connect(n, &QSocketNotifier::activated, this, [this, socket, events] { act(socket, events); });
            }
            n->setEnabled(true);
        };
        want(w.read, QSocketNotifier::Read, what & CURL_POLL_IN);
        want(w.write, QSocketNotifier::Write, what & CURL_POLL_OUT);
    }

    void act(qintptr socket, int events)
    {
        // A transfer that ends here may let go of the last reference.
        const std::shared_ptr<CurlEngine> keep = shared_from_this();
        int running = 0;
        curl_multi_socket_action(m_multi, curl_socket_t(socket), events, &running);
        collect();
    }

    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    QHash<qintptr, Watch> m_watches;
    QHash<curl_socket_t, bool> m_sockets; // open, and whether HTTP/1
    QTimer m_timer; // when curl wants to be called again
};

// The curl handle of one run, and the callbacks curl calls. A callback
// only records what it is given; the owner hears of it from the event loop.
//
// An HTTP/1 connection serves the next transfer only after an answer that
// ended where its framing said: the next answer read from it would
// otherwise begin with what this one left behind (an answer that came too
// late, a body after a status that has none, bytes past the stated length
// or the last chunk), and bytes of one address would pass for another's.
struct HttpTransfer::Curl
{
    std::shared_ptr<CurlEngine> engine;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    curl_socket_t socket = CURL_SOCKET_BAD; // of the connection, when known
    bool http1 = true;  // the answer came over HTTP/1
    bool fresh = false; // on a connection of its own, never a kept one
    bool stale = false; // the kept connection held bytes nobody asked for

    // Taken when the run ends: the connection is closed then.
    void forbidReuse() { curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L); }

    // curl reads bytes after the last chunk, or after an empty body, with
    // the answer's end and drops them, keeping the connection; it says so
    // only in its notes. Whatever follows on it is out of step.
    static int onNote(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        if (type != CURLINFO_TEXT)
            return 0;
        const QByteArray note = QByteArray::fromRawData(data, int(qMin<size_t>(size, 64)));
        if (note.startsWith("Leftovers after chunking") || note.startsWith("Excess found"))
            static_cast<HttpTransfer *>(self)->m_curl->forbidReuse();
        return 0;
    }

    // The connection is chosen, the request not yet sent.
    static int onConnection(void *self, char *peerIp, char *, int peerPort, int localPort)
    {
        auto *t = static_cast<HttpTransfer *>(self);
        Curl *c = t->m_curl;
        c->socket = c->engine->find(localPort, peerIp, peerPort);
        long opened = 0;
        curl_easy_getinfo(c->easy, CURLINFO_NUM_CONNECTS, &opened);
        // Anything that waits on a kept connection belongs to no request of
        // ours: bytes past the last answer's end, or the server's close.
        if (opened == 0 && c->socket != CURL_SOCKET_BAD && c->engine->isHttp1(c->socket)
            && inputWaiting(c->socket)) {
            c->stale = true;
            return CURL_PREREQFUNC_ABORT; // ends the run and closes the connection
        }
        return CURL_PREREQFUNC_OK;
    }

    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<HttpTransfer *>(self);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, int(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new answer: after an interim one, its headers replace those.
            t->m_headers.clear();
            t->m_headerBytes = 0;
            t->m_headersComplete = false;
            const int first = line.indexOf(' ');
            const int second = first < 0 ? -1 : line.indexOf(' ', first + 1);
            t->m_status = line.mid(first + 1, second < 0 ? -1 : second - first - 1).toInt();
            t->m_reason = second < 0 ? QByteArray() : line.mid(second + 1);
            t->m_curl->http1 = line.startsWith("HTTP/1.");
            if (t->m_curl->socket != CURL_SOCKET_BAD)
                t->m_curl->engine->setHttp1(t->m_curl->socket, t->m_curl->http1);
            return n;
        }
        if (t->m_headersComplete)
            return n; // trailers of a chunked body
        t->m_headerBytes += qint64(n);
        if (t->m_headerBytes > kMaxHeaderBytes) {
            t->m_tooLarge = true;
            return 0;
        }
        if (line.isEmpty()) {
            if (t->m_status >= 100 && t->m_status < 200)
                return n; // the real answer follows
            t->m_headersComplete = true;
            t->m_headersPending = true;
            t->notify();
            // Only a success with a body ends where its framing says: after
            // an error, a redirect or a status without a body, what the
            // server still sends would be read as the next answer.
            const bool clean = t->m_status >= 200 && t->m_status < 300 && t->m_status != 204 && t->m_status != 205;
            if (!clean && t->m_curl->http1)
                t->m_curl->forbidReuse();
            if (t->contentLength() > t->m_maximumSize) {
                t->m_tooLarge = true;
                return 0;
            }
            return n;
        }
        const int colon = line.indexOf(':');
        if (colon > 0)
            t->m_headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        return n;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<HttpTransfer *>(self);
        const size_t n = size * count;
        if (qint64(n) > t->m_maximumSize - t->m_received) {
            t->m_tooLarge = true;
            return 0; // anything but n ends the transfer
        }
        if (t->m_body.size() >= kHighWater) {
            t->m_paused = true;
            return CURL_WRITEFUNC_PAUSE; // the same bytes come again on resume
        }
        t->m_body.append(data, int(n));
        t->m_received += qint64(n);
        t->m_bodyNews = true;
        t->notify();
        return n;
    }
};

HttpTransfer::HttpTransfer(QObject *parent)
    : QObject(parent)
{
    m_delivery.setSingleShot(true);
    m_delivery.setInterval(0);
    m_resume.setSingleShot(true);
    m_resume.setInterval(0);
    connect(&m_delivery, &QTimer::timeout, this, &HttpTransfer::deliver);
    connect(&m_resume, &QTimer::timeout, this, &HttpTransfer::resume);
}

HttpTransfer::~HttpTransfer()
{
    release();
}

QByteArray HttpTransfer::header(const QByteArray &name) const
{
    const QByteArray key = name.toLower();
    for (auto it = m_headers.crbegin(); it != m_headers.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return QByteArray();
}

qint64 HttpTransfer::contentLength() const
{
    const QByteArray value = header("Content-Length");
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    if (!value.isEmpty() && !ok)
        return std::numeric_limits<qint64>::max(); // unreadable: taken as too much
    return ok && length >= 0 ? length : -1;
}

bool HttpTransfer::isEncoded() const
{
    const QByteArray coding = header("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return true;
    // curl undoes chunked and passes any other transfer coding on as is.
    for (const auto &h : m_headers) {
        if (h.first != "transfer-encoding")
            continue;
        for (const QByteArray &item : h.second.split(',')) {
            const QByteArray name = item.split(';').value(0).trimmed().toLower();
            if (!name.isEmpty() && name != "chunked" && name != "identity")
                return true;
        }
    }
    return false;
}

QByteArray HttpTransfer::readAll()
{
    QByteArray out;
    out.swap(m_body);
    if (m_paused)
        m_resume.start();
    return out;
}

void HttpTransfer::start(const QUrl &url)
{
    stop();
    m_url = url;
    m_running = true;
    m_status = 0;
    m_reason.clear();
    m_headers.clear();
    m_headerBytes = 0;
    m_error = Error::None;
    m_errorString.clear();

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_error = Error::Network;
        m_errorString = tr("Protocol \"%1\" is unknown").arg(url.scheme());
        m_done = true;
        m_delivery.start();
        return;
    }

    launch(false);
}

void HttpTransfer::launch(bool fresh)
{
    m_curl = new Curl;
    m_curl->engine = CurlEngine::current();
    m_curl->easy = curl_easy_init();
    m_curl->fresh = fresh;
    if (!m_curl->engine->isValid() || !m_curl->easy) {
        release();
        m_error = Error::Network;
        m_errorString = tr("Unexpected error: the network access could not be set up.");
        m_done = true;
        m_delivery.start();
        return;
    }
    CURL *easy = m_curl->easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    if (fresh)
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    CurlEngine *engine = m_curl->engine.get();
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &CurlEngine::onOpened);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, engine);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlEngine::onClose);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, engine);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Curl::onConnection);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // The notes go to onNote only, never to the standard error.
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Curl::onNote);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SHARE, m_curl->engine->share());
    curl_easy_setopt(easy, CURLOPT_URL, m_url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Ending the transfer leaves a name lookup under way behind instead of
    // waiting for it.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curl->errors);
    // The body as stored: no coding is asked for, and none is undone.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    m_curl->headers = curl_slist_append(m_curl->headers, "Accept-Encoding: identity");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_curl->headers);
    if (!m_userAgent.isEmpty())
        curl_easy_setopt(easy, CURLOPT_USERAGENT, m_userAgent.constData());
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maximumSize));
    if (m_totalTimeout > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(m_totalTimeout));
#ifdef Q_OS_WIN
    curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#else
    // The system's certificates are read from curl's folder of them, only
    // those a server's chain names, as the toolkit does: parsing the whole
    // store held the thread for tens of milliseconds. Failing that, the one
    // file is parsed once and kept by the thread's engine.
    const Authorities authorities = certificateAuthorities();
    if (authorities.folder || (authorities.path.isEmpty() && systemCertificateFolder())) {
        if (!authorities.path.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CAPATH, authorities.path.constData());
        curl_easy_setopt(easy, CURLOPT_CAINFO, static_cast<char *>(nullptr));
    } else {
        if (!authorities.path.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, authorities.path.constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char *>(nullptr));
        curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, long(kCaCacheSeconds));
    }
#endif
    QByteArray user;
    QByteArray password;
    const QByteArray proxy = proxyFor(m_url, &user, &password);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
    // The toolkit's choice is the only one: no_proxy of the environment
    // does not override it.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!proxy.isEmpty() && !user.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, password.constData());
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Curl::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Curl::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    m_curl->engine->add(easy);
}

void HttpTransfer::stop()
{
    ++m_run;
    m_running = false;
    m_done = false;
    m_headersPending = false;
    m_bodyNews = false;
    m_delivery.stop();
    release();
    m_body = QByteArray();
    m_received = 0;
    m_paused = false;
    m_tooLarge = false;
    m_headersComplete = false;
}

void HttpTransfer::resume()
{
    if (!m_curl || !m_paused)
        return;
    m_paused = false;
    // Hands over the bytes held back, and lets the socket be read again.
    const std::shared_ptr<CurlEngine> engine = m_curl->engine;
    curl_easy_pause(m_curl->easy, CURLPAUSE_CONT);
    engine->collect();
}

void HttpTransfer::ended(int result)
{
    if (!m_curl)
        return;
    // Nothing was asked on the connection it gave up: asked again on a new
    // one, unseen by the owner.
    if (m_curl->stale && !m_curl->fresh && result == CURLE_ABORTED_BY_CALLBACK) {
        release();
        launch(true);
        return;
    }
    setError(result);
    m_done = true;
    release();
    notify();
}

void HttpTransfer::notify()
{
    if (!m_delivery.isActive())
        m_delivery.start();
}

void HttpTransfer::deliver()
{
    const quint64 run = m_run;
    QPointer<HttpTransfer> self(this);
    const auto goneOrRestarted = [&] { return !self || m_run != run; };
    if (m_headersPending) {
        m_headersPending = false;
        emit headersReceived();
        if (goneOrRestarted())
            return;
    }
    if (m_bodyNews) {
        m_bodyNews = false;
        if (!m_body.isEmpty()) {
            emit readyRead();
            if (goneOrRestarted())
                return;
        }
    }
    if (m_done) {
        m_done = false;
        m_running = false;
        emit finished();
    }
}

void HttpTransfer::setError(int code)
{
    const auto result = CURLcode(code);
    if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        m_error = Error::TooLarge;
        m_errorString = tr("The answer is larger than the %1 allowed.").arg(QLocale().formattedDataSize(m_maximumSize));
        return;
    }
    m_error = result == CURLE_OK ? Error::None : Error::Network;
    switch (result) {
    case CURLE_OK:
        m_errorString.clear();
        return;
    case CURLE_OPERATION_TIMEDOUT:
        m_error = Error::TimedOut;
        m_errorString = tr("The answer did not come in time.");
        return;
    case CURLE_COULDNT_RESOLVE_HOST:
        m_errorString = tr("Host %1 not found").arg(m_url.host());
        return;
    case CURLE_COULDNT_CONNECT: {
        long os = 0;
        curl_easy_getinfo(m_curl->easy, CURLINFO_OS_ERRNO, &os);
        m_errorString = os != 0 ? qt_error_string(int(os)) : tr("Connection refused");
        return;
    }
    case CURLE_GOT_NOTHING:
        m_errorString = tr("The server gave no HTTP answer.");
        return;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
        m_errorString = tr("The connection closed before the whole answer arrived.");
        return;
    default:
        m_errorString = m_curl->errors[0] != '\0' ? QString::fromLocal8Bit(m_curl->errors)
                                                  : QString::fromLatin1(curl_easy_strerror(result));
        return;
    }
}

void HttpTransfer::release()
{
    if (m_curl) {
        if (m_curl->easy) {
            m_curl->engine->remove(m_curl->easy);
            curl_easy_cleanup(m_curl->easy);
        }
        curl_slist_free_all(m_curl->headers);
        delete m_curl;
        m_curl = nullptr;
    }
    m_resume.stop();
}
