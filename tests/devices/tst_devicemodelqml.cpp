// reg as the device pages see it: a real QML engine with the model as the
// "DeviceModel" singleton of the "Orvatek" module.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

#include "DeviceFixtures.h"
#include "DeviceModel.h"

namespace {

// A page in miniature: a binding on one entry and the ways pages read and
// write the others.
const char *const page = R"(
import QtQuick 2.15
import Orvatek 1.0

Item {
    property var language: DeviceModel.reg.language
    property string name: DeviceModel.deviceName
    function isUndefined(key) { return DeviceModel.reg[key] === undefined }
    function read(key) { return DeviceModel.reg[key] }
    function write(key, value) { DeviceModel.reg[key] = value }
    function writeUndefined(key) { DeviceModel.reg[key] = undefined }
}
)";

} // namespace

class TestDeviceModelQml : public QObject
{
    Q_OBJECT
    DeviceModel *model = nullptr;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickItem> item;

    QVariant call(const char *function, const QVariant &arg)
    {
        QVariant result;
        QMetaObject::invokeMethod(item.get(), function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
        return result;
    }
    bool isUndefined(const char *key) { return call("isUndefined", key).toBool(); }
    int read(const char *key) { return call("read", key).toInt(); }
    void write(const char *key, const QVariant &v)
    {
        QVariant ignored;
        QMetaObject::invokeMethod(item.get(), "write", Q_RETURN_ARG(QVariant, ignored), Q_ARG(QVariant, key),
                                  Q_ARG(QVariant, v));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<DevParamVector>("DevParamVector");
        model = new DeviceModel(this);
        qmlRegisterSingletonInstance("Orvatek", 1, 0, "DeviceModel", model);
        engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(engine.get());
        component.setData(page, QUrl("qrc:/Qml/Devices/Test.qml"));
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(item, qPrintable(component.errorString()));
    }
    void cleanupTestCase()
    {
        item.reset();
        engine.reset();
    }

    void valuesAsPagesSeeThem()
    {
        QVERIFY(model->setDevice(testUnit("Kor6", 0xEA89, 1, 0x0102)));
        QCOMPARE(item->property("name").toString(), QString("Kor6"));
        QVERIFY(isUndefined("language"));
        QVERIFY(isUndefined("minVoltage"));
        QVERIFY(isUndefined("version")); // this map spells it "Version"
        QVERIFY(!item->property("language").isValid());

        model->updateValues({readParam(9, 1, 0xFF, "language"), readParam(40, 2, 0x8000, "minVoltage"),
                             readParam(2062, 4, 0x12345678, "actFsTime"), readParam(10, 1, 9, "outPeriod", false)});
        QCOMPARE(read("language"), -1);
        QCOMPARE(item->property("language").toInt(), -1); // bindings follow
        QCOMPARE(read("minVoltage"), -32768);
        QCOMPARE(read("actFsTime"), 0x12345678);
        QVERIFY(!isUndefined("outPeriod"));
        QCOMPARE(read("outPeriod"), 0);
        QVERIFY(isUndefined("fsValue6")); // not read yet
    }

    // One write to the unit per real change a page makes.
    void writesFromPages()
    {
        QVERIFY(model->setDevice(testUnit("Kor6", 0xEA89, 1, 0x0102)));
        QSignalSpy changes(model, &DeviceModel::paramChanged);
        model->updateValues({readParam(9, 1, 2, "language"), readParam(40, 2, 700, "minVoltage")});
        QCOMPARE(changes.count(), 0); // values from the unit go nowhere

        write("language", 3);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0), (QVariantList{9, 3}));
        write("language", 3); // the value it already has
        QCOMPARE(changes.count(), 1);
        call("writeUndefined", "language");
        QCOMPARE(changes.count(), 1);
        write("fsValue1", 5); // never read from the unit
        QCOMPARE(changes.count(), 1);
        write("noSuchKey", 5);
        QCOMPARE(changes.count(), 1);

        write("minVoltage", -2);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1), (QVariantList{40, -2}));
        const DevParam *p = model->params().data();
        while (p->address != 40)
            ++p;
        QCOMPARE(p->value & 0xFFFF, 0xFFFEu);
        QVERIFY(p->flags & DevParam::Changed);
        // The page reads back what it wrote.
        QCOMPARE(read("minVoltage"), -2);

        // Fresh values from the unit: no write goes back.
        model->updateValues({readParam(9, 1, 4, "language"), readParam(40, 2, 650, "minVoltage")});
        QCOMPARE(read("language"), 4);
        QCOMPARE(changes.count(), 2);
        write("language", 4);
        QCOMPARE(changes.count(), 2);
    }

    // The two gear-ratio registers of one unit share a key: the page sees
    // the one its writes go to.
    void sharedKey()
    {
        QVERIFY(model->setDevice(testUnit("ZQ310ID", 0xEA8C, 1, 0x0103)));
        QCOMPARE(model->rowCount(), 69);
        QSignalSpy changes(model, &DeviceModel::paramChanged);
        model->updateValues({readParam(19, 2, 25, "gearRatio"), readParam(54, 2, 31, "gearRatio")});
        QCOMPARE(read("gearRatio"), 25);
        model->updateValues({readParam(54, 2, 40, "gearRatio")});
        QCOMPARE(read("gearRatio"), 25);
        write("gearRatio", 27);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0), (QVariantList{19, 27}));
        model->updateValues({readParam(19, 2, 26, "gearRatio")});
        QCOMPARE(read("gearRatio"), 26);
    }

    // EFI units of protocol 1 know no CAN bus registers; keys of an earlier
    // unit stay with their last values.
    void keysFollowTheUnit()
    {
        QVERIFY(model->setDevice(testUnit("EFI", 0xEA02, 2, 0x0200)));
        model->updateValues({readParam(116, 1, 3, "canBusID")});
        QCOMPARE(read("canBusID"), 3);
        QVERIFY(model->setDevice(testUnit("EFI", 0xEA02, 1, 0x0105)));
        QCOMPARE(model->rowCount(), 96);
        QCOMPARE(read("canBusID"), 3);
        QSignalSpy changes(model, &DeviceModel::paramChanged);
        write("canBusID", 4);
        QCOMPARE(changes.count(), 0);
    }
};

QTEST_MAIN(TestDeviceModelQml)
#include "tst_devicemodelqml.moc"
