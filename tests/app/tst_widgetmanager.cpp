// The signal hub: every relay re-emits its one signal unchanged, the device
// list crosses threads, and the focus follows registration, requests and
// the destruction of leaves.
#include "Eventually.h"
#include "TelemetryData.h"
#include "WidgetManager.h"

#include <QtTest>

#include <QThread>
#include <functional>

namespace {

struct Relay
{
    const char *signal; // normalised signature
    std::function<void(WidgetManager &)> call;
    std::function<bool(const QList<QVariant> &)> argsMatch;
};

Device device(uint32_t id, const char *name)
{
    Device d;
    d.id = id;
    qstrncpy(d.name, name, sizeof d.name);
    d.devType = 0;
    return d;
}

} // namespace

// Emits the bus list from a thread of its own, as the device link does.
class LinkStandIn : public QObject
{
    Q_OBJECT
signals:
    void deviceAdded(Vector<Device> devices);
};

class TestWidgetManager : public QObject
{
    Q_OBJECT

private slots:
    void eachRelayEmitsItsOwnSignalUnchanged()
    {
        TelemetryData store;
        WidgetManager hub(&store);
        QCOMPARE(hub.telemetryData(), &store);

        const TelemetryVar var;
        const QVector<TelemetrySensor> sensors(2);
        Vector<Device> list;
        list.append(device(0x1001A401, "Kor6"));
        list.append(device(0x2002A402, "Altimeter"));
        const Device unit = device(0x3003A403, "Starter");
        const TelemetrySimplePair pair{0xA4010001u, 3};

        auto none = [](const QList<QVariant> &a) { return a.isEmpty(); };
        auto values = [](QVariantList expected) {
            return [expected](const QList<QVariant> &a) { return a == expected; };
        };
        const QVector<Relay> relays = {
            {"resetSensorsRequest()", [](WidgetManager &h) { h.sensorsReset(); }, none},
            {"addSensorRequest(const TelemetryVar*)", [&](WidgetManager &h) { h.addSensorToActiveWidget(&var); },
             [&](const QList<QVariant> &a) { return a.size() == 1 && a[0].value<const TelemetryVar *>() == &var; }},
            {"setLogStatusRequest(bool)", [](WidgetManager &h) { h.logStatusChanged(true); }, values({true})},
            {"setLoggingStoppedRequest(bool)", [](WidgetManager &h) { h.loggingStopped(false); }, values({false})},
            {"clearSensorsRequest()", [](WidgetManager &h) { h.sensorsCleared(); }, none},
            {"updateSensorsRequest(const QVector<TelemetrySensor>*)", [&](WidgetManager &h) { h.sensorsChanged(&sensors); },
             [&](const QList<QVariant> &a) { return a.size() == 1 && a[0].value<const QVector<TelemetrySensor> *>() == &sensors; }},
            {"valueAddedRequest(const QVector<TelemetrySensor>*)", [&](WidgetManager &h) { h.valueAdded(&sensors); },
             [&](const QList<QVariant> &a) { return a.size() == 1 && a[0].value<const QVector<TelemetrySensor> *>() == &sensors; }},
            {"deviceAddedRequest(Vector<Device>)", [&](WidgetManager &h) { h.deviceAdded(list); },
             [&](const QList<QVariant> &a) {
                 if (a.size() != 1)
                     return false;
                 const auto got = a[0].value<Vector<Device>>();
                 return got.count() == 2 && got[0].id == 0x1001A401 && qstrcmp(got[1].name, "Altimeter") == 0;
             }},
            {"focusUpdateRequest()", [](WidgetManager &h) { h.focusUpdated(); }, none},
            {"activateDeviceRequest(Device,int)", [&](WidgetManager &h) { h.deviceActivated(unit, 2); },
             [&](const QList<QVariant> &a) {
                 return a.size() == 2 && a[0].value<Device>().id == unit.id
                     && qstrcmp(a[0].value<Device>().name, "Starter") == 0 && a[1].toInt() == 2;
             }},
            {"mouseOverTimestampRequest(long,bool)", [](WidgetManager &h) { h.mouseOverTimestampMoved(-1, true); },
             values({QVariant::fromValue(-1L), true})},
            {"logFileLoadedRequest()", [](WidgetManager &h) { h.logFileLoaded(); }, none},
            {"switchToModelFolderRequest(int,int)", [](WidgetManager &h) { h.modelActivated(7); }, values({7, 0})},
            {"switchToModelFolderRequest(int,int)", [](WidgetManager &h) { h.modelFolderActivated(3, 9); }, values({3, 9})},
            {"modelFolderDeletedRequest(int,int,int)", [](WidgetManager &h) { h.modelFolderDeleted(1, 2, 3); }, values({1, 2, 3})},
            {"GPSExportRequested()", [](WidgetManager &h) { h.GPSExport(); }, none},
            {"changeUnitRequest(TelemetrySimplePair,QString)", [&](WidgetManager &h) { h.unitChanged(pair, QStringLiteral("°F")); },
             [&](const QList<QVariant> &a) {
                 return a.size() == 2 && a[0].value<TelemetrySimplePair>().deviceId == pair.deviceId
                     && a[0].value<TelemetrySimplePair>().param == 3 && a[1].toString() == QStringLiteral("°F");
             }},
            {"removeTelemetryBeforeTimestampRequest(long)", [](WidgetManager &h) { h.removeTelemetryBeforeTimestamp(123456L); },
             values({QVariant::fromValue(123456L)})},
            {"removeTelemetryAfterTimestampRequest(long)", [](WidgetManager &h) { h.removeTelemetryAfterTimestamp(-5L); },
             values({QVariant::fromValue(-5L)})},
        };

        // One spy per signal of the hub, so a relay that emits a second
        // signal, or the wrong one, shows.
        const QMetaObject *meta = hub.metaObject();
        QMap<QByteArray, QSignalSpy *> spies;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal)
                spies.insert(m.methodSignature(), new QSignalSpy(&hub, m));
        }
        QCOMPARE(spies.size(), 18);

        for (const Relay &relay : relays) {
            QVERIFY2(spies.contains(relay.signal), relay.signal);
            relay.call(hub);
            for (auto it = spies.begin(); it != spies.end(); ++it) {
                const int expected = it.key() == relay.signal ? 1 : 0;
                QVERIFY2(it.value()->count() == expected, qPrintable(QStringLiteral("%1 after the relay of %2")
                                                                         .arg(QString::fromLatin1(it.key()), QString::fromLatin1(relay.signal))));
            }
            QVERIFY2(relay.argsMatch(spies[relay.signal]->takeFirst()), relay.signal);
        }
        qDeleteAll(spies);
    }

    void deviceListArrivesQueuedFromTheLinkThread()
    {
        WidgetManager hub(nullptr);
        QThread thread;
        LinkStandIn link;
        link.moveToThread(&thread);
        connect(&link, &LinkStandIn::deviceAdded, &hub, &WidgetManager::deviceAdded);
        QThread *receivedIn = nullptr;
        int receivedCount = -1;
        connect(&hub, &WidgetManager::deviceAddedRequest, this, [&](Vector<Device> devices) {
            receivedIn = QThread::currentThread();
            receivedCount = devices.count();
        });
        thread.start();
        QMetaObject::invokeMethod(&link, [&link] {
            Vector<Device> list;
            list.append(device(0x1001A401, "Kor6"));
            emit link.deviceAdded(list);
        });
        QTRY_COMPARE_WITH_TIMEOUT(receivedCount, 1, kEventuallyMs);
        QCOMPARE(receivedIn, QThread::currentThread());
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

    void focusFollowsRegistrationAndRequests()
    {
        WidgetManager hub(nullptr);
        QSignalSpy repaint(&hub, &WidgetManager::focusUpdateRequest);
        QWidget first, second, third, stranger;

        hub.registerWidget(&first);
        QCOMPARE(hub.focusedWidget(), &first); // the first leaf needs no click
        hub.registerWidget(&second);
        QCOMPARE(hub.focusedWidget(), &first);
        QCOMPARE(repaint.count(), 0);

        hub.setFocusedWidget(&second);
        QCOMPARE(hub.focusedWidget(), &second);
        hub.setFocusedWidget(&stranger); // never registered: focus kept, still a repaint
        QCOMPARE(hub.focusedWidget(), &second);
        QCOMPARE(repaint.count(), 2);
        hub.setFocusedWidget(nullptr);
        QCOMPARE(hub.focusedWidget(), nullptr);
        QCOMPARE(repaint.count(), 3);

        hub.registerWidget(&third);
        hub.registerWidget(&third);
        hub.setFocusedWidget(&third);
        hub.unregisterWidget(&third); // every entry goes, and the focus with it
        QCOMPARE(hub.registeredWidgets(), (QList<QWidget *>{&first, &second}));
        QCOMPARE(hub.focusedWidget(), nullptr);
    }

    void destroyedLeafLeavesListAndFocus()
    {
        WidgetManager hub(nullptr);
        QWidget kept;
        auto *gone = new QWidget;
        hub.registerWidget(&kept);
        hub.registerWidget(gone);
        hub.registerWidget(gone);
        hub.setFocusedWidget(gone);
        QCOMPARE(hub.focusedWidget(), gone);
        delete gone;
        QCOMPARE(hub.focusedWidget(), nullptr);
        QCOMPARE(hub.registeredWidgets(), (QList<QWidget *>{&kept}));

        // With the list empty again, the next leaf is focused on its own.
        hub.unregisterWidget(&kept);
        QWidget next;
        hub.registerWidget(&next);
        QCOMPARE(hub.focusedWidget(), &next);
    }

    void propertiesClipboard()
    {
        WidgetManager hub(nullptr);
        QVERIFY(!hub.hasCopiedProperties());
        hub.setCopiedProperties(QByteArray());
        QVERIFY(!hub.hasCopiedProperties());
        hub.setCopiedProperties("{\"Type\":\"Container\"}");
        QVERIFY(hub.hasCopiedProperties());
        QCOMPARE(hub.copiedProperties(), QByteArray("{\"Type\":\"Container\"}"));
    }

    void publishedHubGoesWithIt()
    {
        auto *hub = new WidgetManager(nullptr);
        WidgetManager::setCurrent(hub);
        QCOMPARE(WidgetManager::current(), hub);
        delete hub;
        QCOMPARE(WidgetManager::current(), nullptr);
    }
};

QTEST_MAIN(TestWidgetManager)
#include "tst_widgetmanager.moc"
