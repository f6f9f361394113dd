#include "AbstractDownloader.h"

#include "HttpEncoding.h"

#include <QIODevice>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace {

QPointer<QNetworkAccessManager> &shared()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Bounds what the network stack buffers ahead of a slow output.
constexpr qint64 kReadBufferSize = 1024 * 1024;

} // namespace

void AbstractDownloader::setSharedManager(QNetworkAccessManager *manager)
{
    shared() = manager;
}

QNetworkAccessManager *AbstractDownloader::sharedManager()
{
    return shared().data();
}

// Counts the reports under way. A start() asked inside one is carried out
// when the outermost has ended, so it never meets a half-ended run: the
// run's finished() goes out first, and the new reply is never the one the
// interrupted code goes on handling.
class AbstractDownloader::Busy
{
public:
    explicit Busy(AbstractDownloader *d)
        : m_d(d)
    {
        ++d->m_busy;
    }
    ~Busy()
    {
        if (!m_d)
            return; // deleted from a handler
        if (--m_d->m_busy == 0 && m_d->m_restartPending && !m_d->m_destroying) {
            m_d->m_restartPending = false;
            m_d->start();
        }
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    QPointer<AbstractDownloader> m_d;
};

AbstractDownloader::AbstractDownloader(const QUrl &url, qint64 maximumSize, QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_maximumSize(qMax<qint64>(1, maximumSize))
{
    QNetworkAccessManager *common = shared().data();
    if (common && common->thread() == QThread::currentThread())
        m_manager = common;
    else
        m_manager = new QNetworkAccessManager(this);
    m_inactivityTimer.setInterval(DefaultInactivityTimeout);
    m_inactivityTimer.setSingleShot(true);
    connect(&m_inactivityTimer, &QTimer::timeout, this, &AbstractDownloader::onInactivity);
}

AbstractDownloader::~AbstractDownloader()
{
    m_destroying = true;
    // Normally done by the subclass; without its clean-up here.
    if (m_running) {
        dropReply();
        fail(tr("The download was cancelled."), false);
        endRun();
    }
    releaseReply();
}

void AbstractDownloader::cancelForDestruction()
{
    m_destroying = true;
    if (!m_running)
        return;
    dropReply();
    fail(tr("The download was cancelled."));
    endRun();
}

void AbstractDownloader::start()
{
    if (m_destroying)
        return;
    if (m_busy > 0) {
        m_restartPending = true;
        return;
    }
    Busy busy(this);
    if (m_running && !cutOff())
        return; // deleted from a handler of the earlier run
    begin();
}

bool AbstractDownloader::cutOff()
{
    // The earlier start still owes its error() and finished(); its reply is
    // cut off first so that nothing of it reaches the new run.
    dropReply();
    m_inactivityTimer.stop();
    if (!fail(tr("The download was restarted.")) || !endRun())
        return false;
    // A start() from those handlers is the one under way.
    m_restartPending = false;
    return true;
}

void AbstractDownloader::begin()
{
    dropReply();
    releaseReply();

    QIODevice *out = outputDevice();
    if (out->isOpen())
        out->close();
    m_running = true;
    m_failed = false;
    m_isFinished = false;
    m_percent = 0;
    m_received = 0;
    m_errorText.clear();
    if (!openOutput() || !out->seek(0)) {
        if (fail(openErrorText(), false))
            endRun();
        return;
    }
    if (!m_manager) {
        if (fail(tr("The network access is no longer available.")))
            endRun();
        return;
    }

    m_inactivityTimer.start();

    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("ORVManager/1.0 (Orvatek; Qt)"));
    // A redirect is reported, never followed, whatever the manager's policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    HttpEncoding::askForIdentity(request);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferSize);

    if (m_reply->isFinished()) {
        complete();
        return;
    }
    connect(m_reply, &QNetworkReply::errorOccurred, this, &AbstractDownloader::onNetworkError);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &AbstractDownloader::onMetaData);
    connect(m_reply, &QIODevice::readyRead, this, &AbstractDownloader::dataReady);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &AbstractDownloader::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &AbstractDownloader::onNetworkReplyFinished);
}

bool AbstractDownloader::openOutput()
{
    return outputDevice()->open(QIODevice::ReadWrite | QIODevice::Truncate);
}

bool AbstractDownloader::fail(const QString &text, bool cleanup)
{
    if (m_failed)
        return true;
    m_failed = true;
    if (cleanup)
        abortCleanup();
    m_errorText = text;
    QPointer<AbstractDownloader> self(this);
    emit error(text);
    return !self.isNull();
}

bool AbstractDownloader::failTooLarge()
{
    return fail(tr("The download is larger than the %1 allowed.").arg(QLocale().formattedDataSize(m_maximumSize)));
}

bool AbstractDownloader::writeAvailable()
{
    const QByteArray data = m_reply->readAll();
    if (m_failed)
        return false;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        return true; // the body of a refusal is not the resource
    if (HttpEncoding::isEncoded(m_reply)) {
        fail(tr("The server sent the download in an encoding that was not asked for."));
        return false;
    }
    if (data.isEmpty())
        return true;
    if (data.size() > m_maximumSize - m_received) {
        failTooLarge();
        return false;
    }
    QIODevice *out = outputDevice();
    if (out->write(data) != data.size()) {
        fail(tr("Unable to write the downloaded data: %1").arg(out->errorString()));
        return false;
    }
    m_received += data.size();
    return true;
}

void AbstractDownloader::dataReady()
{
    if (!m_reply || sender() != m_reply.data())
        return;
    QPointer<AbstractDownloader> self(this);
    Busy busy(this);
    if (m_inactivityTimer.isActive())
        m_inactivityTimer.start();
    // An error() handler may have deleted us, or started anew.
    if (!writeAvailable() && self && m_reply)
        m_reply->abort(); // reports the end through onNetworkReplyFinished
}

void AbstractDownloader::onMetaData()
{
    if (!m_reply || sender() != m_reply.data())
        return;
    // An announced length past the limit ends the run before its body;
    // the progress reports come too seldom to be the only check.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || length.toLongLong() <= m_maximumSize)
        return;
    QPointer<AbstractDownloader> self(this);
    Busy busy(this);
    if (failTooLarge() && self && m_reply)
        m_reply->abort();
}

void AbstractDownloader::onProgress(qint64 received, qint64 total)
{
    if (!m_reply || sender() != m_reply.data())
        return;
    QPointer<AbstractDownloader> self(this);
    Busy busy(this);
    if (m_inactivityTimer.isActive())
        m_inactivityTimer.start();
    // Also a refusal's body, which is never stored, may not run on for ever.
    if (received > m_maximumSize || total > m_maximumSize) {
        if (failTooLarge() && self && m_reply)
            m_reply->abort();
        return;
    }
    if (total <= 0 || m_reply->isFinished())
        return;
    // 64-bit arithmetic: bodies beyond 2 GB must not wrap.
    m_percent = int(qBound<qint64>(0, received * 100 / total, 100));
    emit downloadProgress(m_percent);
}

void AbstractDownloader::onInactivity()
{
    Busy busy(this);
    m_inactivityTimer.stop();
    if (m_reply && m_running)
        m_reply->abort();
}

void AbstractDownloader::onNetworkError(QNetworkReply::NetworkError)
{
    if (!m_reply || sender() != m_reply.data())
        return;
    Busy busy(this);
    fail(m_reply->errorString());
}

void AbstractDownloader::onNetworkReplyFinished()
{
    if (!m_reply || sender() != m_reply.data())
        return;
    Busy busy(this);
    complete();
}

void AbstractDownloader::complete()
{
    m_reply->disconnect(this);
    m_inactivityTimer.stop();
    QPointer<AbstractDownloader> self(this);
    if (!m_failed) {
        if (m_reply->error() != QNetworkReply::NoError) {
            fail(m_reply->errorString());
        } else if (writeAvailable()) {
            const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.toInt() != 200) {
                const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
                fail(status.isValid() ? tr("The server answered %1 %2.").arg(status.toInt()).arg(reason)
                                      : tr("The server gave no HTTP answer."));
            } else if (!finish()) {
                // Nothing of a body that did not reach its place is kept.
                fail(m_errorText);
            }
        }
    }
    // The reply stays for the owner to read until the next start.
    if (self)
        endRun();
}

bool AbstractDownloader::endRun()
{
    QPointer<AbstractDownloader> self(this);
    m_running = false;
    m_isFinished = true;
    if (!m_failed) {
        emit downloaded();
        if (!self)
            return false;
    }
    emit finished();
    return !self.isNull();
}

void AbstractDownloader::dropReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    // A reply that has already reported its error ends on its own; aborting
    // it would report a second error inside the network stack.
    if (!m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError) {
        qInfo("Aborting an active network reply!");
        m_reply->abort();
    }
}

void AbstractDownloader::releaseReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
}
