#pragma once

// Gzip members made with zlib a block at a time, so a few hundred KiB that
// inflate to hundreds of MiB never exist inflated here.

#include <QByteArray>

#include <zlib.h>

#include <cstring>

// head, then `fill` bytes of fillByte, then tail, deflated in the wrapper
// that windowBits names (zlib's: 15 + 16 is gzip, 15 zlib).
inline QByteArray deflatedOf(const QByteArray &head, qint64 fill, char fillByte, const QByteArray &tail,
                             int windowBits)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out;
    char buffer[1 << 16];
    const auto feed = [&](const char *data, qint64 size, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = uInt(size);
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head.constData(), head.size(), Z_NO_FLUSH);
    const QByteArray block(1 << 16, fillByte);
    for (qint64 left = fill; left > 0; left -= block.size())
        feed(block.constData(), qMin<qint64>(left, block.size()), Z_NO_FLUSH);
    feed(tail.constData(), tail.size(), Z_FINISH);
    deflateEnd(&z);
    return out;
}

// head, then `fill` bytes of fillByte, then tail, gzip-compressed.
inline QByteArray gzipOf(const QByteArray &head, qint64 fill, char fillByte, const QByteArray &tail)
{
    return deflatedOf(head, fill, fillByte, tail, 15 + 16);
}

// The same as one zlib stream (the compression of PNG's text and profile
// chunks).
inline QByteArray zlibOf(const QByteArray &head, qint64 fill, char fillByte)
{
    return deflatedOf(head, fill, fillByte, QByteArray(), 15);
}

inline QByteArray gzipOfZeros(qint64 size)
{
    return gzipOf(QByteArray(), size, '\0', QByteArray());
}

// A compressed SVG document (".svgz") padded with blanks to `size` bytes.
inline QByteArray svgzOf(qint64 size)
{
    const QByteArray head = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">";
    const QByteArray tail = "<rect width=\"16\" height=\"16\" fill=\"red\"/></svg>";
    return gzipOf(head, size - head.size() - tail.size(), ' ', tail);
}

inline QByteArray bigEndian32(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A PNG chunk with its length and checksum.
inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return bigEndian32(quint32(data.size())) + body
        + bigEndian32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A transparent width x height PNG, deflated a row at a time: some 260 KiB
// for 8192 x 8192, which decodes to 256 MiB.
inline QByteArray pngOfZeros(quint32 width, quint32 height)
{
    const auto be32 = bigEndian32;
    const auto chunk = pngChunk;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    QByteArray idat;
    char buffer[1 << 16];
    QByteArray row(int(1 + width * 4), '\0'); // filter byte, then RGBA
    for (quint32 y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
            idat.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x06\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat) + chunk("IEND", QByteArray());
}

// An icon file whose one entry states 16 x 16 and holds the given PNG.
inline QByteArray iconHolding(const QByteArray &png)
{
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char(v >> (8 * i)));
        return out;
    };
    return le(0, 2) + le(1, 2) + le(1, 2) // reserved, icon, one entry
        + le(16, 1) + le(16, 1) + le(0, 1) + le(0, 1) + le(1, 2) + le(32, 2) + le(quint32(png.size()), 4)
        + le(6 + 16, 4) + png;
}

// A 256 x 256 SVG document whose one picture is the given PNG, inline as a
// data: address: its stated size says nothing of what it holds.
inline QByteArray svgHolding(const QByteArray &png)
{
    return "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"256\" height=\"256\">"
           "<image width=\"256\" height=\"256\" xlink:href=\"data:image/png;base64,"
        + png.toBase64() + "\"/></svg>";
}
