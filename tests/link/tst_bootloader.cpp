// Byte level of the bootloader: image headers, checks against a unit, the
// packet walk that decides whether an image may go out at all, answer
// reading with and without an echo, and the detection score.
#include "Bootloader.h"

#include <QtTest>

using namespace Boot;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Appends v low byte first, as every 16-bit field in these images and answers is little-endian:
// 0xEA02 becomes 02 EA.
void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// Builds a 16-byte image header: the "FW" magic, the value 12 in the size field, then protocol,
// minimum bootloader, hardware id, the two id halves and firmware.
QByteArray header(quint16 protocol, quint16 minBl, quint16 hw, quint16 idHigh, quint16 idLow, quint16 fw)
{
    QByteArray h("FW");
    put16(h, 12);
    put16(h, protocol);
    put16(h, minBl);
    put16(h, hw);
    put16(h, idHigh);
    put16(h, idLow);
    put16(h, fw);
    return h;
}

// An information answer as a unit sends it (20 bytes).
QByteArray infoAnswer(quint16 bl, quint16 hw, quint16 idHigh, quint16 idLow, quint16 fw)
{
    // The four-byte head is 55 AA and a length of 16 stored low byte first, matching the 16 bytes
    // that follow: two zero bytes, five fields and four zero bytes.
    QByteArray a = hex("55AA1000" "0000");
    put16(a, bl);
    put16(a, hw);
    put16(a, idHigh);
    put16(a, idLow);
    put16(a, fw);
    a.append(QByteArray(4, '\0'));
    return a;
}

// The defaults are the unit that the imageChecks rows are judged against.
UnitInfo unit(quint16 bl = 0x0103, quint16 hw = 0xEA02, quint16 idHigh = 0x1234, quint16 idLow = 0xA401,
              quint16 fw = 0x0210)
{
    UnitInfo u;
    u.assign(infoAnswer(bl, hw, idHigh, idLow, fw));
    return u;
}

// Feeds receiveAnswer from a fixed byte array. waitForBytes ignores the timeout and succeeds only
// if enough unread bytes remain, so a short input fails at once instead of waiting.
class Buffer : public ByteSource {
public:
    explicit Buffer(const QByteArray& bytes) : data(bytes) {}
    bool waitForBytes(qint64 count, int) override { return data.size() - at >= count; }
    QByteArray read(qint64 count) override
    {
        // mid() clips at the end, and at moves by what was really returned, so a read past the end
        // returns fewer bytes.
        const QByteArray out = data.mid(int(at), int(count));
        at += out.size();
        return out;
    }
    QByteArray data;
    qint64 at = 0;
};

} // namespace

class TestBootloader : public QObject {
    Q_OBJECT
private slots:
    void headerFieldsAreLittleEndian()
    {
        ImageHeader h;
        // 15 bytes is one short of the full header, so parse must refuse it.
        QVERIFY(!ImageHeader::parse(header(1, 2, 3, 4, 5, 6).constData(), 15, &h));
        // Each field is read low byte first; for example the bytes 02 EA give hardware id 0xEA02.
        QVERIFY(ImageHeader::parse(hex("46570C000100030102EA3412FFFF1002").constData(), 16, &h));
        QCOMPARE(h.magic[0], quint8('F'));
        QCOMPARE(h.headerSize, quint16(12));
        QCOMPARE(h.protocol, quint16(1));
        QCOMPARE(h.minBootloader, quint16(0x0103));
        QCOMPARE(h.hardwareId, quint16(0xEA02));
        QCOMPARE(h.deviceIdHigh, quint16(0x1234));
        QCOMPARE(h.deviceIdLow, quint16(0xFFFF));
        QCOMPARE(h.firmware, quint16(0x0210));
    }

    void unitInfoFromAnswer()
    {
        UnitInfo u;
        QVERIFY(!u.known());
        u.assign(infoAnswer(0x0103, 0xEA02, 0x1234, 0xA401, 0x0105));
        QVERIFY(u.known());
        QCOMPARE(u.bootloader(), quint16(0x0103));
        QCOMPARE(u.hardwareId(), quint16(0xEA02));
        QCOMPARE(u.deviceIdHigh(), quint16(0x1234));
        QCOMPARE(u.deviceIdLow(), quint16(0xA401));
        QCOMPARE(u.firmware(), quint16(0x0105));
        // A shorter answer leaves the rest zero.
        u.assign(infoAnswer(0x0103, 0xEA02, 0x1234, 0xA401, 0x0105).left(15));
        // With 15 bytes the firmware field at offsets 14 and 15 keeps only its low byte 0x05; the
        // missing high byte and byte 16 read as zero.
        QCOMPARE(u.firmware(), quint16(0x0005));
        QCOMPARE(int(u.bytes()[16]), 0);
    }

    void infoAnswersAndSameUnit()
    {
        const QByteArray a = infoAnswer(0x0103, 0xEA02, 0x1234, 0xA401, 0x0105);
        QVERIFY(isInfoAnswer(a));
        // 18 bytes are still taken as an information answer but 17 are not, and a 66 99 head is
        // never one.
        QVERIFY(isInfoAnswer(a.left(18)));
        QVERIFY(!isInfoAnswer(a.left(17)));
        QByteArray rejected = a;
        rejected[0] = char(0x66);
        rejected[1] = char(0x99);
        QVERIFY(!isInfoAnswer(rejected));

        const UnitInfo u = unit(0x0103, 0xEA02, 0x1234, 0xA401, 0x0105);
        QVERIFY(sameUnit(u, a));
        // New firmware: still the same unit.
        QVERIFY(sameUnit(u, infoAnswer(0x0103, 0xEA02, 0x1234, 0xA401, 0x0300)));
        // Firmware is left out of the comparison, but a difference in bootloader, hardware id or
        // either id half makes it another unit.
        QVERIFY(!sameUnit(u, infoAnswer(0x0104, 0xEA02, 0x1234, 0xA401, 0x0105)));
        QVERIFY(!sameUnit(u, infoAnswer(0x0103, 0xEA03, 0x1234, 0xA401, 0x0105)));
        QVERIFY(!sameUnit(u, infoAnswer(0x0103, 0xEA02, 0x1235, 0xA401, 0x0105)));
        QVERIFY(!sameUnit(u, infoAnswer(0x0103, 0xEA02, 0x1234, 0xA402, 0x0105)));
    }

    // Unit: bootloader 1.03, hardware EA02, ID 1234:A401, firmware 2.10.
    void imageChecks_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("expected");
        QTest::newRow("fits") << header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0210) << int(ImageCheck::Ok);
        // An id half of FFFF in the image matches any unit. A lower minimum bootloader and a newer
        // firmware are also accepted.
        QTest::newRow("any unit") << header(1, 0x0100, 0xEA02, 0xFFFF, 0xFFFF, 0x0300) << int(ImageCheck::Ok);
        // 0x0203 against the unit's 0x0210 has the same high byte, so it is not a downgrade;
        // 0x0110 in the downgrade row has a lower high byte and is one.
        QTest::newRow("same major, lower minor") << header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0203)
                                                  << int(ImageCheck::Ok);
        QByteArray magic = header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0210);
        magic[1] = 'X';
        QTest::newRow("magic") << magic << int(ImageCheck::NotValid);
        QByteArray size = header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0210);
        // Byte 2 is the low byte of the size field, so the header now claims 16 and is refused as
        // not valid.
        size[2] = 16;
        QTest::newRow("header size") << size << int(ImageCheck::NotValid);
        QTest::newRow("protocol") << header(2, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0210) << int(ImageCheck::Protocol);
        QTest::newRow("bootloader") << header(1, 0x0104, 0xEA02, 0x1234, 0xA401, 0x0210)
                                    << int(ImageCheck::Bootloader);
        QTest::newRow("hardware") << header(1, 0x0103, 0xEA03, 0x1234, 0xA401, 0x0210) << int(ImageCheck::Hardware);
        QTest::newRow("id high") << header(1, 0x0103, 0xEA02, 0x1235, 0xFFFF, 0x0210)
                                 << int(ImageCheck::DeviceIdHigh);
        // The high half is FFFF here, so only the low half 0xA400 against the unit's 0xA401 can
        // fail.
        QTest::newRow("id low") << header(1, 0x0103, 0xEA02, 0xFFFF, 0xA400, 0x0210) << int(ImageCheck::DeviceIdLow);
        QTest::newRow("downgrade") << header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0110)
                                   << int(ImageCheck::Downgrade);
        // The first failing test wins.
        QTest::newRow("protocol before hardware") << header(0, 0x0103, 0xEA09, 0x1234, 0xA401, 0x0210)
                                                  << int(ImageCheck::Protocol);
    }
    void imageChecks()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, expected);
        ImageHeader h;
        QVERIFY(ImageHeader::parse(head.constData(), head.size(), &h));
        QCOMPARE(int(checkImage(h, unit())), expected);
    }

    void packetWalk_data()
    {
        // Each packet is a type byte, its complement, a 16-bit little-endian payload length and
        // the payload; 01 FE 0200 AA BB is type 1 with two payload bytes.
        QTest::addColumn<QByteArray>("body"); // after the 16-byte header
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("packets");
        QTest::newRow("one empty packet") << hex("01FE0000") << true << 1;
        QTest::newRow("three packets") << hex("01FE0200AABB" "02FD0000" "03FC0100CC") << true << 3;
        // Any body that stops inside a packet's head or payload makes the whole walk fail, and the
        // count then reads 0 even when earlier packets were whole.
        QTest::newRow("1 byte past header") << hex("01") << false << 0;
        QTest::newRow("2 bytes past header") << hex("01FE") << false << 0;
        QTest::newRow("3 bytes past header") << hex("01FE00") << false << 0;
        QTest::newRow("bad complement") << hex("01FD0000") << false << 0;
        QTest::newRow("bad complement later") << hex("01FE0000" "02FE0000") << false << 0;
        QTest::newRow("last runs past the end") << hex("01FE0000" "02FD0500AABB") << false << 0;
        QTest::newRow("trailing stray byte") << hex("01FE0000" "02") << false << 0;
        // D007 is a length of 0x07D0, which is 2000, the largest payload accepted; 0x07D1, 2001
        // bytes, fails.
        QByteArray max = hex("10EFD007");
        max.append(QByteArray(2000, 'x'));
        QTest::newRow("2000-byte payload") << max << true << 1;
        QByteArray over = hex("10EFD107");
        over.append(QByteArray(2001, 'x'));
        QTest::newRow("2001-byte payload") << over << false << 0;
    }
    void packetWalk()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(int, packets);
        const QByteArray image = header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0210) + body;
        const ImageLayout l = walkPackets(image.constData(), image.size());
        QCOMPARE(l.ok, ok);
        QCOMPARE(l.packets, packets);
    }

    void imageSizeLimits()
    {
        const QByteArray head = header(1, 0x0103, 0xEA02, 0x1234, 0xA401, 0x0210);
        // A header with no packet after it is not a usable image, nor is a null pointer with a
        // nonzero size.
        QVERIFY(!walkPackets(head.constData(), 16).ok);
        QVERIFY(!walkPackets((head + 'x').constData(), 17).ok);
        QVERIFY(!walkPackets(nullptr, 100).ok);
        // The walk never reads past the size it is given.
        const QByteArray image = head + hex("01FE0200AABB");
        QVERIFY(walkPackets(image.constData(), image.size()).ok);
        QVERIFY(!walkPackets(image.constData(), image.size() - 1).ok);
        // At offset 16 the packet takes its 4-byte head plus 2 payload bytes, 6 in all. With one
        // byte less available, packetLengthAt returns 0 instead of a length that runs past the
        // end.
        QCOMPARE(packetLengthAt(image.constData(), image.size(), 16), 6);
        QCOMPARE(packetLengthAt(image.constData(), image.size() - 1, 16), 0);
    }

    void packetsAndAnswerKinds()
    {
        QCOMPARE(infoRequest(), hex("7F800000"));
        // packet() fills in the complement of the type (0x12 gives 0xED) and the little-endian
        // length 3.
        QCOMPARE(packet(0x12, hex("AABBCC")), hex("12ED0300AABBCC"));
        // A 55 AA head means accepted, with or without a payload, and 66 99 means rejected. Any
        // other full head is Other, and fewer than four bytes is None.
        QCOMPARE(int(answerKind(hex("55AA0000"))), int(AnswerKind::Accepted));
        QCOMPARE(int(answerKind(hex("55AA0200FFFF"))), int(AnswerKind::Accepted));
        QCOMPARE(int(answerKind(hex("66990000"))), int(AnswerKind::Rejected));
        QCOMPARE(int(answerKind(hex("7F800000"))), int(AnswerKind::Other));
        QCOMPARE(int(answerKind(hex("55AA00"))), int(AnswerKind::None));
        QCOMPARE(int(answerKind(QByteArray())), int(AnswerKind::None));
    }

    void answerReading_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray info = hex("7F800000");
        const QByteArray ans = infoAnswer(0x0103, 0xEA02, 0x1234, 0xA401, 0x0105);
        // receiveAnswer first takes the echo of what was sent if it arrives, then the answer.
        // Without an echo, the answer alone is still found.
        QTest::newRow("echo then answer") << info << info + ans << ans;
        QTest::newRow("no echo") << info << ans << ans;
        QTest::newRow("nothing") << info << QByteArray() << QByteArray();
        QTest::newRow("echo only") << info << info << QByteArray();
        // A short answer, a head with a wrong complement, or an echo that differs or is cut off
        // each give an empty result.
        QTest::newRow("answer cut short") << info << info + ans.left(10) << QByteArray();
        QTest::newRow("bad complement") << info << info + hex("55AB0000") << QByteArray();
        const QByteArray image = hex("10EF0300010203");
        QTest::newRow("image packet accepted") << image << image + hex("55AA0000") << hex("55AA0000");
        QTest::newRow("image packet rejected") << image << image + hex("66990000") << hex("66990000");
        QTest::newRow("wrong echo") << image << hex("10EF0300010204") + hex("55AA0000") << QByteArray();
        QTest::newRow("echo cut short") << image << hex("10EF030001") << QByteArray();
        // Only the answer's own length is read; the two FFFF bytes after it stay in the source.
        QTest::newRow("extra bytes stay unread") << image << image + hex("55AA0100EE") + hex("FFFF")
                                                 << hex("55AA0100EE");
    }
    void answerReading()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, answer);
        Buffer in(received);
        // The timeout of 10 has no effect here, because Buffer answers from what it already holds.
        QCOMPARE(receiveAnswer(sent, in, 10), answer);
    }

    // The detection score, request by request: + for a good answer, . for none.
    void searchScoring_data()
    {
        QTest::addColumn<QString>("answers");
        // Each answer in the data string gives one character of the result, so the two strings
        // have the same length.
        QTest::addColumn<QString>("steps"); // D detected, R reconnect, - nothing
        QTest::newRow("seven good") << "+++++++" << QString(6, '-') + "D";
        // A bad answer while the score is still 0 costs nothing, so seven good answers after it
        // still detect, on the eighth step.
        QTest::newRow("bad first costs nothing at 0") << ".+++++++" << QString(7, '-') + "D";
        // Two good answers, then a bad one, leave one point; six more good answers then reach the
        // seven of a clean run, on the ninth step.
        QTest::newRow("bad in between costs a point") << "++.++++++" << QString(8, '-') + "D";
        QTest::newRow("every second lost")
            << "+.+.+.+.+.+.+.+.+.+" << QString(18, '-') + "D";
        // Thirty bad answers in a row ask for a reconnect on the thirtieth, and the run of bad
        // answers then starts over, so sixty give two reconnects.
        QTest::newRow("thirty bad") << QString(30, '.') << QString(29, '-') + "R";
        QTest::newRow("thirty bad, then thirty more") << QString(60, '.') << QString(29, '-') + "R" + QString(29, '-') + "R";
        // One good answer restarts the run of bad answers, so 29 bad, 1 good and 29 bad never
        // reach a reconnect.
        QTest::newRow("a good answer restarts the count") << QString(29, '.') + "+" + QString(29, '.')
                                                          << QString(59, '-');
        QTest::newRow("thirtieth good") << QString(29, '.') + "+" << QString(30, '-');
    }
    void searchScoring()
    {
        QFETCH(QString, answers);
        QFETCH(QString, steps);
        SearchScore s;
        QString got;
        for (QChar c : answers) {
            // Each step is mapped to one character. The switch has no default case, so a step
            // outside these three would add nothing, and the length check would then fail.
            switch (scoreSearch(s, c == '+')) {
            case SearchStep::Idle: got += '-'; break;
            case SearchStep::Reconnect: got += 'R'; break;
            case SearchStep::Detected: got += 'D'; break;
            }
            // The score must never drop below zero, whatever the order of answers.
            QVERIFY(s.score >= 0);
        }
        QCOMPARE(got, steps);
    }
};

QTEST_GUILESS_MAIN(TestBootloader)
#include "tst_bootloader.moc"
