#include "SimpleWebViewer.h"

#include "BoundedImage.h"

#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QScrollBar>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

std::atomic<int> replyTimeoutMs{SimpleWebViewer::DefaultReplyTimeout};

int scrollPosition(const QScrollBar *bar)
{
    return bar ? bar->value() : 0;
}

void setScrollPosition(QScrollBar *bar, int value)
{
    if (bar)
        bar->setValue(value);
}

} // namespace

SimpleWebViewer::SimpleWebViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    connect(&m_network, &QNetworkAccessManager::finished, this, &SimpleWebViewer::onReplyFinished);
    setOpenExternalLinks(true);
}

SimpleWebViewer::~SimpleWebViewer()
{
    // The manager deletes its replies; nothing of them may reach us now.
    m_network.disconnect(this);
}

int SimpleWebViewer::replyTimeout()
{
    return replyTimeoutMs.load();
}

void SimpleWebViewer::setReplyTimeout(int ms)
{
    replyTimeoutMs.store(ms);
}

QString SimpleWebViewer::fixedPage(const QString &heading)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><h1>%1</h1></body></html>")
        .arg(heading.toHtmlEscaped());
}

QVariant SimpleWebViewer::loadResource(int type, const QUrl &name)
{
    if (name.isLocalFile())
        return QTextBrowser::loadResource(type, name);

    QVariant answer;
    auto cached = m_resourceCache.find(name);
    if (cached == m_resourceCache.end()) {
        fetch(name);
    } else {
        answer = cached.value();
        if (type == QTextDocument::ImageResource && answer.userType() == QMetaType::QByteArray) {
            const QImage image = BoundedImage::decode(answer.toByteArray(), MaxPicturePixels);
            // Pixmaps belong to the GUI thread.
            const QVariant picture = QThread::currentThread() == thread() ? QVariant(QPixmap::fromImage(image))
                                                                           : QVariant(image);
            // Also an empty picture replaces the bytes: handed back, they would
            // be decoded by the text engine itself, past the pixel limit.
            answer = picture;
            cached.value() = picture;
        }
    }
    if (type == QTextDocument::HtmlResource && m_resourceCache.size() == 1 && !answer.isValid())
        answer = fixedPage(tr("Loading..."));
    return answer;
}

void SimpleWebViewer::fetch(const QUrl &url)
{
    if (m_pendingReplies.size() >= MaxPending)
        return; // asked again at the next rendering
    m_resourceCache.insert(url, QVariant());
    QNetworkReply *reply = m_network.get(QNetworkRequest(url));
    m_pendingReplies.insert(reply);
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply, limit] {
        reply->abort();
        limit->deleteLater();
    });
    limit->start(replyTimeout());
    // An answer past the size limit is cut off like one past the time.
    const qint64 maxSize = m_maximumReplySize;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxSize](qint64 received, qint64 total) {
        if (received > maxSize || total > maxSize)
            reply->abort();
    });
}

void SimpleWebViewer::onReplyFinished(QNetworkReply *reply)
{
    if (!m_pendingReplies.contains(reply)) {
        reply->deleteLater();
        return;
    }
    const QUrl url = reply->request().url();
    if (reply->error() == QNetworkReply::NoError)
        m_resourceCache.insert(url, reply->readAll());
    else if (m_resourceCache.size() < 2)
        m_resourceCache.insert(url, fixedPage(tr("Connection error.")));
    m_pendingReplies.remove(reply);
    reply->deleteLater();
    if (m_pendingReplies.isEmpty())
        reload();
}

void SimpleWebViewer::clear()
{
    QTextBrowser::clear();
    m_pendingReplies.clear();
    m_resourceCache.clear();
}

void SimpleWebViewer::abortPending()
{
    // Forgotten first: an abort reports its end at once.
    const QSet<QNetworkReply *> running = m_pendingReplies;
    m_pendingReplies.clear();
    for (QNetworkReply *reply : running)
        reply->abort();
}

void SimpleWebViewer::setSource(const QUrl &url)
{
    if (url != source()) {
        abortPending();
        clear();
    }
    QTextBrowser::setSource(url);
}

void SimpleWebViewer::reload()
{
    const int vertical = scrollPosition(verticalScrollBar());
    const int horizontal = scrollPosition(horizontalScrollBar());
    QTextBrowser::reload();
    setScrollPosition(verticalScrollBar(), vertical);
    setScrollPosition(horizontalScrollBar(), horizontal);
}
