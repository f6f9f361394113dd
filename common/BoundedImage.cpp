#include "BoundedImage.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace BoundedImage {

namespace {

quint32 bigEndian32(const uchar *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// A PNG's chunks walked by their stated lengths to a whole IEND chunk.
bool isWholePng(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 n = bytes.size();
    qint64 i = 8;
    while (i + 12 <= n) {
        const qint64 length = bigEndian32(p + i);
        if (length > 0x7fffffff)
            return false;
        const qint64 next = i + 12 + length; // length, type, data, checksum
        if (next > n)
            return false;
        if (std::memcmp(p + i + 4, "IEND", 4) == 0)
            return true;
        i = next;
    }
    return false;
}

// A JPEG's segments walked by their stated lengths, and its coded data
// scanned for the next marker, up to the end marker: one turns up inside
// a segment too (a thumbnail in its header).
bool isWholeJpeg(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 n = bytes.size();
    qint64 i = 2;
    bool coded = false; // inside the coded data that follows a scan header
    while (i < n) {
        if (coded) {
            // Coded data: 0xFF 0x00 is a data byte, 0xFF 0xD0-0xD7 a restart.
            if (p[i] != 0xff) {
                ++i;
                continue;
            }
            if (i + 1 >= n)
                return false;
            const uchar next = p[i + 1];
            if (next == 0x00 || (next >= 0xd0 && next <= 0xd7) || next == 0xff) {
                i += next == 0xff ? 1 : 2;
                continue;
            }
            coded = false;
        }
        if (p[i] != 0xff)
            return false;
        while (i < n && p[i] == 0xff)
            ++i; // fill bytes
        if (i >= n)
            return false;
        const uchar marker = p[i++];
        if (marker == 0xd9)
            return true;
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
            continue; // no length follows
        if (i + 2 > n)
            return false;
        const qint64 length = qint64(p[i]) << 8 | p[i + 1];
        if (length < 2 || i + length > n)
            return false;
        i += length;
        coded = marker == 0xda;
    }
    return false;
}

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
    // The PNG decoder allocates a chunk at its stated length, also while
    // reading the header: a few hundred bytes stating more than they hold
    // would take gigabytes.
    if (!isWhole(bytes))
        return QSize();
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

bool isWhole(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return isWholePng(bytes);
    if (bytes.startsWith("\xff\xd8"))
        return isWholeJpeg(bytes);
    return false; // no other format is decoded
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
