#pragma once

#include "GPSMapsCache.h"
#include "GPSPoint.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class HttpTransfer;

// Fetches square map images from one of three web map services and keeps
// each one as a file in the cache folder, so that a square is asked from
// the network once and then read from disk. Also holds the Web-Mercator
// arithmetic between positions and world pixels.
//
// One request at a time: the owner waits for imageLoaded() or
// connectionError() before it asks for the next square. A cache hit
// answers inside request(). GUI thread only; each square travels through
// an HttpTransfer of its own, so a body is counted against the limit as it
// arrives however the server frames it.
class GPSMaps : public QObject, public GPSMapsCache
{
    Q_OBJECT

public:
    static constexpr int ProviderCount = 3;
    static constexpr int MapTypeCount = 4;
    static constexpr int MinZoom = 1;
    static constexpr int MaxZoom = 21;
    // A square ends, as failed, after this time in all: a service that
    // stalls or drips bytes must not hold the owner's queue for ever.
    static constexpr int TransferTimeoutMs = 30000;
    // A square is 256 x 256 pixels and some ten KiB; an answer far beyond
    // that is no map square.
    static constexpr qint64 DefaultMaximumImageSize = 4ll * 1024 * 1024;
    static constexpr qint64 MaxImagePixels = 2048ll * 2048;

    // An unknown provider gives provider 0; the map type is 0.
    explicit GPSMaps(int provider, QObject *parent = nullptr);
    ~GPSMaps() override;

    // Stores both indexes and drops the image bytes; false, and nothing
    // changes, when the pair names no map type of the tables.
    bool setMapType(int provider, int type);
    void mapType(int *provider, int *type) const;
    int provider() const { return m_provider; }
    int type() const { return m_type; }
    static bool isMapType(int provider, int type);

    // The three provider names, untranslated, in index order.
    static QStringList providerNames();
    // Translated names of the provider's map types (-1: the current
    // provider), in index order; empty for an unknown provider.
    QStringList mapTypeNames(int provider = -1) const;
    // The current map type's raw name (as URLs and cache files spell it).
    QString mapTypeName() const;
    static QString rawMapTypeName(int provider, int type);

    // The request URL of a square for the current provider and map type;
    // empty when the service has no address, a keyed service has no key,
    // or a key would travel unencrypted (only https, or a loopback host).
    QString buildUrl(int width, int height, GPSPoint centre, int zoom) const;

    // Starts fetching one square whose world-pixel origin names the cache
    // file; true when the bytes are there on return (a cache hit). A
    // square without URL ends in connectionError() before this returns.
    bool request(int width, int height, GPSPoint centre, int zoom, int posX, int posY);

    // The bytes of the last answer; empty while a request is under way.
    const QByteArray &imageBytes() const { return m_bytes; }
    void clearImage() { m_bytes.clear(); }
    // Largest answer accepted; a larger one ends as connectionError().
    void setMaximumImageSize(qint64 bytes) { m_maximumImageSize = qMax<qint64>(1, bytes); }
    qint64 maximumImageSize() const { return m_maximumImageSize; }
    // Time a square may take in all; a longer one ends as connectionError().
    void setTransferTimeout(int ms) { m_transferTimeout = qMax(1, ms); }
    int transferTimeout() const { return m_transferTimeout; }
    // Bytes decoded by content (PNG or JPEG, whose stated size bounds the
    // decoding) from only what draws the picture, null when they are
    // neither, not whole, cost more to decode than a real picture, or would
    // decode beyond MaxImagePixels.
    static QImage decodeImage(const QByteArray &bytes);
    // True for a PNG or JPEG whose end is there: a PNG's chunks walked to
    // its IEND, a JPEG's segments to its end marker. Bytes after that end
    // do no harm; any other format is never whole here.
    static bool isWholeImage(const QByteArray &bytes);

    // The bytes decoded by content; null without bytes.
    QPixmap pixmap() const;
    // False without bytes or when the file cannot be written whole.
    bool saveImage(const QString &fileName) const;

    // The last request.
    int lastZoom() const { return m_last.zoom; }
    GPSPoint lastCentre() const { return m_last.centre; }
    int lastWidth() const { return m_last.width; }
    int lastHeight() const { return m_last.height; }
    int lastPosX() const { return m_last.posX; }
    int lastPosY() const { return m_last.posY; }

    // The cache file of a square: "<folder>/<provider>-<type>-<x>-<y>-<zoom>.png".
    static QString cacheFileName(int provider, int type, int posX, int posY, int zoom);

    // World size in pixels, 256 << zoom. Every arithmetic function below
    // takes zoom as 0 to 21; others are held to that range.
    static int worldSize(int zoom);
    static GPSPoint pixelToCoordinate(int x, int y, int zoom);
    // World pixel plus offset, rounded half away from zero; values beyond
    // the int range (the poles) are held at its ends.
    static QPoint coordinateToPixel(GPSPoint p, int offsetX, int offsetY, int zoom);
    static QPoint coordinateToPixel(GPSPoint p, int zoom) { return coordinateToPixel(p, 0, 0, zoom); }
    // The same, false (and out untouched) for a position that is not
    // finite or whose pixel is not finite or does not fit an int.
    static bool toPixel(GPSPoint p, int offsetX, int offsetY, int zoom, QPoint *out);

signals:
    void imageLoaded();
    void connectionError();

private:
    struct Square
    {
        int provider = 0;
        int type = 0;
        int posX = 0;
        int posY = 0;
        int zoom = 0;
    };
    struct LastRequest
    {
        int zoom = 0;
        GPSPoint centre;
        int width = 0;
        int height = 0;
        int posX = 0;
        int posY = 0;
    };

    struct Fetch
    {
        Square square;
        QByteArray body; // what has arrived so far
    };

    void download(const QString &url, const Square &square);
    void collect(HttpTransfer *transfer);
    void transferFinished(HttpTransfer *transfer);
    static void store(const Square &square, const QByteArray &bytes);

    QByteArray m_bytes;
    int m_provider = 0;
    int m_type = 0;
    LastRequest m_last;
    qint64 m_maximumImageSize = DefaultMaximumImageSize;
    int m_transferTimeout = TransferTimeoutMs;
    // Transfers under way with the square each was asked for: an answer is
    // cached under its own request even after the map type changed.
    QHash<HttpTransfer *, Fetch> m_inflight;
    // The transfer of the latest request; an older one is only cached.
    HttpTransfer *m_pending = nullptr;
};
