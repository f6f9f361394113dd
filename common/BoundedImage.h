#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decoding from outside input: the size an image states in its header is
// checked before any pixel is decoded, so a small file cannot make the
// decoder allocate gigabytes.
namespace BoundedImage {

// The size the header states; invalid when the data are neither PNG nor
// JPEG (the formats whose stated size bounds the decoding), are not whole,
// or state no size.
QSize statedSize(const QByteArray &bytes);

// True for a PNG or JPEG whose end is there: a PNG's chunks walked to its
// IEND, a JPEG's segments to its end marker. Bytes after that end do no
// harm; any other format is never whole here.
bool isWhole(const QByteArray &bytes);

// The decoded image; null when the data are not whole, do not decode,
// state no size, or hold more than maxPixels pixels.
QImage decode(const QByteArray &bytes, qint64 maxPixels);

} // namespace BoundedImage
