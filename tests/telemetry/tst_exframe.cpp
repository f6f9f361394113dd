// Frame parsing: every kind of frame, its fields, and what a frame too
// short for its own length bytes gives.

#include "ExFrameBuilder.h"
#include "ExTelemetry.h"

#include <QtTest>

#include <vector>

using namespace ExFrameBuilder;
using ExTelemetry::FrameKind;

namespace {

constexpr quint32 Dev = 0x0003A40A; // manufacturer 0xA40A, device 3

// Parses from a heap copy of exactly the frame's bytes, so that a read past
// the end is caught by the address sanitizer.
ExTelemetry::Frame parse(const QByteArray& bytes)
{
    std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
    ExTelemetry::Frame f;
    ExTelemetry::parseFrame(exact.data(), int(exact.size()), f);
    return f;
}

QString text(const QByteArray& frame, int pos, int length)
{
    return QString::fromLatin1(frame.constData() + pos, length);
}

} // namespace

Q_DECLARE_METATYPE(FrameKind)

class TestExFrame : public QObject
{
    Q_OBJECT

private slots:
    void time()
    {
        const auto f = parse(frame(0x0102030405060708LL, exPacket(Reserved, Dev, {})));
        QVERIFY(f.hasTime);
        QCOMPARE(f.receiveTime, qint64(0x0102030405060708LL));
        QCOMPARE(f.kind, FrameKind::Other);
        QVERIFY(!parse(QByteArray(7, 0)).hasTime);
    }

    void textPacket()
    {
        const QByteArray fr = frame(1000, exPacket(Text, Dev, textBody(3, "Voltage", "V")));
        const auto f = parse(fr);
        QCOMPARE(f.kind, FrameKind::Text);
        QCOMPARE(f.deviceId, Dev);
        QCOMPARE(int(f.param), 3);
        QCOMPARE(text(fr, f.labelPos, f.labelLength), QStringLiteral("Voltage"));
        QCOMPARE(text(fr, f.unitPos, f.unitLength), QStringLiteral("V"));
    }

    void textLimits()
    {
        // A 20-byte label is cut to 14; the unit still follows the full 20.
        const QByteArray fr = frame(1, exPacket(Text, Dev, textBody(1, "ABCDEFGHIJKLMNOPQRST", "\xB0" "C")));
        const auto f = parse(fr);
        QCOMPARE(f.kind, FrameKind::Text);
        QCOMPARE(text(fr, f.labelPos, f.labelLength), QStringLiteral("ABCDEFGHIJKLMN"));
        QCOMPARE(text(fr, f.unitPos, f.unitLength), QString::fromUtf8("°C"));
        // A unit of 7 bytes is cut to 4.
        const QByteArray longUnit = frame(1, exPacket(Text, Dev, textBody(1, "A", "abcdefg")));
        const auto g = parse(longUnit);
        QCOMPARE(text(longUnit, g.unitPos, g.unitLength), QStringLiteral("abcd"));
    }

    void textCharacters_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<FrameKind>("kind");
        QTest::newRow("plain") << QByteArray("Temp") << QByteArray("K") << FrameKind::Text;
        QTest::newRow("0xDF unit") << QByteArray("Temp") << QByteArray("\xDF") << FrameKind::Text;
        QTest::newRow("0x7F label") << QByteArray("Te\x7Fmp") << QByteArray("K") << FrameKind::Other;
        QTest::newRow("control label") << QByteArray("Te\x01mp") << QByteArray("K") << FrameKind::Other;
        QTest::newRow("0xB0 label") << QByteArray("\xB0") << QByteArray("K") << FrameKind::Other;
        QTest::newRow("0xB1 unit") << QByteArray("Temp") << QByteArray("\xB1") << FrameKind::Other;
        // Bytes beyond the 14 that are read are not checked.
        QTest::newRow("bad byte past 14") << QByteArray("ABCDEFGHIJKLMN\x01") << QByteArray("K")
                                          << FrameKind::Text;
    }

    void textCharacters()
    {
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, unit);
        QFETCH(FrameKind, kind);
        QCOMPARE(parse(frame(1, exPacket(Text, Dev, textBody(1, label, unit)))).kind, kind);
    }

    void dataPacket()
    {
        const QByteArray body = item(1, 0, encodeValue(0, -27, 3)) + item(2, 1, encodeValue(1, 100, 1))
            + item(0x20, 8, encodeValue(8, -123456, 2)) + item(15, 12, encodeValue(12, 7, 1));
        const auto f = parse(frame(5, exPacket(Data, Dev, body)));
        QCOMPARE(f.kind, FrameKind::Data);
        QCOMPARE(f.itemCount, 4);
        QCOMPARE(int(f.items[0].param), 1);
        QCOMPARE(f.items[0].raw, -27);
        QCOMPARE(int(f.items[0].decimals), 3);
        QCOMPARE(int(f.items[1].type), 1);
        QCOMPARE(f.items[1].raw, 100);
        // Param 0 in the header: the id follows in the next byte.
        QCOMPARE(int(f.items[2].param), 0x20);
        QCOMPARE(f.items[2].raw, -123456);
        QCOMPARE(int(f.items[2].decimals), 2);
        QCOMPARE(int(f.items[3].param), 15);
        QCOMPARE(f.items[3].raw, 7);
    }

    void dataItemLimit()
    {
        QByteArray body;
        for (int i = 1; i <= 20; ++i)
            body += item(i, 0, encodeValue(0, i % 16, 0));
        // Twenty two-byte items plus the id's own length exceed the 6 bits
        // of the length byte; 15 are read at most anyway.
        const auto f = parse(frame(5, exPacket(Data, Dev, body.left(2 * 15 + 10), -1)));
        QCOMPARE(f.kind, FrameKind::Data);
        QCOMPARE(f.itemCount, 15);
        QCOMPARE(int(f.items[14].param), 15);
    }

    void dataShortLength()
    {
        // With a length of 6 or less there are no items.
        const auto f = parse(frame(5, exPacket(Data, Dev, {})));
        QCOMPARE(f.kind, FrameKind::Data);
        QCOMPARE(f.itemCount, 0);
    }

    void messagePacket()
    {
        const QByteArray msg = QString::fromUtf8("  Přehřátí ").toUtf8();
        const QByteArray fr = frame(9, exPacket(Message, Dev, messageBody(4, 5, msg)));
        const auto f = parse(fr);
        QCOMPARE(f.kind, FrameKind::Message);
        QCOMPARE(int(f.messageClass), 4);
        QCOMPARE(int(f.messageType), 5);
        QCOMPARE(fr.mid(f.labelPos, f.labelLength), msg);
    }

    void alarm()
    {
        const auto f = parse(ExFrameBuilder::alarm(7, 'E'));
        QCOMPARE(f.kind, FrameKind::Alarm);
        QCOMPARE(int(f.alarmCode), int('E'));
        // No code byte: nothing to report.
        QCOMPARE(parse(ExFrameBuilder::alarm(7, 'E').left(11)).kind, FrameKind::Truncated);
        // Neither an EX packet nor an alarm.
        QCOMPARE(parse(frame(7, QByteArray("\x70\x24\x45", 3))).kind, FrameKind::Other);
    }

    void otherManufacturer()
    {
        const quint32 foreign = 0x0003A10A;
        QCOMPARE(parse(frame(1, exPacket(Text, foreign, textBody(0, "X", "")))).kind, FrameKind::Foreign);
        // A zero where the separator belongs lets any manufacturer through.
        QCOMPARE(parse(frame(1, exPacket(Text, foreign, textBody(0, "X", "")), 0)).kind, FrameKind::Text);
    }

    // Every prefix of a frame is read without going past its end, and a
    // prefix that lacks a byte the packet's content needs is dropped.
    void truncatedFrames()
    {
        const QByteArray frames[] = {
            frame(3, exPacket(Text, Dev, textBody(2, "Current", "A"))),
            frame(3, exPacket(Data, Dev,
                              item(1, 8, encodeValue(8, 5, 0)) + item(0x40, 4, encodeValue(4, -5, 1))
                                  + item(3, 12, encodeValue(12, 9, 0)))),
            frame(3, exPacket(Message, Dev, messageBody(1, 2, "Low fuel"))),
        };
        for (const QByteArray& full : frames) {
            const FrameKind fullKind = parse(full).kind;
            // The trailing check byte is not needed by the content.
            for (int n = 0; n < full.size() - 1; ++n) {
                const auto f = parse(full.left(n));
                QVERIFY2(f.kind == FrameKind::Truncated || (n <= 10 && f.kind == FrameKind::Other),
                         qPrintable(QStringLiteral("prefix %1 of kind %2").arg(n).arg(int(fullKind))));
            }
            QCOMPARE(parse(full.left(full.size() - 1)).kind, fullKind);
        }
    }

    // The packet's length byte bounds the reads as well as the frame size.
    void lengthByteBounds()
    {
        // A label that runs past the length the packet gives itself.
        QByteArray p = exPacket(Text, Dev, textBody(1, "Altitude", "m"));
        p[1] = char((Text << 6) | 8);
        QCOMPARE(parse(frame(1, p)).kind, FrameKind::Truncated);
        // A message text longer than the packet.
        QByteArray m = exPacket(Message, Dev, messageBody(1, 1, "Hello"));
        m[1] = char((Message << 6) | 9);
        QCOMPARE(parse(frame(1, m)).kind, FrameKind::Truncated);
        // Items that the length does not cover are not read: here the packet
        // claims room for one item only.
        QByteArray d = exPacket(Data, Dev, item(1, 0, encodeValue(0, 1, 0)) + item(2, 0, encodeValue(0, 2, 0)));
        d[1] = char((Data << 6) | 8);
        const auto f = parse(frame(1, d));
        QCOMPARE(f.kind, FrameKind::Data);
        QCOMPARE(f.itemCount, 1);
        // A length shorter than the serial number and reserved byte.
        QByteArray s = exPacket(Data, Dev, {});
        s[1] = char((Data << 6) | 3);
        QCOMPARE(parse(frame(1, s)).kind, FrameKind::Truncated);
    }
};

QTEST_APPLESS_MAIN(TestExFrame)
#include "tst_exframe.moc"
