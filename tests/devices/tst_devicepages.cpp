// The family pages of the servo-output units, the sensors, the GPS logger
// and the altimeter, in the real page host over the stand-in link, and one
// of them end to end against a simulated unit.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "Config.h"

#include "DeviceFixtures.h"
#include "DeviceModel.h"
#include "DevicePageFixture.h"
#include "SimulatedUnitPage.h"
#include "LinkHarness.h"
#include "ParamDefinition.h"
#include "QmlWarnings.h"
#include "Screenshots.h"
#include "SimCatalogue.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace unitsim;

class TestDevicePages : public QObject
{
    Q_OBJECT

    PageTestSession m_session;

private slots:
    void initTestCase()
    {
        m_session.start();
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

    void everyPageOfEveryRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("pages");
        const QStringList kor6{"Kor6_Home.qml", "Kor6_Settings.qml", "Kor6_Telemetry.qml"};
        const QStringList kor4{"Kor4_Home.qml", "Kor4_Settings.qml", "Kor4_Telemetry.qml"};
        const QStringList pellix{"Pellix_Home.qml", "Pellix_Settings.qml", "Pellix_Telemetry.qml"};
        const QStringList telvo{"Telvo_Boot.qml", "Telvo_Home.qml", "Telvo_Settings.qml", "Telvo_Telemetry.qml"};
        const QStringList quendari{"Quendari_TWIN_Home.qml", "Quendari_TWIN_Settings.qml",
                                   "Quendari_TWIN_Telemetry.qml"};
        const QStringList gps{"GPS_Home.qml", "GPS_Properties.qml", "GPS_Settings.qml", "GPS_Telemetry.qml"};
        const QStringList brenavo{"Brenavo_Home.qml", "Brenavo_Settings.qml", "Brenavo_Telemetry.qml"};
        QTest::newRow("Kor6") << "Kor6" << kor6;
        QTest::newRow("Kor4") << "Kor4" << kor4;
        QTest::newRow("Pellix") << "Pellix" << pellix;
        QTest::newRow("Telvo") << "Telvo" << telvo;
        QTest::newRow("QUEN-T60") << "QUEN-T60" << quendari;
        QTest::newRow("QUEN-T70") << "QUEN-T70" << quendari;
        QTest::newRow("QT75") << "QT75" << quendari;
        QTest::newRow("DED-Iva") << "DED-Iva" << gps;
        QTest::newRow("Brenavo") << "Brenavo" << brenavo;
    }
    // The home page loads; every other page is reached by its button and
    // loads; every key a page names is in the family's map.
    void everyPageOfEveryRecord()
    {
        QFETCH(QString, record);
        QFETCH(QStringList, pages);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QCOMPARE(f.item("identityName")->property("text").toString(), record);
        const QString fault = checkFamilyPages(f, record, pages);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void valuesAsTheirTemplatesSay_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("voltage, 2 decimals") << "Kor6" << "" << "actVoltage" << 2049 << 1234 << "12.34 V";
        QTest::newRow("interval, 1 decimal") << "Pellix" << "Pellix_Settings.qml" << "alarmInterval" << 14 << 20
                                             << "2.0 s";
        QTest::newRow("current") << "QUEN-T60" << "Quendari_TWIN_Telemetry.qml" << "actCurrent1" << 2051 << 250
                                 << "2.50 A";
        QTest::newRow("home latitude") << "DED-Iva" << "GPS_Settings.qml" << "homeLocationLat" << 20 << 501234567
                                       << "50.1234567°";
        QTest::newRow("unit without decimals") << "Kor6" << "Kor6_Telemetry.qml" << "actFsTime" << 2062 << 40
                                               << "40 ms";
        QTest::newRow("code shown raw") << "Kor6" << "Kor6_Telemetry.qml" << "telemetryType" << 36 << 3 << "3";
        QTest::newRow("unsigned byte in range 0-255") << "Pellix" << "Pellix_Settings.qml" << "powerboxId" << 4 << -56
                                                      << "200";
        QTest::newRow("value list") << "QUEN-T60" << "Quendari_TWIN_Settings.qml" << "chargeType" << 78 << 2 << "LiFe";
    }
    void valuesAsTheirTemplatesSay()
    {
        QFETCH(QString, record);
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(int, address);
        QFETCH(int, raw);
        QFETCH(QString, shown);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, page));
        const QByteArray cell = "value_" + key.toLatin1();
        if (!(definitionOf(record.toLatin1().constData(), key)->kind & ParamDefinition::Writable))
            QCOMPARE(shownText(f.item(cell.constData())), QStringLiteral("- "));
        f.load({{address, raw}});
        f.live(uint16_t(address), raw);
        QCOMPARE(shownText(f.item(cell.constData())), shown);
    }

    // An edit writes its one register with the raw value.
    void editWritesOneRegister()
    {
        PageFixture f(unitOf("Pellix"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, QStringLiteral("Pellix_Settings.qml")));
        f.load({{12, 1013}, {4, -56}});
        QQuickItem *pressure = f.item("value_seaLevPress");
        QVERIFY(pressure->isEnabled());
        QCOMPARE(pressure->property("from").toInt(), 200);
        QCOMPARE(pressure->property("to").toInt(), 1300);
        pressure->setProperty("value", 1020);
        QMetaObject::invokeMethod(pressure, "valueModified");
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(12));
        QCOMPARE(written[0].value & 0xFFFF, 1020u);

        // 0-255 register shown unsigned; writing 201 stores the byte 201.
        QQuickItem *id = f.item("value_powerboxId");
        id->setProperty("value", 201);
        QMetaObject::invokeMethod(id, "valueModified");
        QVERIFY(f.link.waitFor("ExBusDeviceWrite", 2));
        const DevParamVector second = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].address, uint16_t(4));
        QCOMPARE(second[0].value & 0xFF, 201u);
    }

    // The visible telemetry page asks for its live keys about every 500 ms;
    // hidden, it asks for nothing, and registers read once are never asked.
    void liveKeysAreRefreshedWhileVisible()
    {
        PageFixture f(unitOf("Telvo"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, QStringLiteral("Telvo_Telemetry.qml")));
        QSet<int> expected;
        // The page is the variometer's with the motor values added.
        for (const QString &key : keysOf(QStringLiteral("Pellix_Telemetry.qml")) + keysOf(QStringLiteral("Telvo_Telemetry.qml"))) {
            const ParamDefinition *d = definitionOf("Telvo", key);
            if (d->kind & ParamDefinition::Live)
                expected.insert(d->address);
        }
        f.link.clearCalls();
        QElapsedTimer clock;
        clock.start();
        // Every 500 ms: the third read comes, and never more than the time
        // allows (a loaded machine only reads less often).
        QTRY_VERIFY_WITH_TIMEOUT(f.link.callsTo("ExBusDeviceRefresh").size() >= 3, kEventuallyMs);
        const int elapsed = int(clock.elapsed());
        const QVector<FakeLink::Call> calls = f.link.callsTo("ExBusDeviceRefresh");
        // (A coarse timer may fire a little early.)
        QVERIFY2(calls.size() <= (elapsed + 100) / 500 + 1, qPrintable(QString::number(calls.size())));
        for (const FakeLink::Call &c : calls) {
            QSet<int> asked;
            for (const DevParam &p : c.args[0].value<DevParamVector>())
                asked.insert(p.address);
            QCOMPARE(asked, expected);
        }

        // Back home: only the home page's live keys, never the mode read once.
        f.click("backButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 1, kEventuallyMs);
        QTest::qWait(100);
        f.link.clearCalls();
        QTRY_VERIFY_WITH_TIMEOUT(f.link.callsTo("ExBusDeviceRefresh").size() >= 2, kEventuallyMs);
        const QVector<FakeLink::Call> home = f.link.callsTo("ExBusDeviceRefresh");
        for (const FakeLink::Call &c : home) {
            QSet<int> asked;
            for (const DevParam &p : c.args[0].value<DevParamVector>())
                asked.insert(p.address);
            QCOMPARE(asked, (QSet<int>{2048, 2049, 2051, 2061}));
        }
    }

    void commands_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("meaning");
        QTest::addColumn<QString>("outcome"); // message, "reread" or nothing
        const QString cleared = QStringLiteral("Min/Max values cleared.");
        const QString flash = QStringLiteral("Flash command executed.");
        const QString format = QStringLiteral(
            "Really format the Flash memory?<br><br>All its contents will be lost, including configuration.");
        const QString deleteLogs = QStringLiteral("Really delete all log files?");
        const QString failSafe = QStringLiteral("Really apply Fail-Safe positions from current input?");
        QTest::newRow("Kor6 defaults") << "Kor6" << "" << "resetButton" << "Really reset Kor6 to factory defaults?"
                                       << 2200 << 3 << "Device defaults have been set.";
        QTest::newRow("Brenavo defaults") << "Brenavo" << "" << "resetButton"
                                          << "Really reset Brenavo to factory defaults?" << 2200 << 3
                                          << "Device defaults have been set.";
        QTest::newRow("Kor6 clear") << "Kor6" << "Kor6_Telemetry.qml" << "command_2201" << "" << 2201 << 0 << cleared;
        QTest::newRow("Kor6 fail-safe") << "Kor6" << "Kor6_Settings.qml" << "command_2202" << failSafe << 2202 << 0
                                        << "reread";
        QTest::newRow("Kor4 fail-safe") << "Kor4" << "Kor4_Settings.qml" << "command_2202" << failSafe << 2202 << 0
                                        << "reread";
        QTest::newRow("Pellix clear") << "Pellix" << "Pellix_Telemetry.qml" << "command_2201" << "" << 2201 << 0
                                      << cleared;
        QTest::newRow("Telvo clear") << "Telvo" << "Telvo_Telemetry.qml" << "command_2201" << "" << 2201 << 0
                                     << cleared;
        QTest::newRow("Telvo boot clear") << "Telvo" << "Telvo_Boot.qml" << "command_2201" << "" << 2201 << 0
                                          << cleared;
        QTest::newRow("Quendari clear") << "QT75" << "Quendari_TWIN_Telemetry.qml" << "command_2201" << "" << 2201
                                        << 0 << cleared;
        QTest::newRow("GPS clear") << "DED-Iva" << "GPS_Telemetry.qml" << "command_2201" << "" << 2201 << 0 << cleared;
        QTest::newRow("GPS home, telemetry") << "DED-Iva" << "GPS_Telemetry.qml" << "command_2202" << "" << 2202 << 0
                                             << "Home location set.";
        QTest::newRow("GPS home, settings") << "DED-Iva" << "GPS_Settings.qml" << "command_2202" << "" << 2202 << 0
                                            << "Home location set.";
        QTest::newRow("GPS format") << "DED-Iva" << "GPS_Settings.qml" << "command_2203" << format << 2203 << 0
                                    << flash;
        QTest::newRow("GPS logs") << "DED-Iva" << "GPS_Settings.qml" << "command_2204" << deleteLogs << 2204 << 0
                                  << flash;
        QTest::newRow("Brenavo clear") << "Brenavo" << "Brenavo_Telemetry.qml" << "command_2201" << "" << 2201 << 0
                                       << cleared;
        QTest::newRow("Brenavo format") << "Brenavo" << "Brenavo_Telemetry.qml" << "command_2400" << format << 2400
                                        << 0 << "";
        QTest::newRow("Brenavo logs") << "Brenavo" << "Brenavo_Telemetry.qml" << "command_2401" << deleteLogs << 2401
                                      << 0 << "";
        QTest::newRow("Brenavo start") << "Brenavo" << "Brenavo_Telemetry.qml" << "command_2402" << "" << 2402 << 0
                                       << "";
    }
    // Question first (No sends nothing), then register, value 1, meaning and
    // one byte, and once the unit confirms, the row's message or a new read.
    void commands()
    {
        QFETCH(QString, record);
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(int, reg);
        QFETCH(int, meaning);
        QFETCH(QString, outcome);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        // The altimeter's start and stop waits for valid values.
        f.load({{2125, 0}});
        QVERIFY(openPage(f, page));
        QQuickItem *target = f.item(button.toLatin1().constData());
        QVERIFY(target);
        if (reg == 2402) {
            QVERIFY(!target->isEnabled());
            f.live(2125, 1);
        }
        QVERIFY(target->isEnabled());
        if (!question.isEmpty()) {
            f.prompts.buttonAnswers << QMessageBox::Cancel;
            QMetaObject::invokeMethod(target, "clicked");
            QCOMPARE(f.prompts.calls.size(), 1);
            QCOMPARE(f.prompts.calls[0].text, question);
            f.link.flush();
            QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
            f.prompts.buttonAnswers << QMessageBox::Ok;
        }
        QMetaObject::invokeMethod(target, "clicked");
        QCOMPARE(f.prompts.calls.size(), question.isEmpty() ? 0 : 2);
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        QCOMPARE(f.link.callsTo("ExBusDeviceExecCommand").first().args, (QVariantList{reg, 1, 1, uint(f.page->device().id)}));
        QCOMPARE(f.page->pendingCommand().meaning, meaning);

        // The reset to defaults reads everything again as soon as it is sent.
        if (meaning == 3)
            QVERIFY(f.link.waitFor("setActiveDevice", 2));
        f.link.flush();
        const int reads = f.link.count("setActiveDevice");
        f.link.emitConfirmed(reg);
        f.link.flush();
        if (outcome == QLatin1String("reread")) {
            QVERIFY(f.link.waitFor("setActiveDevice", reads + 1));
            QCOMPARE(f.page->model()->message(), QString());
        } else {
            QCOMPARE(f.page->model()->message(), outcome);
            QTest::qWait(50);
            QCOMPARE(f.link.count("setActiveDevice"), reads);
        }
    }

    // The same page code reads the servo data rate where each unit keeps it.
    void dataRateOnBothServoUnits_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("address");
        QTest::newRow("Kor4") << "Kor4" << 2061;
        QTest::newRow("Kor6") << "Kor6" << 2060;
    }
    void dataRateOnBothServoUnits()
    {
        QFETCH(QString, record);
        QFETCH(int, address);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, record + QStringLiteral("_Telemetry.qml")));
        f.live(uint16_t(address), 503);
        QCOMPARE(shownText(f.item("value_actHz")), QStringLiteral("50.3 Hz"));
        // The page asks for the rate at the unit's own register.
        auto asked = [&] {
            for (const FakeLink::Call &c : f.link.callsTo("ExBusDeviceRefresh"))
                for (const DevParam &p : c.args[0].value<DevParamVector>())
                    if (p.address == address && p.key == QLatin1String("actHz"))
                        return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(asked(), kEventuallyMs);
    }

    void screenshots()
    {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            PictureLanguage words(language);
            QVERIFY(words.isLoaded());
            for (const char *record : {"Kor4", "DED-Iva"}) {
                PageFixture f(unitOf(record));
                QVERIFY(f.link.waitFor("setActiveDevice"));
                f.load({{2049, 1187}, {2051, 25}, {20, 501234567}, {24, -143456789}});
                f.live(2049, 1187);
                f.live(2051, 25);
                QTest::qWait(200);
                const QString name = QStringLiteral("devicepages-%1-home-%2").arg(QLatin1String(record), language);
                QVERIFY(!saveScreenshot(f.page, name).isEmpty());
                const QString settings = QString::fromLatin1(record).startsWith("Kor") ? "Kor4_Settings.qml"
                                                                                      : "GPS_Settings.qml";
                QVERIFY(openPage(f, settings));
                // Tall enough for the whole list.
                f.page->resize(640, 2200);
                QTest::qWait(400);
                QVERIFY(!saveScreenshot(f.page, QStringLiteral("devicepages-%1-settings-%2")
                                                    .arg(QLatin1String(record), language)).isEmpty());
            }
        }
    }

    // Over the real worker, on the Brenavo page that refreshes every live
    // value twice a second: a series of commands, each about 150 ms after
    // the one before went out, all reach the unit and each ends once,
    // confirmed (also when a confirmation is still on its way as the next
    // command goes out), with no critical error.
    void commandsGetThroughABusyPage()
    {
        const DeviceTypeRecord *record = catalogueRecord("Brenavo");
        QVERIFY(record);
        const quint32 serial = 0x6001A40B;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page =
            openSimulatedUnitSubpage(link, serial, "Brenavo_Telemetry.qml", "command_2201");
        QVERIFY(page);
        QSignalSpy confirmed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy dropped(page->model(), &DeviceModel::commandDropped);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        QQuickItem *clear = findItem(page->rootObject(), "command_2201");
        QTRY_VERIFY_WITH_TIMEOUT(clear->isEnabled(), kEventuallyMs);
        const auto commands = [&] {
            int n = -1;
            link.sim.withUnit(serial, [&](SimUnit &u) { n = u.registers.commands.size(); });
            return n;
        };
        const auto reads = [&] {
            int n = 0;
            for (const SimRequest &r : link.sim.requests(serial))
                n += r.id() == 'W';
            return n;
        };

        const int series = 10;
        const int readsBefore = reads();
        for (int i = 0; i < series; ++i) {
            QMetaObject::invokeMethod(clear, "clicked");
            QTRY_VERIFY_WITH_TIMEOUT(commands() == i + 1 || !errors.isEmpty(), kEventuallyMs);
            if (!errors.isEmpty())
                QFAIL(qPrintable(QStringLiteral("command %1: %2").arg(i + 1).arg(errors[0][0].toString())));
            QTest::qWait(150);
        }
        QTRY_COMPARE_WITH_TIMEOUT(confirmed.size(), series, kEventuallyMs);
        for (const QList<QVariant> &c : confirmed)
            QCOMPARE(c[0].toInt(), 2201);
        QVERIFY(dropped.isEmpty());
        QCOMPARE(commands(), series);
        // The page was refreshing its live values all along.
        QVERIFY(reads() > readsBefore + series);
        QVERIFY(errors.isEmpty());
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }

    // Over the real worker: the simulated Kor4's registers load, an edited
    // fail-safe value lands in its register and the fail-safe command in its
    // command record.
    void endToEndWithASimulatedKor4()
    {
        const DeviceTypeRecord *record = catalogueRecord("Kor4");
        const quint32 serial = 0x6001A40A;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openSimulatedUnitSubpage(link, serial, "Kor4_Settings.qml", "value_fsValue1");
        QVERIFY(page);
        QQuickItem *root = page->rootObject();
        QVERIFY(editSimulatedValue(link, serial, root, QStringLiteral("fsValue1"), 42, 30));

        prompts.buttonAnswers << QMessageBox::Ok;
        QMetaObject::invokeMethod(findItem(root, "command_2202"), "clicked");
        const unitsim::SimCommand command = waitForOneCommand(link, serial);
        QCOMPARE(command.address, quint16(2202));
        QCOMPARE(command.value, 1);
        QCOMPARE(command.size, quint8(1));
        // Confirmed: everything is read again, and the value stays.
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->reg()->value("fsValue1").toInt(), 42, kEventuallyMs);
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }
};

QTEST_MAIN(TestDevicePages)
#include "tst_devicepages.moc"
