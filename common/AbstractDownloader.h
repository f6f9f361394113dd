#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class HttpTransfer;
class QIODevice;

// One HTTP GET into an output device, with progress, an inactivity limit
// and a size limit. Every start() ends with exactly one finished(),
// preceded by either downloaded() (status 200 and the whole body stored)
// or error(). A start() asked from a handler of these signals begins once
// the run's finished() has gone out. The owner deletes the downloader
// after finished(), or from any of its signals: nothing of it is touched
// after the handler returns. Deleted while it runs, it ends without a
// signal (the owner knows), leaving nothing of the body behind.
// The bytes travel through HttpTransfer, so memory stays near the size
// limit however the server frames the body.
class AbstractDownloader : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultInactivityTimeout = 10000; // ms

    ~AbstractDownloader() override;

    // Starts, or restarts, the download; results come through the signals.
    void start();

    QUrl url() const { return m_url; }
    QString errorText() const { return m_errorText; }
    int percent() const { return m_percent; }
    bool isFinished() const { return m_isFinished; }
    // The HTTP status of the last run's answer and its reason phrase, kept
    // after finished() until the next start; 0 when no HTTP answer came.
    int httpStatus() const { return m_status; }
    QString reasonPhrase() const { return m_reason; }

    // Largest body accepted; a larger one, announced or arriving, ends the
    // download as an error and nothing of it is kept.
    void setMaximumSize(qint64 bytes) { m_maximumSize = qMax<qint64>(1, bytes); }
    qint64 maximumSize() const { return m_maximumSize; }

    // Time without any data after which the download is given up.
    void setInactivityTimeout(int ms) { m_inactivityTimer.setInterval(ms); }
    int inactivityTimeout() const { return m_inactivityTimer.interval(); }
    // Time for the whole download, however steadily bytes come; 0 (the
    // default): none.
    void setTotalTimeout(int ms) { m_totalTimeout = qMax(0, ms); }
    int totalTimeout() const { return m_totalTimeout; }

signals:
    void downloaded();
    void error(const QString &message);
    void downloadProgress(int value);
    void finished();

protected:
    AbstractDownloader(const QUrl &url, qint64 maximumSize, QObject *parent);

    virtual QIODevice *outputDevice() = 0;
    // Opens the output, emptied, for a new run.
    virtual bool openOutput();
    virtual QString openErrorText() const = 0;
    // Drops whatever the output holds after a failed download.
    virtual void abortCleanup() = 0;
    // Completes the output after the whole body arrived; on false the
    // implementation has set the error text.
    virtual bool finish() = 0;

    // Ends a running download without a signal while the subclass still
    // exists, dropping what the output holds. Subclasses call it first in
    // their destructor.
    void cancelForDestruction();

    QString m_errorText;

private slots:
    void onHeaders();
    void dataReady();
    void onTransferFinished();
    void onInactivity();

private:
    class Busy;

    // Those that report return false when a handler deleted the downloader.
    void begin();
    bool cutOff();
    bool fail(const QString &text, bool cleanup = true);
    bool failTooLarge();
    bool writeAvailable();
    bool endRun();

    QUrl m_url;
    HttpTransfer *m_transfer;
    QTimer m_inactivityTimer;
    int m_totalTimeout = 0;
    int m_status = 0;
    QString m_reason;
    int m_percent = 0;
    bool m_isFinished = false;
    qint64 m_maximumSize;

    bool m_running = false;   // started, finished() not yet sent
    bool m_failed = false;    // error() sent for this run
    int m_busy = 0;           // inside a report of ours, or of the transfer
    bool m_restartPending = false; // start() asked while busy
    bool m_destroying = false;
};
