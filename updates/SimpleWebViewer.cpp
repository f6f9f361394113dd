#include "SimpleWebViewer.h"

#include "BoundedImage.h"
#include "HttpTransfer.h"

#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTextCodec>
#include <QTextDocument>
#include <QThread>

#include <QRegularExpression>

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

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

SimpleWebViewer::SimpleWebViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
    // Links the system's browser does not take are followed here, except
    // from a page of the network to anything that is not on the network.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        if (pageIsRemote() && !isWeb(m_page.resolved(link)))
            return;
        setSource(link);
    });
}

// The transfers are children: they end with us, without a signal.
SimpleWebViewer::~SimpleWebViewer() = default;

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

bool SimpleWebViewer::pageIsRemote() const
{
    return isWeb(m_page);
}

QVariant SimpleWebViewer::blank(int type)
{
    // Never a null answer: the text engine would then read or decode the
    // resource itself, and for a picture that does not decode it even
    // loads a local file of that name. A picture's blank is one clear
    // pixel, which decodes; anything else gets no bytes.
    if (type == QTextDocument::ImageResource) {
        QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
        clear.fill(Qt::transparent);
        return clear;
    }
    return QVariant(QByteArray(""));
}

QVariant SimpleWebViewer::loadResource(int type, const QUrl &name)
{
    const bool document = type == QTextDocument::HtmlResource || type == QTextDocument::MarkdownResource;
    const bool navigation = document && name == m_page;
    const QUrl url = name.isRelative() && m_page.isValid() ? m_page.resolved(name) : name;

    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        if (type == QTextDocument::ImageResource)
            return inlinePicture(url);
        if (pageIsRemote())
            return blank(type);
        return QTextBrowser::loadResource(type, name);
    }
    if (!isWeb(url)) {
        // A local file, or an address that is not fetched: a page from the
        // network gets none of it.
        if (pageIsRemote() && !navigation)
            return blank(type);
        return QTextBrowser::loadResource(type, name);
    }

    QVariant answer;
    auto cached = m_resourceCache.find(url);
    if (cached == m_resourceCache.end()) {
        const bool sheet = type == QTextDocument::StyleSheetResource;
        if ((navigation || m_renders < MaxPageRenders)
            && m_pageFetches + m_queued.size() < m_maximumPageFetches && m_pageBytes < m_maximumPageBytes
            && (!sheet || m_styleBytes < m_styleLimit))
            fetch(url, sheet);
        else if (!navigation)
            m_resourceCache.insert(url, QVariant()); // past the budgets: blank, and not asked for again
    } else {
        answer = cached.value();
        if (type == QTextDocument::ImageResource && answer.userType() == QMetaType::QByteArray) {
            // Also a blank replaces the bytes: they would otherwise be
            // decoded by the text engine itself, past every limit.
            answer = picture(answer.toByteArray());
            cached.value() = answer;
        }
    }
    if (type == QTextDocument::HtmlResource && m_resourceCache.size() == 1 && !answer.isValid())
        answer = fixedPage(tr("Loading..."));
    if (!answer.isValid() && !document)
        answer = blank(type);
    return answer;
}

QVariant SimpleWebViewer::picture(const QByteArray &bytes)
{
    QImage image = BoundedImage::decode(bytes, qMin(MaxPicturePixels, m_maximumPagePixels - m_pagePixels));
    if (image.isNull())
        return blank(QTextDocument::ImageResource);
    m_pagePixels += qint64(image.width()) * image.height();
    // Pixmaps belong to the GUI thread; the image's storage is reused
    // where it can be, rather than copied.
    if (QThread::currentThread() == thread())
        return QPixmap::fromImage(std::move(image));
    return image;
}

QVariant SimpleWebViewer::inlinePicture(const QUrl &url)
{
    auto cached = m_resourceCache.constFind(url);
    if (cached != m_resourceCache.constEnd())
        return cached.value();
    // data:[<type>][;base64],<bytes>
    const QByteArray text = url.path(QUrl::FullyEncoded).toLatin1();
    const int comma = text.indexOf(',');
    QVariant answer = blank(QTextDocument::ImageResource);
    // Counted with the fetches: each costs a decoding, and a page's text
    // has room for thousands of them.
    const bool counted = m_pageFetches + m_queued.size() < m_maximumPageFetches;
    if (counted)
        ++m_pageFetches;
    if (comma >= 0 && counted) {
        const QByteArray head = text.left(comma).toLower();
        QByteArray bytes = QByteArray::fromPercentEncoding(text.mid(comma + 1));
        if (head.endsWith(";base64"))
            bytes = QByteArray::fromBase64(bytes);
        if (bytes.size() <= m_maximumReplySize)
            answer = picture(bytes);
    }
    m_resourceCache.insert(url, answer);
    return answer;
}

void SimpleWebViewer::fetch(const QUrl &url, bool sheet)
{
    m_resourceCache.insert(url, QVariant());
    if (m_pending.size() >= MaxPending)
        m_queued.append(qMakePair(url, sheet));
    else
        start(url, sheet);
}

void SimpleWebViewer::start(const QUrl &url, bool sheet)
{
    ++m_pageFetches;
    auto *transfer = new HttpTransfer(this);
    // Counted as the bytes arrive: past the limit the answer ends at once,
    // and counts as unreachable like one past the time.
    transfer->setMaximumSize(sheet ? qMin(m_maximumReplySize, m_styleLimit - m_styleBytes) : m_maximumReplySize);
    transfer->setTotalTimeout(replyTimeout());
    m_pending.insert(transfer);
    if (sheet)
        m_sheets.insert(transfer);
    connect(transfer, &HttpTransfer::readyRead, this, [this, transfer] {
        // A transfer that clear() forgot is left unread: it stops taking
        // bytes and ends at its time limit.
        if (m_pending.contains(transfer) && !take(transfer)) {
            transfer->stop();
            settle(transfer, false);
        }
    });
    connect(transfer, &HttpTransfer::finished, this, [this, transfer] { onFinished(transfer); });
    transfer->start(url);
}

void SimpleWebViewer::onFinished(HttpTransfer *transfer)
{
    if (!m_pending.contains(transfer)) {
        transfer->deleteLater();
        return;
    }
    // An answer encoded although nobody asked for it is not the page, nor is
    // the body of a redirect (never followed) or of any other answer without
    // the resource.
    const bool whole = transfer->error() == HttpTransfer::Error::None && !transfer->isEncoded()
        && transfer->status() == 200;
    settle(transfer, take(transfer) && whole);
}

bool SimpleWebViewer::take(HttpTransfer *transfer)
{
    const QByteArray bytes = transfer->readAll();
    m_pageBytes += bytes.size();
    if (m_sheets.contains(transfer))
        m_styleBytes += bytes.size();
    m_bodies[transfer] += bytes;
    return m_pageBytes <= m_maximumPageBytes && m_styleBytes <= m_styleLimit;
}

// A transfer that failed counts as unreachable, and its bytes are gone.
void SimpleWebViewer::settle(HttpTransfer *transfer, bool whole)
{
    const QByteArray body = m_bodies.take(transfer);
    transfer->deleteLater();
    if (whole) {
        m_resourceCache.insert(transfer->url(),
                               transfer->url() == m_page ? QVariant(boundedPage(body)) : QVariant(body));
    } else {
        m_pageBytes -= body.size();
        if (m_sheets.contains(transfer))
            m_styleBytes -= body.size();
        if (m_resourceCache.size() < 2)
            m_resourceCache.insert(transfer->url(), fixedPage(tr("Connection error.")));
    }
    m_pending.remove(transfer);
    m_sheets.remove(transfer);
    // The budget may have gone meanwhile: what is left stays blank.
    while (!m_queued.isEmpty() && m_pending.size() < MaxPending) {
        const QPair<QUrl, bool> next = m_queued.takeFirst();
        if (m_pageBytes < m_maximumPageBytes && (!next.second || m_styleBytes < m_styleLimit))
            start(next.first, next.second);
    }
    if (m_pending.isEmpty())
        render();
}

void SimpleWebViewer::render()
{
    ++m_renders;
    reload();
}

QString SimpleWebViewer::boundedPage(const QByteArray &bytes)
{
    // Decoded as the text engine would, so that style is found in any
    // encoding it reads.
    const QString text = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("utf-8"))->toUnicode(bytes);
    // Every element starts with a '<'.
    const qint64 elements = qMax<qint64>(1, text.count(QLatin1Char('<')));
    m_styleLimit = qMin(MaxPageStyleBytes, MaxPageStyleWork / elements);
    qint64 room = m_styleLimit;
    // Wherever the text engine could find a style element or attribute,
    // in a tag or not (more than it reads, never less).
    static const QRegularExpression style(
        QStringLiteral("<style(?![\\w-])|(?<![\\w-])style\\s*=\\s*(\"[^\"]*\"?|'[^']*'?|[^\\s>]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(text.size());
    int at = 0;
    QRegularExpressionMatch m;
    while ((m = style.match(text, at)).hasMatch()) {
        const int start = m.capturedStart();
        out += text.midRef(at, start - at);
        if (text.at(start) != QLatin1Char('<')) { // an attribute
            const int size = m.capturedLength(1);
            if (size <= room) {
                room -= size;
                out += m.capturedRef();
            }
            at = m.capturedEnd();
            continue;
        }
        // The element and its tags: what the text engine reads as a sheet,
        // once at each closing tag within; one with any but its own is
        // none of ours.
        const int close = text.indexOf(QLatin1String("</"), m.capturedEnd());
        const bool own = close >= 0 && text.midRef(close, 7).compare(QLatin1String("</style"), Qt::CaseInsensitive) == 0;
        int end = close < 0 ? text.size() : text.indexOf(QLatin1Char('>'), close);
        end = end < 0 ? text.size() : end + 1;
        if (own && end - start <= room) {
            room -= end - start;
            out += text.midRef(start, end - start);
        }
        at = end;
    }
    out += text.midRef(at);
    m_styleBytes += m_styleLimit - room;
    return out;
}

void SimpleWebViewer::clear()
{
    QTextBrowser::clear();
    m_pending.clear();
    m_queued.clear();
    m_bodies.clear();
    m_resourceCache.clear();
    m_page = QUrl();
    m_pagePixels = 0;
    m_pageBytes = 0;
    m_styleBytes = 0;
    m_styleLimit = MaxPageStyleBytes;
    m_sheets.clear();
    m_pageFetches = 0;
    m_renders = 0;
}

void SimpleWebViewer::abortPending()
{
    const QSet<HttpTransfer *> running = m_pending;
    m_pending.clear();
    m_queued.clear();
    m_bodies.clear();
    for (HttpTransfer *transfer : running) {
        transfer->stop();
        transfer->deleteLater();
    }
}

void SimpleWebViewer::setSource(const QUrl &url)
{
    // Relative to the page shown, as the base class takes it.
    const QUrl page = source().isValid() ? source().resolved(url) : url;
    if (url != source()) {
        abortPending();
        clear();
    }
    m_page = page;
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
