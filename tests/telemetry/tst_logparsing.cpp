// Byte- and line-level pieces of the log readers, before any record.

#include "NmeaInfoSourceLoader.h"
#include "internal/FlightLogLayout.h"
#include "internal/JmlDocument.h"
#include "internal/LogLine.h"
#include "internal/NmeaLine.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using namespace logline;

namespace {

// Fields point into their bytes: literals, or arrays that outlive them.
Field field(const char* s) { return Field{s, s + std::strlen(s)}; }
// Gives a range over the whole array, zero bytes included, so a Field from this overload stays
// valid only while the array lives and does not stop at an embedded NUL as the strlen overload
// would.
Field field(const QByteArray& b) { return Field{b.constData(), b.constData() + b.size()}; }

// Collects the lines nextLine yields as owned copies; the one Field is reused each round, so its
// bytes are copied before the next call moves it.
QVector<QByteArray> lines(const QByteArray& text)
{
    QVector<QByteArray> out;
    const char* p = text.constData();
    Field line;
    // nextLine moves p toward the end pointer and returns false once no line is left; for an empty
    // text the tests expect no line at all.
    while (nextLine(p, text.constData() + text.size(), line))
        out.append(line.bytes());
    return out;
}

// Runs parseLine on a fresh Line; the Line's fields point into text, which is fine for the string
// literals passed here.
Line parse(const char* text)
{
    Line line;
    parseLine(field(text), line);
    return line;
}

// Builds a flight-log image: a 70-byte zeroed header, then each altitude as a little-endian 16-bit
// sample. Head text fills bytes 0-39, byte 41 holds the format, and bytes 56-59 hold the 32-bit
// number. For three altitudes the result is 70 + 6 = 76 bytes.
QByteArray flightLog(const QByteArray& head, quint8 format, const QVector<qint16>& altitudes,
                     quint16 motorOff = 0, qint16 motorOffAlt = 0, quint16 start = 0, qint16 startAlt = 0,
                     quint16 maxTime = 0, qint16 maxAlt = 0, qint32 number = 0)
{
    QByteArray b(70, '\0');
    // Heads longer than 40 bytes are cut at 40; shorter heads leave the rest of the area zero.
    b.replace(0, qMin(head.size(), 40), head.left(40));
    b[41] = char(format);
    qToLittleEndian<quint16>(motorOff, b.data() + 42);
    qToLittleEndian<qint16>(motorOffAlt, b.data() + 44);
    qToLittleEndian<quint16>(start, b.data() + 46);
    qToLittleEndian<qint16>(startAlt, b.data() + 48);
    qToLittleEndian<quint16>(maxTime, b.data() + 50);
    qToLittleEndian<qint16>(maxAlt, b.data() + 52);
    qToLittleEndian<qint32>(number, b.data() + 56);
    // The length field counts bytes, not samples: {1, 2} stores 4. The refused rows below rely on
    // it having to match the tail exactly.
    qToLittleEndian<quint16>(quint16(altitudes.size() * 2), b.data() + 68);
    for (qint16 a : altitudes) {
        char v[2];
        qToLittleEndian<qint16>(a, v);
        b.append(v, 2);
    }
    return b;
}

} // namespace

// Each _data slot feeds its rows to the slot of the same name, which QFETCHes one row per run.
class TestLogParsing : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void deviceIds();
    void lineSplitting();
    void lineKinds();
    void headers();
    void sampleCounts();
    void safeTexts();

    void nmeaLineCheck_data();
    void nmeaLineCheck();
    void nmeaTimeLine();
    void nmeaPublishedPair();

    void flightLogLayout();
    void flightLogRefused_data();
    void flightLogRefused();

    void jmlDocument();
};

void TestLogParsing::numbers_data()
{
    QTest::addColumn<QByteArray>("text");  // kept alive by QFETCH
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    // Leading zeros, surrounding blanks and tabs, and a leading sign are accepted; a blank between
    // digits, a lone sign or any letter makes the text no number.
    QTest::newRow("plain") << QByteArray("000000101") << true << qint64(101);
    QTest::newRow("blanks") << QByteArray(" 12\t") << true << qint64(12);
    QTest::newRow("negative") << QByteArray("-5") << true << qint64(-5);
    QTest::newRow("plus") << QByteArray("+7") << true << qint64(7);
    QTest::newRow("empty") << QByteArray("") << false << qint64(0);
    QTest::newRow("sign only") << QByteArray("-") << false << qint64(0);
    QTest::newRow("letters") << QByteArray("1a") << false << qint64(0);
    QTest::newRow("inner blank") << QByteArray("1 2") << false << qint64(0);
    QTest::newRow("max") << QByteArray("9223372036854775807") << true << qint64(9223372036854775807LL);
    // One past the largest qint64 is refused rather than wrapped, while the next row accepts the
    // most negative value, whose magnitude is one larger.
    QTest::newRow("over max") << QByteArray("9223372036854775808") << false << qint64(0);
    QTest::newRow("min") << QByteArray("-9223372036854775808") << true << qint64(-9223372036854775807LL - 1);
    QTest::newRow("huge") << QByteArray("123456789012345678901234567890") << false << qint64(0);
    QTest::newRow("eighteen digits") << QByteArray("-999999999999999999") << true << qint64(-999999999999999999LL);
}

void TestLogParsing::numbers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    // good starts as the opposite of the expected flag, so the comparison shows toInt64 actually
    // wrote it.
    bool good = !ok;
    // A refused text is expected to return 0 as well as clear the flag.
    QCOMPARE(toInt64(field(text), &good), value);
    QCOMPARE(good, ok);
}

void TestLogParsing::deviceIds()
{
    // High 16 bits 3, low 16 bits 41994; the ten-digit text is the low half in five digits
    // followed by the high half in five: "41994" then "00003".
    const quint32 id = 3u * 65536u + 41994u;
    QCOMPARE(deviceIdText(id), QByteArray("4199400003"));
    QCOMPARE(deviceIdField(field("4199400003")), id);
    QCOMPARE(deviceIdField(field(QByteArray::number(id))), id);  // six characters: one number
    QCOMPARE(deviceIdField(field("0000000000")), 0u);
    QCOMPARE(deviceIdField(field("x")), 0u);
    // Both halves at 65535 give the largest text, and it reads back to the same id.
    QCOMPARE(deviceIdText(0xFFFFFFFFu), QByteArray("6553565535"));
    QCOMPARE(deviceIdField(field("6553565535")), 0xFFFFFFFFu);

    // JML ids are accepted both in the ten-digit split form and as a plain decimal: 196608 is 3 *
    // 65536 with a zero low half.
    QCOMPARE(jmlDeviceId(QStringLiteral("4199400003")), id);
    QCOMPARE(jmlDeviceId(QStringLiteral("196608")), 196608u);
    // The flight-log form puts the high half before the colon and the low half after it, the
    // reverse of the ten-digit text; a bare number is taken as it is.
    QCOMPARE(flightLogDeviceId(QStringLiteral("12345:00042")), 12345u * 65536u + 42u);
    QCOMPARE(flightLogDeviceId(QStringLiteral("42")), 42u);
}

void TestLogParsing::lineSplitting()
{
    // CRLF and LF both end a line, and a last line with no terminator is still returned.
    QCOMPARE(lines("a\r\nb\nc"), (QVector<QByteArray>{"a", "b", "c"}));
    // A blank line in the middle is kept, but a final LF does not add an empty line after it.
    QCOMPARE(lines("a\n\nb\n"), (QVector<QByteArray>{"a", "", "b"}));
    QCOMPARE(lines(""), QVector<QByteArray>());
    QCOMPARE(lines("\r"), QVector<QByteArray>{""});  // a lone CR at the end is a line end

    // Empty fields count as fields.
    Line l = parse("000000000;;0;;");
    // Time 0 with param 0 is a device definition; the empty id field reads as 0 and the empty name
    // as empty text.
    QCOMPARE(int(l.kind), int(Line::DeviceDefinition));
    QCOMPARE(l.deviceId, 0u);
    QVERIFY(l.text.isEmpty());
    // A nonzero param makes it a variable definition, even with name and unit both empty, because
    // their fields are present.
    l = parse("000000000;1;2;;");
    QCOMPARE(int(l.kind), int(Line::VariableDefinition));
    QVERIFY(l.text.isEmpty() && l.unit.isEmpty());
    l = parse("7;1;1;;;");  // empty type, decimals and value read as 0
    // Fields are time 7, device 1, then one group of param 1 with empty type, decimals and value.
    QCOMPARE(int(l.values.size()), 1);
    QCOMPARE(l.values[0].raw, 0);
}

void TestLogParsing::lineKinds()
{
    const quint32 dev = 3u * 65536u + 41994u;

    // The name keeps its trailing blank; the text is not trimmed.
    Line l = parse("000000000;4199400003;0;Motor ;  ");
    QCOMPARE(int(l.kind), int(Line::DeviceDefinition));
    QCOMPARE(l.deviceId, dev);
    QCOMPARE(l.text.bytes(), QByteArray("Motor "));

    // The unit stays raw bytes in the Line and is only decoded when asked, here with Windows-1250.
    l = parse("000000000;4199400003;2;Teplota;\xb0" "C");
    QCOMPARE(int(l.kind), int(Line::VariableDefinition));
    QCOMPARE(l.param, 2);
    QCOMPARE(decodeText(l.unit, TextCodec::Windows1250), QStringLiteral("°C"));

    // A variable definition without its unit defines nothing.
    QCOMPARE(int(parse("000000000;4199400003;2;Teplota").kind), int(Line::Nothing));
    QCOMPARE(int(parse("000000000;4199400003").kind), int(Line::Nothing));
    QCOMPARE(int(parse("").kind), int(Line::Nothing));

    // After time and device, each group of four is param, type, decimals and raw value: (1, 1, 2,
    // -1234) and (2, 8, 0, 70000). Type 8 falls under "the rest", so 70000 keeps all 32 bits.
    l = parse("000001501;4199400003;1;1;2;-1234;2;8;0;70000");
    QCOMPARE(int(l.kind), int(Line::Data));
    QCOMPARE(l.time, qint64(1501));
    QCOMPARE(int(l.values.size()), 2);
    QCOMPARE(l.values[0].param, 1);
    QCOMPARE(l.values[0].type, 1);
    QCOMPARE(l.values[0].decimals, 2);
    QCOMPARE(l.values[0].raw, -1234);
    QCOMPARE(l.values[1].param, 2);
    QCOMPARE(l.values[1].raw, 70000);
    QVERIFY(!l.hasEvent);

    // Narrowing by type: 8 bits for type 0, 16 for type 1, 32 for the rest.
    l = parse("5;1;1;0;0;300;2;1;0;70000;3;4;0;-70000");
    // 300 in 8 bits is 300 - 256 = 44; 70000 in 16 bits is 70000 - 65536 = 4464; type 3 keeps
    // -70000 whole.
    QCOMPARE(l.values[0].raw, 44);
    QCOMPARE(l.values[1].raw, 4464);
    QCOMPARE(l.values[2].raw, -70000);

    // A group cut short after its decimals stores nothing for that group.
    l = parse("5;1;1;1;0;10;2;1;0");
    QCOMPARE(int(l.values.size()), 1);

    // Here the group opening with 15;16 is read as an event: after its decimals come the text,
    // then kind 7 and class 69.
    l = parse("000002001;0000000000;15;16;0;Alarm code: E;7;69");
    QVERIFY(l.hasEvent);
    QCOMPARE(decodeUtf8(l.eventText), QStringLiteral("Alarm code: E"));
    QVERIFY(l.eventHasKind);
    QCOMPARE(l.eventKind, 7);
    QCOMPARE(int(l.eventClass), 69);

    // With only one field after the text no kind is stored, and the kind reads 2.
    l = parse("2001;5;15;16;0;hello;7");  // one field after the text: no kind and class
    QVERIFY(l.hasEvent && !l.eventHasKind);
    QCOMPARE(l.eventKind, 2);

    // A ';' inside an event text: the part after it is read as the kind.
    l = parse("2001;5;15;16;0;a;b;3;9");
    QCOMPARE(decodeUtf8(l.eventText), QStringLiteral("a"));
    // "b" is no number, so the kind reads 0, and the class comes from the next field, 3; the
    // trailing 9 is unused.
    QCOMPARE(l.eventKind, 0);
    QCOMPARE(int(l.eventClass), 3);

    // Values before the event stay; the event ends the line.
    l = parse("7;5;1;1;0;9;15;16;0;text;1;2;3;1;0;5");
    // Only (1, 1, 0, 9) before the event is stored; the trailing 3;1;0;5 group after kind 1 and
    // class 2 is never read.
    QCOMPARE(int(l.values.size()), 1);
    QVERIFY(l.hasEvent);
    QCOMPARE(int(l.eventClass), 2);

    // Class is kept in 8 bits.
    QCOMPARE(int(parse("7;5;15;16;0;t;1;300").eventClass), 44);

    // A time that is no number makes no line (read as 0, junk would become
    // a definition); params lie in 0-255, decimals are held to 0-9.
    QCOMPARE(int(parse("abc;4199400003;0;Motor; ").kind), int(Line::Nothing));
    QCOMPARE(int(parse(";4199400003;1;A;V").kind), int(Line::Nothing));
    QCOMPARE(int(parse("x5;4199400003;1;1;0;5").kind), int(Line::Nothing));
    QCOMPARE(int(parse("000000000;4199400003;256;A;V").kind), int(Line::Nothing));
    QCOMPARE(int(parse("000000000;4199400003;-1;A;V").kind), int(Line::Nothing));
    // Group (256, 1, 0, 7) is dropped for its param; (255, 1, 100000000, 8) keeps param 255 with
    // decimals held at 9; (3, 1, -2, 9) gets decimals 0.
    l = parse("5;1;256;1;0;7;255;1;100000000;8;3;1;-2;9");
    QCOMPARE(int(l.values.size()), 2);
    QCOMPARE(l.values[0].param, 255);
    QCOMPARE(l.values[0].decimals, 9);
    QCOMPARE(l.values[1].param, 3);
    QCOMPARE(l.values[1].decimals, 0);
    // Past the range of an int, or of any integer, still the nearer end.
    l = parse("5;1;1;1;4294967296;7;2;1;99999999999999999999999;8;3;1;-4294967296;9;4;1;x;1");
    QCOMPARE(int(l.values.size()), 4);
    // Decimals 4294967296 and the 23-digit number both land on 9, -4294967296 on 0, and the
    // non-number "x" on 0, so all four groups are kept.
    QCOMPARE(l.values[0].decimals, 9);
    QCOMPARE(l.values[1].decimals, 9);
    QCOMPARE(l.values[2].decimals, 0);
    QCOMPARE(l.values[3].decimals, 0);
}

void TestLogParsing::headers()
{
    // A header line must have '#' as its very first byte.
    QVERIFY(isHeaderLine(field("# x")));
    QVERIFY(!isHeaderLine(field(" # x")));
    // The header text is UTF-8 decoded and trailing blanks are dropped.
    QCOMPARE(headerText(field("# Let \xc4\x8d\xc3\xad" "slo 1 ")), QStringLiteral("Let číslo 1"));
    // The byte right after '#' is skipped whatever it is, so "#Title" loses its T.
    QCOMPARE(headerText(field("#Title")), QStringLiteral("itle"));
    // A header with nothing after the blank gives a null QString.
    QCOMPARE(headerText(field("# ")), QString());
    const QByteArray withZero("# ab\0cd", 7);
    // The Field covers all seven bytes, so it is headerText itself that stops at the zero byte.
    QCOMPARE(headerText(field(withZero)), QStringLiteral("ab"));
}

void TestLogParsing::sampleCounts()
{
    // As many as the parser makes values of, per device and param (none
    // for a param past 255).
    SampleCounter c;
    for (const char* line : {"101;1;1;1;0;5;2;1;0;6", "201;1;1;1;0;5", "000000000;1;3;x;y", "301;1;1;16;0;text",
                             "401;1;257;1;0;1", "501;1;2;1;0", "601;2;1;1;0;1;15;16;0;t;2;1;3;1;0;9", "", "#"}) {
        c.count(field(line));
        Line l;
        parseLine(field(line), l);
    }
    // (1, 1) gets one from the 101 line and one from the 201 line; the 301 line with type 16 adds
    // none. (1, 2) gets one from the 101 line, as the cut-short group in the 501 line adds none;
    // the definition line adds none for (1, 3).
    QCOMPARE(c.expected(1, 1), 2);
    QCOMPARE(c.expected(1, 257), 0);
    QCOMPARE(c.expected(1, 2), 1);
    QCOMPARE(c.expected(1, 3), 0);
    // The 601 line counts its value before the event; the 3;1;0;9 group after the event adds
    // nothing for (2, 3).
    QCOMPARE(c.expected(2, 1), 1);  // the event ends the line
    QCOMPARE(c.expected(2, 3), 0);
    QCOMPARE(c.expected(3, 1), 0);
}

void TestLogParsing::safeTexts()
{
    // fieldSafe turns ';' into ',' and each CR and LF into a blank, so "\r\n" becomes two blanks;
    // lineSafe keeps ';' and replaces only the line break.
    QCOMPARE(fieldSafe(QStringLiteral("a;b\r\nc")), QStringLiteral("a,b  c"));
    QCOMPARE(lineSafe(QStringLiteral("a;b\nc")), QStringLiteral("a;b c"));
    // The same bytes decode back to the same text, so encoding and decoding match in both
    // directions.
    QCOMPARE(encodeWindows1250(QStringLiteral("Žluťoučký kůň")), QByteArray("\x8elu\x9dou\xe8k\xfd k\xf9\xf2"));
    QCOMPARE(decodeText(field("\x8elu\x9dou\xe8k\xfd k\xf9\xf2"), TextCodec::Windows1250), QStringLiteral("Žluťoučký kůň"));
    QCOMPARE(decodeText(field("k\xc5\xaf\xc5\x88"), TextCodec::Utf8), QStringLiteral("kůň"));
}

void TestLogParsing::nmeaLineCheck_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("parse");
    QTest::addColumn<int>("satellites");
    // parse says whether the line should go on to the parser; satellites is -1 when the line gives
    // no count.
    QTest::newRow("rmc") << QByteArray("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A") << true << -1;
    QTest::newRow("gga 8") << QByteArray("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47") << true << 8;
    // The count is the eighth comma-separated field, counting the sentence name; 4 passes, while
    // the next row refuses 3.
    QTest::newRow("gga 4") << QByteArray("$GNGGA,1,2,N,3,E,1,4") << true << 4;
    QTest::newRow("gga 3") << QByteArray("$GPGGA,1,2,N,3,E,1,3,0.9") << false << -1;
    // The lower-case sentence name is accepted like the upper-case one.
    QTest::newRow("lower case talker") << QByteArray("$gpgga,1,2,N,3,E,1,12") << true << 12;
    QTest::newRow("empty count") << QByteArray("$GPGGA,1,2,N,3,E,1,,0.9") << false << -1;
    QTest::newRow("seven fields") << QByteArray("$GPGGA,1,2,N,3,E,1") << false << -1;
    QTest::newRow("not a number") << QByteArray("$GPGGA,1,2,N,3,E,1,x9") << false << -1;
    // "GGA" as a later field does not make a GGA line, so the line passes with no count.
    QTest::newRow("gga later in line") << QByteArray("$GPGSV,GGA,1,2,3,4,5,6") << true << -1;
}

void TestLogParsing::nmeaLineCheck()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, parse);
    QFETCH(int, satellites);
    const nmea::LineCheck c = nmea::checkLine(line);
    QCOMPARE(c.parse, parse);
    QCOMPARE(c.satellites, satellites);
}

void TestLogParsing::nmeaTimeLine()
{
    // h is one hour in milliseconds; TimeLine turns times of day into one running time from the
    // first fix.
    const int h = 3600000;
    nmea::TimeLine t;
    // 23:59:59 sets the start, so 1000 next is read as two seconds later across midnight and gets
    // 24 h added.
    QCOMPARE(t.unwrap(23 * h + 59 * 60000 + 59000), 23 * h + 59 * 60000 + 59000);  // the first fix starts the line
    QCOMPARE(t.unwrap(1000), 24 * h + 1000);  // midnight: 2 s later
    QCOMPARE(t.unwrap(2000), 24 * h + 2000);  // and on after it
    QCOMPARE(t.unwrap(2000), 24 * h + 2000);  // the same second again
    QCOMPARE(t.unwrap(2000 + 600000), 24 * h + 602000);  // ten minutes exactly
    QCOMPARE(t.unwrap(602000 + 600001), -1);  // one millisecond more is refused
    // The refused fix did not move the reference, so this step is 1 s after 602000.
    QCOMPARE(t.unwrap(602000 + 1000), 24 * h + 603000);  // measured against the last accepted fix
    QCOMPARE(t.unwrap(602000), -1);  // backwards counts as almost a day forward
    QCOMPARE(t.unwrap(-5), -1);
    QCOMPARE(t.unwrap(nmea::dayMs), -1);

    // A second midnight passes as well.
    nmea::TimeLine u;
    // Steps one minute at a time for 2880 minutes from 23:00, crossing midnight twice, and each
    // result must be exactly 60000 ms past the last.
    int last = u.unwrap(23 * h);
    for (int i = 1; i <= 2 * 24 * 60; ++i) {  // every minute for two days
        const int next = u.unwrap((23 * h + i * 60000) % nmea::dayMs);
        QCOMPARE(next, last + 60000);
        last = next;
    }
}

void TestLogParsing::nmeaPublishedPair()
{
    QByteArray text = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
                      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    // The buffer reads text in place, so text must outlive both the buffer and the loader built on
    // it.
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    NmeaInfoSourceLoader source(&buffer);
    QVERIFY(source.hasMoreData());

    NmeaFix gga;
    QVERIFY(source.readNextFix(gga));
    QCOMPARE(gga.satellites, 8);
    // "123519" is 12:35:19, held as milliseconds of the day.
    QCOMPARE(gga.time, (12 * 3600 + 35 * 60 + 19) * 1000);
    // "4807.038" is degrees then minutes, so 48 + 7.038 / 60 degrees; the longitude is read the
    // same way.
    QVERIFY(qAbs(gga.info.coordinate().latitude() - (48 + 7.038 / 60)) < 1e-9);
    QVERIFY(qAbs(gga.info.coordinate().longitude() - (11 + 31.0 / 60)) < 1e-9);
    QCOMPARE(gga.info.coordinate().altitude(), 545.4);

    NmeaFix rmc;
    QVERIFY(source.readNextFix(rmc));
    QCOMPARE(rmc.satellites, -1);
    QCOMPARE(rmc.time, gga.time);
    QCOMPARE(rmc.info.timestamp().date(), QDate(2094, 3, 23));  // the parser puts two-digit years after 2000
    QVERIFY(qAbs(rmc.info.attribute(QGeoPositionInfo::Direction) - 84.4) < 1e-9);
    // Both lines are used up, so no data remains and another read fails.
    QVERIFY(!source.hasMoreData());
    NmeaFix none;
    QVERIFY(!source.readNextFix(none));

    // A line that is not NMEA gives an empty fix.
    NmeaFix junk;
    // parseLine is called directly, outside reading; a non-NMEA text leaves time at -1 and the
    // coordinate invalid.
    source.parseLine("hello, world", junk);
    QCOMPARE(junk.time, -1);
    QVERIFY(!junk.info.coordinate().isValid());
}

void TestLogParsing::flightLogLayout()
{
    // The head holds ';'-separated fields: mark, device name, altitude label, decimals and id;
    // start time and altitude stay 0.
    const QByteArray bytes = flightLog("#!A;Telvo;Altitude;1;12345:00042", 1, {100, 105, 103},
                                       1200, 523, 0, 0, 456, 789, 7);
    FlightLogLayout l;
    QVERIFY(parseFlightLogLayout(bytes, l));
    QCOMPARE(l.deviceName(), QStringLiteral("Telvo"));
    QCOMPARE(l.altitudeLabel(), QStringLiteral("Altitude"));
    QCOMPARE(l.decimals(), 1);
    QCOMPARE(l.deviceIdText(), QStringLiteral("12345:00042"));
    QCOMPARE(l.deviceId, 12345u * 65536u + 42u);
    QCOMPARE(int(l.motorOffTime), 1200);
    QCOMPARE(int(l.motorOffAltitude), 523);
    QCOMPARE(int(l.maxAltitudeTime), 456);
    QCOMPARE(int(l.maxAltitude), 789);
    QCOMPARE(l.logNumber, 7);
    QCOMPARE(l.altitudes, (QVector<qint16>{100, 105, 103}));

    // Exactly the header: accepted, no samples. A head filling all 40 bytes.
    QVERIFY(parseFlightLogLayout(flightLog("#!A;N;L;0;1", 1, {}), l));
    QVERIFY(l.altitudes.isEmpty());
    // head is expected to hold five fields even with the text filling the whole 40-byte area.
    QVERIFY(parseFlightLogLayout(flightLog("#!A;Name-of-forty-characters-long;L;0;123", 1, {-5}), l));
    QCOMPARE(l.head.size(), 5);
    QCOMPARE(l.altitudes, QVector<qint16>{-5});
}

void TestLogParsing::flightLogRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = flightLog("#!A;N;L;0;1", 1, {1, 2});
    // 69 bytes is one short of the header alone.
    QTest::newRow("short") << good.left(69);
    QTest::newRow("format byte") << flightLog("#!A;N;L;0;1", 2, {1, 2});
    QTest::newRow("four fields") << flightLog("#!A;N;L;0", 1, {1, 2});
    // Dropping a byte leaves 3 bytes behind a declared 4; adding one gives 5. Either mismatch is
    // refused.
    QTest::newRow("length too long") << good.left(good.size() - 1);
    QTest::newRow("length too short") << good + QByteArray(1, '\0');
}

void TestLogParsing::flightLogRefused()
{
    QFETCH(QByteArray, bytes);
    FlightLogLayout l;
    QVERIFY(!parseFlightLogLayout(bytes, l));
}

void TestLogParsing::jmlDocument()
{
    // Two storages: the first has two variables and two rows, one nested in a group; the second
    // has no name.
    const QByteArray doc = R"(<?xml version="1.0"?>
<jml><log>
  <dataStorage dataStorageID="4199400003" name="Motor">
    <attrDescription attrID="1" name="Teplota" units="°C"/>
    <attrDescription attrID="2" name="Otáčky" units="rpm"/>
    <entity plainData="1500;1;1;1;123"/>
    <group><entity plainData="1600;2;1;0;7"/></group>
  </dataStorage>
  <dataStorage dataStorageID="42">
    <entity plainData="5;1"/>
  </dataStorage>
</log></jml>)";
    QVector<JmlStorage> s;
    QVERIFY(parseJmlDocument(doc, s));
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0].deviceId, 3u * 65536u + 41994u);
    QCOMPARE(s[0].idText, QStringLiteral("4199400003"));
    QCOMPARE(s[0].name, QStringLiteral("Motor"));
    QCOMPARE(s[0].variables.size(), 2);
    QCOMPARE(s[0].variables[1].param, 2);
    QCOMPARE(s[0].variables[1].label, QStringLiteral("Otáčky"));
    QCOMPARE(s[0].variables[0].unit, QStringLiteral("°C"));
    // Rows are gathered in document order, the one inside group included, as the plainData text
    // unchanged.
    QCOMPARE(s[0].rows, (QVector<QString>{QStringLiteral("1500;1;1;1;123"), QStringLiteral("1600;2;1;0;7")}));
    QCOMPARE(s[1].deviceId, 42u);
    // A storage without a name attribute gets "-".
    QCOMPARE(s[1].name, QStringLiteral("-"));

    // The root element itself is not searched.
    QVERIFY(parseJmlDocument(R"(<dataStorage dataStorageID="1" name="x"/>)", s));
    QVERIFY(s.isEmpty());

    QString error;
    // Unbalanced XML fails and fills the optional error text; an empty input fails too.
    QVERIFY(!parseJmlDocument("<jml><dataStorage></jml>", s, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!parseJmlDocument("", s));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestLogParsing)
#include "tst_logparsing.moc"
