// The configuration page of a unit: the page host in Qt Quick offscreen
// with a stand-in home page, against the stand-in link (exact calls and
// answers) and end to end against simulated units over a pty.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "Config.h"

#include "DeviceFixtures.h"
#include "DevicePageFixture.h"
#include "DeviceModel.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "HomePageInterceptor.h"
#include "SimulatedUnitPage.h"
#include "LinkHarness.h"
#include "ParamDefinition.h"
#include "QmlWarnings.h"
#include "Screenshots.h"
#include "SimCatalogue.h"
#include "TelemetryData.h"
#include "TestFiles.h"
#include "WidgetManager.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace unitsim;

namespace {

// Stands in for a family's home page: a register list, a spin box, a
// button that counts clicks and the commands the page saw confirmed.
const char *const testHome = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.12
import Orvatek 1.0
import "qrc:/Qml"

ScrollablePage {
    id: root
    objectName: "testHome"
    title: "Test home page"
    property int clicks: 0
    property string executed: ""

    function edit(key, value) { DeviceModel.reg[key] = value }
    function sendCommand(addr, value, meaning, size) { DeviceModel.command(addr, value, meaning, size) }
    function openTable() { root.parent.push("qrc:/Qml/DevParamTable.qml") }

    ColumnLayout {
        width: parent ? parent.width : 300
        Connections {
            target: DeviceModel
            function onCommandExecuted(addr, value, meaning) { root.executed += addr + "," + value + "," + meaning + ";" }
        }
        Button {
            objectName: "pageButton"
            text: "Click"
            onClicked: root.clicks++
        }
        OrvRegisterList {
            objectName: "registerList"
            refreshInterval: 100
            entries: [
                { key: "minVoltage", label: "Minimum voltage", decimals: 2, unit: " V" },
                { key: "outPeriod", label: "Output period", editable: true, unsigned: 1 },
                { key: "language", label: "Language", editable: true, values: ["English", "Deutsch", "Cestina"] },
                { key: "actVoltage", label: "Voltage", decimals: 2, unit: " V", live: true }
            ]
        }
        OrvSection {
            text: "Limits"
        }
        OrvSlider {
            objectName: "voltageSlider"
            myValue: DeviceModel.reg.maxVoltage
            decimals: 1
            unit: " V"
            to: 500
            OrvTooltip { text: "Maximum voltage" }
        }
        OrvSpinBox {
            objectName: "voltageBox"
            myValue: DeviceModel.reg.maxVoltage
            decimals: 1
            unit: " V"
            from: 0
            to: 500
        }
    }
}
)";

// Default unit id for `kor6()`. Tests compare it with the `deviceId` that `setActiveDevice`
// receives and with the id in command and reboot arguments. Its digits are never taken apart.
const quint32 kSerial = 0x6001A401;

// Builds an online Kor6 unit. `testUnit` gets hardware id 0xEA89, protocol 1 and version 0x0102,
// which the page shows as "V1.02": high byte 1, low byte 2. The id and state are set afterwards,
// so they replace whatever `testUnit` gave. The same hardware id appears in an exported file as
// "HW":60041, its decimal form.
Device kor6(quint32 serial = kSerial)
{
    Device d = testUnit("Kor6", 0xEA89, 1, 0x0102);
    d.id = serial;
    d.state = DeviceStateOnline;
    return d;
}

// A second catalogue unit with its own serial. Tests use it for the one-page rule, for switching
// the page to another unit and for prompts that name "ESC-130".
Device esc130(quint32 serial = 0x6002A402)
{
    Device d = testUnit("ESC-130", 0xEAA0, 1, 0x0202);
    d.id = serial;
    d.state = DeviceStateOnline;
    return d;
}

// Contrast ratio of two colours (1 to 21): below about 3 text is hard to read.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance of a colour. Each channel is first made linear: values up to 0.03928 are
    // divided by 12.92, larger ones go through the 2.4 power curve. The three channels are then
    // weighted 0.2126, 0.7152 and 0.0722.
    const auto lum = [](const QColor &c) {
        const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    // Adding 0.05 keeps black from dividing by zero. Worked example: white (1.0) on black (0.0)
    // gives 1.05 / 0.05 = 21, and two equal colours give 1. Because of max and min, the order of
    // the arguments does not matter.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Depth-first search for the first item whose `text` equals `text` and that also has a `color`
// property. Items that hold the text but have no colour to measure are passed over and searched
// inside. Returns null for a null root or when nothing matches.
QQuickItem *findText(QQuickItem *item, const QString &text)
{
    if (!item)
        return nullptr;
    // `property()` returns an invalid QVariant when the item has no such property, so the colour
    // test needs no extra introspection.
    if (item->property("text").toString() == text && item->property("color").isValid())
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findText(child, text))
            return found;
    }
    return nullptr;
}

// Chooses `file` in the page's import chooser and presses Import; the page
// logs the file it imports.
void importThroughPage(PageFixture &f, const QString &file)
{
    // The answer must be queued before the click, because the chooser asks for it during the click
    // itself.
    f.prompts.fileAnswers << file;
    // The page must log the file URL it imports. If the expected debug line does not come, QTest
    // fails the test, so this call also checks the log. It keeps the line out of the output as
    // well.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Importing file: ") + QUrl::fromLocalFile(file).toString()));
    f.click("importButton");
}

} // namespace

// Each test builds its own PageFixture on the one session that `initTestCase` starts. After every
// test, `cleanup` checks the session for leftovers. Members are destroyed in reverse order, so
// `m_session` goes before `m_dir` and the home file outlives the session.
class TestWidgetExBusConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // File URL of the written Home.qml inside `m_dir`. The session loads the home page from this
    // URL.
    QUrl m_home;
    // Started once with the home page and ended in `cleanupTestCase`. Between tests it reports
    // leftovers.
    PageTestSession m_session;

private slots:
    // Writes `testHome` to disk and starts the session with its URL. If the file cannot be opened,
    // the whole run fails at this point.
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("Home.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(testHome);
        // Closing flushes the written text, so the session reads the whole page.
        file.close();
        m_home = QUrl::fromLocalFile(path);
        m_session.start(m_home);
    }
    void cleanupTestCase()
    {
        // Ends the session after the last test.
        m_session.finish();
    }

    // Runs after each test. Any non-empty text from `leftovers()` fails that test and becomes its
    // message.
    void cleanup()
    {
        const QString fault = m_session.leftovers();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Opening the page makes the unit active in the link. The link receives the unit's ids, its
    // version split into bytes and the catalogue's full parameter list.
    void opensOnTheUnitWithItsRegisters()
    {
        PageFixture f(kor6());
        QVERIFY(f.page);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        const DeviceSettings s = f.lastActive();
        QCOMPARE(s.deviceId, kSerial);
        QCOMPARE(s.hardwareId, 0xEA89);
        QCOMPARE(s.protocol, 1);
        QCOMPARE(s.versionH, uint8_t(1));
        QCOMPARE(s.versionL, uint8_t(2));
        // One entry per catalogue parameter for Kor6.
        QCOMPARE(s.params.count(), catalogueRecord("Kor6")->params->size());
        // Strictly rising addresses: the list is sorted, and no address appears twice.
        for (int i = 1; i < s.params.count(); ++i)
            QVERIFY(s.params[i - 1].address < s.params[i].address);
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Kor6: Device Properties"));
        QVERIFY(f.page->isWindow());
        // A page in its own window deletes itself when closed.
        // `inlineCriticalErrorReleasesTheUnit` shows that a docked page does not.
        QVERIFY(f.page->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(f.item("testHome"));
        QCOMPARE(f.item("versionLabel")->property("text").toString(), QStringLiteral("V1.02"));
        QCOMPARE(f.item("nameLabel")->property("text").toString(), QStringLiteral("Kor6"));
        // QML code gets the application directory as a file URL string, not as a plain path.
        QCOMPARE(f.page->rootContext()->contextProperty("applicationDirPath").toString(),
                 QUrl::fromLocalFile(QCoreApplication::applicationDirPath()).toString());

        // One page in the program, window or inline.
        QVERIFY(!WidgetExBusConfig::create(esc130(), &f.link, nullptr, false));
        QVERIFY(!WidgetExBusConfig::create(esc130(), &f.link, nullptr, true));
        // The first page is still the one instance.
        QCOMPARE(WidgetExBusConfig::instance(), f.page.data());

        // Closing the window releases the unit in the link and the page.
        f.page->close();
        // Deletion after close is deferred, so the test waits for the QPointer to turn null.
        QTRY_VERIFY_WITH_TIMEOUT(!f.page, kEventuallyMs);
        // The second `setActiveDevice` call releases the unit: id 0 and no parameters.
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
        QCOMPARE(f.lastActive().deviceId, 0u);
        QCOMPARE(f.lastActive().params.count(), 0);
    }

    // A unit with no catalogue record sets no active device (id 0). The page shows `deviceNotSet`
    // instead of the home page, and a load leaves the tool bar off and the busy indicator still.
    // The version label is three spaces.
    void unitWithoutRecord()
    {
        PageFixture f(testUnit("Nameless", 0x1234, 1, 0x0100));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QCOMPARE(f.lastActive().deviceId, 0u);
        QVERIFY(f.item("deviceNotSet"));
        QVERIFY(!f.item("testHome"));
        f.load();
        QVERIFY(!f.toolBarEnabled());
        QCOMPARE(f.item("versionLabel")->property("text").toString(), QStringLiteral("   "));
        QVERIFY(!f.item("busyIndicator")->property("running").toBool());
    }

    // A load that stops at 99 keeps the page blocked. The tool bar is off, the busy indicator
    // runs, and a mouse click on the page's button is not counted.
    void loadingBlocksThePage()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load({}, 99);
        QVERIFY(!f.toolBarEnabled());
        QVERIFY(f.item("busyIndicator")->property("running").toBool());
        f.mouseClick("pageButton");
        QCOMPARE(f.item("testHome")->property("clicks").toInt(), 0);

        // Progress only takes effect once the link's queued signals are flushed.
        f.link.emitProgress(100);
        f.link.flush();
        QVERIFY(f.toolBarEnabled());
        QVERIFY(!f.item("busyIndicator")->property("running").toBool());
        f.mouseClick("pageButton");
        // At 100 the block lifts and the same click now counts.
        QCOMPARE(f.item("testHome")->property("clicks").toInt(), 1);
    }

    // The load puts 7 at address 10, which the write below shows is `outPeriod`. Setting a new
    // value through the register map makes the page write that one register.
    void editsAreWrittenWithoutShowingProgress()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load({{10, 7}});
        QCOMPARE(f.reg("outPeriod").toInt(), 7);

        f.call("edit", {QStringLiteral("outPeriod"), 12});
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = f.link.callsTo("ExBusDeviceWrite").first().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(10));
        // Only the low byte is compared, because the written value can carry more than the
        // register's byte.
        QCOMPARE(written[0].value & 0xFF, 12u);
        QVERIFY(written[0].flags & DevParam::Changed);
        // The same value again sends nothing.
        f.call("edit", {QStringLiteral("outPeriod"), 12});
        f.link.flush();
        // Writing the same value again sends nothing: the count stays at 1.
        QCOMPARE(f.link.count("ExBusDeviceWrite"), 1);

        // The write's progress is not shown; its end is, and so is a later read.
        f.link.emitProgress(30);
        f.link.flush();
        QCOMPARE(f.page->model()->loaded(), 100);
        QVERIFY(f.toolBarEnabled());
        f.link.emitProgress(100);
        f.link.emitProgress(50);
        f.link.flush();
        QCOMPARE(f.page->model()->loaded(), 50);

        // A write for an address the unit lacks goes nowhere.
        QMetaObject::invokeMethod(f.page, "writeParam", Q_ARG(int, 9999), Q_ARG(int, 1));
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceWrite"), 1);
    }

    // `live(2049, 1234)` fills the live `actVoltage` register at address 2049. Refresh sends the
    // same settings again with no value flagged. Loaded registers become invalid, and live ones
    // keep their value.
    void refreshReadsEverythingAgain()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.live(2049, 1234);
        QVERIFY(f.reg("minVoltage").isValid());
        QCOMPARE(f.reg("actVoltage").toInt(), 1234);
        f.click("refreshButton");
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
        QVERIFY(!f.reg("minVoltage").isValid());
        QVERIFY(!f.reg("Version").isValid());
        // Live values are not read on loading: they stay.
        QCOMPARE(f.reg("actVoltage").toInt(), 1234);
        const DeviceSettings again = f.lastActive();
        QCOMPARE(again.deviceId, kSerial);
        QCOMPARE(again.params.count(), catalogueRecord("Kor6")->params->size());
        for (const DevParam &p : again.params)
            QVERIFY(!(p.flags & DevParam::HasValue));
    }

    // Of the four imported entries, only `outPeriod` (address 10) and `language` (address 9) are
    // written, in the order they came in, not by address. The read-only `minVoltage` at address 40
    // and the unknown address 9999 are left out.
    void importWritesOnlyWritableRegisters()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        DevParamVector imported{readParam(10, 1, 0xFE, "outPeriod"), readParam(40, 2, 500, "minVoltage"),
                                readParam(9, 1, 3, "language"), readParam(9999, 1, 1, "none")};
        QMetaObject::invokeMethod(f.page, "importData", Q_ARG(DevParamVector, imported));
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        DevParamVector written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 2);
        QCOMPARE(written[0].address, uint16_t(10));
        QCOMPARE(written[0].value & 0xFF, 0xFEu);
        QCOMPARE(written[1].address, uint16_t(9));
        QCOMPARE(written[1].value & 0xFF, 3u);
        // Only read-only entries: an empty write still goes out.
        QMetaObject::invokeMethod(f.page, "importData", Q_ARG(DevParamVector, DevParamVector{imported[1]}));
        QVERIFY(f.link.waitFor("ExBusDeviceWrite", 2));
        QCOMPARE(f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>().size(), 0);
    }

    // Refused eleven times: one critical error about a second after the first
    // try; in a window it is shown, then the page closes and lets the unit go.
    void refusedCommandEndsInOneError()
    {
        // Result 1 makes the link refuse every command try.
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.link.setCommandResult(1);
        QSignalSpy errors(f.page->model(), &DeviceModel::error);
        // The error is how the command ends: it is not dropped as well.
        QSignalSpy dropped(f.page->model(), &DeviceModel::commandDropped);
        QElapsedTimer clock;
        clock.start();
        // The home page's `sendCommand` takes (addr, value, meaning, size). The link gets (addr,
        // value, size, unit id), as the comparison below shows: 2200, 5, 1, serial. The meaning 2
        // never reaches it.
        f.call("sendCommand", {2200, 5, 2, 1});
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
        const qint64 took = clock.elapsed();
        // Ten retries 100 ms apart; the upper bound leaves room for a loaded
        // machine.
        QVERIFY2(took >= 950 && took < 5000, qPrintable(QString::number(took)));
        // The second error argument is true; the page treats that error as critical and closes.
        QCOMPARE(errors[0][0].toString(), QStringLiteral("Error executing command"));
        QCOMPARE(errors[0][1].toBool(), true);
        // 11 calls: the first try and ten retries. So `CommandRetries` is 10, as the stream test's
        // `CommandRetries + 1` confirms.
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 11);
        QVERIFY(dropped.isEmpty());
        const QVariantList args = f.link.callsTo("ExBusDeviceExecCommand").first().args;
        QCOMPARE(args, (QVariantList{2200, 5, 1, uint(kor6().id)}));

        // One message box only. Its text is the error with "Error: " in front.
        QCOMPARE(f.prompts.calls.size(), 1);
        QCOMPARE(f.prompts.calls[0].title, QStringLiteral("Error"));
        QCOMPARE(f.prompts.calls[0].text, QStringLiteral("Error: Error executing command"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.page, kEventuallyMs);
        QCOMPARE(f.lastActive().deviceId, 0u);
        // After the page is gone, another 300 ms bring no further tries.
        QTest::qWait(300);
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 11);
    }

    // Set-points that keep coming faster than the retries, each taking the
    // place of the one before, while the link refuses them all: the tries
    // count on across them, so the stream ends in the one error about a
    // second later rather than waiting in silence. Every set-point ends in
    // one signal: dropped when the next took its place, the last in the
    // error.
    void refusedSetPointStreamEndsInTheError()
    {
        // A timer emits a set-point for register 2203 every 250 ms, each with a higher value,
        // while every try is refused. Retry counting carries over from one set-point to the next.
        // So the link still sees exactly `CommandRetries + 1` tries in all, and every set-point
        // sent ends once: dropped or in the error.
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.link.setCommandResult(1);
        DeviceModel *model = f.page->model();
        QSignalSpy errors(model, &DeviceModel::error);
        QSignalSpy dropped(model, &DeviceModel::commandDropped);
        QSignalSpy executed(model, &DeviceModel::commandExecuted);
        int sent = 0;
        QTimer stream;
        stream.setInterval(250);
        connect(&stream, &QTimer::timeout, model, [&] {
            // Nothing is sent once the error has come, so `sent` counts only set-points that can
            // end in a signal.
            if (!errors.isEmpty())
                return;
            ++sent;
            // Emits the model signal that the home page's `sendCommand` also raises, with meaning
            // 0 and size 2.
            emit model->command(2203, 10 * sent, 0, 2);
        });
        stream.start();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
        stream.stop();
        QCOMPARE(errors[0][0].toString(), QStringLiteral("Error executing command"));
        // Ten retries take about a second; at 250 ms apart, at least two set-points must have gone
        // out.
        QVERIFY2(sent >= 2, qPrintable(QString::number(sent)));
        // Every set-point ends exactly once: each replaced one as dropped, the last in the error.
        QCOMPARE(dropped.size() + errors.size(), sent);
        QVERIFY(executed.isEmpty());
        f.link.flush();
        // Flushing first makes sure no late try is missed in the count.
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), WidgetExBusConfig::CommandRetries + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.page, kEventuallyMs);
    }

    // The link lost the unit (its error lets the unit go): what waits for
    // it can never go, and that is already told; while the box is open no
    // second error comes of it.
    void linkErrorEndsTheWaitingCommands()
    {
        // A command is being retried when the link reports an error. The error box is held open
        // longer than a whole run of retries. No try may happen while it is open or after it, and
        // the link's error is the only message.
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        f.link.setCommandResult(1);
        f.call("sendCommand", {2200, 5, 2, 1});
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand", 2));
        int tries = 0;
        // The box stays open longer than a whole run of retries.
        f.prompts.onCall = [&f, &tries](const FakePrompts::Call &) {
            // Tries so far, at the moment the box opens. The final count must still equal this.
            tries = f.link.count("ExBusDeviceExecCommand");
            bool late = false;
            // A full run of retries plus three intervals: any retry still scheduled would have
            // come due by then.
            QTimer::singleShot((WidgetExBusConfig::CommandRetries + 3) * WidgetExBusConfig::CommandRetryMs,
                               [&late] { late = true; });
            // QTRY spins the event loop inside the prompt, so the page's timers keep running while
            // the box counts as open.
            QTRY_VERIFY_WITH_TIMEOUT(late, kEventuallyMs);
        };
        f.link.emitError(QStringLiteral("Device disconnected"));
        f.link.flush();
        QTRY_VERIFY_WITH_TIMEOUT(!f.page, kEventuallyMs);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("Error: Device disconnected")});
        f.link.flush();
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), tries);
    }

    void commandConfirmedAfterRetries()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        // Refused twice, then accepted on the third try.
        f.link.queueCommandResults({1, 1, 0});
        f.call("sendCommand", {2200, 7, 4, 2});
        QTRY_COMPARE_WITH_TIMEOUT(f.link.count("ExBusDeviceExecCommand"), 3, kEventuallyMs);
        // The accepted command is held in `pendingCommand()` until the link confirms its register.
        // QTRY waits for the third try to be taken.
        QTRY_COMPARE_WITH_TIMEOUT(f.page->pendingCommand().addr, 2200, kEventuallyMs);
        QCOMPARE(f.page->pendingCommand().value, 7);
        QCOMPARE(f.page->pendingCommand().size, 2);
        QCOMPARE(f.page->pendingCommand().meaning, 4);

        // Another register's confirmation changes nothing.
        f.link.emitConfirmed(2201);
        f.link.flush();
        QCOMPARE(f.page->pendingCommand().addr, 2200);
        QCOMPARE(f.item("testHome")->property("executed").toString(), QString());

        // The matching confirmation clears the pending command (address 0). The home page's
        // `onCommandExecuted` then records "2200,7,4;", with the meaning passed through. No box is
        // shown.
        f.link.emitConfirmed(2200);
        f.link.flush();
        QCOMPARE(f.page->pendingCommand().addr, 0);
        QCOMPARE(f.item("testHome")->property("executed").toString(), QStringLiteral("2200,7,4;"));
        QVERIFY(f.prompts.calls.isEmpty());
    }

    // What is still being tried again when something newer comes: a
    // command of the same register takes its place, one of another
    // register goes out after it, in order; a final command ("Motor
    // Stop") or the override switched off drop what came before them but
    // a final one, and nothing after them drops them. A reboot goes out
    // after what waits before it. Switching the unit or closing the page
    // drops everything, without an error. The page hears of every dropped
    // command, also one whose place a newer one took.
    void commandsWaitingInTurn_data()
    {
        // Each row gives the `older` step, the `newer` steps and whether the link accepts after
        // `older`. It also gives the exec and reboot calls expected after `newer`, and the
        // "addr,value" pairs reported as dropped.
        QTest::addColumn<QString>("older");
        QTest::addColumn<QStringList>("newer");
        QTest::addColumn<bool>("accepting"); // the link takes requests again after `older`
        QTest::addColumn<QStringList>("sent"); // what reached the link after `newer`
        QTest::addColumn<QStringList>("dropped");
        // A final command reaches the link as an ordinary exec call.
        const QString stop = QStringLiteral("exec 2202,1");
        // A reboot call is recorded with the unit's id as an unsigned decimal.
        const QString reboot = QStringLiteral("reboot %1").arg(kSerial);
        QTest::newRow("command, then another register")
            << "cmd 2200 5" << QStringList{"cmd 2201 6"} << true << QStringList{"exec 2200,5", "exec 2201,6"}
            << QStringList();
        QTest::newRow("command, then the same register")
            << "cmd 2200 5" << QStringList{"cmd 2200 9"} << true << QStringList{"exec 2200,9"}
            << QStringList{"2200,5"};
        QTest::newRow("set-point, clear, set-point")
            << "cmd 2203 10" << QStringList{"cmd 2201 1", "cmd 2203 20"} << true
            << QStringList{"exec 2201,1", "exec 2203,20"} << QStringList{"2203,10"};
        QTest::newRow("command, then reboot")
            << "cmd 2200 5" << QStringList{"reboot"} << true << QStringList{"exec 2200,5", reboot} << QStringList();
        QTest::newRow("command, then cancel")
            << "cmd 2200 5" << QStringList{"cancel"} << true << QStringList() << QStringList{"2200,5"};
        QTest::newRow("commands, then stop")
            << "cmd 2203 10" << QStringList{"cmd 2201 1", "final 2202 1"} << true << QStringList{stop}
            << QStringList{"2203,10", "2201,1"};
        QTest::newRow("stop, then a command") << "final 2202 1" << QStringList{"cmd 2201 6"} << true
                                              << QStringList{stop, "exec 2201,6"} << QStringList();
        QTest::newRow("stop, then cancel") << "final 2202 1" << QStringList{"cmd 2203 10", "cancel"} << true
                                           << QStringList{stop} << QStringList{"2203,10"};
        QTest::newRow("stop, then reboot")
            << "final 2202 1" << QStringList{"reboot"} << true << QStringList{stop, reboot} << QStringList();
        QTest::newRow("reboot, then command")
            << "reboot" << QStringList{"cmd 2201 6"} << true << QStringList{reboot, "exec 2201,6"} << QStringList();
        QTest::newRow("reboot, then reboot") << "reboot" << QStringList{"reboot"} << true << QStringList{reboot}
                                             << QStringList();
        // The link refuses on: without the drop a retry would reach the
        // next unit or end in an error about a page that is gone.
        for (const char *older : {"cmd 2200 5", "final 2202 1", "reboot"}) {
            const QStringList dropped = QString(older).startsWith("reboot")
                                            ? QStringList()
                                            : QStringList{QString(older).section(' ', 1, 2).replace(' ', ',')};
            for (const char *newer : {"switch", "close"})
                QTest::addRow("%s, then %s", older, newer)
                    << older << QStringList{newer} << false << QStringList() << dropped;
        }
    }
    // One `older` step is refused and starts retrying. Optionally the link starts accepting, the
    // `newer` steps run, and the test waits until every retry has come due. Then it compares what
    // reached the link, what was dropped, and that no error or box appeared.
    void commandsWaitingInTurn()
    {
        QFETCH(QString, older);
        QFETCH(QStringList, newer);
        QFETCH(bool, accepting);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, dropped);
        // True gives a docked page. Such a page is not deleted on close, so `f.page` can still be
        // read after the "close" step.
        PageFixture f(kor6(), true);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        DeviceModel *model = f.page->model();
        // Both commands and reboots are refused at first, so `older` is retrying before `newer`
        // comes.
        f.link.setCommandResult(1);
        f.link.setRebootResult(1);
        QSignalSpy droppedSpy(model, &DeviceModel::commandDropped);
        QSignalSpy errors(model, &DeviceModel::error);
        // Maps a step to the page: "cmd" and "final" emit with meaning 0 and size 1, "switch"
        // moves the page to the ESC-130, and any unknown word closes the page.
        const auto act = [&](const QString &step) {
            const QStringList w = step.split(' ');
            if (w[0] == QLatin1String("cmd"))
                emit model->command(w[1].toInt(), w[2].toInt(), 0, 1);
            else if (w[0] == QLatin1String("final"))
                emit model->finalCommand(w[1].toInt(), w[2].toInt(), 0, 1);
            else if (w[0] == QLatin1String("reboot"))
                emit model->reboot();
            else if (w[0] == QLatin1String("cancel"))
                emit model->cancelCommands();
            else if (w[0] == QLatin1String("switch"))
                f.page->setDevice(esc130());
            else
                f.page->close();
        };
        act(older);
        // Refused and tried again: its retries are running.
        QVERIFY(f.link.waitFor(older == QLatin1String("reboot") ? "ExBusDeviceRebootCommand" : "ExBusDeviceExecCommand",
                               2));
        if (accepting) {
            f.link.setCommandResult(0);
            f.link.setRebootResult(0);
        }
        // Only calls after this point are compared. The switch's own `setActiveDevice` call is
        // ignored below, since only exec and reboot calls are collected.
        const int before = f.link.calls().size();
        for (const QString &step : newer)
            act(step);
        // Every retry the older one had scheduled has come due by then; a
        // refusing link has used up a whole run of them.
        const int waitMs = (accepting ? 3 : WidgetExBusConfig::CommandRetries + 3) * WidgetExBusConfig::CommandRetryMs;
        bool late = false;
        // `this` as context keeps the timer from firing into a finished test.
        QTimer::singleShot(waitMs, this, [&late] { late = true; });
        QTRY_VERIFY_WITH_TIMEOUT(late, kEventuallyMs);
        f.link.flush();

        QStringList reached;
        for (const FakeLink::Call &c : f.link.calls().mid(before)) {
            // Exec calls are written as "exec addr,value", matching the `sent` column.
            if (c.slot == "ExBusDeviceExecCommand")
                reached << QStringLiteral("exec %1,%2").arg(c.args[0].toInt()).arg(c.args[1].toInt());
            else if (c.slot == "ExBusDeviceRebootCommand")
                reached << QStringLiteral("reboot %1").arg(c.args[0].toUInt());
        }
        QCOMPARE(reached, sent);
        QStringList heard;
        // `commandDropped` carries the address and value first.
        for (const QList<QVariant> &d : qAsConst(droppedSpy))
            heard << QStringLiteral("%1,%2").arg(d[0].toInt()).arg(d[1].toInt());
        QCOMPARE(heard, dropped);
        QVERIFY(errors.isEmpty());
        QVERIFY(f.prompts.calls.isEmpty());
        // Nothing is left waiting to be tried again.
        QCOMPARE(f.page->waitingCommand().addr, 0);
    }

    // Every accepted command awaits a confirmation of its own, a register's
    // in the order they went out: one still on its way when a newer one of
    // its register goes out is not taken over; a command of another
    // register does not end it.
    void everyCommandIsConfirmedOnce()
    {
        // Three commands are accepted at once. `pendingCommand()` reports the latest, 2201 with
        // value 2. Confirmations end the 2201 commands in the order they went out, and 2200 is
        // ended only by its own confirmation. A fourth confirmation finds nothing, and none is
        // dropped.
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QSignalSpy dropped(f.page->model(), &DeviceModel::commandDropped);
        f.call("sendCommand", {2200, 1, 3, 1});
        f.call("sendCommand", {2201, 1, 0, 1});
        f.call("sendCommand", {2201, 2, 0, 1});
        QCOMPARE(f.page->pendingCommand().addr, 2201);
        QCOMPARE(f.page->pendingCommand().value, 2);
        f.link.emitConfirmed(2201);
        f.link.emitConfirmed(2201);
        f.link.emitConfirmed(2200);
        // Nothing is left to confirm.
        f.link.emitConfirmed(2201);
        f.link.flush();
        // The order follows the confirmations, not the order the commands were sent.
        QCOMPARE(f.item("testHome")->property("executed").toString(),
                 QStringLiteral("2201,1,0;2201,2,0;2200,1,3;"));
        QVERIFY(dropped.isEmpty());
        QCOMPARE(f.page->pendingCommand().addr, 0);
    }

    // A command that never reaches a link counts as refused.
    void commandWithoutLinkIsRefused()
    {
        // The third false gives a page with no link, so it never waits for `setActiveDevice`.
        PageFixture f(kor6(), false, false);
        QSignalSpy errors(f.page->model(), &DeviceModel::error);
        QMetaObject::invokeMethod(f.page, "executeCommand", Q_ARG(int, 2200), Q_ARG(int, 1), Q_ARG(int, 0),
                                  Q_ARG(int, 1));
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
        // The error may already have closed and deleted the page, so the null check comes first.
        QCOMPARE(f.page.isNull() ? 0 : f.page->pendingCommand().addr, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f.page, kEventuallyMs);
    }

    void inlineCriticalErrorReleasesTheUnit()
    {
        // True gives a docked page: not a window and not deleted on close.
        PageFixture f(kor6(), true);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(!f.page->isWindow());
        QVERIFY(!f.page->testAttribute(Qt::WA_DeleteOnClose));
        f.load();
        // A link error on a docked page releases the unit (id 0) and keeps the page. The error
        // goes to the model's message line and not to a box, and the page shows `deviceNotSet`
        // with the tool bar off.
        f.link.emitError(QStringLiteral("Device disconnected"));
        f.link.flush();
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
        QVERIFY(f.page);
        QCOMPARE(f.page->model()->message(), QStringLiteral("Device disconnected"));
        QCOMPARE(f.lastActive().deviceId, 0u);
        QTRY_VERIFY_WITH_TIMEOUT(f.item("deviceNotSet"), kEventuallyMs);
        QVERIFY(!f.toolBarEnabled());
        QVERIFY(f.prompts.calls.isEmpty());
        // The released page asks nothing more of the link when closed again.
        f.page->close();
        f.link.flush();
        // Closing an already released page sends no third `setActiveDevice`.
        QCOMPARE(f.link.count("setActiveDevice"), 2);
    }

    void newUnitReplacesTheStack()
    {
        PageFixture f(kor6(), true);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        // The first home page is kept, to prove below that switching builds a new one.
        QQuickItem *firstHome = f.item("testHome");
        f.call("openTable");
        // The table pushed over the home page makes the stack two deep. The back button then shows
        // ◀ (U+25C0); at the root it shows ☰ (U+2630).
        QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 2, kEventuallyMs);
        QCOMPARE(f.item("backButton")->property("text").toString(), QStringLiteral("\u25C0"));

        // Switching units pops the stack back to one and activates the ESC-130's hardware id. A
        // fresh home page is loaded and the name label changes.
        QMetaObject::invokeMethod(f.page, "setDevice", Q_ARG(Device, esc130()));
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
        QCOMPARE(f.lastActive().hardwareId, 0xEAA0);
        QCOMPARE(f.stackDepth(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(f.item("testHome") && f.item("testHome") != firstHome, kEventuallyMs);
        QCOMPARE(f.item("backButton")->property("text").toString(), QStringLiteral("\u2630"));
        QCOMPARE(f.item("nameLabel")->property("text").toString(), QStringLiteral("ESC-130"));

        // A unit without a record: the settings are cleared.
        QMetaObject::invokeMethod(f.page, "setDevice", Q_ARG(Device, testUnit("Other", 0x1111, 1, 0x0100)));
        QVERIFY(f.link.waitFor("setActiveDevice", 3));
        QCOMPARE(f.lastActive().deviceId, 0u);
        QVERIFY(f.item("deviceNotSet"));
    }

    void controls()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QQuickItem *box = f.item("voltageBox");
        // Controls bound to a register stay disabled until its value has been read.
        QVERIFY(!box->isEnabled());
        // Address 42 holds `maxVoltage`. Raw 125 with one decimal shows as "12.5 V", while the
        // slider keeps the raw 125.
        f.load({{42, 125}});
        QVERIFY(box->isEnabled());
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("12.5 V"));
        QCOMPARE(box->property("realValue").toDouble(), 12.5);
        QQuickItem *slider = f.item("voltageSlider");
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->property("value").toDouble(), 125.0);
        QCOMPARE(f.item("sliderValue")->property("text").toString(), QStringLiteral("12.5 V"));

        // Typed text out of range (0 to 50.0 V), or no number, turns red.
        QQuickItem *text = qvariant_cast<QQuickItem *>(box->property("contentItem"));
        QVERIFY(text->property("color").value<QColor>() != QColor("red"));
        text->setProperty("text", QStringLiteral("51.0 V"));
        QCOMPARE(text->property("color").value<QColor>(), QColor("red"));
        text->setProperty("text", QStringLiteral("49.9 V"));
        QVERIFY(text->property("color").value<QColor>() != QColor("red"));
        text->setProperty("text", QStringLiteral("V"));
        QCOMPARE(text->property("color").value<QColor>(), QColor("red"));
    }

    // The program runs under a dark palette (white text); the light page
    // must still show a spin box's value in a readable colour.
    void spinBoxReadableUnderTheDarkPalette()
    {
        // The palette is saved and put back after the fixture's scope, so the page is destroyed
        // before the palette is restored. The dark palette has white text, grey disabled text and
        // a near-white Mid.
        const QPalette saved = QGuiApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
        dark.setColor(QPalette::Mid, QColor(240, 240, 240));
        QGuiApplication::setPalette(dark);
        {
            PageFixture f(kor6());
            QVERIFY(f.link.waitFor("setActiveDevice"));
            QQuickItem *box = f.item("voltageBox");
            QQuickItem *text = qvariant_cast<QQuickItem *>(box->property("contentItem"));
            // The page background colour is read from the root item's `background`, since that is
            // what the text sits on.
            const QColor page = qvariant_cast<QQuickItem *>(f.page->rootObject()->property("background"))
                                    ->property("color")
                                    .value<QColor>();
            // The disabled value only has to reach 2.0 against the page; the enabled value below
            // must pass 4.5.
            QVERIFY2(contrast(text->property("color").value<QColor>(), page) > 2.0, "disabled value unreadable");
            f.load({{42, 125}});
            QVERIFY(box->isEnabled());
            QVERIFY2(contrast(text->property("color").value<QColor>(), page) > 4.5, "value unreadable");
        }
        QGuiApplication::setPalette(saved);
    }

    // Hovering a tool bar button shows its tip in a readable colour.
    void toolBarTipReadable()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QQuickItem *button = f.item("refreshButton");
        // Hover is off by default on the off-screen platform, so it is switched on for the tip to
        // appear.
        button->setProperty("hoverEnabled", true); // off on the off-screen platform
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        // Two moves, first 5 px left of the centre and then onto it, so the pointer moves over the
        // button instead of only appearing there.
        for (const QPoint &at : {centre - QPoint(5, 0), centre}) {
            QMouseEvent move(QEvent::MouseMove, at, f.page->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.page, &move);
        }
        QQuickItem *tip = nullptr;
        // The tip text is searched from the window's content item and must also be visible.
        QTRY_VERIFY_WITH_TIMEOUT((tip = findText(f.page->quickWindow()->contentItem(), QStringLiteral("Refresh device configuration.")))
                    && tip->isVisible(), kEventuallyMs);
        QQuickItem *background = nullptr;
        // The tip's background is taken to be a coloured sibling of its text. If there are
        // several, the last one wins.
        for (QQuickItem *sibling : tip->parentItem()->childItems()) {
            if (sibling != tip && sibling->property("color").isValid())
                background = sibling;
        }
        QVERIFY(background);
        const double ratio = contrast(tip->property("color").value<QColor>(), background->property("color").value<QColor>());
        QVERIFY2(ratio > 4.5, qPrintable(QString::number(ratio)));
    }

    // The raw table: "-" and "false" until a value arrives.
    void rawTable()
    {
        // Cells are named `cell_row_column`. Row 1 is `language` at address 9. Column 3 shows "-"
        // and column 7 "false" until a value arrives; after the load puts 4 there, they show "4"
        // and "true".
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.call("openTable");
        QTRY_VERIFY_WITH_TIMEOUT(f.item("cell_1_3"), kEventuallyMs);
        QCOMPARE(f.item("cell_1_0")->property("text").toString(), QStringLiteral("language"));
        QCOMPARE(f.item("cell_1_1")->property("text").toString(), QStringLiteral("9"));
        QCOMPARE(f.item("cell_1_3")->property("text").toString(), QStringLiteral("-"));
        QCOMPARE(f.item("cell_1_7")->property("text").toString(), QStringLiteral("false"));
        f.load({{9, 4}});
        QTRY_COMPARE_WITH_TIMEOUT(f.item("cell_1_3")->property("text").toString(), QStringLiteral("4"), kEventuallyMs);
        QCOMPARE(f.item("cell_1_7")->property("text").toString(), QStringLiteral("true"));
    }

    // In a locale with a decimal comma, typed "13,0" is the raw value 130.
    void spinBoxReadsTheLocale()
    {
        // With a decimal comma, "12.5" is shown as "12,5". Typing "13,0" in the one-decimal box
        // gives the raw value 130. The default locale is set back to US English after the fixture
        // is gone.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        {
            PageFixture f(kor6());
            QVERIFY(f.link.waitFor("setActiveDevice"));
            f.load({{42, 125}});
            QQuickItem *box = f.item("voltageBox");
            QCOMPARE(box->property("displayText").toString(), QStringLiteral("12,5 V"));
            QQuickItem *text = qvariant_cast<QQuickItem *>(box->property("contentItem"));
            // Focus and a full selection make the typed keys replace the shown text.
            text->forceActiveFocus();
            QMetaObject::invokeMethod(text, "selectAll");
            QTest::keyClicks(f.page, QStringLiteral("13,0"));
            QTest::keyClick(f.page, Qt::Key_Return);
            QCOMPARE(box->property("value").toInt(), 130);
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void registerList()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        // Before any load, both the read and the live entries show "- ".
        QCOMPARE(f.item("value_minVoltage")->property("text").toString(), QStringLiteral("- "));
        QCOMPARE(f.item("value_actVoltage")->property("text").toString(), QStringLiteral("- "));
        // Trace: 1234 at address 40 with two decimals is "12.34 V". -56 at address 10 as an
        // unsigned byte is 256 − 56 = 200. The value 2 at address 9 selects the third language.
        f.load({{40, 1234}, {10, -56}, {9, 2}});
        f.live(2049, 1187);
        QCOMPARE(f.item("value_minVoltage")->property("text").toString(), QStringLiteral("12.34 V"));
        QCOMPARE(f.item("value_actVoltage")->property("text").toString(), QStringLiteral("11.87 V"));
        // An unsigned byte the unit reports as -56 is 200.
        QQuickItem *period = f.item("value_outPeriod");
        QCOMPARE(period->property("value").toInt(), 200);
        QCOMPARE(f.item("value_language")->property("currentIndex").toInt(), 2);
        QVERIFY(period->isEnabled());

        // Editing writes the raw value, signed as the unit keeps it.
        period->setProperty("value", 201);
        QMetaObject::invokeMethod(period, "valueModified");
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        DevParamVector written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(10));
        QCOMPARE(written[0].value & 0xFF, 201u);
        QCOMPARE(f.reg("outPeriod").toInt(), -55);
        // Choosing another entry writes its index.
        QMetaObject::invokeMethod(f.item("value_language"), "decrementCurrentIndex");
        QVERIFY(f.link.waitFor("ExBusDeviceWrite", 2));
        written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written[0].address, uint16_t(9));
        QCOMPARE(written[0].value & 0xFF, 1u);

        // Live keys are refreshed while the list is visible, and only then.
        f.link.clearCalls();
        QVERIFY(f.link.waitFor("ExBusDeviceRefresh", 2, 6000));
        const DevParamVector refreshed = f.link.callsTo("ExBusDeviceRefresh").first().args[0].value<DevParamVector>();
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(refreshed[0].address, uint16_t(2049));
        f.call("openTable");
        QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 2, kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.item("registerList") || !f.item("registerList")->isVisible(), kEventuallyMs);
        // The short wait lets a refresh already on its way arrive before the count is taken.
        QTest::qWait(50);
        const int hidden = f.link.count("ExBusDeviceRefresh");
        QTest::qWait(400);
        QCOMPARE(f.link.count("ExBusDeviceRefresh"), hidden);
        f.click("backButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 1, kEventuallyMs);
        QVERIFY(f.link.waitFor("ExBusDeviceRefresh", hidden + 2, 6000));
    }

    void resetAndRebootAskFirst()
    {
        PageFixture f(esc130());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        // The first answer, Cancel, stops the reset without a command. The second, Ok, lets it go.
        f.prompts.buttonAnswers << QMessageBox::Cancel << QMessageBox::Ok;
        f.click("resetButton");
        QCOMPARE(f.prompts.calls.size(), 1);
        QCOMPARE(f.prompts.calls[0].text, QStringLiteral("Really reset ESC-130 to factory defaults?"));
        QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
        f.click("resetButton");
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        // The reset is command 8200 with value 1 and size 1, and it is held with meaning 3. The
        // page then reads the unit again: the second `setActiveDevice`.
        QCOMPARE(f.link.callsTo("ExBusDeviceExecCommand").first().args, (QVariantList{8200, 1, 1, uint(esc130().id)}));
        QCOMPARE(f.page->pendingCommand().meaning, 3);
        QVERIFY(f.link.waitFor("setActiveDevice", 2));

        f.prompts.buttonAnswers << QMessageBox::Ok;
        f.click("rebootButton");
        QCOMPARE(f.prompts.calls.last().text, QStringLiteral("Really reboot the device \"ESC-130\"?"));
        // After Ok, the reboot goes to the unit's id with a 0 second argument, and a third
        // `setActiveDevice` re-reads the unit.
        QVERIFY(f.link.waitFor("ExBusDeviceRebootCommand"));
        QCOMPARE(f.link.callsTo("ExBusDeviceRebootCommand").first().args,
                 (QVariantList{uint(esc130().id), 0}));
        QVERIFY(f.link.waitFor("setActiveDevice", 3));
    }

    // The page's tool bar at every width its dock can give it, in English
    // and Czech: each button whole, inside the bar and the page, apart from
    // the others and reached by a click; the unit's name readable; the page
    // below the bar in view and scrolling to its end. From the unit's own
    // window width on, buttons and name stay on one line.
    void toolBarFitsEveryWidth_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // Both languages at each of five widths, from the page's minimum to wider than the unit's
        // window.
        for (const char *language : {"en", "cs"}) {
            // The page's minimum (the narrowest dock), the default dock, the
            // unit's window and wider.
            for (int width : {345, 400, 640, 800, 1200})
                QTest::addRow("%s %d", language, width) << QString::fromLatin1(language) << width;
        }
    }
    // `PictureLanguage` installs the language for this scope. Dock and page are resized before the
    // load, so the bar lays out at that width.
    void toolBarFitsEveryWidth()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        PictureLanguage texts(language);
        QVERIFY(texts.isLoaded());
        PageFixture f(kor6(), true);
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.dock.resize(width, 360);
        f.page->resize(width, 360);
        QCOMPARE(f.page->width(), width);
        f.load();
        QVERIFY(f.toolBarEnabled());

        const char *const buttons[] = {"refreshButton", "importButton", "exportButton", "rebootButton", "resetButton"};
        QQuickItem *bar = f.item("toolBar");
        QQuickItem *name = f.item("nameLabel");
        QQuickItem *version = f.item("versionLabel");
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // Empty when the bar is laid out as it must be, else what is wrong.
        const auto fault = [&]() -> QString {
            const QRectF page(QPointF(0, 0), QSizeF(f.page->size()));
            const QRectF barRect = sceneRect(bar);
            if (!page.contains(barRect))
                return QStringLiteral("bar outside the page");
            QList<QRectF> taken;
            for (const char *button : buttons) {
                QQuickItem *item = f.item(button);
                const QRectF r = sceneRect(item);
                if (!item->isVisible() || item->opacity() < 1)
                    return QString::fromLatin1(button) + QStringLiteral(" hidden");
                // Half a pixel is allowed for rounding in the layout.
                if (item->width() < item->implicitWidth() - 0.5)
                    return QString::fromLatin1(button) + QStringLiteral(" squeezed");
                if (!barRect.contains(r) || !page.contains(r))
                    return QStringLiteral("%1 cut: %2,%3 %4x%5")
                        .arg(QLatin1String(button)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                for (const QRectF &other : qAsConst(taken)) {
                    // Only an overlap over half a pixel in both directions counts, so buttons that
                    // merely touch are allowed.
                    if (r.intersected(other).width() > 0.5 && r.intersected(other).height() > 0.5)
                        return QString::fromLatin1(button) + QStringLiteral(" overlaps another");
                }
                taken << r;
            }
            const QRectF nameRect = sceneRect(name);
            if (!name->isVisible() || nameRect.width() < 1 || !barRect.contains(nameRect)
                || name->property("truncated").toBool())
                return QStringLiteral("name unreadable");
            if (!barRect.contains(sceneRect(version)))
                return QStringLiteral("version cut");
            for (const QRectF &r : qAsConst(taken)) {
                if (r.intersects(nameRect) || r.intersects(sceneRect(version)))
                    return QStringLiteral("name over a button");
            }
            // From 640 on, every button shares the first one's top and spans the name's vertical
            // centre. The bar is no taller than one button, so everything sits on one line.
            if (width >= 640) {
                for (const QRectF &r : qAsConst(taken)) {
                    if (r.top() != taken.first().top() || !r.contains(QPointF(r.center().x(), nameRect.center().y())))
                        return QStringLiteral("more than one line");
                }
                if (barRect.height() != taken.first().height())
                    return QStringLiteral("bar taller than its line");
            }
            // The page stack must start at or below the bar's bottom.
            if (sceneRect(f.item("stack")).top() < barRect.bottom() - 0.5)
                return QStringLiteral("page under the bar");
            return QString();
        };
        QString wrong;
        QVERIFY2(QTest::qWaitFor([&] { return (wrong = fault()).isEmpty(); }, kEventuallyMs), qPrintable(wrong));

        // Pictures are taken only at the 400 and 800 widths.
        const bool pictures = width == 400 || width == 800;
        const auto picture = [&](const char *where) {
            return saveScreenshot(f.page->grabFramebuffer(),
                                  QStringLiteral("devconfig-toolbar-%1-%2-%3").arg(width).arg(where, language));
        };
        if (pictures)
            QVERIFY(!picture("top").isEmpty());

        // The page below scrolls to its end, where its last control shows
        // whole under the bar.
        QQuickItem *last = f.item("voltageBox");
        const auto lastInView = [&] {
            const QRectF r = sceneRect(last);
            return r.top() >= sceneRect(bar).bottom() && r.bottom() <= f.page->height();
        };
        // At first the last control lies below the view, so the scroll has something to show.
        QVERIFY(!lastInView());
        QQuickItem *flickable = nullptr;
        // The first descendant of the current page with a `contentY` property is taken as its
        // flickable.
        for (QQuickItem *child : currentPage(f)->findChildren<QQuickItem *>()) {
            if (!flickable && child->metaObject()->indexOfProperty("contentY") >= 0)
                flickable = child;
        }
        QVERIFY(flickable);
        QVERIFY(flickable->property("interactive").toBool());
        // `contentY` = `contentHeight` − height scrolls to the very end.
        flickable->setProperty("contentY", flickable->property("contentHeight").toReal() - flickable->height());
        QVERIFY(QTest::qWaitFor(lastInView, kEventuallyMs));
        if (pictures)
            QVERIFY(!picture("end").isEmpty());

        // A real click on each button: the choosers and questions it asks.
        for (const char *button : {"importButton", "exportButton", "rebootButton", "resetButton"})
            f.mouseClick(button);
        QCOMPARE(f.prompts.calls.size(), 4);
        QCOMPARE(f.prompts.calls[0].kind, FakePrompts::OpenFile);
        QCOMPARE(f.prompts.calls[1].kind, FakePrompts::SaveFile);
        QCOMPARE(f.prompts.calls[2].kind, FakePrompts::Message);
        QCOMPARE(f.prompts.calls[3].kind, FakePrompts::Message);
        QCOMPARE(f.prompts.calls[2].title, QCoreApplication::translate("DevMenu", "Reboot"));
        QCOMPARE(f.prompts.calls[3].title, QCoreApplication::translate("DevMenu", "Reset default"));
        QVERIFY(f.prompts.calls[3].text.contains(QLatin1String("Kor6")));
        // Refresh still works after the prompts and reads the unit again.
        f.mouseClick("refreshButton");
        QVERIFY(f.link.waitFor("setActiveDevice", 2));
    }

    void importAndExportAskForTheirFiles()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        const QString missing = m_dir.filePath(QStringLiteral("missing.jsn"));
        // A missing file produces the chooser and one box with the reason, and the page stays
        // open.
        importThroughPage(f, missing);
        QCOMPARE(f.prompts.calls[0].kind, FakePrompts::OpenFile);
        QCOMPARE(f.prompts.calls[0].title, QStringLiteral("IMPORT: Select a configuration file"));
        QCOMPARE(f.prompts.calls[0].dir, QDir::homePath());
        // The chooser opens in the home folder with a JSON filter first and all files second.
        QCOMPARE(f.prompts.calls[0].filter, QStringLiteral("JSON data (*.jsn *.json);;All files (*.*)"));
        QCOMPARE(f.prompts.calls.size(), 2); // the chooser and one box with the reason
        QCOMPARE(f.prompts.calls.last().text, QStringLiteral("Error: Could not import settings.\nError opening file"));
        QVERIFY(f.page);

        // Cancelled choosers do nothing.
        const int before = f.prompts.calls.size();
        f.click("exportButton");
        QCOMPARE(f.prompts.calls.size(), before + 1);
        QCOMPARE(f.prompts.calls.last().kind, FakePrompts::SaveFile);
        QCOMPARE(f.prompts.calls.last().title, QStringLiteral("EXPORT: Select a file for writing"));
        f.click("importButton");
        QCOMPARE(f.prompts.calls.size(), before + 2);
    }

    // The page's own buttons over real files: the export holds what the
    // unit has; a file that does not fit gives one box with the page's
    // message and the model's reason; one that fits goes to the unit.
    void importAndExportThroughThePage()
    {
        PageFixture f(kor6());
        QVERIFY(f.link.waitFor("setActiveDevice"));
        // The load puts 2 at address 9 (`language`) and 0xFF at address 10, which the export
        // writes as −1.
        f.load({{9, 2}, {10, 0xFF}});
        const QString exported = m_dir.filePath(QStringLiteral("page export.jsn"));
        f.prompts.fileAnswers << exported;
        f.click("exportButton");
        QCOMPARE(f.prompts.calls.size(), 1);
        const QByteArray text = readTestFile(exported);
        // The exported file starts with the unit's type, hardware id in decimal, protocol and
        // name.
        QVERIFY(text.startsWith(R"({"Type":"DevConfig","HW":60041,"CompatibleHW":[],"Protocol":1,"Name":"Kor6",)"));
        QVERIFY(text.contains(R"({"Reg":"language","Addr":9,"Value":2},{"Reg":"outPeriod","Addr":10,"Value":-1})"));

        const QString other = m_dir.filePath(QStringLiteral("page other unit.jsn"));
        // The same export with another name is refused as a device mismatch, and the register
        // keeps its value.
        QVERIFY(writeTestFile(other, QByteArray(text).replace("\"Name\":\"Kor6\"", "\"Name\":\"Kor4\"")));
        importThroughPage(f, other);
        // The texts list counts every call, choosers included: 0 is the export chooser, 1 the
        // import chooser, 2 the box.
        QCOMPARE(f.prompts.texts().mid(2), QStringList{"Error: Could not import settings.\nDevice mismatch error."});
        QCOMPARE(f.reg("language").toInt(), 2);

        // A value the register cannot hold whole: refused, nothing changed.
        const QString cut = m_dir.filePath(QStringLiteral("page cut.jsn"));
        // 300 does not fit the one-byte `language` register, so the file is refused as not valid
        // and nothing is written.
        QVERIFY(writeTestFile(cut, R"({"Type":"DevConfig","HW":60041,"Protocol":1,"Name":"Kor6","Data":[)"
                                   R"({"Reg":"language","Addr":9,"Value":300}]})"));
        importThroughPage(f, cut);
        QCOMPARE(f.prompts.texts().mid(4), QStringList{"Error: Could not import settings.\nFile not valid."});
        QCOMPARE(f.reg("language").toInt(), 2);

        // An export that cannot open its file: one box as well.
        f.prompts.fileAnswers << m_dir.filePath(QStringLiteral("no such folder/x.jsn"));
        f.click("exportButton");
        QCOMPARE(f.prompts.texts().mid(6),
                 QStringList{"Error: Could not export settings to a file.\nCannot open file for writing."});

        // A file that fits goes straight to the unit: only the chooser is shown, address 9 gets 1,
        // and the register map follows.
        const QString good = m_dir.filePath(QStringLiteral("page good.jsn"));
        QVERIFY(writeTestFile(good, R"({"Type":"DevConfig","HW":60041,"Protocol":1,"Name":"Kor6","Data":[)"
                                    R"({"Reg":"language","Addr":9,"Value":1}]})"));
        const int before = f.prompts.calls.size();
        importThroughPage(f, good);
        QCOMPARE(f.prompts.calls.size(), before + 1); // the chooser alone
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(9));
        QCOMPARE(written[0].value & 0xFF, 1u);
        QCOMPARE(f.reg("language").toInt(), 1);
    }

    // Pictures of a refused import, in English and Czech: the boxes of a
    // page in its own window, and the message line of a docked page.
    void importPictures()
    {
        const QString other = m_dir.filePath(QStringLiteral("picture other unit.jsn"));
        QVERIFY(writeTestFile(other, R"({"Type":"DevConfig","HW":60041,"Protocol":1,"Name":"Kor4","Data":[]})"));
        // Four imports in all, two fixtures in each language, each logging its file once.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Importing file: ")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Importing file: ")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Importing file: ")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Importing file: ")));
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            PictureLanguage pictureLanguage(language);
            QVERIFY(pictureLanguage.isLoaded());
            {
                PageFixture f(kor6());
                QVERIFY(f.link.waitFor("setActiveDevice"));
                f.load();
                int shown = 0;
                // For a page in its own window, each message is turned into a real QMessageBox and
                // photographed. Exactly one such box is expected per import.
                f.prompts.onCall = [&](const FakePrompts::Call &call) {
                    if (call.kind != FakePrompts::Message)
                        return;
                    QMessageBox box(call.icon, call.title, call.text, call.buttons, f.page);
                    box.show();
                    QCoreApplication::processEvents();
                    QVERIFY(!saveScreenshot(&box, QStringLiteral("devconfig-import-box%1-%2").arg(++shown).arg(language))
                                 .isEmpty());
                };
                f.prompts.fileAnswers << other;
                f.click("importButton");
                QCOMPARE(shown, 1);
            }
            {
                // A docked page shows no box. Its message line is photographed once the page has
                // had time to draw.
                PageFixture f(kor6(), true);
                QVERIFY(f.link.waitFor("setActiveDevice"));
                f.load();
                f.prompts.fileAnswers << other;
                f.click("importButton");
                QTest::qWait(300);
                QVERIFY(!saveScreenshot(&f.dock, QStringLiteral("devconfig-import-docked-") + language).isEmpty());
            }
        }
    }

    void loggingIsWiredBothWays()
    {
        QTemporaryDir dir;
        // The store and manager are wired as the main window does it, so the page's model reaches
        // recording only through the manager.
        TelemetryData store;
        WidgetManager manager(&store);
        // As the main window wires the store to the hub.
        connect(&manager, &WidgetManager::setLogStatusRequest, &store, &TelemetryData::setLogging);
        connect(&manager, &WidgetManager::setLoggingStoppedRequest, &store, &TelemetryData::stopLogging);
        store.setLogging(true);
        QVERIFY(store.record.isLogging());

        PageFixture f(kor6());
        // Attaching the manager gives the model the store's current logging state.
        f.page->attachSource(&manager);
        QVERIFY(f.page->model()->logging());

        // A profile names the file and switches recording off and on.
        const QString log = dir.filePath(QStringLiteral("profile.log"));
        // The log file exists once recording has been switched back on after the profile named it.
        emit f.page->model()->setLogFile(log, 100, false);
        f.page->model()->setLogStatus(false);
        QVERIFY(!store.record.isLogging());
        f.page->model()->setLogStatus(true);
        QVERIFY(store.record.isLogging());
        QVERIFY(QFile::exists(log));
        emit f.page->model()->stopLogging(true);
        QVERIFY(!store.record.isLogging());

        // The other way: the hub and the store reach the page's model.
        manager.logStatusChanged(true);
        QVERIFY(f.page->model()->logging());
        emit store.loggingStatusChanged(false);
        QVERIFY(!f.page->model()->logging());
        emit store.statusChanged(QStringLiteral("Alarm: low voltage"));
        QCOMPARE(f.page->model()->message(), QStringLiteral("Alarm: low voltage"));
    }

    void screenshots()
    {
        // The Czech translator is installed for the second pass only and removed at the end.
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            if (language == QLatin1String("cs"))
                QCoreApplication::installTranslator(&czech);
            {
                PageFixture f(kor6());
                QVERIFY(f.link.waitFor("setActiveDevice"));
                // Values for the screenshot: 12.34 V at address 40, 200 in `outPeriod`, the third
                // language and 12.5 V at address 42, plus live 11.87 V.
                f.load({{40, 1234}, {10, -56}, {9, 2}, {42, 125}});
                f.live(2049, 1187);
                f.page->model()->setMessage(QStringLiteral("Device defaults have been set."));
                QTest::qWait(300);
                QVERIFY(!saveScreenshot(f.page, "devicepage-" + language).isEmpty());
                f.page->model()->setMessage(QString());
                f.call("openTable");
                QTRY_VERIFY_WITH_TIMEOUT(f.item("cell_0_3"), kEventuallyMs);
                QTest::qWait(300);
                QVERIFY(!saveScreenshot(f.page, "devicepage-table-" + language).isEmpty());
            }
            {
                // A unit with no record, loaded to 50, gives the picture of the `deviceNotSet`
                // page.
                PageFixture f(testUnit("Nameless", 0x1234, 1, 0x0100));
                f.load({}, 50);
                QVERIFY(!saveScreenshot(f.page, "devicepage-notset-" + language).isEmpty());
            }
        }
        QCoreApplication::removeTranslator(&czech);
    }

    // Over the real worker: the simulated motor controller's registers are
    // read; reset to defaults and reboot reach the unit, each followed by a
    // new read.
    void endToEndWithASimulatedUnit()
    {
        // The ESC-130 runs as a simulated unit behind a real link. The page must read its
        // registers and finish the load.
        const DeviceTypeRecord *record = catalogueRecord("ESC-130");
        QVERIFY(record);
        const quint32 serial = 0x6002A402;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openSimulatedUnitPage(link, serial);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);
        // Values as the unit holds them.
        for (const ParamDefinition &d : *record->params) {
            // Only readable, non-float registers up to two bytes are compared, as integers, with
            // what the simulated unit holds.
            if (!(d.kind & ParamDefinition::Readable) || (d.kind & ParamDefinition::Float) || d.size > 2)
                continue;
            int expected = 0;
            link.sim.withUnit(serial, [&](SimUnit &u) { expected = u.registers.intValue(quint16(d.address)); });
            QCOMPARE(page->model()->reg()->value(d.keyText()).toInt(), expected);
        }
        saveScreenshot(page, QStringLiteral("devicepage-simulated"));

        // Counts the unit's requests with id 'W' after the given time. They show that a new read
        // has started.
        auto readsSince = [&](double since) {
            int n = 0;
            for (const SimRequest &r : link.sim.requests(serial))
                n += (r.id() == 'W' && r.timeMs > since) ? 1 : 0;
            return n;
        };
        // The time of the unit's latest request, or 0 when it has none yet.
        auto lastRequestTime = [&] {
            const QVector<SimRequest> requests = link.sim.requests(serial);
            return requests.isEmpty() ? 0.0 : requests.last().timeMs;
        };

        double before = lastRequestTime();
        prompts.buttonAnswers << QMessageBox::Ok;
        // Clicking the button through its `clicked` signal goes through the same confirm question,
        // answered by the queued Ok.
        QMetaObject::invokeMethod(findItem(page->rootObject(), "resetButton"), "clicked");
        // The reset arrives at the unit as command 8200 with value 1 and size 1. A new read
        // follows and must reach 100.
        const unitsim::SimCommand command = waitForOneCommand(link, serial);
        QCOMPARE(command.address, quint16(8200));
        QCOMPARE(command.value, 1);
        QCOMPARE(command.size, quint8(1));
        QTRY_VERIFY_WITH_TIMEOUT(readsSince(before) > 0, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);

        before = lastRequestTime();
        prompts.buttonAnswers << QMessageBox::Ok;
        QMetaObject::invokeMethod(findItem(page->rootObject(), "rebootButton"), "clicked");
        int reboots = 0;
        // The unit must record exactly one reboot, with level 0, before the page reads it again.
        QTRY_VERIFY_WITH_TIMEOUT(link.sim.withUnit(serial, [&](SimUnit &u) { reboots = u.registers.reboots.size(); })
                                     && reboots == 1, kEventuallyMs);
        link.sim.withUnit(serial, [](SimUnit &u) { QCOMPARE(u.registers.reboots[0].level, quint8(0)); });
        QTRY_VERIFY_WITH_TIMEOUT(readsSince(before) > 0, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);

        page->close();
        // A page in its own window deletes itself on close, which the QPointer shows.
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }
};

// `QTEST_MAIN` supplies `main`. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestWidgetExBusConfig)
#include "tst_widgetexbusconfig.moc"
