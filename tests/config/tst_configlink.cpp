// Config owns the serial worker: the worker runs in Config's serial thread,
// the "Port" setting reaches it, and destroying Config stops the thread.
#include "Config.h"
#include "Eventually.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "UnitSimulator.h"
#include "platform/SerialPortInfoSource.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

class TestConfigLink : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        home.reset(new QTemporaryDir);
        QVERIFY(home->isValid());
        qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
        QVERIFY(QDir().mkpath(appDataLocation()));
        setSerialPortInfoSource(&ports);
    }
    void cleanup() { setSerialPortInfoSource(nullptr); }

    void workerRunsInTheSerialThread()
    {
        QElapsedTimer t;
        auto* config = new Config;
        QPointer<SerialPortWrapper> worker = config->serialLink;
        QVERIFY(worker);
        QCOMPARE(worker->thread(), config->serialThread);
        QVERIFY(config->serialThread->isRunning());
        // Record vectors can cross the thread boundary in queued calls.
        QVERIFY(QMetaType::type("QVector<TelemetryDataPackage>") != QMetaType::UnknownType);
        QThread *ranIn = nullptr;
        QVERIFY(QMetaObject::invokeMethod(worker, [&] { ranIn = QThread::currentThread(); },
                                          Qt::BlockingQueuedConnection));
        QCOMPARE(ranIn, config->serialThread);
        // No port yet: nothing was tried, so nothing failed.
        QTest::qWait(100);
        QVERIFY(worker->parameters()->errorString().isEmpty());
        t.start();
        delete config;
        QVERIFY(t.elapsed() < 1000);
        QVERIFY(worker.isNull());
    }

    void portSettingOpensTheListedPort()
    {
        unitsim::UnitSimulator sim;
        QVERIFY(sim.start());
        unitsim::UnitConfig u;
        u.serial = 0x1001A401;
        u.hardwareId = 0xEA89;
        u.name = "Kor6";
        QVERIFY(sim.addUnit(u));
        SerialPortDescription d;
        d.portName = sim.portName();
        ports.setPorts({d});

        writeConfig(sim.portName());
        Config config;
        QCOMPARE(config.load(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(config.serialLink->parameters()->portName(), sim.portName(), kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(config.serialLink->parameters()->isOpen(), kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.requests(u.serial).isEmpty(), kEventuallyMs); // the unit was reached
        // Saved back from what the worker uses.
        QCOMPARE(config.save(), 0);
        QVERIFY(readConfig().contains("\"Port\":\"" + sim.portName().toUtf8() + "\""));

        // Fixed to this port: the same name still goes through, another not.
        config.portFixed = true;
        QCOMPARE(config.setSerialPort(sim.portName()), 0);
        QCOMPARE(config.setSerialPort(QString()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!config.serialLink->parameters()->isOpen(), kEventuallyMs);
        QCOMPARE(config.setSerialPort("ttyUSB7"), int(ErrNotAvailable));
    }

    void unlistedPortIsIgnored()
    {
        ports.setPorts({});
        writeConfig("/dev/ttyNOSUCH0");
        Config config;
        QCOMPARE(config.load(), 0);
        QTest::qWait(100);
        QCOMPARE(config.serialLink->parameters()->portName(), QString());
    }

private:
    void writeConfig(const QString& port)
    {
        QFile f(appDataLocation() + "/Config");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"Version\":\"1.14.0\",\"Port\":\"" + port.toUtf8() + "\"}");
    }
    QByteArray readConfig()
    {
        QFile f(appDataLocation() + "/Config");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> home;
    FakeSerialPortInfoSource ports;
};

QTEST_MAIN(TestConfigLink)
#include "tst_configlink.moc"
