// Profiles played on a configuration page: set-points through the stand-in
// link, recording through the real telemetry store, the page's tool bar
// while a profile runs, and set-points reaching a simulated engine unit.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "Config.h"
#include "DeviceFixtures.h"
#include "DevicePageFixture.h"
#include "DeviceModel.h"
#include "DeviceProfiler.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "HomePageInterceptor.h"
#include "ProfilerExecutor.h"
#include "SimulatedUnitPage.h"
#include "LinkHarness.h"
#include "QmlWarnings.h"
#include "Screenshots.h"
#include "SimCatalogue.h"
#include "TelemetryData.h"
#include "TestFiles.h"
#include "WidgetManager.h"

#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>

using namespace unitsim;

namespace {

// Stands in for a tester page: the profile's name, its rows with the
// running one in bold, the times and a start/stop button.
const char *const testerHome = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import "qrc:/Qml"

ScrollablePage {
    id: root
    objectName: "testHome"
    title: "Profile"
    property var profiler: DeviceModel.profiler

    ColumnLayout {
        width: parent ? parent.width : 300
        Label { objectName: "profileName"; text: root.profiler.profilerName; font.bold: true }
        Repeater {
            model: root.profiler.profilerList
            Label {
                text: (index + 1) + ". " + modelData
                textFormat: Text.StyledText
                font.bold: index === root.profiler.profilerItem
            }
        }
        Label {
            text: "Duration " + root.profiler.profilerDuration + " ms, step " + root.profiler.profilerStepRemaining + " s left"
        }
        Button {
            objectName: "playButton"
            text: root.profiler.profiling ? "Stop" : "Start"
            onClicked: root.profiler.profiling = !root.profiler.profiling
        }
    }
}
)";

Device onlineUnit(const char *name, uint16_t hw, quint32 serial)
{
    Device d = testUnit(name, hw, 1, 0x0100);
    d.id = serial;
    d.state = DeviceStateOnline;
    return d;
}

// A page over the stand-in link with its profiler on a driven clock.
struct ProfilePage : PageFixture
{
    qint64 clock = 0;

    explicit ProfilePage(const Device &unit, bool inlineWidget = false)
        : PageFixture(unit, inlineWidget)
    {
        profiler()->holdTimer(true);
        profiler()->setClock([this] { return clock; });
    }

    DeviceModel *model() const { return page->model(); }
    DeviceProfiler *profiler() const { return page->model()->profiler(); }
    void tick()
    {
        clock += DeviceProfiler::TickMs;
        QMetaObject::invokeMethod(profiler(), "updateProfiler");
    }
    // The link answers the unit's read as complete.
    void loaded()
    {
        link.emitProgress(100);
        link.flush();
    }
    QVector<QVariantList> commands() const
    {
        QVector<QVariantList> list;
        // Register, value and size; the unit each goes to is the page's.
        for (const FakeLink::Call &c : link.callsTo("ExBusDeviceExecCommand"))
            list.append(c.args.value(3).toUInt() == page->device().id ? c.args.mid(0, 3) : c.args);
        return list;
    }
};

} // namespace

class TestProfilePage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    PageTestSession m_session;

    QString script(const char *name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        return writeTestFile(path, text) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        const QString home = m_dir.filePath(QStringLiteral("Home.qml"));
        QVERIFY(writeTestFile(home, testerHome));
        m_session.start(QUrl::fromLocalFile(home));
    }
    void cleanupTestCase()
    {
        m_session.finish();
    }
    void cleanup()
    {
        const QString fault = m_session.leftovers();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void setPointsReachTheLink_data()
    {
        QTest::addColumn<Device>("unit");
        QTest::addColumn<int>("size");
        QTest::newRow("EFI") << onlineUnit("EFI", 0xEA02, 0x6001EA02) << 4;
        QTest::newRow("force gauge") << onlineUnit("KALVIX", 0xEA03, 0x6001EA03) << 2;
    }
    // The rpm set-point at the first tick, again after each confirmation,
    // never while one is open; Stop switches recording off and sends the
    // set-point in force once more.
    void setPointsReachTheLink()
    {
        QFETCH(Device, unit);
        QFETCH(int, size);
        ProfilePage p(unit);
        p.link.setConfirmCommands(true);
        QVERIFY(p.model()->profileDevice(script("rpm.txt", "rpm;3000;5000\n")));
        p.model()->setLogStatus(true);
        p.profiler()->setProfiling(true);

        const QVariantList rpm3000{2204, 3000, size};
        p.tick();
        QCOMPARE(p.commands(), QVector<QVariantList>{rpm3000});
        p.tick(); // the confirmation is still on its way
        QCOMPARE(p.commands().size(), 1);
        p.link.flush();
        p.tick();
        QCOMPARE(p.commands().size(), 2);
        p.link.flush();
        p.tick();
        QCOMPARE(p.commands().size(), 3);
        p.link.flush();

        QMetaObject::invokeMethod(p.item("playButton"), "clicked");
        QVERIFY(!p.profiler()->profiling());
        QVERIFY(!p.model()->logging());
        QCOMPARE(p.commands().size(), 4);
        QCOMPARE(p.commands().last(), rpm3000);
        p.link.flush();
        p.tick();
        QCOMPARE(p.commands().size(), 4);
    }

    // Confirmations that never come: the set-point goes again after 1000 ms.
    void lostConfirmationIsSentAgain()
    {
        ProfilePage p(onlineUnit("EFI", 0xEA02, 0x6001EA02));
        QVERIFY(p.model()->profileDevice(script("long.txt", "rpm;3000;5000\n")));
        p.profiler()->setProfiling(true);
        for (int i = 0; i < 10; ++i)
            p.tick();
        QCOMPARE(p.commands().size(), 1);
        p.tick();
        QCOMPARE(p.commands().size(), 2);
        p.profiler()->setProfiling(false);
    }

    // Switching the unit or closing the page stops playback; the set-point
    // it sends once more goes to the unit it was for or nowhere: never,
    // refused and tried again, after the link has let that unit go.
    void playbackEndsWithItsUnit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("inlineWidget");
        QTest::newRow("unit switched") << "switch" << true;
        QTest::newRow("docked page closed") << "close" << true;
        QTest::newRow("window closed") << "close" << false;
    }
    void playbackEndsWithItsUnit()
    {
        QFETCH(QString, action);
        QFETCH(bool, inlineWidget);
        ProfilePage p(onlineUnit("EFI", 0xEA02, 0x6001EA02), inlineWidget);
        QVERIFY(p.link.waitFor("setActiveDevice"));
        p.loaded();
        QVERIFY(p.model()->profileDevice(script("long.txt", "rpm;3000;60000\n")));
        p.link.setCommandResult(1);
        p.profiler()->setProfiling(true);
        p.tick();
        // Refused and tried again; its confirmation time is over, so the
        // stop sends the set-point once more.
        QVERIFY(p.link.waitFor("ExBusDeviceExecCommand", 2));
        p.clock += SetPointExecutor::ConfirmTimeoutMs;
        QSignalSpy errors(p.model(), &DeviceModel::error);
        const int before = p.link.calls().size();
        if (action == QLatin1String("switch"))
            p.page->setDevice(onlineUnit("EFI", 0xEA02, 0x6002EA02));
        else
            p.page->close();
        QVERIFY(p.page.isNull() || !p.profiler()->profiling());
        bool late = false;
        QTimer::singleShot((WidgetExBusConfig::CommandRetries + 3) * WidgetExBusConfig::CommandRetryMs, this,
                           [&late] { late = true; });
        QTRY_VERIFY_WITH_TIMEOUT(late, kEventuallyMs);
        p.link.flush();

        // The link lets the unit go with the first unit it is given after
        // the switch or the close.
        const QVector<FakeLink::Call> calls = p.link.calls().mid(before);
        int letGo = -1;
        QStringList after;
        for (int i = 0; i < calls.size(); ++i) {
            if (letGo < 0 && calls[i].slot == "setActiveDevice")
                letGo = i;
            else if (letGo >= 0 && calls[i].slot == "ExBusDeviceExecCommand")
                after << QStringLiteral("%1,%2").arg(calls[i].args[0].toInt()).arg(calls[i].args[1].toInt());
        }
        QVERIFY(letGo >= 0);
        QCOMPARE(after, QStringList());
        QVERIFY(errors.isEmpty());
        QVERIFY(p.prompts.calls.isEmpty());
    }

    void onlyRefreshWhileProfiling()
    {
        ProfilePage p(onlineUnit("EFI", 0xEA02, 0x6001EA02));
        p.loaded();
        const char *const guarded[] = {"importButton", "exportButton", "rebootButton", "resetButton"};
        QVERIFY(p.item("toolBar")->isEnabled());
        for (const char *name : guarded)
            QVERIFY2(p.item(name)->isEnabled(), name);
        QVERIFY(p.model()->profileDevice(script("delay.txt", "delay;5000\n")));
        p.profiler()->setProfiling(true);
        for (const char *name : guarded)
            QVERIFY2(!p.item(name)->isEnabled(), name);
        QVERIFY(p.item("refreshButton")->isEnabled());
        p.profiler()->setProfiling(false);
        for (const char *name : guarded)
            QVERIFY2(p.item(name)->isEnabled(), name);
    }

    // log_on names the file and the interval and starts recording in the
    // real store; log_off ends it; a cancelled question stops playback.
    void recordingThroughTheStore()
    {
        TelemetryData store;
        WidgetManager manager(&store);
        connect(&manager, &WidgetManager::setLogStatusRequest, &store, &TelemetryData::setLogging);
        connect(&manager, &WidgetManager::setLoggingStoppedRequest, &store, &TelemetryData::stopLogging);
        ProfilePage p(onlineUnit("KALVIX", 0xEA03, 0x6001EA03));
        p.page->attachSource(&manager);
        p.link.setConfirmCommands(true);

        const QString log = m_dir.filePath(QStringLiteral("bench.log"));
        QVERIFY(p.model()->profileDevice(
            script("logging.txt", "log_on;" + log.toLocal8Bit() + ";200;0\nrpm;3000;200\nlog_off\ndelay;200\n")));
        p.profiler()->setProfiling(true);
        p.tick();
        QVERIFY(store.record.isLogging());
        QCOMPARE(store.logFileName(), log);
        QCOMPARE(store.loggingPeriod(), 200);
        QVERIFY(QFile::exists(log));
        QVERIFY(p.model()->logging());
        QCOMPARE(p.commands().last(), (QVariantList{2203, 0, 2}));
        for (int i = 0; i < 3; ++i) {
            p.link.flush();
            p.tick();
        }
        QCOMPARE(p.profiler()->profilerItem(), 2);
        QVERIFY(!store.record.isLogging());
        QVERIFY(!p.model()->logging());
        p.profiler()->setProfiling(false);

        QVERIFY(p.model()->profileDevice(script("ask.txt", "log_on;?\nrpm;3000;1000\n")));
        p.profiler()->setProfiling(true);
        p.tick();
        QCOMPARE(p.prompts.calls.size(), 1);
        QVERIFY(!p.profiler()->profiling());
        QVERIFY(!store.record.isLogging());
    }

    void screenshots()
    {
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            if (language == QLatin1String("cs"))
                QCoreApplication::installTranslator(&czech);
            ProfilePage p(onlineUnit("EFI", 0xEA02, 0x6001EA02));
            p.loaded();
            p.link.setConfirmCommands(true);
            QVERIFY(p.model()->profileDevice(script("shown.txt", "# Zkušební profil\n"
                                                                 "comment;Warm-up\n"
                                                                 "rpm;3000;90000\n"
                                                                 "power;10;50;5000\n"
                                                                 "delay;250\n"
                                                                 "set;highPower;1\n"
                                                                 "log_on;?;200;1\n"
                                                                 "log_off\n"
                                                                 "rpm;x;1\n")));
            p.profiler()->setProfiling(true);
            p.tick();
            p.tick();
            QTest::qWait(300);
            QVERIFY(!saveScreenshot(p.page, "profilepage-" + language).isEmpty());
            p.profiler()->setProfiling(false);
        }
        QCoreApplication::removeTranslator(&czech);
    }

    // Over the real worker: a simulated engine unit gets rpm 3000 about
    // every 100 ms while the step runs.
    void simulatedEngineUnit()
    {
        const DeviceTypeRecord *record = catalogueRecord("EFI");
        QVERIFY(record);
        const quint32 serial = 0x6003A402; // the bus accepts 0xA4 in bits 8-15
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openSimulatedUnitPage(link, serial);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);
        DeviceProfiler *profiler = page->model()->profiler();
        QVERIFY(page->model()->profileDevice(script("sim.txt", "rpm;3000;2000\n")));
        profiler->setProfiling(true);
        QTRY_VERIFY_WITH_TIMEOUT(!profiler->profiling(), kEventuallyMs);

        QVector<SimCommand> sent;
        link.sim.withUnit(serial, [&](SimUnit &u) { sent = u.registers.commands; });
        QVector<double> times;
        for (const SimCommand &c : sent) {
            QCOMPARE(c.address, quint16(2204));
            QCOMPARE(c.value, 3000);
            QCOMPARE(c.size, quint8(4));
            times.append(c.timeMs);
        }
        // 2 s of ticks; the stop sends once more.
        QVERIFY2(times.size() >= 10, qPrintable(QString::number(times.size())));
        QVector<double> gaps;
        for (int i = 1; i < times.size(); ++i)
            gaps.append(times[i] - times[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        const double median = gaps[gaps.size() / 2];
        QVERIFY2(median >= 60 && median <= 200, qPrintable(QString::number(median)));

        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }
};

QTEST_MAIN(TestProfilePage)
#include "tst_profilepage.moc"
