#pragma once

// Whole, small pictures that cost far more to decode than their pixels:
// compressed text and colour profiles the PNG decoder inflates, pixel data
// that go on inflating past the picture, and JPEG scans that each run over
// the whole picture.

#include "Gzip.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

// The PNG with a colour profile and `texts` compressed text chunks (zTXt
// and iTXt in turn) before its pixel data, each inflating to `inflated`
// bytes from some inflated / 1000 on the wire.
inline QByteArray pngWithCompressedText(const QByteArray &png, int texts, qint64 inflated)
{
    // An RGB display profile's header that states the whole length, with
    // no tags: the decoder inflates it all before looking further.
    QByteArray header(128, '\0');
    header.replace(0, 4, bigEndian32(quint32(inflated)));
    header.replace(12, 12, "mntrRGB XYZ ");
    header.replace(36, 4, "acsp");
    header[8] = 2; // version 2
    // D50, the white point every profile states.
    header.replace(68, 12, QByteArray("\0\0\xf6\xd6\0\1\0\0\0\0\xd3\x2d", 12));
    QByteArray extras = pngChunk("iCCP", QByteArray("icc\0\0", 5) + zlibOf(header, inflated - 128, '\0'));
    const QByteArray text = zlibOf(QByteArray(), inflated, 'a');
    for (int i = 0; i < texts; ++i) {
        if (i % 2 == 0)
            extras += pngChunk("zTXt", QByteArray("Comment\0\0", 9) + text);
        else
            extras += pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + text);
    }
    // After the signature and the header chunk.
    return png.left(33) + extras + png.mid(33);
}

// The picture as a progressive JPEG whose last scan comes `repeats` times
// more: still whole, some 16 bytes a scan for a plain picture.
inline QByteArray jpegWithScans(const QImage &image, int repeats)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image) || !jpeg.endsWith("\xff\xd9"))
        return QByteArray();
    // Coded data holds no marker, so the last one is the last scan's header.
    const int last = jpeg.lastIndexOf("\xff\xda");
    const QByteArray scan = jpeg.mid(last, jpeg.size() - 2 - last);
    return jpeg.chopped(2) + scan.repeated(repeats) + "\xff\xd9";
}

// A black width x height grey PNG whose one stream of pixel data goes on
// for at least `past` bytes after its rows, and then ends properly: some
// past / 1000 on the wire. Made of one deflated MiB repeated, so gigabytes
// are never compressed here.
inline QByteArray pngWithDataPastItsRows(quint32 width, quint32 height, qint64 past)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray block(1 << 16, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = uInt(block.size());
    // Flushed whole: each copy refers to nothing before it.
    deflate(&z, Z_FULL_FLUSH);
    const bool flushed = z.avail_in == 0 && z.avail_out > 0;
    block.resize(block.size() - int(z.avail_out));
    deflateEnd(&z);
    if (!flushed)
        return QByteArray();
    const qint64 blocks = (qint64(height) * (1 + width) + past + zeros.size() - 1) / zeros.size();
    const uLong blockSum = adler32(1, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    uLong sum = 1;
    for (qint64 i = 0; i < blocks; ++i)
        sum = adler32_combine(sum, blockSum, zeros.size());
    // Header; the blocks; an empty last block; the checksum.
    const QByteArray data = QByteArray("\x78\xda", 2) + block.repeated(int(blocks)) + QByteArray("\x03\x00", 2)
        + bigEndian32(quint32(sum));
    const QByteArray header = bigEndian32(width) + bigEndian32(height) + QByteArray("\x08\x00\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data)
        + pngChunk("IEND", QByteArray());
}
