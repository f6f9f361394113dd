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
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QImage decode(const QByteArray &bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    // A header that understated the size does not slip through either.
    if (qint64(image.width()) * image.height() > maxPixels)
        return QImage();
    return image;
}

} // namespace BoundedImage
