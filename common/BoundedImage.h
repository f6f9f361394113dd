#pragma once

#include <QByteArray>
#include <QImage>

// Decoding from outside input: the size an image states in its header is
// checked before any pixel is decoded, and the decoder is handed only what
// draws the picture, so a small file can make it allocate or work no more
// than the pixels allowed call for.
namespace BoundedImage {

// A progressive JPEG has some ten scans (one per component and pass of
// detail); each one runs over the whole picture when decoded, so their
// number multiplies the decoding time. Far beyond any real picture.
constexpr int MaxJpegScans = 64;
// Grey, colour, colour with black; each more one is another plane of the
// picture's size held while decoding.
constexpr int MaxJpegComponents = 4;

// True for a PNG or JPEG whose end is there: a PNG's chunks walked to its
// IEND, a JPEG's segments to its end marker. Bytes after that end do no
// harm; any other format is never whole here.
bool isWhole(const QByteArray &bytes);

// The bytes handed to the decoder: a whole PNG or JPEG rebuilt up to its
// end with only what draws the picture. A PNG keeps its header, palette,
// pixel data and a few of each small colour chunk (transparency among
// them) before its pixel data, and loses text, profiles and other extras
// (the decoder inflates those at sizes of their own); a JPEG keeps its tables, frame and scans and the two application
// segments that tell its colours (JFIF, Adobe), and loses the rest
// (metadata, profiles, comments, held whole by the decoder). Empty when
// the data are not whole, state more than maxPixels pixels (a PNG's data
// are not even inflated then), or cost more to decode than a real
// picture: a PNG chunk needed to draw it that no decoder knows, PNG pixel
// data that inflate to more than the header's rows call for (the decoder
// inflates the rest too, up to 1032 times the bytes), a JPEG with more
// than MaxJpegScans scans or MaxJpegComponents components.
QByteArray drawable(const QByteArray &bytes, qint64 maxPixels);

// The decoded image of drawable(bytes, maxPixels); null when that is
// empty, does not decode, states no size, or holds more than maxPixels
// pixels.
QImage decode(const QByteArray &bytes, qint64 maxPixels);

} // namespace BoundedImage
