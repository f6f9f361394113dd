#include "GPSMaps.h"
#include "Numeric.h"

#include "BoundedImage.h"
#include "Config.h"
#include "HttpTransfer.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointF>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct Provider
{
    const char *name;
    const char *types[GPSMaps::MapTypeCount];
    // Service settings of the base address and the key (null: no key).
    const char *urlKey;
    const char *keyKey;
};

// Raw names are what URLs and cache files use; the menu shows them
// translated in the context of GPSMaps.
const Provider providers[GPSMaps::ProviderCount] = {
    {"Google",
     {QT_TRANSLATE_NOOP("GPSMaps", "roadmap"), QT_TRANSLATE_NOOP("GPSMaps", "satellite"),
      QT_TRANSLATE_NOOP("GPSMaps", "terrain"), QT_TRANSLATE_NOOP("GPSMaps", "hybrid")},
     "StaticMapUrl", "StaticMapKey"},
    {"Microsoft",
     {QT_TRANSLATE_NOOP("GPSMaps", "Road"), QT_TRANSLATE_NOOP("GPSMaps", "AerialWithLabels"), "", ""},
     "ImageryUrl", "ImageryKey"},
    {"OpenStreetMap", {QT_TRANSLATE_NOOP("GPSMaps", "Standard"), "", "", ""}, "TileUrl", nullptr},
};

constexpr double pi = 3.14159265358979323846;
constexpr double two28 = 268435456.0; // 2^28: half the world at zoom 21

int clampZoom(int zoom)
{
    return qBound(0, zoom, GPSMaps::MaxZoom);
}

QString fixed(double v)
{
    return QString::number(v, 'f', 6);
}

// A key goes only where nobody on the way can read it.
bool keyMayTravel(const QUrl &base)
{
    if (base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = base.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

uint qHash(const GPSPoint &point, uint seed)
{
    quint64 lat;
    quint64 lon;
    std::memcpy(&lat, &point.latitude, sizeof lat);
    std::memcpy(&lon, &point.longitude, sizeof lon);
    const quint32 a = quint32(lat >> 32) ^ quint32(lat);
    const quint32 b = quint32(lon >> 32) ^ quint32(lon);
    return (a * 23u + b + 3703u) ^ seed;
}

GPSMaps::GPSMaps(int provider, QObject *parent)
    : QObject(parent)
    , m_provider(isMapType(provider, 0) ? provider : 0)
{
}

// The transfers are children: they end with us, without a signal.
GPSMaps::~GPSMaps() = default;

bool GPSMaps::isMapType(int provider, int type)
{
    return provider >= 0 && provider < ProviderCount && type >= 0 && type < MapTypeCount
        && providers[provider].types[type][0] != '\0';
}

bool GPSMaps::setMapType(int provider, int type)
{
    if (!isMapType(provider, type))
        return false;
    m_provider = provider;
    m_type = type;
    m_bytes.clear();
    return true;
}

void GPSMaps::mapType(int *provider, int *type) const
{
    if (provider)
        *provider = m_provider;
    if (type)
        *type = m_type;
}

QStringList GPSMaps::providerNames()
{
    QStringList names;
    for (const Provider &p : providers)
        names.append(QLatin1String(p.name));
    return names;
}

QStringList GPSMaps::mapTypeNames(int provider) const
{
    if (provider == -1)
        provider = m_provider;
    QStringList names;
    if (provider < 0 || provider >= ProviderCount)
        return names;
    for (const char *type : providers[provider].types) {
        if (type[0] != '\0')
            names.append(QCoreApplication::translate("GPSMaps", type));
    }
    return names;
}

QString GPSMaps::rawMapTypeName(int provider, int type)
{
    return isMapType(provider, type) ? QLatin1String(providers[provider].types[type]) : QString();
}

QString GPSMaps::mapTypeName() const
{
    return rawMapTypeName(m_provider, m_type);
}

QString GPSMaps::buildUrl(int width, int height, GPSPoint centre, int zoom) const
{
    const Provider &p = providers[m_provider];
    const Config *config = Config::instance();
    if (!config)
        return QString();
    QString base = config->services().text(QLatin1String(p.urlKey)).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl baseUrl(base, QUrl::StrictMode);
    if (base.isEmpty() || !baseUrl.isValid() || baseUrl.host().isEmpty())
        return QString();
    const QString scheme = baseUrl.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();

    QString key;
    if (p.keyKey) {
        key = config->services().text(QLatin1String(p.keyKey)).trimmed();
        if (key.isEmpty() || !keyMayTravel(baseUrl))
            return QString();
        key = QString::fromLatin1(QUrl::toPercentEncoding(key));
    }

    const QString type = mapTypeName();
    switch (m_provider) {
    case 0:
        return base
            + QStringLiteral("/maps/api/staticmap?maptype=%1&center=%2,%3&zoom=%4&size=%5x%6&key=%7&format=png8")
                  .arg(type, fixed(centre.latitude), fixed(centre.longitude), QString::number(zoom),
                       QString::number(width), QString::number(height), key);
    case 1:
        return base
            + QStringLiteral("/REST/v1/Imagery/Map/%1/%2,%3/%4?mapSize=%5,%6&key=%7")
                  .arg(type, fixed(centre.latitude), fixed(centre.longitude), QString::number(zoom),
                       QString::number(width), QString::number(height), key);
    default: {
        // The standard tile that holds the centre; always 256 x 256.
        const double n = std::ldexp(1.0, clampZoom(zoom));
        const double lat = centre.latitude * pi / 180.0;
        const double column = std::floor(n * (centre.longitude + 180.0) / 360.0);
        const double row = std::floor((1.0 - std::asinh(std::tan(lat)) / pi) * 0.5 * n);
        return base
            + QStringLiteral("/%3/%1/%2.png")
                  .arg(QString::number(qint64(qBound(-n, column, 2 * n))),
                       QString::number(qint64(qBound(-n, row, 2 * n))), QString::number(zoom));
    }
    }
}

QString GPSMaps::cacheFileName(int provider, int type, int posX, int posY, int zoom)
{
    const QString providerName = provider >= 0 && provider < ProviderCount ? QLatin1String(providers[provider].name)
                                                                           : QString();
    return QStringLiteral("%1/%2-%3-%4-%5-%6.png")
        .arg(cacheFolder(), providerName, rawMapTypeName(provider, type), QString::number(posX),
             QString::number(posY), QString::number(zoom));
}

bool GPSMaps::request(int width, int height, GPSPoint centre, int zoom, int posX, int posY)
{
    m_last = LastRequest{zoom, centre, width, height, posX, posY};
    m_bytes.clear();
    // Whatever is still under way is answered to nobody now.
    m_pending = nullptr;
    const Square square{m_provider, m_type, posX, posY, zoom};

    const QString file = cacheFileName(m_provider, m_type, posX, posY, zoom);
    if (QFileInfo(file).isFile()) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            m_bytes = in.readAll();
        const bool loaded = !m_bytes.isEmpty();
        // The owner may ask for its next square from inside this signal,
        // or delete us: nothing of ours is touched afterwards.
        emit imageLoaded();
        return loaded;
    }
    // A network answer never comes before this returns; a square without
    // URL ends in connectionError(), whose handler may delete us.
    download(buildUrl(width, height, centre, zoom), square);
    return false;
}

void GPSMaps::download(const QString &url, const Square &square)
{
    m_bytes.clear();
    if (url.isEmpty()) {
        emit connectionError();
        return;
    }
    auto *transfer = new HttpTransfer(this);
    transfer->setUserAgent(QByteArrayLiteral("ORVManager/1.0 (Orvatek; Qt)"));
    // Counted as the bytes arrive: past the limit the answer ends at once.
    transfer->setMaximumSize(m_maximumImageSize);
    transfer->setTotalTimeout(m_transferTimeout);
    m_inflight.insert(transfer, Fetch{square, QByteArray()});
    m_pending = transfer;
    connect(transfer, &HttpTransfer::readyRead, this, [this, transfer] { collect(transfer); });
    connect(transfer, &HttpTransfer::finished, this, [this, transfer] { transferFinished(transfer); });
    transfer->start(QUrl(url));
}

void GPSMaps::collect(HttpTransfer *transfer)
{
    auto it = m_inflight.find(transfer);
    if (it != m_inflight.end())
        it->body += transfer->readAll();
}

void GPSMaps::transferFinished(HttpTransfer *transfer)
{
    auto it = m_inflight.find(transfer);
    if (it == m_inflight.end())
        return;
    const Square square = it->square;
    QByteArray body = std::move(it->body);
    m_inflight.erase(it);
    const bool current = transfer == m_pending;
    if (current)
        m_pending = nullptr;
    transfer->deleteLater();

    // A redirect is never followed; a refusal, a cut-off, an answer past
    // the size or the time limit all end the square as failed.
    const int status = transfer->status();
    if (transfer->error() != HttpTransfer::Error::None || status < 200 || status >= 300
        || transfer->isEncoded()) {
        if (current)
            emit connectionError();
        return;
    }
    body += transfer->readAll();
    // Only a whole image is kept: a portal's page, an error text or a
    // square cut short in a 200 answer would otherwise be served from the
    // cache for good. Such an answer counts as an empty one.
    if (decodeImage(body).isNull())
        body.clear();
    store(square, body);
    if (!current)
        return;
    m_bytes = body;
    emit imageLoaded();
}

void GPSMaps::store(const Square &square, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (!QDir().mkpath(cacheFolder()))
        return;
    // Written aside and renamed, so a broken write never leaves half an
    // image that would be served from the cache for good.
    QSaveFile file(cacheFileName(square.provider, square.type, square.posX, square.posY, square.zoom));
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(bytes) == bytes.size())
        commitWhole(file);
    else
        discardWriting(file);
}

QImage GPSMaps::decodeImage(const QByteArray &bytes)
{
    return BoundedImage::decode(bytes, MaxImagePixels);
}

bool GPSMaps::isWholeImage(const QByteArray &bytes)
{
    return BoundedImage::isWhole(bytes);
}

QPixmap GPSMaps::pixmap() const
{
    if (m_bytes.isEmpty())
        return QPixmap();
    return QPixmap::fromImage(decodeImage(m_bytes));
}

bool GPSMaps::saveImage(const QString &fileName) const
{
    if (m_bytes.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size())
        return false;
    return commitWhole(file);
}

int GPSMaps::worldSize(int zoom)
{
    return 256 << clampZoom(zoom);
}

GPSPoint GPSMaps::pixelToCoordinate(int x, int y, int zoom)
{
    // 64 bits: columns right of the world's edge still fit at any zoom.
    const qint64 scale = qint64(1) << (MaxZoom - clampZoom(zoom));
    const double X = double(qint64(x) * scale);
    const double Y = double(qint64(y) * scale);
    double longitude = (X / two28 - 1.0) * 180.0;
    if (longitude >= 180.0)
        longitude = std::fmod(longitude + 180.0, 360.0) - 180.0;
    else if (longitude <= -180.0)
        longitude = std::fmod(longitude - 180.0, 360.0) + 180.0;
    const double latitude = (45.0 - std::atan(std::exp((Y / two28 - 1.0) * pi)) * 180.0 / pi) * 2.0;
    return GPSPoint(latitude, longitude);
}

namespace {

QPointF worldPixel(GPSPoint p, int offsetX, int offsetY, int zoom)
{
    const double scale = two28 / double(qint64(1) << (GPSMaps::MaxZoom - clampZoom(zoom)));
    const double x = (p.longitude / 180.0 + 1.0) * scale + offsetX;
    const double s = std::sin(p.latitude * pi / 180.0);
    const double y = (1.0 - std::log((1.0 + s) / (1.0 - s)) / (2.0 * pi)) * scale + offsetY;
    return QPointF(x, y);
}

bool fitsInt(double v)
{
    const double r = std::round(v);
    return r >= double(std::numeric_limits<int>::min()) && r <= double(std::numeric_limits<int>::max());
}

} // namespace

QPoint GPSMaps::coordinateToPixel(GPSPoint p, int offsetX, int offsetY, int zoom)
{
    const QPointF w = worldPixel(p, offsetX, offsetY, zoom);
    return QPoint(roundToIntSaturated(w.x()), roundToIntSaturated(w.y()));
}

bool GPSMaps::toPixel(GPSPoint p, int offsetX, int offsetY, int zoom, QPoint *out)
{
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude))
        return false;
    const QPointF w = worldPixel(p, offsetX, offsetY, zoom);
    if (!fitsInt(w.x()) || !fitsInt(w.y()))
        return false;
    *out = QPoint(roundToIntSaturated(w.x()), roundToIntSaturated(w.y()));
    return true;
}
