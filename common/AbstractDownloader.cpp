#include "AbstractDownloader.h"

#include "HttpTransfer.h"

#include <QIODevice>
#include <QLocale>
#include <QPointer>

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
    , m_transfer(new HttpTransfer(this))
    , m_maximumSize(qMax<qint64>(1, maximumSize))
{
    m_inactivityTimer.setInterval(DefaultInactivityTimeout);
    m_inactivityTimer.setSingleShot(true);
    connect(&m_inactivityTimer, &QTimer::timeout, this, &AbstractDownloader::onInactivity);
    connect(m_transfer, &HttpTransfer::headersReceived, this, &AbstractDownloader::onHeaders);
    connect(m_transfer, &HttpTransfer::readyRead, this, &AbstractDownloader::dataReady);
    connect(m_transfer, &HttpTransfer::finished, this, &AbstractDownloader::onTransferFinished);
}

AbstractDownloader::~AbstractDownloader()
{
    // Normally done by the subclass; here without its clean-up. No signal
    // goes out: a handler that deletes its sender would delete it twice.
    m_destroying = true;
    m_transfer->stop();
    m_running = false;
}

void AbstractDownloader::cancelForDestruction()
{
    m_destroying = true;
    m_inactivityTimer.stop();
    if (!m_running)
        return;
    m_transfer->stop();
    m_running = false;
    abortCleanup();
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
    // The earlier start still owes its error() and finished(); its transfer
    // is cut off first so that nothing of it reaches the new run.
    m_transfer->stop();
    m_inactivityTimer.stop();
    if (!fail(tr("The download was restarted.")) || !endRun())
        return false;
    // A start() from those handlers is the one under way.
    m_restartPending = false;
    return true;
}

void AbstractDownloader::begin()
{
    m_transfer->stop();
    QIODevice *out = outputDevice();
    if (out->isOpen())
        out->close();
    m_running = true;
    m_failed = false;
    m_isFinished = false;
    m_percent = 0;
    m_status = 0;
    m_reason.clear();
    m_errorText.clear();
    if (!openOutput() || !out->seek(0)) {
        if (fail(openErrorText(), false))
            endRun();
        return;
    }

    m_inactivityTimer.start();
    // A redirect is reported, never followed; the body is asked for as
    // stored (identity), and counted against the limit as it arrives.
    m_transfer->setUserAgent(QByteArrayLiteral("ORVManager/1.0 (Orvatek; Qt)"));
    m_transfer->setMaximumSize(m_maximumSize);
    m_transfer->setTotalTimeout(m_totalTimeout);
    m_transfer->start(m_url);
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
    const QByteArray data = m_transfer->readAll();
    if (m_failed)
        return false;
    if (data.isEmpty())
        return true;
    QIODevice *out = outputDevice();
    if (out->write(data) != data.size()) {
        fail(tr("Unable to write the downloaded data: %1").arg(out->errorString()));
        return false;
    }
    return true;
}

void AbstractDownloader::onHeaders()
{
    if (!m_running)
        return;
    Busy busy(this);
    if (m_inactivityTimer.isActive())
        m_inactivityTimer.start();
    m_status = m_transfer->status();
    m_reason = QString::fromLatin1(m_transfer->reasonPhrase());
    // A refusal (a redirect too, never followed) ends the run at once: its
    // body is not the resource. So does a body in a coding nobody asked
    // for; it is never inflated here.
    QString refusal;
    if (m_status != 200)
        refusal = tr("The server answered %1 %2.").arg(m_status).arg(m_reason);
    else if (m_transfer->isEncoded())
        refusal = tr("The server sent the download in an encoding that was not asked for.");
    else
        return;
    m_transfer->stop();
    if (fail(refusal) && m_running)
        endRun();
}

void AbstractDownloader::dataReady()
{
    if (!m_running)
        return;
    QPointer<AbstractDownloader> self(this);
    Busy busy(this);
    if (m_inactivityTimer.isActive())
        m_inactivityTimer.start();
    if (!writeAvailable()) {
        // An error() handler may have deleted us.
        if (self && m_running) {
            m_transfer->stop();
            endRun();
        }
        return;
    }
    const qint64 total = m_transfer->contentLength();
    if (total <= 0)
        return;
    // 64-bit arithmetic: bodies beyond 2 GB must not wrap.
    m_percent = int(qBound<qint64>(0, m_transfer->bytesReceived() * 100 / total, 100));
    emit downloadProgress(m_percent);
}

void AbstractDownloader::onInactivity()
{
    Busy busy(this);
    m_inactivityTimer.stop();
    if (!m_running)
        return;
    m_transfer->stop();
    if (fail(tr("The download stalled: nothing arrived in time.")))
        endRun();
}

void AbstractDownloader::onTransferFinished()
{
    if (!m_running)
        return;
    Busy busy(this);
    QPointer<AbstractDownloader> self(this);
    m_inactivityTimer.stop();
    m_status = m_transfer->status();
    m_reason = QString::fromLatin1(m_transfer->reasonPhrase());
    if (!m_failed) {
        switch (m_transfer->error()) {
        case HttpTransfer::Error::None:
            if (!writeAvailable())
                break;
            if (m_status != 200) {
                fail(tr("The server gave no HTTP answer."));
            } else if (!finish()) {
                // Nothing of a body that did not reach its place is kept.
                fail(m_errorText);
            }
            break;
        case HttpTransfer::Error::TooLarge:
            failTooLarge();
            break;
        default:
            fail(m_transfer->errorString());
            break;
        }
    }
    if (self)
        endRun();
}

bool AbstractDownloader::endRun()
{
    QPointer<AbstractDownloader> self(this);
    m_running = false;
    m_isFinished = true;
    m_inactivityTimer.stop();
    if (!m_failed) {
        emit downloaded();
        if (!self)
            return false;
    }
    emit finished();
    return !self.isNull();
}
