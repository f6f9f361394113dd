#include "BoundedImage.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <cstring>
#include <memory>

namespace BoundedImage {

namespace {

const char PngSignature[] = "\x89PNG\r\n\x1a\n";

quint32 bigEndian32(const uchar *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// A PNG's chunks walked by their stated lengths to a whole IEND chunk;
// visit(type, begin, end) sees each whole chunk (length to checksum), the
// IEND last, and stops the walk by returning false.
template<class Visit>
bool walkPng(const QByteArray &bytes, Visit &&visit)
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
        if (!visit(p + i + 4, i, next))
            return false;
        if (std::memcmp(p + i + 4, "IEND", 4) == 0)
            return true;
        i = next;
    }
    return false;
}

// A JPEG's segments walked by their stated lengths, and its coded data
// scanned for the next marker, up to the end marker: one turns up inside
// a segment too (a thumbnail in its header). visit(marker, begin, end)
// sees each segment from its marker on, a scan header with the coded data
// after it, the end marker last, and stops the walk by returning false.
template<class Visit>
bool walkJpeg(const QByteArray &bytes, Visit &&visit)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 n = bytes.size();
    qint64 i = 2;
    while (i < n) {
        if (p[i] != 0xff)
            return false;
        while (i < n && p[i] == 0xff)
            ++i; // fill bytes
        if (i >= n)
            return false;
        const qint64 begin = i - 1;
        const uchar marker = p[i++];
        if (marker == 0xd9)
            return visit(marker, begin, i);
        if (!((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)) { // those have no length
            if (i + 2 > n)
                return false;
            const qint64 length = qint64(p[i]) << 8 | p[i + 1];
            if (length < 2 || i + length > n)
                return false;
            i += length;
        }
        if (marker == 0xda) {
            // Coded data: 0xFF 0x00 is a data byte, 0xFF 0xD0-0xD7 a restart.
            for (;;) {
                if (i >= n)
                    return false;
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
                break;
            }
        }
        if (!visit(marker, begin, i))
            return false;
    }
    return false;
}

// What libpng needs to draw the picture, read into storage of its own
// fixed size; everything else it may inflate (text, profiles) or keep.
bool drawsPng(const uchar *type)
{
    static const char *const kept[] = {"IHDR", "PLTE", "IDAT", "IEND"};
    for (const char *k : kept) {
        if (std::memcmp(type, k, 4) == 0)
            return true;
    }
    return false;
}

// The small chunks that tell the colours: the decoder takes the first
// valid one of each before the pixel data and warns of every other, so
// thousands of them made as many warnings. -1 for another chunk.
int pngColourChunk(const uchar *type)
{
    static const char *const colours[] = {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};
    for (int i = 0; i < 5; ++i) {
        if (std::memcmp(type, colours[i], 4) == 0)
            return i;
    }
    return -1;
}
// Of each, those kept: the first, and a few after one the decoder refuses.
constexpr int MaxPngColourChunks = 4;

// The bytes of pixel data a PNG header calls for: each row of each pass
// with its filter byte. 0 for a header no decoder takes.
qint64 pngRawSize(const uchar *header, qint64 length)
{
    if (length != 13)
        return 0;
    const qint64 width = bigEndian32(header);
    const qint64 height = bigEndian32(header + 4);
    const int depth = header[8];
    int channels = 0;
    switch (header[9]) {
    case 0: channels = 1; break; // grey
    case 2: channels = 3; break; // colour
    case 3: channels = 1; break; // palette
    case 4: channels = 2; break; // grey and alpha
    case 6: channels = 4; break; // colour and alpha
    default: return 0;
    }
    if (width == 0 || height == 0 || depth == 0 || depth > 16 || header[12] > 1)
        return 0;
    // Far beyond any pixel limit, small enough not to overflow.
    const qint64 most = qint64(1) << 40;
    if (width > most / 64 || height > most / 64)
        return most;
    const auto passSize = [&](qint64 x0, qint64 y0, qint64 dx, qint64 dy) -> qint64 {
        const qint64 w = (width - x0 + dx - 1) / dx;
        const qint64 h = (height - y0 + dy - 1) / dy;
        if (w <= 0 || h <= 0)
            return 0;
        const qint64 row = 1 + (w * channels * depth + 7) / 8;
        return row > most / h ? most : row * h;
    };
    if (header[12] == 0)
        return passSize(0, 0, 1, 1);
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 size = 0;
    for (const auto &p : passes)
        size = qMin(most, size + passSize(p[0], p[1], p[2], p[3]));
    return size;
}

// The pixel data inflated as the decoder does, their output thrown away,
// to tell data that stop with the picture from a stream that goes on past
// it: the decoder inflates all of that too, gigabytes from a few MiB.
class PngDataCheck
{
public:
    explicit PngDataCheck(qint64 rawSize) : m_left(rawSize + Slack)
    {
        std::memset(&m_z, 0, sizeof m_z);
        // The widest window: at least as far as the decoder gets.
        m_open = inflateInit2(&m_z, 15) == Z_OK;
        m_done = !m_open;
    }
    ~PngDataCheck()
    {
        if (m_open)
            inflateEnd(&m_z);
    }
    PngDataCheck(const PngDataCheck &) = delete;
    PngDataCheck &operator=(const PngDataCheck &) = delete;

    // False once the data inflate to more than the picture calls for.
    bool feed(const uchar *data, qint64 size)
    {
        m_z.next_in = const_cast<Bytef *>(data);
        m_z.avail_in = uInt(size);
        while (!m_done && m_z.avail_in > 0) {
            m_z.next_out = m_scratch;
            m_z.avail_out = sizeof m_scratch;
            const int result = inflate(&m_z, Z_NO_FLUSH);
            m_left -= qint64(sizeof m_scratch - m_z.avail_out);
            if (m_left < 0)
                return false;
            // At its end, or broken where the decoder stops too.
            if (result != Z_OK)
                m_done = true;
        }
        return true;
    }

private:
    // Some encoders pad their data; a little more costs nothing.
    static constexpr qint64 Slack = 1 << 20;
    z_stream m_z;
    Bytef m_scratch[1 << 15];
    qint64 m_left;
    bool m_open = false;
    bool m_done = false;
};

QByteArray drawablePng(const QByteArray &bytes, qint64 maxPixels)
{
    QByteArray out;
    out.append(bytes.constData(), 8);
    std::unique_ptr<PngDataCheck> data;
    int colourChunks[5] = {};
    bool pixelData = false;
    const bool whole = walkPng(bytes, [&](const uchar *type, qint64 begin, qint64 end) {
        if (begin == 8) {
            // The header comes first and states the pixel data's size.
            const qint64 rawSize = pngRawSize(type + 4, end - begin - 12);
            if (std::memcmp(type, "IHDR", 4) != 0 || rawSize == 0)
                return false;
            // Refused before its data are inflated: filling a stated size
            // of billions of pixels takes minutes of inflating.
            const qint64 width = bigEndian32(type + 4); // not 0 here
            if (width > maxPixels || bigEndian32(type + 8) > maxPixels / width)
                return false;
            data = std::make_unique<PngDataCheck>(rawSize);
            out.reserve(bytes.size());
        }
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!data->feed(type + 4, end - begin - 12))
                return false;
            pixelData = true;
        }
        const int colour = pngColourChunk(type);
        if (colour >= 0) {
            // After the pixel data the decoder takes none of them.
            if (!pixelData && ++colourChunks[colour] <= MaxPngColourChunks)
                out.append(bytes.constData() + begin, int(end - begin));
            return true;
        }
        if (drawsPng(type)) {
            out.append(bytes.constData() + begin, int(end - begin)); // checksum and all
            return true;
        }
        // An unknown chunk the picture needs (its type's first letter in
        // capitals) cannot be drawn without.
        return (type[0] & 0x20) != 0;
    });
    return whole ? out : QByteArray();
}

bool drawsJpeg(uchar marker)
{
    if (marker >= 0xe0 && marker <= 0xef)
        return marker == 0xe0 || marker == 0xee; // JFIF and Adobe tell the colour space
    return marker != 0xfe; // comments
}

bool isFrameHeader(uchar marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

QByteArray drawableJpeg(const QByteArray &bytes, qint64 maxPixels)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    QByteArray out;
    out.reserve(bytes.size());
    out.append(bytes.constData(), 2);
    int scans = 0;
    const bool whole = walkJpeg(bytes, [&](uchar marker, qint64 begin, qint64 end) {
        if (marker == 0xda && ++scans > MaxJpegScans)
            return false;
        // Marker, length, precision, height, width, then the components.
        if (isFrameHeader(marker)
            && (end - begin < 10 || p[begin + 9] > MaxJpegComponents
                || (qint64(p[begin + 5]) << 8 | p[begin + 6]) * (qint64(p[begin + 7]) << 8 | p[begin + 8]) > maxPixels))
            return false;
        if (drawsJpeg(marker))
            out.append(bytes.constData() + begin, int(end - begin));
        return true;
    });
    return whole ? out : QByteArray();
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

} // namespace

bool isWhole(const QByteArray &bytes)
{
    const auto any = [](auto...) { return true; };
    if (bytes.startsWith(PngSignature))
        return walkPng(bytes, any);
    if (bytes.startsWith("\xff\xd8"))
        return walkJpeg(bytes, any);
    return false; // no other format is decoded
}

QByteArray drawable(const QByteArray &bytes, qint64 maxPixels)
{
    // The PNG decoder allocates a chunk at its stated length, also while
    // reading the header: only whole pictures are read at all.
    if (bytes.startsWith(PngSignature))
        return drawablePng(bytes, maxPixels);
    if (bytes.startsWith("\xff\xd8"))
        return drawableJpeg(bytes, maxPixels);
    return QByteArray();
}

QImage decode(const QByteArray &bytes, qint64 maxPixels)
{
    const QByteArray drawn = drawable(bytes, maxPixels);
    if (drawn.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(drawn);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (!statesItsSize(format))
        return QImage();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    QImage image;
    // Read as the format whose size was checked.
    if (!image.loadFromData(drawn, format.constData()))
        return QImage();
    // A header that understated the size does not slip through either.
    if (qint64(image.width()) * image.height() > maxPixels)
        return QImage();
    return image;
}

} // namespace BoundedImage
