// The simulated bootloader checked against hand-written bytes, so the
// updater tests can trust what it says it received and answered.
#include "UnitSimulator.h"

#include <QSerialPort>
#include <QtTest>

using namespace unitsim;

namespace {

const quint32 kUnit = 0x1234A401;

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

BootloaderConfig bootConfig()
{
    BootloaderConfig c;
    c.deviceId = kUnit;
    c.hardwareId = 0xEA02;
    c.bootloaderVersion = 0x0103;
    c.firmwareVersion = 0x0105;
    c.stallAfter = 1;
    c.lateMs = 120;
    return c;
}

// Answer to 7F 80 00 00 for bootConfig(): 16 payload bytes.
const char* kInfoAnswer = "55AA1000" "0000" "0301" "02EA" "3412" "01A4" "0501" "00000000";

class Master {
public:
    explicit Master(const QString& name)
    {
        port.setPortName(name);
        QVERIFY(port.open(QIODevice::ReadWrite));
    }
    // Writes and reads until `expect` bytes came (at most 2 s), then until
    // the line stays quiet for 40 ms.
    QByteArray exchange(const QByteArray& out, int expect = 0)
    {
        port.write(out);
        port.flush();
        QByteArray in;
        QElapsedTimer total, quiet;
        total.start();
        quiet.start();
        while (total.elapsed() < 2000 && (in.size() < expect || quiet.elapsed() < 40)) {
            if (port.waitForReadyRead(5) || port.bytesAvailable() > 0) {
                in += port.readAll();
                quiet.restart();
            }
        }
        return in + port.readAll();
    }
    QSerialPort port;
};

} // namespace

class TestUnitSimBoot : public QObject {
    Q_OBJECT
    std::unique_ptr<UnitSimulator> sim;

private slots:
    void init()
    {
        sim.reset(new UnitSimulator);
        QVERIFY(sim->start());
        sim->enterBootloader(bootConfig());
    }
    void cleanup() { sim.reset(); }

    void echoesThenAnswersTheInformationRequest()
    {
        Master m(sim->portName());
        QCOMPARE(m.exchange(hex("7F800000"), 24), hex("7F800000") + hex(kInfoAnswer));
        QCOMPARE(sim->bootPackets().size(), 1);
        QCOMPARE(sim->bootImage(), QByteArray());
    }

    void takesImagePacketsAndRecordsThem()
    {
        Master m(sim->portName());
        const QByteArray p1 = hex("10EF0300010203");
        const QByteArray p2 = hex("11EE0000");
        QCOMPARE(m.exchange(p1, 11), p1 + hex("55AA0000"));
        QCOMPARE(m.exchange(p2, 8), p2 + hex("55AA0000"));
        QCOMPARE(sim->bootImage(), p1 + p2);
        QCOMPARE(sim->bootPackets().size(), 2);
        QCOMPARE(sim->bootPackets().at(1).packet, p2);
    }

    void strayBytesAreEchoedAndSkipped()
    {
        Master m(sim->portName());
        QCOMPARE(m.exchange(hex("AB7F800000"), 25), hex("AB7F800000") + hex(kInfoAnswer));
    }

    void leavingTheBootloaderGivesTheLineBack()
    {
        sim->leaveBootloader();
        QVERIFY(!sim->inBootloader());
        Master m(sim->portName());
        QCOMPARE(m.exchange(hex("7F800000")), QByteArray());
        QCOMPARE(sim->bootPackets().size(), 0);
    }

    // Each failure mode as the bootloader shows it: an information request
    // and two image packets.
    void misbehaviours_data()
    {
        QTest::addColumn<int>("modeValue");
        for (FailureMode m : failureModes())
            QTest::newRow(failureModeName(m)) << int(m);
    }
    void misbehaviours()
    {
        QFETCH(int, modeValue);
        const auto mode = FailureMode(modeValue);
        Master m(sim->portName());
        sim->setFailure(mode, kUnit);
        const QByteArray info = hex("7F800000");
        const QByteArray p1 = hex("10EF0300010203");
        const QByteArray p2 = hex("11EE0000");
        const QByteArray ok = hex("55AA0000");
        const QByteArray info0 = hex(kInfoAnswer);
        QByteArray want1 = info + info0, want2 = p1 + ok, want3 = p2 + ok;
        switch (mode) {
        case FailureMode::None:
        case FailureMode::WrongBlock: // no blocks here
        case FailureMode::EndEarly:
            break;
        case FailureMode::DropAnswers: // echoes stay, every second answer goes
            want2 = p1;
            break;
        case FailureMode::BadCrc: // no CRC: the complement byte is broken
            want1 = info + hex("55F01000" "0000" "0301" "02EA" "3412" "01A4" "0501" "00000000");
            want2 = p1 + hex("55F00000");
            want3 = p2 + hex("55F00000");
            break;
        case FailureMode::WrongSerial:
            want1 = info + hex("55AA1000" "0000" "0301" "02EA" "3412" "00A4" "0501" "00000000");
            break;
        case FailureMode::Silence:
        case FailureMode::Unplug:
            want1 = want2 = want3 = QByteArray();
            break;
        case FailureMode::EchoWrong:
            want1 = hex("7F8000" "5A") + info0;
            want2 = hex("10EF030001" "02" "59") + ok;
            want3 = hex("11EE00" "5A") + ok;
            break;
        case FailureMode::Refuse:
            want2 = p1 + hex("66990000");
            want3 = p2 + hex("66990000");
            break;
        case FailureMode::LateAnswers: // each answer lateMs (150 ms) after its echo
            // Only the lower bound is timed: a loaded machine may read the
            // echo and the answer in one go, but never the answer early.
            for (const QByteArray& out : {info, p1, p2}) {
                QElapsedTimer t;
                t.start();
                const QByteArray answer = out == info ? info0 : ok;
                QCOMPARE(m.exchange(out, out.size() + answer.size()), out + answer);
                QVERIFY(t.elapsed() >= 100);
            }
            want1 = want2 = want3 = QByteArray();
            break;
        case FailureMode::NoEcho:
            want1 = info0;
            want2 = want3 = ok;
            break;
        case FailureMode::Stall: // one image packet, then nothing at all
            want3 = QByteArray();
            break;
        }
        if (mode != FailureMode::LateAnswers) {
            QCOMPARE(m.exchange(info, want1.size()), want1);
            QCOMPARE(m.exchange(p1, want2.size()), want2);
            QCOMPARE(m.exchange(p2, want3.size()), want3);
        }
        if (mode == FailureMode::Stall)
            QCOMPARE(m.exchange(info), QByteArray());
        if (mode == FailureMode::Unplug)
            QVERIFY(!sim->plugged());
        // Back to normal: the same path answers again.
        m.port.close();
        sim->setFailure(FailureMode::None);
        QVERIFY(sim->plugged());
        Master again(sim->portName());
        sim->clearRecord();
        QCOMPARE(again.exchange(p2, 8), p2 + ok);
        QCOMPARE(sim->bootImage(), p2);
    }
};

QTEST_GUILESS_MAIN(TestUnitSimBoot)
#include "tst_unitsimboot.moc"
