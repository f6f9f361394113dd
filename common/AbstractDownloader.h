#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;

// One HTTP GET into an output device, with progress, an inactivity limit
// and a size limit. Every start() ends with exactly one finished(),
// preceded by either downloaded() (status 200 and the whole body stored)
// or error(). A start() asked from a handler of these signals begins once
// the run's finished() has gone out. The owner deletes the downloader
// after finished(), or from any of its signals: nothing of it is touched
// after the handler returns.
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
    QNetworkAccessManager *manager() const { return m_manager.data(); }
    // The reply of the last request (null when none was sent), kept after
    // finished() until the next start or destruction so that its error can
    // be read.
    QNetworkReply *reply() const { return m_reply.data(); }

    // Largest body accepted; a larger one, announced or arriving, ends the
    // download as an error and nothing of it is kept.
    void setMaximumSize(qint64 bytes) { m_maximumSize = qMax<qint64>(1, bytes); }
    qint64 maximumSize() const { return m_maximumSize; }

    // Time without any data after which the download is given up.
    void setInactivityTimeout(int ms) { m_inactivityTimer.setInterval(ms); }
    int inactivityTimeout() const { return m_inactivityTimer.interval(); }

    // The access manager shared by the GUI thread's downloads; downloaders
    // created in another thread get one of their own.
    static void setSharedManager(QNetworkAccessManager *manager);
    static QNetworkAccessManager *sharedManager();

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

    // Ends a running download as cancelled while the subclass still exists.
    // Subclasses call it first in their destructor.
    void cancelForDestruction();

    QString m_errorText;

private slots:
    void onNetworkError(QNetworkReply::NetworkError err);
    void onNetworkReplyFinished();
    void dataReady();
    void onMetaData();
    void onProgress(qint64 received, qint64 total);
    void onInactivity();

private:
    class Busy;

    // Those that report return false when a handler deleted the downloader.
    void begin();
    bool cutOff();
    bool fail(const QString &text, bool cleanup = true);
    bool failTooLarge();
    bool writeAvailable();
    void complete();
    bool endRun();
    void releaseReply();
    // Detaches the reply from this downloader and stops it if it is still
    // under way.
    void dropReply();

    QUrl m_url;
    QPointer<QNetworkAccessManager> m_manager; // the shared one may go first
    QPointer<QNetworkReply> m_reply;
    QTimer m_inactivityTimer;
    int m_percent = 0;
    bool m_isFinished = false;
    qint64 m_maximumSize;
    qint64 m_received = 0; // body bytes written in this run

    bool m_running = false;   // started, finished() not yet sent
    bool m_failed = false;    // error() sent for this run
    int m_busy = 0;           // inside a report of ours, or of the reply
    bool m_restartPending = false; // start() asked while busy
    bool m_destroying = false;
};
