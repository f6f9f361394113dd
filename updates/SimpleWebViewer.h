#pragma once

#include <QHash>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

class HttpTransfer;

// A rich-text browser whose pages and pictures may lie on web servers:
// whatever is not a local file is fetched by the widget itself, kept by
// address, at most MaxPending at a time and the rest in turn, and the view
// is rendered again once every outstanding fetch has ended. A page on its way shows "Loading...", one that cannot be fetched
// "Connection error.".
//
// A page from the network shows only what the widget fetched itself under
// its limits: no local file, nothing the text engine would read or decode
// on its own. Pictures, fetched or inline ("data:"), are decoded only as
// PNG or JPEG within MaxPicturePixels each, and within maximumPagePixels()
// for all pictures the page holds at once. All a page fetches (its text,
// style sheets and pictures) counts against one budget of bytes and of
// fetches (an inline picture counts as one), sheets within a small part
// of it; style, its own and its sheets', within what the page's elements
// leave (each rule costs once for each element at every rendering); past
// it a resource is not fetched, or not kept, and stays blank.
class SimpleWebViewer : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr int MaxPending = 5;
    static constexpr int DefaultReplyTimeout = 5000; // ms
    // Release notes and their pictures are small; more is no page of ours.
    static constexpr qint64 DefaultMaximumReplySize = 4ll * 1024 * 1024;
    static constexpr qint64 MaxPicturePixels = 4096ll * 4096;
    // Some 64 MB of decoded pictures: release notes hold a few small ones.
    static constexpr qint64 DefaultMaximumPagePixels = 4096ll * 4096;
    // Release notes are a page, a sheet or two and a few pictures.
    static constexpr qint64 DefaultMaximumPageBytes = 8ll * 1024 * 1024;
    static constexpr int DefaultMaximumPageFetches = 32;
    // Of those bytes, what sheets may hold: the text engine parses every
    // sheet again at each rendering, which comes after each few fetches,
    // and a sheet of dense rules takes some 150 times its size and seconds
    // a MiB to apply.
    static constexpr qint64 MaxPageStyleBytes = 32 * 1024;
    // Applying style costs about its size times the elements of the page,
    // at every rendering: style (sheets and the page's own) is kept within
    // this over the page's elements, and within MaxPageStyleBytes.
    static constexpr qint64 MaxPageStyleWork = 4ll * 1024 * 1024;
    // A long page takes seconds to render: it is rendered again once all
    // it fetched has arrived, not after each few fetches, and only so many
    // times (its pictures and sheets, then what its sheets name); what is
    // named later is not fetched.
    static constexpr int MaxPageRenders = 3;

    explicit SimpleWebViewer(QWidget *parent = nullptr);
    ~SimpleWebViewer() override;

    QVariant loadResource(int type, const QUrl &name) override;

    using QTextBrowser::setSource;

    int pendingCount() const { return m_pending.size(); }

    // Time after which a reply still running is aborted, for every fetch
    // started afterwards.
    static int replyTimeout();
    static void setReplyTimeout(int ms);

    // Largest page or picture accepted; a larger one is cut off and counts
    // as unreachable.
    void setMaximumReplySize(qint64 bytes) { m_maximumReplySize = qMax<qint64>(1, bytes); }
    qint64 maximumReplySize() const { return m_maximumReplySize; }
    // Pixels of all pictures the page holds at once; pictures past it stay
    // blank.
    void setMaximumPagePixels(qint64 pixels) { m_maximumPagePixels = qMax<qint64>(0, pixels); }
    qint64 maximumPagePixels() const { return m_maximumPagePixels; }
    qint64 pagePixels() const { return m_pagePixels; }
    // Bytes of all the page fetches, counted as they arrive, and the number
    // of fetches; the page itself and its inline pictures included.
    void setMaximumPageBytes(qint64 bytes) { m_maximumPageBytes = qMax<qint64>(1, bytes); }
    qint64 maximumPageBytes() const { return m_maximumPageBytes; }
    qint64 pageBytes() const { return m_pageBytes; }
    void setMaximumPageFetches(int fetches) { m_maximumPageFetches = qMax(1, fetches); }
    int maximumPageFetches() const { return m_maximumPageFetches; }
    int pageFetches() const { return m_pageFetches; }
    // Characters of style the page holds (its own and its sheets'), and
    // what its elements leave it.
    qint64 pageStyleBytes() const { return m_styleBytes; }
    qint64 maximumPageStyleBytes() const { return m_styleLimit; }
    // Times the page was rendered again as what it fetches arrived.
    int pageRenders() const { return m_renders; }

public slots:
    // Empties the view and the cache; replies still running are forgotten,
    // and what they bring later is dropped.
    void clear();
    // A new address aborts what is in flight and empties the cache first.
    void setSource(const QUrl &url) override;
    // Renders again, keeping the scroll positions.
    void reload() override;

private:
    void fetch(const QUrl &url, bool sheet);
    void start(const QUrl &url, bool sheet);
    void onFinished(HttpTransfer *transfer);
    // Takes what arrived; false once the page's bytes are past the budget.
    bool take(HttpTransfer *transfer);
    void settle(HttpTransfer *transfer, bool whole);
    void abortPending();
    void render();
    bool pageIsRemote() const;
    // The page's text with what its style is beyond the page's style
    // budget left out.
    QString boundedPage(const QByteArray &bytes);
    // The picture of the bytes within every limit, as the calling thread
    // may hold it; a blank one otherwise.
    QVariant picture(const QByteArray &bytes);
    QVariant inlinePicture(const QUrl &url);
    static QString fixedPage(const QString &heading);
    static QVariant blank(int type);

    QSet<HttpTransfer *> m_pending;
    QHash<HttpTransfer *, QByteArray> m_bodies; // what has arrived so far
    QHash<QUrl, QVariant> m_resourceCache; // an invalid value while it is fetched
    QUrl m_page; // the page shown, or on its way
    qint64 m_maximumReplySize = DefaultMaximumReplySize;
    qint64 m_maximumPagePixels = DefaultMaximumPagePixels;
    qint64 m_pagePixels = 0; // of the pictures the page holds
    qint64 m_maximumPageBytes = DefaultMaximumPageBytes;
    qint64 m_pageBytes = 0; // kept or on their way
    qint64 m_styleBytes = 0; // of them, in sheets, and in the page's own text
    qint64 m_styleLimit = MaxPageStyleBytes;
    QSet<HttpTransfer *> m_sheets; // pending transfers of sheets
    QList<QPair<QUrl, bool>> m_queued; // to fetch once a place is free; true for a sheet
    int m_maximumPageFetches = DefaultMaximumPageFetches;
    int m_pageFetches = 0;
    int m_renders = 0;
};
