// The simulated unit's registers checked against hand-written requests, so
// the parameter exchange tests can trust what the simulator says it holds.
#include "SimTestFrames.h"
#include "UnitSimulator.h"

#include <QSerialPort>
#include <QtTest>

using namespace unitsim;
using simtest::carry;
using simtest::packets;

namespace {

// Every pty request is addressed to this serial through request().
const quint32 kUnit = 0x2001A401;

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Puts the serial in front of the data inside a bus packet. Expected answers are built the same
// way, so whole packets are compared.
QByteArray request(quint8 counter, char id, const QByteArray& data)
{
    QByteArray d;
    putLe32(d, kUnit);
    return busPacket(counter, id, d + data);
}

class Master {
public:
    explicit Master(const QString& name)
    {
        port.setPortName(name);
        QVERIFY(port.open(QIODevice::ReadWrite));
    }
    // Both timings are passed on to readAnswer; the late-answer step shortens them to show that
    // nothing comes in time.
    QVector<QByteArray> exchange(const QByteArray& packet, int ms = 120, int firstMs = 1000)
    {
        port.write(carry(packet));
        port.flush();
        return packets(simtest::readAnswer(port, ms, firstMs));
    }
    QSerialPort port;
};

} // namespace

class TestUnitSimRegisters : public QObject {
    Q_OBJECT

private slots:
    // define refuses a range that overlaps an existing register at either end, one that runs past
    // address 0xFFFF, and a size of 0. count() counts only the four accepted definitions; a
    // 32-byte register is accepted like any other.
    void definitionsDoNotOverlap()
    {
        SimRegisterFile f;
        QVERIFY(f.define(100, 4));
        QVERIFY(f.define(104, 4, Float));
        QVERIFY(f.define(108, 2, ReadOnly));
        QVERIFY(!f.define(102, 1));      // inside 100
        QVERIFY(!f.define(98, 4));       // reaches into 100
        QVERIFY(!f.define(109, 1));      // inside 108
        QVERIFY(!f.define(0xFFFF, 2));   // past the end
        QVERIFY(!f.define(200, 0));
        QVERIFY(f.define(110, 32));      // an array register
        QCOMPARE(f.count(), 4);
    }

    // setInt stores the value in the register's size: -3 in one byte is raw 0xFD, and intValue
    // sign-extends it back to -3. Writing at address 2, inside the register at 1, is refused.
    void valuesBySize()
    {
        SimRegisterFile f;
        f.define(0, 1);
        f.define(1, 2);
        f.define(3, 4);
        f.define(7, 4, Float);
        QVERIFY(f.setInt(0, -3));
        QVERIFY(f.setInt(1, -300));
        QVERIFY(f.setInt(3, 123456789));
        QVERIFY(f.setFloat(7, 12.5f));
        QVERIFY(!f.setInt(2, 1)); // not the start of a register
        QCOMPARE(f.intValue(0), -3);
        QCOMPARE(f.raw(0), 0xFDu);
        QCOMPARE(f.intValue(1), -300);
        QCOMPARE(f.intValue(3), 123456789);
        QCOMPARE(f.floatValue(7), 12.5f);
        QCOMPARE(f.bytes(7, 4), hex("00004841")); // IEEE 754 single, little-endian
    }

    // Answer data is the status byte and the runs (table of requests).
    void readAnswers_data()
    {
        // A successful answer is the status byte, then each run echoed and followed by its bytes.
        // Any run touching a byte no register has, a count of 0, a truncated run or no runs at all
        // gives the single byte 01. A ReadOnly register's bytes still appear in read answers.
        QTest::addColumn<QByteArray>("runs");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("one run across three registers")
            << hex("64000A") << hex("00" "64000A" "0A000000" "0000C03F" "FEFF");
        QTest::newRow("two runs") << hex("640004" "6C0002") << hex("00" "640004" "0A000000" "6C0002" "FEFF");
        QTest::newRow("part of a register is still its bytes") << hex("650001") << hex("00" "650001" "00");
        QTest::newRow("a byte no register has") << hex("64000B") << hex("01");
        QTest::newRow("unknown address") << hex("000001") << hex("01");
        QTest::newRow("count 0 reaches no register") << hex("640000") << hex("01");
        QTest::newRow("a run cut short") << hex("6400") << hex("01");
        QTest::newRow("no runs") << QByteArray() << hex("01");
    }
    void readAnswers()
    {
        QFETCH(QByteArray, runs);
        QFETCH(QByteArray, answer);
        SimRegisterFile f;
        f.define(100, 4);
        f.define(104, 4, Float);
        f.define(108, 2, ReadOnly);
        f.setInt(100, 10);
        f.setFloat(104, 1.5f);
        f.setInt(108, -2);
        QCOMPARE(f.answerRead(runs).toHex(' '), answer.toHex(' '));
    }

    // A failing run rejects the whole request: nothing is stored and nothing is recorded in
    // writes. A run claiming more bytes than the request holds fails the same way. When all runs
    // pass, each one is stored and recorded in order.
    void writesAreAllOrNothing()
    {
        SimRegisterFile f;
        f.define(10, 2);
        f.define(12, 1, ReadOnly);
        f.define(13, 4);
        // Two runs, the second one into a read-only register: nothing is stored.
        QCOMPARE(f.answerWrite(hex("02" "0A00020500" "0C000101"), 1, 0, false), hex("01"));
        QCOMPARE(f.intValue(10), 0);
        QVERIFY(f.writes.isEmpty());
        // A run claiming more bytes than the request has.
        QCOMPARE(f.answerWrite(hex("02" "0D000401"), 2, 0, false), hex("01"));
        QCOMPARE(f.answerWrite(hex("02" "0A0002E803" "0D0004FFFFFFFF"), 3, 0, false),
                 hex("00" "0A0002E803" "0D0004FFFFFFFF"));
        QCOMPARE(f.intValue(10), 1000);
        QCOMPARE(f.intValue(13), -1);
        QCOMPARE(f.writes.size(), 2);
        QCOMPARE(f.writes[0].address, quint16(10));
        // A wrong echo still stores what was sent.
        QCOMPARE(f.answerWrite(hex("02" "0A00020700"), 4, 0, true), hex("00" "0A00020600"));
        QCOMPARE(f.intValue(10), 7);
    }

    // Writes inside the command area become commands, not register values or writes. The second
    // request repeats the first request's second argument, 9, and is not recorded again, so three
    // requests give two commands. The one-byte FF reads as -1, sign-extended by its run length.
    void commandsAreRecordedOncePerRequest()
    {
        SimRegisterFile f;
        f.setCommandArea(8200, 50);
        QCOMPARE(f.answerWrite(hex("02" "0920" "02" "2C01"), 9, 1, false), hex("00" "0920" "02" "2C01"));
        QCOMPARE(f.answerWrite(hex("02" "0920" "02" "2C01"), 9, 2, false), hex("00" "0920" "02" "2C01"));
        QCOMPARE(f.answerWrite(hex("02" "0A20" "01" "FF"), 10, 3, false), hex("00" "0A20" "01" "FF"));
        QCOMPARE(f.commands.size(), 2);
        QCOMPARE(f.commands[0].address, quint16(8201));
        QCOMPARE(f.commands[0].value, 300);
        QCOMPARE(f.commands[1].value, -1);
        QVERIFY(f.writes.isEmpty());
        // Outside the area and the registers: refused.
        QCOMPARE(f.answerWrite(hex("02" "9808" "01" "01"), 11, 4, false), hex("01"));
    }

    // With open memory any address can be written without a definition; bytes never written read
    // as 0 around the stored ones.
    void openMemoryTakesAnyAddress()
    {
        SimRegisterFile f;
        f.setOpenMemory(true);
        QCOMPARE(f.answerWrite(hex("02" "0500" "02" "3412"), 1, 0, false).at(0), char(StatusOk));
        QCOMPARE(f.answerRead(hex("040004")), hex("00" "040004" "00341200"));
    }

    // The handlers on the wire, with the failure modes that shape them.
    void requestsOverThePty()
    {
        // 'W' reads runs and answers them with their bytes; the Live Float register reads as -0.5.
        // 'T' writes runs. Refuse answers both with 01, and EchoWrong changes the echoed value.
        UnitSimulator sim;
        QVERIFY(sim.start());
        UnitConfig c;
        c.serial = kUnit;
        c.hardwareId = 0xEA89;
        c.telemetry = false;
        QVERIFY(sim.addUnit(c));
        sim.withUnit(kUnit, [](SimUnit& u) {
            u.registers.define(9, 1);
            u.registers.define(2048, 4, Live | Float);
            u.registers.setFloat(2048, -0.5f);
            u.lateMs = 200;
        });
        Master m(sim.portName());
        QVector<QByteArray> got = m.exchange(request(5, 'W', hex("090001" "000804")));
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].toHex(' '), request(5, 'W', hex("00" "090001" "00" "000804" "000000BF")).toHex(' '));

        got = m.exchange(request(6, 'T', hex("02" "09000103")));
        QCOMPARE(got.value(0), request(6, 'T', hex("00" "09000103")));
        sim.withUnit(kUnit, [](SimUnit& u) { QCOMPARE(u.registers.intValue(9), 3); });

        sim.setFailure(FailureMode::Refuse, kUnit);
        QCOMPARE(m.exchange(request(7, 'W', hex("090001"))).value(0), request(7, 'W', hex("01")));
        QCOMPARE(m.exchange(request(8, 'T', hex("02" "09000104"))).value(0), request(8, 'T', hex("01")));

        sim.setFailure(FailureMode::EchoWrong, kUnit);
        QCOMPARE(m.exchange(request(9, 'T', hex("02" "09000104"))).value(0), request(9, 'T', hex("00" "09000105")));

        // With lateMs at 200 the answer misses a 100 ms wait. The next 250 ms wait collects two
        // packets: the late answer and the answer to 'P'.
        sim.setFailure(FailureMode::LateAnswers, kUnit);
        QVERIFY(m.exchange(request(10, 'W', hex("090001")), 100, 100).isEmpty()); // not within 100 ms
        QCOMPARE(m.exchange(request(0, 'P', hex("00")), 250).size(), 2);

        // 'X' answers with no data and records one reboot whose level is the data byte. A repeat
        // with the same counter adds no second reboot.
        sim.setFailure(FailureMode::None);
        got = m.exchange(request(11, 'X', hex("AA")));
        QCOMPARE(got.value(0), request(11, 'X', QByteArray()));
        m.exchange(request(11, 'X', hex("AA"))); // a repeat of the same request
        sim.withUnit(kUnit, [](SimUnit& u) {
            QCOMPARE(u.registers.reboots.size(), 1);
            QCOMPARE(u.registers.reboots[0].level, quint8(0xAA));
        });
    }
};

QTEST_GUILESS_MAIN(TestUnitSimRegisters)
#include "tst_unitsimregisters.moc"
