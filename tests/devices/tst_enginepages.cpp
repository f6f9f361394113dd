// The pages of the engine control unit (both protocols) and the force
// gauge in the real page host over the stand-in link: pages and keys, the
// throttle override, the commands, the servo calibration run and the tester
// page playing a profile from the program's profile folder (one of the
// test's own); one profile end to end against a simulated engine unit.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "Config.h"
#include "DevicePageFixture.h"
#include "DeviceProfiler.h"
#include "LinkHarness.h"
#include "QmlWarnings.h"
#include "Screenshots.h"
#include "SimulatedUnitPage.h"
#include "TestFiles.h"

#include <algorithm>
#include <QJSValue>
#include <QTemporaryDir>
#include <QtTest>

using namespace unitsim;

namespace {

// Builds an online engine unit for the given protocol. Protocol 2 gets 0x0200 as the fourth
// testUnit argument and any other protocol gets 0x0100. Both protocols share one fixed id, so
// commandsOf and stopIsFinal can tell the page's own commands apart by comparing against
// f.page->device().id.
Device efiUnit(int protocol)
{
    Device d = testUnit("EFI", 0xEA02, uint8_t(protocol), protocol == 2 ? 0x0200 : 0x0100);
    d.id = 0x6001EA02;
    d.state = DeviceStateOnline;
    return d;
}

// Maps a data-row unit name to a device. "EFI 1" and "EFI 2" pick the protocol; every other
// string, including a misspelt one, falls back to the KALVIX catalogue unit.
Device unitNamed(const QString &name)
{
    if (name == QLatin1String("EFI 1"))
        return efiUnit(1);
    if (name == QLatin1String("EFI 2"))
        return efiUnit(2);
    return unitOf("KALVIX");
}

// Addresses of the registers a page's list shows.
QSet<int> shownAddresses(PageFixture &f)
{
    // A set, so a register shown in more than one row counts once; rows whose map has no "address"
    // key add nothing.
    QSet<int> addresses;
    // Looks the list up by object name on whatever page is currently on top of the stack, so the
    // caller must have opened the page first.
    QQuickItem *list = currentPage(f)->findChild<QQuickItem *>(QStringLiteral("registers"));
    for (const QVariant &row : list->property("rows").toList()) {
        const QVariantMap r = row.toMap();
        if (r.contains(QStringLiteral("address")))
            addresses.insert(r.value(QStringLiteral("address")).toInt());
    }
    return addresses;
}

// Returns one entry per recorded ExBusDeviceExecCommand call, in the order the calls were made.
// When the fourth argument matches the page's device id, only the first three arguments are kept.
// Otherwise the whole argument list stays, so a command aimed at another unit is longer than three
// items and fails any comparison against a three-item list.
QVector<QVariantList> commandsOf(const PageFixture &f)
{
    QVector<QVariantList> list;
    // Register, value and size; the unit each goes to is the page's.
    for (const FakeLink::Call &c : f.link.callsTo("ExBusDeviceExecCommand"))
        list.append(c.args.value(3).toUInt() == f.page->device().id ? c.args.mid(0, 3) : c.args);
    return list;
}

// Refreshes that read the throttle status.
int statusReads(const PageFixture &f)
{
    // Counts DevParam entries at address 2190 over every recorded refresh call, so one refresh
    // asking for it twice counts two.
    int reads = 0;
    for (const FakeLink::Call &c : f.link.callsTo("ExBusDeviceRefresh")) {
        for (const DevParam &p : c.args[0].value<DevParamVector>())
            reads += p.address == 2190 ? 1 : 0;
    }
    return reads;
}

void back(PageFixture &f)
{
    // Emits the back button's clicked signal directly and waits until the stack depth is 1. It
    // therefore assumes exactly one subpage was open above the home page.
    QMetaObject::invokeMethod(f.item("backButton"), "clicked");
    QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 1, kEventuallyMs);
}

// Profile text written to the profile folder at start. testerPage expects its title "Warm-up run",
// four list entries and a shown duration of "0.8 s" from it, so editing any row here changes those
// expectations.
const char *const warmUp = "# Warm-up run\n"
                           "comment;Idle\n"
                           "rpm;3000;300\n"
                           "power;10;50;300\n"
                           "delay;200\n";

} // namespace

// Shares one page session and one temporary profile folder across all test functions. The session
// is started once, checked for leftovers after every test row and finished at the end. Each test
// builds its own PageFixture or simulated link.
class TestEnginePages : public QObject
{
    Q_OBJECT

    PageTestSession m_session;
    // The program's profile folder: a run's own, so that runs of one build
    // at once leave each other's profiles alone.
    QTemporaryDir m_profiles;

    // Names are relative to the temporary folder, so tests look profiles up by file name only.
    void writeProfile(const char *name, const QByteArray &text)
    {
        QVERIFY(writeTestFile(m_profiles.filePath(QLatin1String(name)), text));
    }
    // Chooses a file of the tester page's list by name.
    void chooseProfile(QQuickItem *root, const QString &name)
    {
        // Waits for the list to have entries, then reads every entry's text through textAt. If the
        // name occurs more than once, the last match wins; a missing name fails with the name as
        // the message.
        QQuickItem *choice = findItem(root, "profileChoice");
        QVERIFY(choice);
        QTRY_VERIFY_WITH_TIMEOUT(choice->property("count").toInt() > 0, kEventuallyMs);
        int index = -1;
        for (int i = 0; i < choice->property("count").toInt(); ++i) {
            QString text;
            QMetaObject::invokeMethod(choice, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            if (text == name)
                index = i;
        }
        QVERIFY2(index >= 0, qPrintable(name));
        // Both the index and the activated signal are given, so code reacting to either sees the
        // choice.
        choice->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, index));
    }

private slots:
    // The session starts before the folder is set, and both profiles exist before any test opens a
    // tester page. The folder is reset to an empty path in cleanupTestCase before the session
    // finishes.
    void initTestCase()
    {
        m_session.start();
        QVERIFY(m_profiles.isValid());
        setProfileFolder(m_profiles.path());
        writeProfile("engine-warmup.txt", warmUp);
        writeProfile("engine-long.txt", "# Long run\nrpm;3000;1500\n");
    }
    void cleanupTestCase()
    {
        setProfileFolder(QString());
        m_session.finish();
    }
    void cleanup()
    {
        // Runs after every test function and every data row, so a leftover from one row fails that
        // row rather than a later one.
        const QString fault = m_session.leftovers();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void everyPageOfEveryRecord_data()
    {
        // Each row names a unit and the complete list of page files expected for its family. The
        // two EFI rows share one list, so both protocols must offer the same pages.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("pages");
        const QStringList efi{"EFI_Home.qml",          "EFI_InjectorCalibrate.qml", "EFI_Settings.qml",
                              "EFI_SettingsInjection.qml", "EFI_SettingsThrottle.qml", "EFI_Telemetry.qml",
                              "EFI_TelemetryMinMax.qml",   "EFI_Tester.qml"};
        const QStringList kalvix{"Kalvix_Home.qml", "Kalvix_Settings.qml", "Kalvix_Telemetry.qml",
                                 "Kalvix_Tester.qml"};
        QTest::newRow("EFI protocol 1") << "EFI 1" << efi;
        QTest::newRow("EFI protocol 2") << "EFI 2" << efi;
        QTest::newRow("KALVIX") << "KALVIX" << kalvix;
    }
    void everyPageOfEveryRecord()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, pages);
        PageFixture f(unitNamed(unit));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        // The first word of the unit name is the family, for example "EFI 2" gives "EFI" and
        // "KALVIX" stays "KALVIX". An empty result means every page passed.
        const QString fault = checkFamilyPages(f, unit.section(' ', 0, 0), pages);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The CAN bus and injector calibration registers (116-135) exist only
    // on a protocol-2 unit; the same pages show them there.
    void protocolTwoRegisters()
    {
        // Each protocol gets a fresh fixture, so nothing shown for protocol 1 leaks into protocol
        // 2.
        for (int protocol : {1, 2}) {
            PageFixture f(efiUnit(protocol));
            QVERIFY(f.link.waitFor("setActiveDevice"));
            f.load();
            QSet<int> shown;
            // The addresses of both pages are united, and back runs after each page so the next
            // openPage starts from the home page again.
            for (const char *page : {"EFI_Settings.qml", "EFI_InjectorCalibrate.qml"}) {
                QVERIFY(openPage(f, QLatin1String(page)));
                shown += shownAddresses(f);
                back(f);
            }
            QVERIFY(shown.contains(51)); // injectorCalibrate, on both
            // Across 116 to 134, each address must be shown exactly when the protocol is 2. A
            // failure names both numbers, for example "protocol 1, 120".
            for (int address = 116; address <= 135; ++address) {
                if (address == 135)
                    continue; // the second byte of 134
                QVERIFY2(shown.contains(address) == (protocol == 2),
                         qPrintable(QStringLiteral("protocol %1, %2").arg(protocol).arg(address)));
            }
            // Checked for both protocols, because the loop above skips it.
            QVERIFY(!shown.contains(135));
        }
    }

    void override_data()
    {
        // Each row gives the unit, the page, the control settings and the one command every
        // set-point must equal.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("rpmControl");
        QTest::addColumn<int>("rpm");
        QTest::addColumn<bool>("economy");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("size");
        // The power slider stands at 40 %.
        QTest::newRow("EFI power") << "EFI 1" << "EFI_Telemetry.qml" << false << 5000 << false << 2203
                                   << (400 | 0x10000) << 4;
        QTest::newRow("EFI power, economy") << "EFI 2" << "EFI_Telemetry.qml" << false << 5000 << true << 2203 << 400
                                            << 4;
        // Below 1000 rpm the rpm switch still sends power to 2203. From 1000 it sends the rpm to
        // 2204, for example 1000 | 0x10000 = 66536 without economy.
        QTest::newRow("EFI rpm 999") << "EFI 1" << "EFI_Telemetry.qml" << true << 999 << false << 2203
                                     << (400 | 0x10000) << 4;
        QTest::newRow("EFI rpm 1000") << "EFI 1" << "EFI_Telemetry.qml" << true << 1000 << false << 2204
                                      << (1000 | 0x10000) << 4;
        QTest::newRow("EFI rpm 5000, economy") << "EFI 2" << "EFI_Telemetry.qml" << true << 5000 << true << 2204
                                               << 5000 << 4;
        QTest::newRow("KALVIX power") << "KALVIX" << "Kalvix_Telemetry.qml" << false << 5000 << false << 2203 << 40
                                      << 2;
        QTest::newRow("KALVIX rpm 999") << "KALVIX" << "Kalvix_Telemetry.qml" << true << 999 << false << 2203 << 40
                                        << 2;
        QTest::newRow("KALVIX rpm 1000") << "KALVIX" << "Kalvix_Telemetry.qml" << true << 1000 << false << 2204
                                         << 1000 << 2;
    }
    // The set-point goes about every 250 ms while the override is on and
    // the page shown; nothing once it is off, hidden or left.
    void override()
    {
        QFETCH(QString, unit);
        QFETCH(QString, page);
        QFETCH(bool, rpmControl);
        QFETCH(int, rpm);
        QFETCH(bool, economy);
        QFETCH(int, reg);
        QFETCH(int, value);
        QFETCH(int, size);
        PageFixture f(unitNamed(unit));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        // The economy switch exists on both families but is visible only on EFI units. The KALVIX
        // rows still set its checked state, and it must not change what is sent.
        QQuickItem *economySwitch = f.item("economySwitch");
        QCOMPARE(economySwitch->isVisible(), unit.startsWith("EFI"));
        f.item("overridePower")->setProperty("value", 40);
        f.item("rpmSwitch")->setProperty("checked", rpmControl);
        f.item("rpmSetPoint")->setProperty("value", rpm);
        economySwitch->setProperty("checked", economy);
        // All controls are set while the override is off, so none of these changes may send a
        // command yet.
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);

        QElapsedTimer clock;
        // The clock starts just before switching on, so the elapsed time bounds how many
        // set-points could have gone.
        clock.start();
        f.item("overrideSwitch")->setProperty("checked", true);
        // A set-point every 250 ms: the third comes, and never more than
        // the time allows (a loaded machine only sends fewer).
        QTRY_VERIFY_WITH_TIMEOUT((f.link.flush(), commandsOf(f).size() >= 3), kEventuallyMs);
        const int elapsed = int(clock.elapsed());
        const QVector<QVariantList> sent = commandsOf(f);
        // (A coarse timer may fire a little early.)
        QVERIFY2(sent.size() <= (elapsed + 50) / 250 + 1, qPrintable(QString::number(sent.size())));
        // Every set-point must carry the row's register, value and size; no mixed registers are
        // allowed.
        for (const QVariantList &c : sent)
            QCOMPARE(c, (QVariantList{reg, value, size}));

        // Off: nothing more.
        f.item("overrideSwitch")->setProperty("checked", false);
        // The flush and clear discard whatever was already queued before the switch took effect.
        // The 600 ms wait then covers more than two 250 ms periods.
        f.link.flush();
        f.link.clearCalls();
        QTest::qWait(600);
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);

        // Hidden: nothing either, and again once shown.
        f.item("overrideSwitch")->setProperty("checked", true);
        // Only the page root is hidden. The override stays checked, so showing the page again must
        // resume the set-points without touching the switch.
        currentPage(f)->setVisible(false);
        f.link.flush();
        f.link.clearCalls();
        QTest::qWait(600);
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
        currentPage(f)->setVisible(true);
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));

        // Left: the page goes and so does its timer.
        back(f);
        // After back, the same flush, clear and 600 ms check proves the destroyed page left no
        // running timer.
        f.link.flush();
        f.link.clearCalls();
        QTest::qWait(600);
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
    }

    void commands_data()
    {
        // A question is given only for the factory-default rows, and only those expect meaning 3.
        // Outcome is empty where no message follows the confirmation.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("meaning");
        QTest::addColumn<QString>("outcome"); // the message after the confirmation
        const QString cleared = QStringLiteral("Min/Max values cleared.");
        QTest::newRow("EFI defaults") << "EFI 1" << "" << "resetButton" << "Really reset EFI to factory defaults?"
                                      << 2200 << 1 << 3 << "Device defaults have been set.";
        QTest::newRow("KALVIX defaults") << "KALVIX" << "" << "resetButton"
                                         << "Really reset KALVIX to factory defaults?" << 2200 << 1 << 3
                                         << "Device defaults have been set.";
        QTest::newRow("EFI clear") << "EFI 2" << "EFI_TelemetryMinMax.qml" << "command_2201" << "" << 2201 << 1 << 0
                                   << cleared;
        QTest::newRow("KALVIX clear") << "KALVIX" << "Kalvix_Telemetry.qml" << "command_2201" << "" << 2201 << 1 << 0
                                      << cleared;
        QTest::newRow("EFI stop, telemetry") << "EFI 1" << "EFI_Telemetry.qml" << "motorStop" << "" << 2202 << 1 << 0
                                             << "";
        QTest::newRow("EFI stop, tester") << "EFI 1" << "EFI_Tester.qml" << "motorStop" << "" << 2202 << 1 << 0 << "";
        QTest::newRow("KALVIX stop, telemetry") << "KALVIX" << "Kalvix_Telemetry.qml" << "motorStop" << "" << 2202
                                                << 1 << 0 << "";
        QTest::newRow("KALVIX stop, tester") << "KALVIX" << "Kalvix_Tester.qml" << "motorStop" << "" << 2202 << 1
                                             << 0 << "";
        QTest::newRow("input calibration") << "EFI 2" << "EFI_SettingsThrottle.qml" << "calibrateInput" << "" << 2205
                                           << 1 << 0 << "";
        QTest::newRow("input calibration stop") << "EFI 2" << "EFI_SettingsThrottle.qml" << "stopInput" << "" << 2205
                                                << 0 << 0 << "";
        QTest::newRow("servo calibration stop") << "EFI 2" << "EFI_SettingsThrottle.qml" << "stopServo" << "" << 2206
                                                << 0 << 0 << "";
    }
    void commands()
    {
        QFETCH(QString, unit);
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(int, reg);
        QFETCH(int, value);
        QFETCH(int, meaning);
        QFETCH(QString, outcome);
        PageFixture f(unitNamed(unit));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        // A Cancel answer is queued before the first click. The prompt must show exactly the row's
        // question and nothing may be sent. Ok is then queued so the second click below goes
        // through.
        if (!question.isEmpty()) {
            f.prompts.buttonAnswers << QMessageBox::Cancel;
            f.click(qPrintable(button));
            QCOMPARE(f.prompts.texts(), QStringList{question});
            f.link.flush();
            QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
            f.prompts.buttonAnswers << QMessageBox::Ok;
        }
        QQuickItem *target = f.item(qPrintable(button));
        // The button must be usable as a user would find it, not just present.
        QVERIFY(target && target->isEnabled() && target->isVisible());
        f.click(qPrintable(button));
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        // Exactly one command, and every command in this table has size 1.
        QCOMPARE(commandsOf(f), (QVector<QVariantList>{{reg, value, 1}}));
        QCOMPARE(f.page->pendingCommand().meaning, meaning);
        // Only the defaults rows re-select the device. The wait expects a second setActiveDevice
        // call beside the one seen at start.
        if (meaning == 3)
            QVERIFY(f.link.waitFor("setActiveDevice", 2));
        // Calls are flushed and cleared before the confirmation, so the counts below cover only
        // what the confirmation itself causes.
        f.link.flush();
        f.link.clearCalls();
        f.link.emitConfirmed(reg);
        f.link.flush();
        QCOMPARE(f.page->model()->message(), outcome);
        // 100 ms after the confirmation, neither a new selection nor a repeat of the command may
        // appear.
        QTest::qWait(100);
        f.link.flush();
        QCOMPARE(f.link.count("setActiveDevice"), 0);
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
    }

    // "Motor Stop" and switching the override off are final: a set-point
    // or command still being tried again never follows them, and a button
    // whose command was dropped waits no more.
    void stopIsFinal_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("before"); // "override" or a command button
        QTest::addColumn<bool>("motorStop"); // else the override is switched off
        QTest::newRow("EFI override, stop") << "EFI 1" << "EFI_Telemetry.qml" << "override" << true;
        QTest::newRow("EFI override, off") << "EFI 2" << "EFI_Telemetry.qml" << "override" << false;
        QTest::newRow("KALVIX override, stop") << "KALVIX" << "Kalvix_Telemetry.qml" << "override" << true;
        QTest::newRow("KALVIX override, off") << "KALVIX" << "Kalvix_Telemetry.qml" << "override" << false;
        QTest::newRow("KALVIX clear, stop") << "KALVIX" << "Kalvix_Telemetry.qml" << "command_2201" << true;
    }
    void stopIsFinal()
    {
        QFETCH(QString, unit);
        QFETCH(QString, page);
        QFETCH(QString, before);
        QFETCH(bool, motorStop);
        PageFixture f(unitNamed(unit));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        // The link now refuses commands, so the page keeps trying them again. Waiting for three
        // calls means the first try plus two retries have gone.
        f.link.setCommandResult(1);
        if (before == QLatin1String("override"))
            f.item("overrideSwitch")->setProperty("checked", true);
        else
            f.click(qPrintable(before));
        // Refused and being tried again.
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand", 3));
        f.link.setCommandResult(0);
        // Only calls recorded from this point on are judged.
        const int from = f.link.calls().size();
        if (motorStop)
            f.click("motorStop");
        else
            f.item("overrideSwitch")->setProperty("checked", false);
        // Both Motor Stop and switching off must leave the override unchecked.
        QVERIFY(!f.item("overrideSwitch")->property("checked").toBool());
        // Every retry scheduled before has come due by then.
        bool late = false;
        // Three retry periods pass before the check, so any retry scheduled before the stop has
        // had its chance to appear.
        QTimer::singleShot(3 * WidgetExBusConfig::CommandRetryMs, this, [&late] { late = true; });
        QTRY_VERIFY_WITH_TIMEOUT(late, kEventuallyMs);
        f.link.flush();

        QVector<QVariantList> after;
        // Uses the same trimming as commandsOf, but only over calls after the stop or switch-off.
        for (const FakeLink::Call &c : f.link.calls().mid(from)) {
            if (c.slot == "ExBusDeviceExecCommand")
                after.append(c.args.value(3).toUInt() == f.page->device().id ? c.args.mid(0, 3) : c.args);
        }
        // Motor Stop must go exactly once; switching off must send nothing at all.
        const QVector<QVariantList> expected = motorStop ? QVector<QVariantList>{{2202, 1, 1}} : QVector<QVariantList>();
        QCOMPARE(after, expected);
        // An addr of 0 means nothing is waiting. The QML "waiting" property may arrive as a
        // QJSValue, so it is converted before checking that its map is empty; any keys left are
        // named on failure.
        QCOMPARE(f.page->waitingCommand().addr, 0);
        QVariant waiting = currentPage(f)->property("waiting");
        if (waiting.userType() == qMetaTypeId<QJSValue>())
            waiting = waiting.value<QJSValue>().toVariant();
        QVERIFY2(waiting.toMap().isEmpty(), qPrintable(QStringList(waiting.toMap().keys()).join(',')));
        QCOMPARE(f.page->model()->message(), QString());
    }

    // A "Motor Stop" the link refused and tries again is not pushed out by
    // what the user gives after it: the stop goes first, then the rest in
    // order; a set-point of the override waits behind it too.
    void stopGoesFirst_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("after"); // "override" or a command button
        QTest::addColumn<int>("next");      // the register that goes after the stop
        QTest::newRow("KALVIX stop, clear") << "KALVIX" << "Kalvix_Telemetry.qml" << "command_2201" << 2201;
        QTest::newRow("KALVIX stop, override") << "KALVIX" << "Kalvix_Telemetry.qml" << "override" << 2203;
        QTest::newRow("EFI stop, override") << "EFI 1" << "EFI_Telemetry.qml" << "override" << 2203;
    }
    void stopGoesFirst()
    {
        QFETCH(QString, unit);
        QFETCH(QString, page);
        QFETCH(QString, after);
        QFETCH(int, next);
        PageFixture f(unitNamed(unit));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        // The stop is refused and seen tried once more before the user gives the next action.
        f.link.setCommandResult(1);
        f.click("motorStop");
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand", 2));
        // Calls counted from here include the stop's further retries and whatever the later action
        // sends.
        const int from = f.link.calls().size();
        if (after == QLatin1String("override"))
            f.item("overrideSwitch")->setProperty("checked", true);
        else
            f.click(qPrintable(after));
        // Given after the stop, while it is refused: nothing of it yet.
        QTest::qWait(3 * WidgetExBusConfig::CommandRetryMs);
        f.link.flush();
        f.link.setCommandResult(0);
        // Polling ends once the page's pending command is the row's next register.
        QTRY_VERIFY_WITH_TIMEOUT((f.link.flush(), f.page->pendingCommand().addr == next), kEventuallyMs);
        QVector<int> sent;
        // Consecutive repeats of one register are folded, so retries count once. For example,
        // 2202, 2202, 2201 becomes {2202, 2201}, and a set-point slipping ahead of the stop would
        // show as an extra entry.
        for (const FakeLink::Call &c : f.link.calls().mid(from)) {
            if (c.slot == "ExBusDeviceExecCommand" && (sent.isEmpty() || sent.last() != c.args[0].toInt()))
                sent.append(c.args[0].toInt());
        }
        QCOMPARE(sent, (QVector<int>{2202, next}));
        // Switching the override off ends the set-points of the override rows; the message must
        // stay empty.
        f.item("overrideSwitch")->setProperty("checked", false);
        QCOMPARE(f.page->model()->message(), QString());
    }

    void servoCalibration_data()
    {
        // A Yes answer (flap closed) must send 10 and a No answer must send 11.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("sent");
        QTest::newRow("flap closed") << int(QMessageBox::Yes) << 10;
        QTest::newRow("flap open") << int(QMessageBox::No) << 11;
    }
    // 1; once confirmed the idle question and 10 or 11; once that is
    // confirmed a message and a new read; then the throttle status is
    // watched and 20 goes only after it changes, followed by a new read.
    void servoCalibration()
    {
        QFETCH(int, answer);
        QFETCH(int, sent);
        PageFixture f(efiUnit(2));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        // The throttle status register starts at 3, and the page must show that value.
        f.load({{2190, 3}});
        QVERIFY(openPage(f, QStringLiteral("EFI_SettingsThrottle.qml")));
        QCOMPARE(shownText(f.item("throttleStatus")), QStringLiteral("Throttle status: 3"));

        // The first step sends 1 and asks nothing until the unit confirms it.
        f.click("calibrateServo");
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        QCOMPARE(commandsOf(f).last(), (QVariantList{2206, 1, 1}));
        QVERIFY(f.prompts.calls.isEmpty());
        f.link.clearCalls();
        // The answer is queued before the confirmation that raises the idle question, so the
        // prompt is answered at once.
        f.prompts.buttonAnswers << QMessageBox::StandardButton(answer);
        f.link.emitConfirmed(2206);
        f.link.flush();
        QCOMPARE(f.prompts.texts(),
                 QStringList{"<b>Idle position check:</b><br>Is the throttle flap fully closed?"});
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        QCOMPARE(commandsOf(f), (QVector<QVariantList>{{2206, sent, 1}}));
        // The device is not re-selected until the second step is confirmed.
        QCOMPARE(f.link.count("setActiveDevice"), 0);

        f.link.clearCalls();
        f.link.emitConfirmed(2206);
        f.link.flush();
        QCOMPARE(f.page->model()->message(), QStringLiteral("Throttle calibration OK."));
        // After the message, the page re-reads the device, and the fixture answers with an
        // unchanged status of 3.
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load({{2190, 3}});

        // Watched every 500 ms; an unchanged status sends nothing.
        QTRY_VERIFY_WITH_TIMEOUT((f.link.flush(), statusReads(f) >= 2), kEventuallyMs);
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);

        // Changing the status to 4 must send exactly one 2206 command with value 20.
        f.live(2190, 4);
        QTRY_COMPARE_WITH_TIMEOUT(f.link.count("ExBusDeviceExecCommand"), 1, kEventuallyMs);
        QCOMPARE(commandsOf(f), (QVector<QVariantList>{{2206, 20, 1}}));
        f.link.clearCalls();
        f.link.emitConfirmed(2206);
        f.link.flush();
        QVERIFY(f.link.waitFor("setActiveDevice"));
        // The final re-read answers status 0. After clearing, 700 ms is longer than one 500 ms
        // watch period, so a still-running watch would show a status read.
        f.load({{2190, 0}});
        // The run is over: no more watching.
        f.link.clearCalls();
        QTest::qWait(700);
        f.link.flush();
        QCOMPARE(statusReads(f), 0);
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
    }

    // Stopping the run (0) ends the watching: a later change sends nothing.
    void servoCalibrationStopped()
    {
        // The protocol-1 unit runs the same steps as servoCalibration, answering Yes. Calls are
        // never cleared here, so each wait counts every call made since the start.
        PageFixture f(efiUnit(1));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load({{2190, 3}});
        QVERIFY(openPage(f, QStringLiteral("EFI_SettingsThrottle.qml")));
        f.click("calibrateServo");
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        f.prompts.buttonAnswers << QMessageBox::Yes;
        f.link.emitConfirmed(2206);
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand", 2));
        f.link.emitConfirmed(2206);
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
        f.load({{2190, 3}});
        // The wait lets the status watching start before the run is stopped.
        QTest::qWait(600);
        f.click("stopServo");
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand", 3));
        // The stop is the third command: 1, then 10, then 0.
        QCOMPARE(commandsOf(f).last(), (QVariantList{2206, 0, 1}));
        f.link.emitConfirmed(2206);
        f.link.flush();
        // The status changes only after the stop is confirmed, and calls are cleared just after
        // it. Any command or status read seen in the next 700 ms would come from watching that
        // should have ended.
        f.live(2190, 9);
        f.link.clearCalls();
        QTest::qWait(700);
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
        QCOMPARE(statusReads(f), 0);
    }

    void testerPage_data()
    {
        // EFI set-points are 4 bytes and KALVIX set-points are 2 bytes.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("size");
        QTest::newRow("EFI") << "EFI 2" << "EFI_Tester.qml" << 4;
        QTest::newRow("KALVIX") << "KALVIX" << "Kalvix_Tester.qml" << 2;
    }
    // A profile of the program's profile folder, chosen by name, played:
    // its name, its rows with the running one in bold, its times; the
    // setting controls are off while it runs.
    void testerPage()
    {
        QFETCH(QString, unit);
        QFETCH(QString, page);
        QFETCH(int, size);
        PageFixture f(unitNamed(unit));
        // The profiler's own timer is held and its clock replaced. Each tick advances the fake
        // clock by one TickMs, runs one update by hand and flushes the link, so steps advance only
        // when the test says so.
        DeviceProfiler *profiler = f.page->model()->profiler();
        qint64 clock = 0;
        profiler->holdTimer(true);
        profiler->setClock([&clock] { return clock; });
        auto tick = [&] {
            clock += DeviceProfiler::TickMs;
            QMetaObject::invokeMethod(profiler, "updateProfiler");
            f.link.flush();
        };
        // The link confirms commands as they come, so the run is not held up by pending commands.
        f.link.setConfirmCommands(true);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        QQuickItem *root = currentPage(f);
        // Start stays disabled until a profile has been chosen.
        QVERIFY(!f.item("profileStart")->isEnabled());
        chooseProfile(root, QStringLiteral("engine-warmup.txt"));
        QCOMPARE(profiler->profilerName(), QStringLiteral("Warm-up run"));
        QCOMPARE(shownText(f.item("profileName")), QStringLiteral("Warm-up run"));
        QCOMPARE(shownText(f.item("profileDuration")), QStringLiteral("0.8 s"));
        QCOMPARE(profiler->profilerList().size(), 4);
        auto boldRows = [&] {
            QList<int> bold;
            for (int i = 0; i < 4; ++i) {
                QQuickItem *row = f.item(qPrintable(QStringLiteral("profileRow%1").arg(i)));
                if (row && row->property("font").value<QFont>().bold())
                    bold << i;
            }
            return bold;
        };
        // No row is bold before the run starts.
        QCOMPARE(boldRows(), QList<int>{});
        QVERIFY(f.item("profileChoice")->isEnabled());
        QVERIFY(!f.item("profileStop")->isEnabled());

        f.click("profileStart");
        QVERIFY(profiler->profiling());
        QVERIFY(!f.item("profileChoice")->isEnabled());
        QVERIFY(!f.item("profileStart")->isEnabled());
        QVERIFY(f.item("profileStop")->isEnabled());
        QVERIFY(f.item("motorStop")->isEnabled());
        // Step 0 needs no tick. Later steps get at most five ticks each to be reached. Each time,
        // exactly that row must be bold, and the remaining time shown must match the profiler's
        // value.
        for (int step = 0; step <= 2; ++step) {
            for (int i = 0; i < 5 && profiler->profilerItem() < step; ++i)
                tick();
            QCOMPARE(profiler->profilerItem(), step);
            QCOMPARE(boldRows(), QList<int>{step});
            QCOMPARE(shownText(f.item("profileRemaining")),
                     QStringLiteral("%1 s").arg(profiler->profilerStepRemaining()));
        }
        // An rpm set-point of 3000 must be among the commands, with the row's size. The last
        // command must go to 2203, the register the power row sends to.
        const QVector<QVariantList> sent = commandsOf(f);
        QVERIFY(sent.contains(QVariantList{2204, 3000, size}));
        QCOMPARE(sent.last().value(0).toInt(), 2203);

        f.click("profileStop");
        QVERIFY(!profiler->profiling());
        QVERIFY(f.item("profileChoice")->isEnabled());
        QVERIFY(f.item("profileStart")->isEnabled());
        // Leaves the profiler stopped whatever the stop button did, before the fixture is
        // destroyed.
        profiler->setProfiling(false);
    }

    // Motor Stop during a run ends the run first, so no set-point follows
    // the stop.
    void motorStopEndsTheRun()
    {
        // The long profile has a single rpm row. One hand-run update starts it sending, and then
        // Motor Stop is clicked.
        PageFixture f(efiUnit(1));
        DeviceProfiler *profiler = f.page->model()->profiler();
        profiler->holdTimer(true);
        f.link.setConfirmCommands(true);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, QStringLiteral("EFI_Tester.qml")));
        chooseProfile(currentPage(f), QStringLiteral("engine-long.txt"));
        f.click("profileStart");
        QMetaObject::invokeMethod(profiler, "updateProfiler");
        f.link.flush();
        f.click("motorStop");
        f.link.flush();
        QVERIFY(!profiler->profiling());
        // The stop must be the last command sent, so no set-point of the run came after it.
        QCOMPARE(commandsOf(f).last(), (QVariantList{2202, 1, 1}));
    }

    void screenshots_data() { addPictureLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        // Each row loads one picture language, and its name goes into every file name saved.
        PictureLanguage words(language);
        QVERIFY(words.isLoaded());
        {
            PageFixture f(efiUnit(2));
            f.page->model()->profiler()->holdTimer(true);
            f.link.setConfirmCommands(true);
            QVERIFY(f.link.waitFor("setActiveDevice"));
            // The load answers 3012 for 2059 and 2 for 2190. Two hand-run updates move the run
            // past its start before the picture is taken.
            f.load({{2059, 3012}, {2190, 2}});
            QVERIFY(openPage(f, QStringLiteral("EFI_Tester.qml")));
            chooseProfile(currentPage(f), QStringLiteral("engine-warmup.txt"));
            f.click("profileStart");
            for (int i = 0; i < 2; ++i) {
                QMetaObject::invokeMethod(f.page->model()->profiler(), "updateProfiler");
                f.link.flush();
            }
            // Live values as the unit answers them.
            const QList<QPair<int, int>> live{{2048, 1}, {2059, 3012}, {2063, 42}, {2055, 1512},
                                              {2057, 1498}, {2053, 187}, {2096, 312}, {2180, 1250}};
            // The same live values are given again on each page after it opens.
            for (const auto &v : live)
                f.live(uint16_t(v.first), v.second);
            f.page->resize(640, 1000);
            // The 300 ms wait gives the resized page time to lay out before it is saved.
            QTest::qWait(300);
            QVERIFY(!saveScreenshot(f.page, "enginepages-EFI-tester-" + language).isEmpty());
            // The run is stopped before leaving the tester page.
            f.page->model()->profiler()->setProfiling(false);
            back(f);
            for (const char *page : {"EFI_SettingsThrottle.qml", "EFI_Telemetry.qml"}) {
                QVERIFY(openPage(f, QLatin1String(page)));
                for (const auto &v : live)
                    f.live(uint16_t(v.first), v.second);
                // The telemetry page is drawn 1900 pixels tall and the throttle page 800. The file
                // name takes the page name up to its first dot, for example
                // "enginepages-EFI_Telemetry-" followed by the language.
                f.page->resize(640, QByteArray(page) == "EFI_Telemetry.qml" ? 1900 : 800);
                QTest::qWait(300);
                QVERIFY(!saveScreenshot(f.page, QStringLiteral("enginepages-%1-%2")
                                                    .arg(QString::fromLatin1(page).section('.', 0, 0), language))
                             .isEmpty());
                back(f);
            }
        }
        PageFixture f(unitOf("KALVIX"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.page->resize(640, 700);
        QTest::qWait(300);
        QVERIFY(!saveScreenshot(f.page, "enginepages-Kalvix-home-" + language).isEmpty());
        QVERIFY(openPage(f, QStringLiteral("Kalvix_Settings.qml")));
        QTest::qWait(300);
        QVERIFY(!saveScreenshot(f.page, "enginepages-Kalvix-settings-" + language).isEmpty());
    }

    // Over the real worker against a simulated engine unit: rounds of the
    // override driving the engine, each stopped with "Motor Stop" while a
    // set-point is being tried again. No set-point reaches the unit after
    // the stop, and live values keep coming in between the set-points.
    void overrideThenStopEndToEnd()
    {
        // A simulated link answers as the EFI catalogue record with this serial number, and the
        // real page is opened on the telemetry subpage.
        const DeviceTypeRecord *record = catalogueRecord("EFI");
        const quint32 serial = 0x6004A402;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        // A QPointer becomes null once the page is destroyed. The test waits for that after close
        // so the page is gone before the link.
        QPointer<WidgetExBusConfig> page =
            openSimulatedUnitSubpage(link, serial, "EFI_Telemetry.qml", "overrideSwitch");
        QVERIFY(page);
        QQuickItem *root = page->rootObject();
        // Any error the model reports during the five rounds fails the test.
        QSignalSpy errors(page->model(), &DeviceModel::error);
        QQuickItem *overrideSwitch = findItem(root, "overrideSwitch");
        QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
        findItem(root, "overridePower")->setProperty("value", 30);

        // Copies the unit's whole command log inside withUnit and returns it from the given index.
        // Each round therefore judges only its own commands.
        const auto commandsFrom = [&](int from) {
            QVector<SimCommand> all;
            link.sim.withUnit(serial, [&](SimUnit &u) { all = u.registers.commands; });
            return all.mid(from);
        };
        const auto count = [](const QVector<SimCommand> &list, int address) {
            return int(std::count_if(list.begin(), list.end(),
                                     [address](const SimCommand &c) { return c.address == address; }));
        };
        // Counts the simulated unit's requests with id 'W', the reads this test waits for.
        const auto reads = [&] {
            int n = 0;
            for (const SimRequest &r : link.sim.requests(serial))
                n += r.id() == 'W';
            return n;
        };

        for (int round = 0; round < 5; ++round) {
            // Commands recorded before this round are ignored.
            const int from = commandsFrom(0).size();
            overrideSwitch->setProperty("checked", true);
            QTRY_VERIFY_WITH_TIMEOUT(count(commandsFrom(from), 2203) >= 1, kEventuallyMs);
            // A live value is read after that set-point, and set-points go on
            // after the read (how soon depends on the machine's load).
            const int readsBefore = reads();
            // A read must arrive after the first set-point, and more set-points must follow it.
            // This shows the override does not starve the live values.
            QVERIFY2(QTest::qWaitFor([&] { return reads() > readsBefore; }, kEventuallyMs),
                     "no live value was read while the override drove the engine");
            const int setPoints = count(commandsFrom(from), 2203);
            QTRY_VERIFY_WITH_TIMEOUT(count(commandsFrom(from), 2203) > setPoints, kEventuallyMs);
            // Stop while a set-point waits for its next try: slow answers
            // keep a read on its way most of the time, so one is refused.
            link.sim.setFailure(FailureMode::LateAnswers, serial);
            QVERIFY(QTest::qWaitFor([&] { return page->waitingCommand().addr == 2203; }, kEventuallyMs));
            QMetaObject::invokeMethod(findItem(root, "motorStop"), "clicked");
            link.sim.setFailure(FailureMode::None, serial);
            QTRY_VERIFY_WITH_TIMEOUT(count(commandsFrom(from), 2202) == 1, kEventuallyMs);
            // Longer than a whole run of retries.
            QTest::qWait(11 * WidgetExBusConfig::CommandRetryMs + 200);
            const QVector<SimCommand> sent = commandsFrom(from);
            QStringList addresses;
            for (const SimCommand &c : sent)
                addresses << QString::number(c.address);
            // The last command of the round must be the stop, and it must have reached the unit
            // exactly once. On failure, the round's addresses are printed in order.
            QCOMPARE(sent.last().address, quint16(2202));
            QVERIFY2(count(sent, 2202) == 1, qPrintable(addresses.join(' ')));
            QVERIFY(errors.isEmpty());
        }
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }

    // Over the real worker against a simulated KALVIX unit with the
    // override on. A unit answering slowly, so that commands are often
    // refused and tried again: every "Clear Min/Max" reaches the unit and
    // ends once, confirmed, whatever the timing. A unit that refuses the
    // writes and commands it is asked (its reads still answered): the
    // link's "Error writing device" is the one critical error, and nothing
    // more reaches the unit.
    void commandsBesideTheOverrideEndToEnd_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("clicks");
        // The slow unit is clicked ten times; the refusing unit is clicked once.
        QTest::newRow("slow unit") << "slow" << 10;
        QTest::newRow("refusing unit") << "refusing" << 1;
    }
    void commandsBesideTheOverrideEndToEnd()
    {
        QFETCH(QString, unit);
        QFETCH(int, clicks);
        const DeviceTypeRecord *record = catalogueRecord("KALVIX");
        // A simulated KALVIX unit with this serial is opened on its telemetry page, with spies on
        // the model's errors, dropped commands and executed commands.
        const quint32 serial = 0x6005A402;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page =
            openSimulatedUnitSubpage(link, serial, "Kalvix_Telemetry.qml", "overrideSwitch");
        QVERIFY(page);
        QQuickItem *root = page->rootObject();
        QSignalSpy errors(page->model(), &DeviceModel::error);
        QSignalSpy dropped(page->model(), &DeviceModel::commandDropped);
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QQuickItem *overrideSwitch = findItem(root, "overrideSwitch");
        QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
        // Counts, in the unit's whole command log, the commands sent to one address.
        const auto commands = [&](int address) {
            QVector<SimCommand> all;
            link.sim.withUnit(serial, [&](SimUnit &u) { all = u.registers.commands; });
            return int(std::count_if(all.begin(), all.end(),
                                     [address](const SimCommand &c) { return c.address == address; }));
        };
        // Counts the simulated unit's requests with id 'T', the writes this test watches.
        const auto writeRequests = [&] {
            int n = 0;
            for (const SimRequest &r : link.sim.requests(serial))
                n += r.id() == 'T';
            return n;
        };
        // The override must be driving the unit before any clear is clicked.
        overrideSwitch->setProperty("checked", true);
        QTRY_VERIFY_WITH_TIMEOUT(commands(2203) >= 1, kEventuallyMs);
        QQuickItem *clear = findItem(root, "command_2201");

        if (unit == QLatin1String("refusing")) {
            // From now on, every 'T' request is answered with the unit's serial bytes followed by
            // StatusRefused. Reads still get their normal answers.
            link.sim.setHandler(serial, 'T', [](SimUnit &u, const SimRequest &, Reply &r) {
                QByteArray d = u.serialBytes();
                d.append(char(StatusRefused));
                r.send('T', d);
            });
            QMetaObject::invokeMethod(clear, "clicked");
            // After a single clear, the page must close by itself and report exactly one error
            // with this text.
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors[0][0].toString(), QStringLiteral("Error writing device"));
            // The write count when the page closed must stay the same over more than a full run of
            // retries.
            const int reached = writeRequests();
            // Longer than a whole run of retries.
            QTest::qWait((WidgetExBusConfig::CommandRetries + 3) * WidgetExBusConfig::CommandRetryMs);
            QCOMPARE(writeRequests(), reached);
            QCOMPARE(errors.size(), 1);
            return;
        }

        // Each click waits until the unit has that many clears, or until an error appears. The
        // error's text then fails the test and names the click it followed.
        link.sim.setFailure(FailureMode::LateAnswers, serial);
        for (int i = 0; i < clicks; ++i) {
            QMetaObject::invokeMethod(clear, "clicked");
            QTRY_VERIFY_WITH_TIMEOUT(commands(2201) == i + 1 || !errors.isEmpty(), kEventuallyMs);
            if (!errors.isEmpty())
                QFAIL(qPrintable(QStringLiteral("click %1: %2").arg(i + 1).arg(errors[0][0].toString())));
        }
        // Counts the spy entries whose first argument is 2201.
        const auto endsOf = [](const QSignalSpy &spy) {
            return int(std::count_if(spy.begin(), spy.end(),
                                     [](const QList<QVariant> &e) { return e[0].toInt() == 2201; }));
        };
        // Every click must end as executed, none as dropped, and the unit must have exactly as
        // many clears as clicks.
        QTRY_COMPARE_WITH_TIMEOUT(endsOf(executed), clicks, kEventuallyMs);
        QCOMPARE(endsOf(dropped), 0);
        QCOMPARE(commands(2201), clicks);
        QVERIFY(errors.isEmpty());
        // Late answers and the override are switched off before the page is closed.
        link.sim.setFailure(FailureMode::None, serial);
        overrideSwitch->setProperty("checked", false);
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }

    // Over the real worker: a profile chosen on the tester page of a
    // simulated engine unit reaches the unit as rpm set-points.
    void endToEndWithASimulatedEngineUnit()
    {
        // A simulated EFI unit with its own serial number runs the long profile from the tester
        // page through the real worker.
        const DeviceTypeRecord *record = catalogueRecord("EFI");
        const quint32 serial = 0x6003A402;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        // The page is opened on the tester subpage, and the long profile is chosen by name.
        QPointer<WidgetExBusConfig> page = openSimulatedUnitSubpage(link, serial, "EFI_Tester.qml", "profileChoice");
        QVERIFY(page);
        QQuickItem *root = page->rootObject();
        chooseProfile(root, QStringLiteral("engine-long.txt"));
        QCOMPARE(page->model()->profiler()->profilerName(), QStringLiteral("Long run"));
        // Start is clicked only once it becomes enabled. Clicking starts profiling at once, and
        // the test waits for the run to end by itself.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "profileStart")->isEnabled(), kEventuallyMs);
        QMetaObject::invokeMethod(findItem(root, "profileStart"), "clicked");
        QVERIFY(page->model()->profiler()->profiling());
        QTRY_VERIFY_WITH_TIMEOUT(!page->model()->profiler()->profiling(), kEventuallyMs);

        QVector<SimCommand> sent;
        link.sim.withUnit(serial, [&](SimUnit &u) { sent = u.registers.commands; });
        // The run must have sent at least five commands, and each one must be a 4-byte rpm
        // set-point of 3000 at 2204.
        QVERIFY2(sent.size() >= 5, qPrintable(QString::number(sent.size())));
        for (const SimCommand &c : sent) {
            QCOMPARE(c.address, quint16(2204));
            QCOMPARE(c.value, 3000);
            QCOMPARE(c.size, quint8(4));
        }
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestEnginePages)
#include "tst_enginepages.moc"
