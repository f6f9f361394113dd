// The family pages of the speed controllers, starters, generator
// controllers and the mechanism controller, in the real page host over the
// stand-in link, and one of them end to end against a simulated unit.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "Config.h"
#include "DevicePageFixture.h"
#include "SimulatedUnitPage.h"
#include "LinkHarness.h"
#include "QmlWarnings.h"
#include "Screenshots.h"

#include <QDir>
#include <QtTest>

using namespace unitsim;

namespace {

QObject *codeDialog(PageFixture &f)
{
    QQuickItem *home = qvariant_cast<QQuickItem *>(f.item("stack")->property("initialItem"));
    if (!home)
        home = currentPage(f);
    return qvariant_cast<QObject *>(home->property("codeDialog"));
}

// Switches the advanced configuration on and answers the dialog with code.
void enterCode(PageFixture &f, const QString &code)
{
    QQuickItem *sw = f.item("advancedSwitch");
    QVERIFY(sw);
    QMetaObject::invokeMethod(sw, "toggle");
    QMetaObject::invokeMethod(sw, "toggled");
    QObject *dialog = codeDialog(f);
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool() || dialog->property("visible").toBool(), kEventuallyMs);
    QObject *field = dialog->findChild<QObject *>(QStringLiteral("codeField"));
    QVERIFY(field);
    field->setProperty("text", code);
    QMetaObject::invokeMethod(dialog, "accept");
}

bool advancedButtonsEnabled(PageFixture &f, bool expected)
{
    for (const char *name : {"open_Brinkel_EC_MotorSet.qml", "open_Brinkel_EC_Protection.qml",
                             "open_Brinkel_EC_Calibration.qml", "open_../DevParamTable.qml"}) {
        if (f.item(name)->isEnabled() != expected)
            return false;
    }
    return f.item("open_Brinkel_EC_CommonSet.qml")->isEnabled();
}

void writeServices(const QByteArray &json)
{
    QFile::remove(servicesFilePath());
    if (!json.isEmpty()) {
        QDir().mkpath(QFileInfo(servicesFilePath()).absolutePath());
        QFile file(servicesFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    Config::instance()->load();
}

} // namespace

class TestMotorControllerPages : public QObject
{
    Q_OBJECT

    PageTestSession m_session;

private slots:
    void initTestCase()
    {
        m_session.start();
        writeServices(QByteArray());
    }
    void cleanupTestCase()
    {
        QFile::remove(servicesFilePath());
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
        const QStringList esc{"ESC_Home.qml", "ESC_CommonSet.qml", "ESC_MotorSet.qml", "ESC_Properties.qml",
                              "ESC_Protection.qml", "ESC_Telemetry.qml"};
        const QStringList starter{"ESC_STARTER_Home.qml", "ESC_STARTER_Setting.qml", "ESC_STARTER_Telemetry.qml"};
        const QStringList rovanta{"ROVANTA_Home.qml", "ROVANTA_CommonSet.qml", "ROVANTA_MotorSet.qml",
                                  "ROVANTA_Presets.qml", "ROVANTA_Properties.qml", "ROVANTA_Telemetry.qml"};
        const QStringList druvel{"Druvel_Home.qml", "Druvel_CommonSet.qml", "Druvel_MotorSet.qml",
                                 "Druvel_Properties.qml", "Druvel_Telemetry.qml"};
        const QStringList ec{"Brinkel_EC_Home.qml", "Brinkel_EC_Calibration.qml", "Brinkel_EC_CommonSet.qml",
                             "Brinkel_EC_MotorSet.qml", "Brinkel_EC_Properties.qml", "Brinkel_EC_Protection.qml",
                             "Brinkel_EC_Telemetry.qml"};
        QTest::newRow("ESC-130") << "ESC-130" << esc;
        QTest::newRow("ESC-45") << "ESC-45" << esc;
        QTest::newRow("ZIZEZ80") << "ZIZEZ80" << starter;
        QTest::newRow("STARTER") << "STARTER" << starter;
        QTest::newRow("Rovanta 130") << "Rovanta 130" << rovanta;
        QTest::newRow("Druvel-80") << "Druvel-80" << druvel;
        QTest::newRow("Marvo-130") << "Marvo-130" << druvel;
        QTest::newRow("ESC-EC") << "ESC-EC" << ec;
    }
    void everyPageOfEveryRecord()
    {
        QFETCH(QString, record);
        QFETCH(QStringList, pages);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        if (record == QLatin1String("ESC-EC"))
            enterCode(f, QStringLiteral("0000"));
        const QString fault = checkFamilyPages(f, record, pages);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void controllerStatus_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("address");
        QTest::newRow("ESC") << "ESC-130" << "ESC_Telemetry.qml" << 2079;
        QTest::newRow("STARTER") << "STARTER" << "ESC_STARTER_Telemetry.qml" << 2080;
        QTest::newRow("ESC-EC") << "ESC-EC" << "Brinkel_EC_Telemetry.qml" << 2100;
    }
    // The same key where each map keeps it, shown raw.
    void controllerStatus()
    {
        QFETCH(QString, record);
        QFETCH(QString, page);
        QFETCH(int, address);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        f.live(uint16_t(address), 37);
        QCOMPARE(shownText(f.item("value_escStatus")), QStringLiteral("37"));
    }

    // Brakes are settings of a speed controller, read-only on a generator.
    void brakesEditableOnlyWhereWritable()
    {
        for (const char *record : {"ESC-130", "Rovanta 130"}) {
            PageFixture f(unitOf(record));
            QVERIFY(f.link.waitFor("setActiveDevice"));
            f.load({{13, 2}});
            QVERIFY(openPage(f, QString::fromLatin1(record).startsWith("ESC") ? "ESC_MotorSet.qml"
                                                                            : "ROVANTA_MotorSet.qml"));
            QQuickItem *brake = f.item("value_brake");
            QCOMPARE(brake->inherits("QQuickSpinBox"), QByteArray(record) == "ESC-130");
            if (QByteArray(record) != "ESC-130")
                QCOMPARE(shownText(brake), QStringLiteral("2"));
        }
    }

    // A 0-255 setting the unit reports as -56 is 200, and left as it is it
    // writes nothing.
    void unsignedSettingUnchanged()
    {
        PageFixture f(unitOf("Rovanta 130"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, QStringLiteral("ROVANTA_MotorSet.qml")));
        f.load({{29, -56}});
        QQuickItem *gain = f.item("value_stabilizedCurrentGain");
        QCOMPARE(gain->property("value").toInt(), 200);
        QCOMPARE(shownText(gain), QStringLiteral("200"));
        QMetaObject::invokeMethod(gain, "valueModified");
        f.link.flush();
        QTest::qWait(50);
        QCOMPARE(f.link.count("ExBusDeviceWrite"), 0);
        gain->setProperty("value", 201);
        QMetaObject::invokeMethod(gain, "valueModified");
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(29));
        QCOMPARE(written[0].value & 0xFF, 201u);
    }

    // A value the unit reports while the user drags a slider bound to a
    // live register does not take the user's place: letting go sends the
    // value under the hand. Afterwards the slider shows the unit's value
    // again, also one that did not change: from the unit's first report
    // after it confirmed the command, or at once when the command came to
    // nothing.
    void sliderSendsTheValueUnderTheHand_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("address"); // the live register under the slider
        QTest::addColumn<QString>("outcome"); // "changed", "confirmed" or "refused"
        for (const QString &outcome : {"changed", "confirmed", "refused"}) {
            QTest::addRow("Rovanta, %s", qPrintable(outcome))
                << "Rovanta 130" << "ROVANTA_Telemetry.qml" << 2157 << outcome;
            QTest::addRow("STARTER, %s", qPrintable(outcome))
                << "STARTER" << "ESC_STARTER_Telemetry.qml" << 2096 << outcome;
        }
    }
    void sliderSendsTheValueUnderTheHand()
    {
        QFETCH(QString, record);
        QFETCH(QString, page);
        QFETCH(int, address);
        QFETCH(QString, outcome);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.live(uint16_t(address), 12);
        QVERIFY(openPage(f, page));
        QQuickItem *slider = f.item("overrideSlider");
        QVERIFY(slider && slider->isEnabled());
        QCOMPARE(slider->property("value").toInt(), 12);
        if (outcome == QLatin1String("refused"))
            f.link.setCommandResult(1);
        slider->setProperty("pressed", true);
        slider->setProperty("value", 55);
        f.live(uint16_t(address), 40);
        QCOMPARE(slider->property("value").toInt(), 55);
        // What the slider shows when the refusal is told (the page closes
        // right after).
        int shownAtError = -1;
        connect(f.page->model(), &DeviceModel::error, slider,
                [&shownAtError, slider] { shownAtError = slider->property("value").toInt(); });
        slider->setProperty("pressed", false);
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        QCOMPARE(f.link.callsTo("ExBusDeviceExecCommand").first().args, (QVariantList{8203, 55, 2, uint(f.page->device().id)}));
        QCOMPARE(slider->property("value").toInt(), 55);
        if (outcome == QLatin1String("changed")) {
            f.live(uint16_t(address), 30);
            QCOMPARE(slider->property("value").toInt(), 30);
        } else if (outcome == QLatin1String("confirmed")) {
            // Still the hand's value until the unit tells what it holds.
            f.link.emitConfirmed(8203);
            f.link.flush();
            QCOMPARE(slider->property("value").toInt(), 55);
            f.live(uint16_t(address), 40);
            QCOMPARE(slider->property("value").toInt(), 40);
        } else {
            f.prompts.buttonAnswers << QMessageBox::Ok;
            QTRY_COMPARE_WITH_TIMEOUT(shownAtError, 40, kEventuallyMs);
        }
    }

    void commands_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button"); // "slider:<name>:<value>" moves and lets go of a slider
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("meaning");
        QTest::addColumn<QString>("outcome"); // message, "reread", "refresh[:message]" or nothing
        const QString cleared = QStringLiteral("Min/Max values cleared.");
        QTest::newRow("ESC defaults") << "ESC-130" << "" << "resetButton"
                                      << "Really reset ESC-130 to factory defaults?" << 8200 << 1 << 1 << 3
                                      << "Device defaults have been set.";
        QTest::newRow("ESC-EC defaults") << "ESC-EC" << "" << "resetButton"
                                         << "Really reset ESC-EC to factory defaults?" << 8200 << 1 << 1 << 3
                                         << "Device defaults have been set.";
        QTest::newRow("ESC clear") << "ESC-130" << "ESC_Telemetry.qml" << "command_8201" << "" << 8201 << 1 << 1 << 0
                                   << cleared;
        QTest::newRow("STARTER clear") << "STARTER" << "ESC_STARTER_Telemetry.qml" << "command_8201" << "" << 8201
                                       << 1 << 1 << 0 << cleared;
        QTest::newRow("Rovanta clear") << "Rovanta 130" << "ROVANTA_Telemetry.qml" << "command_8201" << "" << 8201
                                       << 1 << 1 << 0 << cleared;
        QTest::newRow("Druvel clear") << "Druvel-80" << "Druvel_Telemetry.qml" << "command_8201" << "" << 8201 << 1
                                      << 1 << 0 << cleared;
        QTest::newRow("ESC-EC clear") << "ESC-EC" << "Brinkel_EC_Telemetry.qml" << "command_8201" << "" << 8201 << 1
                                      << 1 << 0 << cleared;
        QTest::newRow("Rovanta preset") << "Rovanta 130" << "ROVANTA_Presets.qml" << "preset:200" << "" << 8202
                                        << 200 << 1 << 0 << "reread";
        QTest::newRow("STARTER override") << "STARTER" << "ESC_STARTER_Telemetry.qml" << "slider:override:40" << ""
                                          << 8203 << 40 << 2 << 0 << "";
        QTest::newRow("Rovanta override") << "Rovanta 130" << "ROVANTA_Telemetry.qml" << "slider:override:55" << ""
                                          << 8203 << 55 << 2 << 0 << "";
        QTest::newRow("Druvel override") << "Marvo-80" << "Druvel_Telemetry.qml" << "slider:override:70" << ""
                                         << 8203 << 70 << 2 << 0 << "";
        for (const char *page : {"Brinkel_EC_CommonSet.qml", "Brinkel_EC_Telemetry.qml", "Brinkel_EC_Calibration.qml"}) {
            QTest::addRow("close, %s", page) << "ESC-EC" << page << "motionClose" << "" << 8202 << -100 << 1 << 0 << "";
            QTest::addRow("open, %s", page) << "ESC-EC" << page << "motionOpen" << "" << 8202 << 100 << 1 << 0 << "";
            QTest::addRow("stop, %s", page) << "ESC-EC" << page << "motionStop" << "" << 8202 << 0 << 1 << 0 << "";
        }
        QTest::newRow("calibration run 1") << "ESC-EC" << "Brinkel_EC_Calibration.qml" << "calibrate1" << "" << 8204
                                           << 1 << 1 << 0 << "refresh";
        QTest::newRow("calibration run 2") << "ESC-EC" << "Brinkel_EC_Calibration.qml" << "calibrate2" << "" << 8204
                                           << 2 << 1 << 0 << "refresh";
        QTest::newRow("calibration stop") << "ESC-EC" << "Brinkel_EC_Calibration.qml" << "calibrateStop" << "" << 8204
                                          << 0 << 1 << 0 << "refresh:Calibration stopped.";
        QTest::newRow("PWM") << "ESC-EC" << "Brinkel_EC_Calibration.qml" << "slider:pwm:30" << "" << 8205 << 30 << 1
                             << 0 << "";
        QTest::newRow("statistics") << "ESC-EC" << "Brinkel_EC_Telemetry.qml" << "command_8206"
                                    << "Really reset all the statistics including <br>operation time and cycles count?"
                                    << 8206 << 1 << 1 << 0 << "";
    }
    void commands()
    {
        QFETCH(QString, record);
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(int, reg);
        QFETCH(int, value);
        QFETCH(int, size);
        QFETCH(int, meaning);
        QFETCH(QString, outcome);
        PageFixture f(unitOf(record.toLatin1().constData()));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.live(2157, 12); // the generator's override value
        f.live(2096, 12); // the starter's
        if (record == QLatin1String("ESC-EC"))
            enterCode(f, QStringLiteral("0000"));
        QVERIFY(openPage(f, page));

        auto press = [&] {
            const QStringList parts = button.split(':');
            if (parts[0] == QLatin1String("slider")) {
                QQuickItem *slider = f.item(qPrintable(parts[1] + QStringLiteral("Slider")));
                QVERIFY(slider && slider->isEnabled());
                slider->setProperty("pressed", true);
                slider->setProperty("value", parts[2].toInt());
                slider->setProperty("pressed", false);
            } else if (parts[0] == QLatin1String("preset")) {
                f.item("presetNumber")->setProperty("value", parts[1].toInt());
                QMetaObject::invokeMethod(f.item("applyPreset"), "clicked");
            } else {
                QQuickItem *target = f.item(qPrintable(button));
                QVERIFY2(target && target->isEnabled() && target->isVisible(), qPrintable(button));
                QMetaObject::invokeMethod(target, "clicked");
            }
        };
        if (!question.isEmpty()) {
            f.prompts.buttonAnswers << QMessageBox::Cancel;
            press();
            QCOMPARE(f.prompts.calls.size(), 1);
            QCOMPARE(f.prompts.calls[0].text, question);
            f.link.flush();
            QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
            f.prompts.buttonAnswers << QMessageBox::Ok;
        }
        press();
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 1);
        QCOMPARE(f.link.callsTo("ExBusDeviceExecCommand").first().args, (QVariantList{reg, value, size, uint(f.page->device().id)}));
        QCOMPARE(f.page->pendingCommand().meaning, meaning);

        if (meaning == 3)
            QVERIFY(f.link.waitFor("setActiveDevice", 2));
        f.link.flush();
        const int reads = f.link.count("setActiveDevice");
        f.link.clearCalls();
        f.link.emitConfirmed(reg);
        f.link.flush();
        if (outcome == QLatin1String("reread")) {
            QVERIFY(f.link.waitFor("setActiveDevice"));
            QCOMPARE(f.page->model()->message(), QStringLiteral("Controller reconfigured."));
        } else if (outcome.startsWith(QLatin1String("refresh"))) {
            // "refresh:<message>": the message as well.
            if (outcome.contains(QLatin1Char(':')))
                QCOMPARE(f.page->model()->message(), outcome.section(QLatin1Char(':'), 1));
            // Hall values, calibration status and calibration values.
            QTRY_VERIFY_WITH_TIMEOUT(!f.link.callsTo("ExBusDeviceRefresh").isEmpty(), kEventuallyMs);
            QSet<int> asked;
            for (const FakeLink::Call &c : f.link.callsTo("ExBusDeviceRefresh"))
                for (const DevParam &p : c.args[0].value<DevParamVector>())
                    asked.insert(p.address);
            for (int address : {2075, 2087, 2097, 40, 72, 85})
                QVERIFY2(asked.contains(address), qPrintable(QString::number(address)));
        } else {
            QCOMPARE(f.page->model()->message(), outcome);
            QTest::qWait(50);
            QCOMPARE(f.link.count("setActiveDevice"), 0);
        }
        Q_UNUSED(reads);
    }

    // No Druvel page sends a preset, but its home page answers one.
    void druvelHomeAnswersAPreset()
    {
        PageFixture f(unitOf("Druvel-130"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        emit f.page->model()->command(8202, 4, 0, 1);
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        f.link.emitConfirmed(8202);
        f.link.flush();
        QCOMPARE(f.page->model()->message(), QStringLiteral("Controller reconfigured."));
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
    }

    // The code comes from the installation's settings, never from a page.
    void accessCode()
    {
        // Without the setting the code is "0000".
        {
            PageFixture f(unitOf("ESC-EC"));
            QVERIFY(f.link.waitFor("setActiveDevice"));
            f.load();
            QVERIFY(advancedButtonsEnabled(f, false));
            enterCode(f, QStringLiteral("0000"));
            QVERIFY(advancedButtonsEnabled(f, true));
            QVERIFY(f.item("advancedSwitch")->property("checked").toBool());
        }
        writeServices(R"({"EscEcAdvancedCode":"AB12"})");
        {
            PageFixture f(unitOf("ESC-EC"));
            QVERIFY(f.link.waitFor("setActiveDevice"));
            f.load();
            enterCode(f, QStringLiteral("0000"));
            QVERIFY(advancedButtonsEnabled(f, false));
            QVERIFY(!f.item("advancedSwitch")->property("checked").toBool());
            // Advanced controls are hidden without the code.
            QVERIFY(openPage(f, QStringLiteral("Brinkel_EC_Telemetry.qml")));
            QVERIFY(!f.item("command_8206")->isVisible());
            QVERIFY(f.item("motionStop")->isVisible());
            f.click("backButton");
            QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 1, kEventuallyMs);

            enterCode(f, QStringLiteral("AB12"));
            QVERIFY(advancedButtonsEnabled(f, true));
            QVERIFY(f.item("advancedSwitch")->property("checked").toBool());
            QVERIFY(openPage(f, QStringLiteral("Brinkel_EC_Calibration.qml")));
            QVERIFY(f.item("calibrate1")->isVisible());
            QVERIFY(f.item("pwm")->isVisible());
            f.click("backButton");
            QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 1, kEventuallyMs);

            // Switched off: locked again.
            QQuickItem *sw = f.item("advancedSwitch");
            QMetaObject::invokeMethod(sw, "toggle");
            QMetaObject::invokeMethod(sw, "toggled");
            QVERIFY(advancedButtonsEnabled(f, false));
            QVERIFY(!sw->property("checked").toBool());
            // Rejecting the dialog leaves it locked.
            QMetaObject::invokeMethod(sw, "toggle");
            QMetaObject::invokeMethod(sw, "toggled");
            QMetaObject::invokeMethod(codeDialog(f), "reject");
            QVERIFY(advancedButtonsEnabled(f, false));
        }
        writeServices(QByteArray());

        // No page holds a code of its own.
        const QStringList files = QDir(QStringLiteral(":/Qml/Devices")).entryList({QStringLiteral("*.qml")});
        QVERIFY(files.contains(QStringLiteral("Brinkel_EC_Properties.qml")));
        for (const QString &name : files) {
            QFile file(QStringLiteral(":/Qml/Devices/") + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("advancedPassword\\s*:\\s*[\"']"))),
                     qPrintable(name));
            QVERIFY2(!text.contains(QLatin1String("\"0000\"")), qPrintable(name));
        }
    }

    void screenshots()
    {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            PictureLanguage words(language);
            QVERIFY(words.isLoaded());
            PageFixture f(unitOf("ESC-EC"));
            QVERIFY(f.link.waitFor("setActiveDevice"));
            f.load();
            f.live(2049, 1187);
            QTest::qWait(200);
            QVERIFY(!saveScreenshot(f.page, "motorpages-ESC-EC-home-" + language).isEmpty());
            enterCode(f, QStringLiteral("0000"));
            QVERIFY(openPage(f, QStringLiteral("Brinkel_EC_Calibration.qml")));
            f.page->resize(640, 1500);
            QTest::qWait(300);
            QVERIFY(!saveScreenshot(f.page, "motorpages-ESC-EC-calibration-" + language).isEmpty());
        }
        PageFixture f(unitOf("Rovanta 130"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, QStringLiteral("ROVANTA_Telemetry.qml")));
        f.page->resize(640, 1400);
        QTest::qWait(300);
        QVERIFY(!saveScreenshot(f.page, "motorpages-Rovanta-telemetry").isEmpty());
    }

    // Over the real worker: a simulated Rovanta loads, an edited setting
    // lands in its register and a preset in its command record.
    void endToEndWithASimulatedRovanta()
    {
        const DeviceTypeRecord *record = catalogueRecord("Rovanta 130");
        const quint32 serial = 0x6002A40B;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openSimulatedUnitSubpage(link, serial, "ROVANTA_MotorSet.qml", "value_acceleration");
        QVERIFY(page);
        QQuickItem *root = page->rootObject();
        QVERIFY(editSimulatedValue(link, serial, root, QStringLiteral("acceleration"), 42, 8));

        QMetaObject::invokeMethod(findItem(root, "backButton"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "open_ROVANTA_Presets.qml"), kEventuallyMs);
        QMetaObject::invokeMethod(findItem(root, "open_ROVANTA_Presets.qml"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "presetNumber"), kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "presetNumber")->isEnabled(), kEventuallyMs);
        findItem(root, "presetNumber")->setProperty("value", 5);
        QMetaObject::invokeMethod(findItem(root, "applyPreset"), "clicked");
        const unitsim::SimCommand command = waitForOneCommand(link, serial);
        QCOMPARE(command.address, quint16(8202));
        QCOMPARE(command.value, 5);
        QCOMPARE(command.size, quint8(1));
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->message(), QStringLiteral("Controller reconfigured."), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }
};

QTEST_MAIN(TestMotorControllerPages)
#include "tst_motorcontrollerpages.moc"
