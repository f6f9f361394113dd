// Value decoding of EX data items, checked against an arithmetic form of the
// encoding: the two bits below the sign bit are the decimals, the rest is a
// two's complement number whose sign bit weighs -2^(bits-3).

#include "ExFrameBuilder.h"
#include "ExTelemetry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

// Value and decimals as the arithmetic form gives them, kept apart from ExTelemetry::Value so the
// decoder is checked against an independent result.
struct Expected {
    qint64 value;
    int decimals;
};

// bits: width of the value in bits (8, 16, 24, 32).
Expected arithmetic(quint64 x, int bits)
{
    // The mask keeps the bits-3 low bits under the decimals. For bits 8 and x = 0xE5: low = 0xE5 &
    // 0x1F = 5, sign = 1, value = 5 - 32 = -27, decimals = (0xE5 >> 5) & 3 = 3. Bits of x above
    // the width never reach the result.
    const quint64 low = x & ((quint64(1) << (bits - 3)) - 1);
    const quint64 sign = (x >> (bits - 1)) & 1;
    // The sign bit weighs -2^(bits-3), so a width covers -2^(bits-3) to 2^(bits-3) - 1, e.g.
    // -2097152 to 2097151 for 24 bits.
    return {qint64(low) - qint64(sign) * (qint64(1) << (bits - 3)), int((x >> (bits - 3)) & 3)};
}

// Lays out the low valueSize(type) bytes of x lowest byte first and decodes them; higher bytes of
// x are dropped, so one 64-bit random word serves every width.
ExTelemetry::Value decode(int type, quint64 x)
{
    const int n = ExTelemetry::valueSize(type);
    // Exactly n bytes on the heap so that a read beyond them shows.
    std::vector<std::uint8_t> bytes(static_cast<size_t>(n));
    // Byte i takes bits 8i to 8i+7: w = 0x2064 of type 1 becomes 0x64, 0x20.
    for (int i = 0; i < n; ++i)
        bytes[size_t(i)] = std::uint8_t(x >> (8 * i));
    return ExTelemetry::decodeValue(type, bytes.data());
}

} // namespace

class TestExValues : public QObject
{
    Q_OBJECT

private slots:
    void sizes()
    {
        // Types come in groups of four sharing a size, except type 0 alone at one byte: 1 to 3 are
        // two bytes, 4 to 7 three, 8 to 11 four, 12 to 15 five.
        const int expected[16] = {1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
        for (int t = 0; t < 16; ++t)
            QCOMPARE(ExTelemetry::valueSize(t), expected[t]);
    }

    void oneByteExhaustive()
    {
        for (quint64 b = 0; b < 256; ++b) {
            const ExTelemetry::Value v = decode(0, b);
            // The plain form: (b & 0x1F) - 32 * (b >> 7), decimals (b >> 5) & 3.
            const qint64 value = qint64(b & 0x1F) - 32 * qint64(b >> 7);
            // The helper must agree with the plain 8-bit form on all 256 bytes before the wider
            // tests rely on it.
            const Expected e = arithmetic(b, 8);
            QCOMPARE(e.value, value);
            QCOMPARE(qint64(v.raw), value);
            QCOMPARE(v.decimals, int((b >> 5) & 3));
        }
    }

    void twoBytesExhaustive()
    {
        // All 65536 words; the first mismatch fails with the word as four hex digits.
        for (quint64 w = 0; w < 65536; ++w) {
            const ExTelemetry::Value v = decode(1, w);
            const Expected e = arithmetic(w, 16);
            if (v.raw != e.value || v.decimals != e.decimals)
                QFAIL(qPrintable(QStringLiteral("0x%1").arg(w, 4, 16, QLatin1Char('0'))));
        }
        // Types 2 and 3 carry no value.
        for (quint64 w : {quint64(0), quint64(0x1234), quint64(0xFFFF)}) {
            for (int type : {2, 3}) {
                // Types 2 and 3 still take two bytes but must give raw 0 and decimals 0 whatever
                // the bytes hold.
                const ExTelemetry::Value v = decode(type, w);
                QCOMPARE(v.raw, 0);
                QCOMPARE(v.decimals, 0);
            }
        }
    }

    void wideValuesRandom()
    {
        // A fixed seed gives the same 200000 words on every run, so a failing word can be
        // reproduced.
        QRandomGenerator rng(20240611);
        for (int i = 0; i < 200000; ++i) {
            const quint64 x = rng.generate64();
            for (int type : {4, 5, 6, 7}) {
                // decode writes only three bytes for these types, so the expected value comes from
                // the low 24 bits.
                const Expected e = arithmetic(x & 0xFFFFFF, 24);
                const ExTelemetry::Value v = decode(type, x);
                if (v.raw != e.value || v.decimals != e.decimals)
                    QFAIL(qPrintable(QStringLiteral("type %1: 0x%2").arg(type).arg(x & 0xFFFFFF, 0, 16)));
            }
            for (int type : {8, 9, 10, 11}) {
                const Expected e = arithmetic(x & 0xFFFFFFFF, 32);
                const ExTelemetry::Value v = decode(type, x);
                if (v.raw != e.value || v.decimals != e.decimals)
                    QFAIL(qPrintable(QStringLiteral("type %1: 0x%2").arg(type).arg(x & 0xFFFFFFFF, 0, 16)));
            }
            for (int type : {12, 13, 14, 15}) {
                // Five bytes: the low 32 bits as they are, decimals in bits 5
                // and 6 of the fifth byte.
                const ExTelemetry::Value v = decode(type, x);
                // Five-byte types keep the low 32 bits as a signed number with no decimals taken
                // out; the decimals are bits 37 and 38 of x, bits 5 and 6 of the fifth byte.
                QCOMPARE(v.raw, qint32(quint32(x)));
                QCOMPARE(v.decimals, int((x >> 37) & 3));
            }
        }
    }

    void boundaries()
    {
        // Largest and smallest numbers of each width, every decimals value.
        struct Case {
            int type;
            int bits;
        };
        for (const Case c : {Case{4, 24}, Case{8, 32}}) {
            // limit is 2^21 for 24 bits and 2^29 for 32, so limit - 1 and -limit are the extremes
            // of the arithmetic form.
            const qint64 limit = qint64(1) << (c.bits - 3);
            for (qint64 value : {qint64(0), qint64(1), qint64(-1), limit - 1, -limit}) {
                for (int d = 0; d < 4; ++d) {
                    // A round trip through the frame builder's encoder: encoder and decoder must
                    // agree on every decimals value at each extreme.
                    const QByteArray bytes = ExFrameBuilder::encodeValue(c.type, value, d);
                    const auto v = ExTelemetry::decodeValue(
                        c.type, reinterpret_cast<const std::uint8_t*>(bytes.constData()));
                    QCOMPARE(qint64(v.raw), value);
                    QCOMPARE(v.decimals, d);
                }
            }
        }
    }

    void knownVectors_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("decimals");
        QTest::newRow("1 byte 0xE5") << 0 << QByteArray("\xE5", 1) << -27 << 3;
        QTest::newRow("1 byte 0x45") << 0 << QByteArray("\x45", 1) << 5 << 2;
        // Little-endian 0x2064: low 13 bits are 100, sign clear, decimals (0x2064 >> 13) & 3 = 1.
        QTest::newRow("2 bytes 0x2064") << 1 << QByteArray("\x64\x20", 2) << 100 << 1;
        // 0xFF9C: low 13 bits 0x1F9C = 8092, sign set, 8092 - 8192 = -100, decimals 3.
        QTest::newRow("2 bytes 0xFF9C") << 1 << QByteArray("\x9C\xFF", 2) << -100 << 3;
        // 0xDFFFFF: low 21 bits 2097151 minus 2097152 is -1; the top byte 0xDF gives decimals
        // (0xDF >> 5) & 3 = 2.
        QTest::newRow("3 bytes -1, 2 decimals") << 4 << QByteArray("\xFF\xFF\xDF", 3) << -1 << 2;
        QTest::newRow("4 bytes 1234567, 1 decimal") << 8 << QByteArray("\x87\xD6\x12\x20", 4) << 1234567 << 1;
        // Fifth byte 0x40 sets bit 6 only, so decimals 2; the low four bytes give 12345 unchanged.
        QTest::newRow("5 bytes raw kept") << 12 << QByteArray("\x39\x30\x00\x00\x40", 5) << 12345 << 2;
    }

    void knownVectors()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(int, raw);
        QFETCH(int, decimals);
        const auto v = ExTelemetry::decodeValue(type, reinterpret_cast<const std::uint8_t*>(bytes.constData()));
        QCOMPARE(v.raw, raw);
        QCOMPARE(v.decimals, decimals);
    }
};

// No application object is created; these tests use no widgets or event loop.
QTEST_APPLESS_MAIN(TestExValues)
#include "tst_exvalues.moc"
