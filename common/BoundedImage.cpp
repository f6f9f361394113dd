#include "BoundedImage.h"

#include <QBuffer>
#include <QImageReader>

namespace BoundedImage {

QSize statedSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QSize();
    QImageReader reader(&buffer);
    // A compressed vector document states a small size, but its reader
    // inflates the whole document first, however large.
    if (reader.format() == "svgz")
        return QSize();
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QImage decode(const QByteArray &bytes, qint64 maxPixels)
{
    const QSize size = statedSize(bytes);
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    QImage image;
    if (!image.loadFromData(bytes))
        return QImage();
    // A header that understated the size does not slip through either.
    if (qint64(image.width()) * image.height() > maxPixels)
        return QImage();
    return image;
}

} // namespace BoundedImage
