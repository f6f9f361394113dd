#include "SimpleWebViewer.h"

#include "BoundedImage.h"
#include "HttpEncoding.h"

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

// Bounds what the network stack holds ahead of collect().
constexpr qint64 kReadBufferSize = 64 * 1024;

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
    QNetworkRequest request(url);
    HttpEncoding::askForIdentity(request);
    QNetworkReply *reply = m_network.get(request);
    reply->setReadBufferSize(kReadBufferSize);
    m_pendingReplies.insert(reply);
    connect(reply, &QIODevice::readyRead, this, [this, reply] { collect(reply); });
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply, limit] {
        reply->abort();
        limit->deleteLater();
    });
    limit->start(replyTimeout());
    // An announced length past the size limit ends the answer at once.
    const qint64 maxSize = m_maximumReplySize;
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxSize)
            reply->abort();
    });
}

void SimpleWebViewer::collect(QNetworkReply *reply)
{
    // Counted where the bytes arrive: the progress reports come too seldom
    // to stop a fast server near the limit. Past it the answer is cut off
    // like one past the time.
    if (!m_pendingReplies.contains(reply))
        return;
    QByteArray &body = m_bodies[reply];
    const QByteArray data = reply->readAll();
    if (data.size() > m_maximumReplySize - body.size()) {
        m_bodies.remove(reply);
        reply->abort();
        return;
    }
    body += data;
}

void SimpleWebViewer::onReplyFinished(QNetworkReply *reply)
{
    QByteArray body = m_bodies.take(reply);
    if (!m_pendingReplies.contains(reply)) {
        reply->deleteLater();
        return;
    }
    const QUrl url = reply->request().url();
    // An answer encoded although nobody asked for it is not the page, nor is
    // the body of a redirect (never followed) or of any other answer without
    // the resource: the network stack reports no error for those.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    bool whole = reply->error() == QNetworkReply::NoError && !HttpEncoding::isEncoded(reply)
                 && (!status.isValid() || status.toInt() == 200);
    if (whole) {
        const QByteArray rest = reply->readAll();
        whole = rest.size() <= m_maximumReplySize - body.size();
        body += rest;
    }
    if (whole)
        m_resourceCache.insert(url, body);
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
    m_bodies.clear();
    m_resourceCache.clear();
}

void SimpleWebViewer::abortPending()
{
    // Forgotten first: an abort reports its end at once.
    const QSet<QNetworkReply *> running = m_pendingReplies;
    m_pendingReplies.clear();
    m_bodies.clear();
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
