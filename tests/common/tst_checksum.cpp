#include <QtTest>

#include "Checksum.h"

namespace {
// Bit-at-a-time reference: the reflected polynomial 0x8408 shifted out one
// bit per step, as the CRC is usually defined.
uint16_t referenceKermit(const QByteArray &data)
{
    uint16_t crc = 0;
    for (char c : data) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}
} // namespace

class TestChecksum : public QObject
{
    Q_OBJECT
private slots:
    void knownVectors_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("crc");
        // Published check value, then values from an independent program.
        QTest::newRow("check") << QByteArray("123456789") << 0x2189;
        QTest::newRow("empty") << QByteArray() << 0x0000;
        QTest::newRow("A") << QByteArray("A") << 0x538D;
        QTest::newRow("zero") << QByteArray(1, '\0') << 0x0000;
        QTest::newRow("ff") << QByteArray(1, '\xff') << 0x0F78;
        QTest::newRow("ff x4") << QByteArray(4, '\xff') << 0xF399;
        QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog") << 0xC459;
        QTest::newRow("0..255") << allBytes() << 0xD841;
        QTest::newRow("frame head") << QByteArray("\x3b\x01\x20\x08", 4) << 0x7940;
    }
    void knownVectors()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, crc);
        QCOMPARE(int(crc16(data.constData(), size_t(data.size()))), crc);
    }

    void matchesBitwiseReferenceOnRandomData()
    {
        QRandomGenerator rng(1234);
        for (int round = 0; round < 500; ++round) {
            QByteArray data(int(rng.bounded(300)), '\0');
            for (char &c : data)
                c = char(rng.bounded(256));
            QCOMPARE(crc16(data.constData(), size_t(data.size())), referenceKermit(data));
        }
    }

    void frameWithCrcAppendedLowByteFirstChecksToZero()
    {
        QRandomGenerator rng(99);
        for (int round = 0; round < 200; ++round) {
            QByteArray frame(int(rng.bounded(1, 64)), '\0');
            for (char &c : frame)
                c = char(rng.bounded(256));
            const uint16_t crc = crc16(frame.constData(), size_t(frame.size()));
            frame.append(char(crc & 0xFF));
            frame.append(char(crc >> 8));
            QCOMPARE(crc16(frame.constData(), size_t(frame.size())), uint16_t(0));
            // A single flipped bit is always caught.
            const int bit = int(rng.bounded(frame.size() * 8));
            frame[bit / 8] = char(frame[bit / 8] ^ (1 << (bit % 8)));
            QVERIFY(crc16(frame.constData(), size_t(frame.size())) != 0);
        }
    }

    void incrementalFormsAgree()
    {
        const QByteArray data("123456789");
        uint16_t crc = 0;
        for (char c : data) {
            const uint16_t returned = crc16Update(&crc, uint8_t(c));
            QCOMPARE(returned, crc);
        }
        QCOMPARE(crc, uint16_t(0x2189));
        const uint16_t head = crc16(data.constData(), 4);
        QCOMPARE(crc16From(data.constData() + 4, 5, head), uint16_t(0x2189));
    }
};

QTEST_APPLESS_MAIN(TestChecksum)
#include "tst_checksum.moc"
