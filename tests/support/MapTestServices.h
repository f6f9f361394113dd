#pragma once

// Helpers of the map tests: point the "Services" settings at a test server
// and make map squares whose colour tells where they belong.

#include "Config.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>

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
