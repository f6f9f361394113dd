#include "BoundedImage.h"

#include <QBuffer>
#include <QImageReader>

namespace BoundedImage {

namespace {

// The formats whose header states the size the decoder makes, and that
// hold no other picture: PNG and JPEG, what map services and web pages
// serve. Others may not: a vector document states a small size and may
// carry a picture of any size inside, an icon states one size per picture
// but holds a PNG of any size, a compressed vector document is inflated
// whole before its stated size is looked at.
bool statesItsSize(const QByteArray &format)
{
    return format == "png" || format == "jpeg" || format == "jpg";
}

// The format the data are read as, with the size its header states.
QSize stated(const QByteArray &bytes, QByteArray *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QSize();
    QImageReader reader(&buffer);
    *format = reader.format();
    if (!statesItsSize(*format))
        return QSize();
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

} // namespace

QSize statedSize(const QByteArray &bytes)
{
    QByteArray format;
    return stated(bytes, &format);
}

QImage decode(const QByteArray &bytes, qint64 maxPixels)
{
    QByteArray format;
    const QSize size = stated(bytes, &format);
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    QImage image;
    // Read as the format whose size was checked.
    if (!image.loadFromData(bytes, format.constData()))
        return QImage();
    // A header that understated the size does not slip through either.
    if (qint64(image.width()) * image.height() > maxPixels)
        return QImage();
    return image;
}

} // namespace BoundedImage
