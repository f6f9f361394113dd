#pragma once

// Gzip members made with zlib a block at a time, so a few hundred KiB that
// inflate to hundreds of MiB never exist inflated here.

#include <QByteArray>

#include <zlib.h>

#include <cstring>

// head, then `fill` bytes of fillByte, then tail, gzip-compressed.
inline QByteArray gzipOf(const QByteArray &head, qint64 fill, char fillByte, const QByteArray &tail)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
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
