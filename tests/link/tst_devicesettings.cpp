// The active-unit record: identity changes, table look-up, refresh periods,
// and copies that cross threads by value.
#include "DeviceSettings.h"

#include <QThread>
#include <QtTest>

namespace {

Device unitRecord(uint16_t hw, uint8_t protocol, uint32_t serial = 0x1001A401)
{
    Device d;
    d.id = serial;
    d.versionHW = hw;
    d.protocol = protocol;
    d.versionL = 3;
    d.versionH = 1;
    return d;
}

DevParam param(uint16_t address, uint8_t size, const QString& key = QString())
{
    DevParam p;
    p.address = address;
    p.size = size;
    p.key = key;
    p.flags = DevParam::Readable;
    return p;
}

} // namespace

class TestDeviceSettings : public QObject {
    Q_OBJECT

private slots:
    void setDeviceKeepsTheTableOnlyForTheSameUnitType()
    {
        DeviceSettings s;
        QCOMPARE(s.setDevice(unitRecord(0xEA89, 1), false), ErrSuccess);
        s.params.append(param(100, 4, "volt"));
        s.hardwareIds.append(0xEA8A);
        s.protocols.append(1);
        s.name.assignText("Kor6");
        s.language[0][0] = 'e';
        s.loadFlags = 0x1F;

        QCOMPARE(s.setDevice(unitRecord(0xEA89, 1, 0x2002A402), false), ErrSuccess);
        QCOMPARE(s.params.count(), 1);
        QCOMPARE(s.hardwareIds.count(), 1);
        QCOMPARE(s.deviceId, 0x2002A402u);
        QCOMPARE(int(s.versionH), 1);
        QCOMPARE(s.name.length(), 0u);
        QCOMPARE(int(s.loadFlags), 0x1F & ~0x02);

        QCOMPARE(s.setDevice(unitRecord(0xEA8F, 1), false), ErrSuccess);
        QVERIFY(s.params.isEmpty() && s.hardwareIds.isEmpty() && s.protocols.isEmpty());
        QCOMPARE(int(s.loadFlags), 0);
        QCOMPARE(s.language[0][0], 'e'); // kept without `full`

        s.params.append(param(1, 1));
        QCOMPARE(s.setDevice(unitRecord(0xEA8F, 1), true), ErrSuccess);
        QVERIFY(s.params.isEmpty());
        QCOMPARE(s.language[0][0], '\0');

        QCOMPARE(s.setDevice(unitRecord(0, 1), false), ErrDeviceMismatch);
        QCOMPARE(s.setDevice(unitRecord(0xEA8F, 0), false), ErrDeviceMismatch);
    }

    void findParamSortsOnce()
    {
        DeviceSettings s;
        for (uint16_t a : {108, 100, 2048, 104})
            s.params.append(param(a, 2));
        int index = -2;
        QVERIFY(!s.params.isSorted());
        QCOMPARE(s.findParam(104, &index)->address, uint16_t(104));
        QCOMPARE(index, 1);
        QVERIFY(s.params.isSorted());
        QVERIFY(!s.findParam(105, &index));
        QCOMPARE(index, -1);
        QCOMPARE(s.paramAt(3)->address, uint16_t(2048));
        QVERIFY(!s.paramAt(4) && !s.paramAt(-1));
    }

    void refreshPeriods()
    {
        DeviceSettings s;
        DevParam periodic = param(10, 2);
        periodic.refreshPeriod = 100;
        s.params.append(periodic);
        s.params.append(param(12, 2));
        s.params[1].refreshElapsed = 50;
        QVERIFY(!s.refreshDue(60));
        QCOMPARE(int(s.params[0].refreshElapsed), 60);
        QCOMPARE(int(s.params[1].refreshElapsed), 0);
        QVERIFY(s.refreshDue(40));
        QCOMPARE(int(s.params[0].refreshElapsed), 0);
        QVERIFY(s.params[0].flags & DevParam::Refresh);
        QVERIFY(!(s.params[1].flags & DevParam::Refresh));
    }

    void clearEmptiesEverything()
    {
        DeviceSettings s;
        s.setDevice(unitRecord(0xEA89, 1), false);
        s.params.append(param(1, 1));
        s.name.assignText("Kor6");
        s.extra[0] = 9;
        s.clear();
        QCOMPARE(s.deviceId, 0u);
        QCOMPARE(s.hardwareId, 0);
        QVERIFY(s.params.isEmpty());
        QCOMPARE(s.name.length(), 0u);
        QCOMPARE(int(s.extra[0]), 0);
        // The name keeps its fixed capacity of 40.
        QCOMPARE(s.name.assignText(QByteArray(39, 'x').constData()), 0);
        QCOMPARE(s.name.assignText(QByteArray(40, 'x').constData()), 1);
    }

    // The records travel by value through queued signals.
    void copiesCrossThreads()
    {
        qRegisterMetaType<DeviceSettings>("DeviceSettings");
        qRegisterMetaType<DevParamVector>("DevParamVector");
        DeviceSettings s;
        s.setDevice(unitRecord(0xEA89, 1), false);
        s.params.append(param(100, 4, "volt"));
        s.name.assignText("Kor6");

        QThread other;
        QObject receiver;
        receiver.moveToThread(&other);
        DeviceSettings got;
        DevParamVector gotParams;
        QSemaphore done;
        other.start();
        QMetaObject::invokeMethod(&receiver, [&, s] {
            got = s; // a copy of the copy made for the queued call
            gotParams = DevParamVector{s.params[0]};
            done.release();
        }, Qt::QueuedConnection);
        QVERIFY(done.tryAcquire(1, 5000));
        other.quit();
        other.wait();
        s.params[0].key = "changed";
        s.name.assignText("other");
        QCOMPARE(got.params[0].key, QStringLiteral("volt"));
        QCOMPARE(QByteArray(got.name.text()), QByteArray("Kor6"));
        QCOMPARE(gotParams[0].address, uint16_t(100));
        const QVariant v = QVariant::fromValue(got);
        QCOMPARE(v.value<DeviceSettings>().deviceId, 0x1001A401u);
        QCOMPARE(QMetaType::type("DevParamVector"), qMetaTypeId<DevParamVector>());
    }
};

QTEST_GUILESS_MAIN(TestDeviceSettings)
#include "tst_devicesettings.moc"
