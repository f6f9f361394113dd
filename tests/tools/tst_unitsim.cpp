// The simulated units checked against hand-written frames, so the link
// tests can trust what the simulator says it received and answered.
#include "Eventually.h"
#include "SimTestFrames.h"
#include "UnitSimulator.h"

#include <QSerialPort>
#include <QtTest>

using namespace unitsim;

namespace {

const quint32 kHub = 0x1001A401;
const quint32 kChild = 0x1002A402;

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

QByteArray withCrc(QByteArray f)
{
    appendCrc(f);
    return f;
}

// Discovery pair as a master sends it, with counter c.
QByteArray discovery(quint8 c)
{
    QByteArray second = hex("3D0108");
    second.append(char(c));
    second.append(hex("4000"));
    return withCrc(hex("3E030C003104E02EE02E")) + withCrc(second);
}

// A channel frame carrying a ping to serial, port byte.
QByteArray ping(quint8 c, quint32 serial, quint8 port)
{
    QByteArray f = hex("3E01");
    f.append(char(6 + 4 + 7 + 2));
    f.append(char(c));
    f.append(hex("3104E02EE02E"));
    f.append('P');
    f.append(char(5));
    putLe32(f, serial);
    f.append(char(port));
    return withCrc(f);
}

class Master {
public:
    explicit Master(const QString& name)
    {
        port.setPortName(name);
        QVERIFY(port.open(QIODevice::ReadWrite));
    }
    // Writes and collects what comes back until the line has been quiet for
    // `ms` after it, waiting up to `firstMs` for the first byte.
    QByteArray exchange(const QByteArray& out, int ms = 150, int firstMs = 1000)
    {
        port.write(out);
        port.flush();
        return simtest::readAnswer(port, ms, firstMs);
    }
    QSerialPort port;
};

} // namespace

class TestUnitSim : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        sim.reset(new UnitSimulator);
        QVERIFY(sim->start());
        UnitConfig hub;
        hub.serial = kHub;
        hub.hardwareId = 0xEA89;
        hub.name = "Kor6";
        hub.versionMinor = 4;
        hub.versionMajor = 1;
        hub.features = 0x14;
        hub.extensionPorts = 2;
        QVERIFY(sim->addUnit(hub));
        UnitConfig child;
        child.serial = kChild;
        child.hardwareId = 0xEA8F;
        child.name = "Brenavo";
        QVERIFY(sim->addUnit(child, kHub, 1));
    }
    void cleanup() { sim.reset(); }

    void crcCheckValue()
    {
        QCOMPARE(kermit(QByteArray("123456789")), quint16(0x2189));
        // The plain channel frame a master sends between requests.
        QCOMPARE(withCrc(hex("3E010C003104E02EE02E")), hex("3E010C003104E02EE02E27E1"));
    }

    void discoveryIsAnsweredByTheUnitOnTheBus()
    {
        Master m(sim->portName());
        const QByteArray answer = m.exchange(discovery(5));
        QByteArray expected = hex("3B011F"
                                  "05" "40" "17"
                                  "01A40110" "89EA" "01" "02"
                                  "4B6F72360000000000000000"
                                  "04" "01" "14");
        expected = withCrc(expected);
        QCOMPARE(answer.toHex(' '), expected.toHex(' '));
        const QVector<SimFrame> got = sim->frames();
        QCOMPARE(got.size(), 2);
        QVERIFY(got[0].frame.crcOk && got[1].frame.crcOk);
        QCOMPARE(got[0].frame.channels, (QVector<quint16>{12000, 12000}));
        QCOMPARE(got[1].frame.packet, hex("054000"));
        QVERIFY(sim->requests(kChild).isEmpty()); // only units on the bus answer
    }

    void pingsReachTheUnitBehindAPort()
    {
        Master m(sim->portName());
        const QByteArray viaPort = m.exchange(ping(7, kHub, 1));
        QVERIFY(viaPort.startsWith(hex("3B011F0740")));
        QCOMPARE(le32(viaPort, 6), kChild);
        QCOMPARE(m.exchange(ping(8, kHub, 2)), QByteArray()); // nothing plugged in
        QCOMPARE(sim->requests(kHub).size(), 2);
        QCOMPARE(sim->requests(kChild).size(), 1);
        QCOMPARE(sim->requests(kChild).first().serial(), kHub);
        QCOMPARE(m.exchange(ping(9, 0x7777A477, 0)), QByteArray());
        QCOMPARE(sim->unroutedRequests().size(), 1);
    }

    void telemetryTakesTurns()
    {
        Master m(sim->portName());
        QVector<quint32> from;
        for (int c = 1; c <= 4; ++c) {
            QByteArray f = hex("3D0108");
            f.append(char(c));
            f.append(hex("3A00"));
            const QByteArray a = m.exchange(withCrc(hex("3E030C003104E02EE02E")) + withCrc(f), 80);
            QVERIFY(a.size() > 14);
            QCOMPARE(uchar(a[4]), uchar(':'));
            QCOMPARE(kermit(a), quint16(0)); // CRC low byte first checks to 0
            from.append(le32(a, 8));         // serial inside the EX packet
        }
        QCOMPARE(from, (QVector<quint32>{kHub, kChild, kHub, kChild}));
    }

    void failureModesShapeAnswers_data()
    {
        QTest::addColumn<int>("modeValue");
        for (FailureMode m : failureModes())
            QTest::newRow(failureModeName(m)) << int(m);
    }
    void failureModesShapeAnswers()
    {
        QFETCH(int, modeValue);
        const auto mode = FailureMode(modeValue);
        Master m(sim->portName());
        sim->setFailure(mode, kHub);
        QByteArray all;
        for (int c = 1; c <= 4; ++c)
            all += m.exchange(ping(quint8(c), kHub, 0), 60, 60); // what comes within its window
        const int onTime = all.size();
        // Stragglers: late answers, or on-time ones delayed by a busy machine.
        all += m.exchange(QByteArray(), mode == FailureMode::LateAnswers ? 400 : 150);
        int good = 0, bad = 0;
        QVector<quint32> serials;
        for (int at = 0; at + 3 <= all.size();) {
            const int len = uchar(all[at + 2]);
            const QByteArray frame = all.mid(at, len);
            (kermit(frame) == 0 ? good : bad)++;
            serials.append(le32(frame, 6));
            at += len;
        }
        switch (mode) {
        case FailureMode::None: break;
        case FailureMode::DropAnswers: QCOMPARE(good, 2); QCOMPARE(bad, 0); break;
        case FailureMode::BadCrc: QCOMPARE(good, 0); QCOMPARE(bad, 4); break;
        case FailureMode::WrongSerial:
            QCOMPARE(good, 4);
            QCOMPARE(serials.first(), kHub ^ 1u);
            break;
        case FailureMode::Silence: QCOMPARE(all, QByteArray()); break;
        case FailureMode::Unplug:
            QCOMPARE(all, QByteArray());
            QVERIFY(!sim->plugged());
            break;
        case FailureMode::EchoWrong: // only register and file answers are touched
        case FailureMode::Refuse:
        case FailureMode::WrongBlock:
        case FailureMode::NoEcho: // bootloader only
        case FailureMode::EndEarly: // file downloads only
        case FailureMode::Stall:
            QCOMPARE(good, 4);
            QCOMPARE(serials.first(), kHub);
            break;
        case FailureMode::LateAnswers:
            QCOMPARE(good, 4);
            QVERIFY(onTime < all.size()); // the last ones came after their window
            break;
        }
        // Back to normal: the same path answers again.
        m.port.close();
        sim->setFailure(FailureMode::None);
        QVERIFY(sim->plugged());
        Master again(sim->portName());
        QVERIFY(again.exchange(ping(20, kHub, 0)).startsWith(hex("3B011F1440")));
    }

    void recordsTheLineSpeed()
    {
        Master m(sim->portName());
        QVERIFY(m.port.setBaudRate(125000));
        m.exchange(ping(1, kHub, 0), 40);
        QTRY_COMPARE_WITH_TIMEOUT(sim->frames().size(), 1, kEventuallyMs); // read at the old speed
        QVERIFY(m.port.setBaudRate(1000000));
        m.exchange(ping(2, kHub, 0), 40);
        QTRY_COMPARE_WITH_TIMEOUT(sim->frames().size(), 2, kEventuallyMs);
        const QVector<SimFrame> got = sim->frames();
        QCOMPARE(got[0].lineSpeed, 125000u);
        QCOMPARE(got[1].lineSpeed, 1000000u);
        QCOMPARE(sim->lineSpeed(), 1000000u);
    }

    // At 9600 baud a ping (19 bytes) and its answer (31 bytes) take 52 ms
    // of line time; the pty alone would hand the answer over at once.
    void pacingHoldsAnswersForTheLineTime()
    {
        Master m(sim->portName());
        QVERIFY(m.port.setBaudRate(9600));
        auto answerAfter = [&](quint8 c) {
            QElapsedTimer t;
            t.start();
            m.port.write(ping(c, kHub, 0));
            m.port.flush();
            QByteArray in;
            while (in.size() < 31 && t.elapsed() < 1000) {
                m.port.waitForReadyRead(1);
                in += m.port.readAll();
            }
            return in.size() >= 31 ? t.elapsed() : qint64(-1);
        };
        // The quickest of a few tries: a loaded machine can only make an
        // answer later, never sooner than the line time.
        auto quickest = [&](quint8 first) {
            qint64 best = -1;
            for (quint8 c = first; c < first + 5; ++c) {
                const qint64 t = answerAfter(c);
                QTest::qWait(20); // nothing left over for the next try
                if (t >= 0 && (best < 0 || t < best))
                    best = t;
            }
            return best;
        };
        const qint64 unpaced = quickest(1);
        sim->setLinePacing(true);
        const qint64 paced = quickest(10);
        QVERIFY2(unpaced >= 0 && unpaced < 40, qPrintable(QString::number(unpaced)));
        QVERIFY2(paced >= 50 && paced < 300, qPrintable(QString::number(paced)));
    }

    void speedRequestIsConfirmed()
    {
        Master m(sim->portName());
        QByteArray f = hex("3E01");
        f.append(char(6 + 4 + 10 + 2));
        f.append(char(3));
        f.append(hex("3104E02EE02E"));
        f.append('Y');
        f.append(char(8));
        putLe32(f, kHub);
        putLe32(f, 1000000);
        const QByteArray a = m.exchange(withCrc(f));
        QCOMPARE(a.mid(3, 11).toHex(), hex("0359080" "1A40110" "40420F00").toHex());
    }

private:
    std::unique_ptr<UnitSimulator> sim;
};

QTEST_GUILESS_MAIN(TestUnitSim)
#include "tst_unitsim.moc"
