#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

class QNetworkReply;

// A rich-text browser whose pages and pictures may lie on web servers:
// whatever is not a local file is fetched with the widget's own network
// access, kept by address, and the view is rendered again once every
// outstanding fetch has ended. A page on its way shows "Loading...", one
// that cannot be fetched "Connection error.".
class SimpleWebViewer : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr int MaxPending = 5;
    static constexpr int DefaultReplyTimeout = 5000; // ms
    // Release notes and their pictures are small; more is no page of ours.
    static constexpr qint64 DefaultMaximumReplySize = 4ll * 1024 * 1024;
    static constexpr qint64 MaxPicturePixels = 4096ll * 4096;

    explicit SimpleWebViewer(QWidget *parent = nullptr);
    ~SimpleWebViewer() override;

    QVariant loadResource(int type, const QUrl &name) override;

    using QTextBrowser::setSource;

    int pendingCount() const { return m_pendingReplies.size(); }

    // Time after which a reply still running is aborted, for every fetch
    // started afterwards.
    static int replyTimeout();
    static void setReplyTimeout(int ms);

    // Largest page or picture accepted; a larger one is cut off and counts
    // as unreachable.
    void setMaximumReplySize(qint64 bytes) { m_maximumReplySize = qMax<qint64>(1, bytes); }
    qint64 maximumReplySize() const { return m_maximumReplySize; }

public slots:
    // Empties the view and the cache; replies still running are forgotten,
    // and what they bring later is dropped.
    void clear();
    // A new address aborts what is in flight and empties the cache first.
    void setSource(const QUrl &url) override;
    // Renders again, keeping the scroll positions.
    void reload() override;

private slots:
    void onReplyFinished(QNetworkReply *reply);

private:
    void fetch(const QUrl &url);
    void collect(QNetworkReply *reply);
    void abortPending();
    static QString fixedPage(const QString &heading);

    QSet<QNetworkReply *> m_pendingReplies;
    QHash<QNetworkReply *, QByteArray> m_bodies; // what has arrived so far
    QNetworkAccessManager m_network;
    QHash<QUrl, QVariant> m_resourceCache; // an invalid value while it is fetched
    qint64 m_maximumReplySize = DefaultMaximumReplySize;
};
