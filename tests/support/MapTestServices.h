#pragma once

// Helpers of the map tests: point the "Services" settings at a test server
// and make map squares whose colour tells where they belong.

#include "Config.h"
#include "HttpTestServer.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <cmath>

// Writes the settings file with the given members (all others take their
// defaults) and has the one Config read it again.
inline bool setMapServices(const QMap<QString, QString> &members)
{
    QByteArray json = "{";
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        if (json.size() > 1)
            json += ',';
        json += '"' + it.key().toUtf8() + "\":\"" + it.value().toUtf8() + '"';
    }
    json += '}';
    QFile file(servicesFilePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return false;
    file.close();
    Config::instance()->load();
    return true;
}

// A colour that differs for neighbouring squares of any zoom.
inline QColor squareColour(int x, int y, int zoom)
{
    const int cx = x / 256;
    const int cy = y / 256;
    return QColor(40 + (cx * 53 + zoom * 7) % 200, 40 + (cy * 71 + zoom * 13) % 200, 40 + ((cx + cy) * 29) % 200);
}

inline QByteArray encodeImage(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One plain 256 x 256 square of the colour above.
inline QByteArray squareImage(int x, int y, int zoom, const char *format = "PNG")
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(squareColour(x, y, zoom));
    return encodeImage(image, format);
}

// World pixel of a position by the textbook formulas, in long double: an
// oracle that shares nothing with the program's arithmetic.
inline QPointF textbookPixel(long double lat, long double lon, int zoom)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double world = std::ldexp(256.0L, zoom);
    const long double x = (lon + 180.0L) / 360.0L * world;
    const long double y = (0.5L - std::atanh(std::sin(lat * pi / 180.0L)) / (2.0L * pi)) * world;
    return QPointF(double(x), double(y));
}

// Answers every tile path "/z/x/y.png" with the square of that tile, and
// every static-map request with the square whose centre it names; other
// paths get 404.
inline void serveMapSquares(HttpTestServer &server)
{
    server.fallback = [](const QByteArray &path, HttpTestServer::Route *route) {
        if (path.startsWith("/maps/api/staticmap?")) {
            const QUrlQuery query(QString::fromLatin1(path.mid(path.indexOf('?') + 1)));
            const QStringList centre = query.queryItemValue(QStringLiteral("center")).split(QLatin1Char(','));
            const int zoom = query.queryItemValue(QStringLiteral("zoom")).toInt();
            if (centre.size() != 2)
                return false;
            const QPointF p = textbookPixel(centre[0].toDouble(), centre[1].toDouble(), zoom);
            route->body = squareImage(int(std::floor(p.x() / 256)) * 256, int(std::floor(p.y() / 256)) * 256, zoom);
            return true;
        }
        const QList<QByteArray> parts = path.split('/');
        if (parts.size() != 4 || !parts[3].endsWith(".png"))
            return false;
        bool okZ, okX, okY;
        const int zoom = parts[1].toInt(&okZ);
        const int x = parts[2].toInt(&okX);
        const int y = parts[3].chopped(4).toInt(&okY);
        if (!okZ || !okX || !okY)
            return false;
        route->body = squareImage(x * 256, y * 256, zoom);
        return true;
    };
}
