// EX Bus frames byte for byte. The expected bytes were computed with a
// separate CRC-16/KERMIT implementation; the simulator's own bitwise CRC
// checks the generated cases.
#include "ExBusFrame.h"
#include "SimWire.h"

#include <QtTest>

namespace {

// Test vectors are written as hex text, and fromHex turns them into bytes.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Builds into a buffer of the largest size the library allows. The result holds only the bytes
// written, so a refused build gives an empty array.
QByteArray frames(const QVector<quint16>& channels, const QByteArray& packet)
{
    uint8_t out[ExBus::MaxFramesLength];
    const int n = ExBus::buildFrames(out, int(sizeof out), channels.constData(), channels.size(),
                                     reinterpret_cast<const uint8_t*>(packet.constData()), packet.size());
    return QByteArray(reinterpret_cast<const char*>(out), n);
}

// What feeding a byte run produced: the bodies of unit frames, plus counts of master frames and
// dropped frames.
struct Fed {
    QVector<QByteArray> unitBodies;
    int masterFrames = 0;
    int dropped = 0;
};

Fed feed(ExBus::Receiver& rx, const QByteArray& bytes)
{
    Fed f;
    for (char c : bytes) {
        switch (rx.feed(uint8_t(c))) {
        case ExBus::Receiver::Event::UnitFrame:
            // The body is copied at its event, before the next byte is fed.
            f.unitBodies.append(QByteArray(reinterpret_cast<const char*>(rx.body()), rx.bodyLength()));
            break;
        case ExBus::Receiver::Event::MasterFrame: ++f.masterFrames; break;
        case ExBus::Receiver::Event::Dropped: ++f.dropped; break;
        case ExBus::Receiver::Event::None: break;
        }
    }
    return f;
}

// Two channels of 12000, the channel set used by most rows.
const QVector<quint16> kIdle{12000, 12000};

} // namespace

class TestExBusFrame : public QObject {
    Q_OBJECT

private slots:
    void sentFrames_data()
    {
        QTest::addColumn<QVector<quint16>>("channels");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain channel frame") << kIdle << QByteArray() << hex("3E010C003104E02EE02E27E1");
        // A packet of one byte gives the same bytes as no packet.
        QTest::newRow("one-byte packet goes as none") << kIdle << hex("07") << hex("3E010C003104E02EE02E27E1");
        // The two literals join into one hex string.
        QTest::newRow("ping carried") << kIdle << hex("0750050" "1A4011000")
                                      << hex("3E0113073104E02EE02E500501A4011000E523");
        QTest::newRow("eight channels") << QVector<quint16>{16000, 8000, 14000, 12000, 12000, 12000, 12000, 12000}
                                        << QByteArray()
                                        << hex("3E0118003110803E401FB036E02EE02EE02EE02EE02E8D3A");
        QTest::newRow("discovery as two frames") << kIdle << hex("054000")
                                                 << hex("3E030C003104E02EE02EDD7A3D01080540004863");
        QTest::newRow("telemetry request as two frames") << kIdle << hex("093A00")
                                                         << hex("3E030C003104E02EE02EDD7A3D0108093A005FCB");
    }
    void sentFrames()
    {
        QFETCH(QVector<quint16>, channels);
        QFETCH(QByteArray, packet);
        QFETCH(QByteArray, expected);
        // Compared as spaced hex, so a mismatch shows which byte differs.
        QCOMPARE(frames(channels, packet).toHex(' '), expected.toHex(' '));
    }

    // Every generated frame parses back in the simulator with its CRC good
    // and the same packet.
    void framesParseBackInTheSimulator()
    {
        // Packet lengths 2, 25, 48 and so on, up to the longest packet an eight-channel frame can
        // carry.
        for (int len = 2; len <= ExBus::maxCarriedPacket(8); len += 23) {
            QByteArray packet(len, '\0');
            for (int i = 0; i < len; ++i)
                packet[i] = char(i * 7 + 1);
            // Byte 1 is 'W', as in the single-frame cases of packetsTooLongForAFrameAreRefused, so
            // each packet travels inside the channel frame.
            packet[1] = 'W';
            const QVector<quint16> eight(8, 12345);
            const QByteArray f = frames(eight, packet);
            // One frame: 6 bytes, 16 bytes for eight channels, the packet less one byte, and 2 CRC
            // bytes. A 2-byte packet gives 25.
            QCOMPARE(f.size(), 6 + 16 + len - 1 + 2);
            const unitsim::MasterFrame m = unitsim::decodeMasterFrame(f);
            QVERIFY(m.crcOk);
            QCOMPARE(m.packet, packet);
            QCOMPARE(m.channels, eight);
        }
    }

    void packetsTooLongForAFrameAreRefused()
    {
        uint8_t out[ExBus::MaxFramesLength];
        uint8_t packet[256] = {1, 'W'};
        const uint16_t eight[8] = {};
        const uint16_t two[2] = {};
        // 6 + 16 + 231 + 2 makes 255, the largest frame, while 233 would need 256.
        QCOMPARE(ExBus::buildChannelFrame(out, sizeof out, eight, 8, packet, 232), 255);
        QCOMPARE(ExBus::buildChannelFrame(out, sizeof out, eight, 8, packet, 233), 0);
        // Two channels take only 4 bytes: 6 + 4 + 243 + 2 = 255.
        QCOMPARE(ExBus::buildChannelFrame(out, sizeof out, two, 2, packet, 244), 255);
        QCOMPARE(ExBus::buildChannelFrame(out, sizeof out, two, 2, packet, 245), 0);
        packet[1] = '@';
        // With '@' the packet goes in a separate frame: first a 12-byte channel frame (6 + 4 + 2),
        // then 255 bytes for the 250-byte packet.
        QCOMPARE(ExBus::buildRequestFrames(out, sizeof out, two, 2, packet, 250), 12 + 255);
        QCOMPARE(ExBus::buildRequestFrames(out, sizeof out, two, 2, packet, 251), 0);
        QCOMPARE(ExBus::buildChannelFrame(out, 11, two, 2, nullptr, 0), 0); // output too small
        // A channel count of nine is refused.
        QCOMPARE(ExBus::buildChannelFrame(out, sizeof out, two, 9, nullptr, 0), 0);
    }

    void receivedFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVector<QByteArray>>("bodies");
        QTest::addColumn<int>("masters");
        using B = QVector<QByteArray>;
        QTest::newRow("unit frame") << hex("3B0108AABBCC62AA") << B{hex("AABBCC")} << 0;
        QTest::newRow("length 7 dropped at the length byte") << hex("3B0107AABB545A") << B{} << 0;
        QTest::newRow("kind 3 reads like 1") << hex("3B0308AABBCCEABC") << B{hex("AABBCC")} << 0;
        QTest::newRow("kind 2 keeps its extra header byte") << hex("3B0209EEAABBCC394D") << B{hex("EEAABBCC")} << 0;
        QTest::newRow("bad CRC") << hex("3B0108AABBCC62AB") << B{} << 0;
        QTest::newRow("bad kind") << hex("3B0408AABBCC62AA") << B{} << 0;
        QTest::newRow("master frame is not handed on") << hex("3E0108AABBCCE5BE") << B{} << 1;
        QTest::newRow("garbage before and between")
            << hex("0011FF3B0108AABBCC62AA7F3C3B0108AABBCC62AA")
            << B{hex("AABBCC")} << 0; // 3C starts a frame whose kind byte 3B is refused
        QTest::newRow("two in a row") << hex("3B0108AABBCC62AA3B0308AABBCCEABC") << B{hex("AABBCC"), hex("AABBCC")} << 0;
    }
    void receivedFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVector<QByteArray>, bodies);
        QFETCH(int, masters);
        ExBus::Receiver rx;
        const Fed f = feed(rx, bytes);
        QCOMPARE(f.unitBodies, bodies);
        QCOMPARE(f.masterFrames, masters);
        // Every row, whether its frame is accepted or dropped, leaves the receiver between frames.
        QVERIFY(rx.isIdle());
    }

    void gapRule()
    {
        const QByteArray frame = hex("3B0108AABBCC62AA");
        // A pause of up to 9 ms keeps the half frame.
        ExBus::Receiver rx;
        feed(rx, frame.left(4));
        QCOMPARE(rx.quiet(9), -1);
        QVERIFY(!rx.isIdle());
        // The rest completes the held half into one body.
        QCOMPARE(feed(rx, frame.mid(4)).unitBodies.size(), 1);
        QCOMPARE(rx.quiet(3), -1); // bytes came just now: a frame may follow
        // A longer pause abandons it; the rest is skipped up to the next start byte.
        feed(rx, frame.left(4));
        QCOMPARE(rx.quiet(10), 0);
        QVERIFY(rx.isIdle());
        // The tail of the abandoned frame is skipped, and only the whole frame after it is
        // delivered.
        const Fed rest = feed(rx, frame.mid(4) + frame);
        QCOMPARE(rest.unitBodies, QVector<QByteArray>{hex("AABBCC")});
        QCOMPARE(rx.quiet(50), 0);
    }

    void longestFrameFitsTheReceiver()
    {
        QByteArray f = hex("3B01FF");
        f.append(QByteArray(250, 'x'));
        unitsim::appendCrc(f);
        // 3 header bytes, 250 body bytes and 2 CRC bytes make 255.
        QCOMPARE(f.size(), 255);
        ExBus::Receiver rx;
        const Fed got = feed(rx, f);
        QCOMPARE(got.unitBodies.size(), 1);
        QCOMPARE(got.unitBodies.first().size(), 250);
    }
};

QTEST_GUILESS_MAIN(TestExBusFrame)
#include "tst_exbusframe.moc"
