// The raw parameter window against the stand-in link (exact calls), and end
// to end: a simulated unit's registers read, exported, checked by Python's
// JSON reader and imported into a second simulated unit.
#include "Eventually.h"
#include "ExternalTool.h"
#include "WidgetExBusParams.h"

#include "Config.h"
#include "DeviceFixtures.h"
#include "ExBusTableModel.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "LinkHarness.h"
#include "Screenshots.h"
#include "SimCatalogue.h"
#include "TestFiles.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace unitsim;

namespace {

const quint32 kSerial = 0x6001A401;

// Builds the Kor6 test unit used by every single-window test. The serial defaults to kSerial,
// which opensOnTheUnitsRegisters checks as the deviceId sent to the link. The state is set to
// online, and hardware id 0xEA89 is the same as the HW value 60041 in the JSON files below.
Device kor6(quint32 serial = kSerial)
{
    Device d = testUnit("Kor6", 0xEA89, 1, 0x0102);
    d.id = serial;
    d.state = DeviceStateOnline;
    return d;
}

// Owns everything one window test needs: scripted prompts, a fake link that records every call,
// and a parent widget. The window is held through a QPointer because it has WA_DeleteOnClose:
// after close() and event processing the pointer goes null, which the tests wait for.
struct Window
{
    FakePrompts prompts;
    FakeLink link;
    QWidget main;
    // Becomes null on its own once the window deletes itself, so the destructor's delete is then a
    // no-op on a null pointer.
    QPointer<WidgetExBusParams> window;

    // The window gets the fake link and is shown at once. The tests then wait for the window's
    // first setActiveDevice call instead of assuming it is synchronous.
    explicit Window(const Device &device)
    {
        window = new WidgetExBusParams(device, &link, &main);
        window->show();
    }
    // The destructor body runs before the members are destroyed, so the window goes before the
    // link and parent it uses.
    ~Window() { delete window; }

    // Looks the button up by object name. A missing name gives null, and the two helpers below
    // would then crash rather than fail cleanly.
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
    // Both buttons are tested together. A window with only one of them enabled fails both this and
    // buttonsDisabled, so a mixed state is caught.
    bool buttonsEnabled() const { return button("exportButton")->isEnabled() && button("importButton")->isEnabled(); }
    bool buttonsDisabled() const { return !button("exportButton")->isEnabled() && !button("importButton")->isEnabled(); }
    // Returns the arguments of the most recent setActiveDevice call, or empty settings if none was
    // made. After a close this is the release call with id 0 and no params.
    DeviceSettings lastActive() const
    {
        const QVector<FakeLink::Call> calls = link.callsTo("setActiveDevice");
        return calls.isEmpty() ? DeviceSettings() : calls.last().args[0].value<DeviceSettings>();
    }
    // The link reports every readable register (raw = address * 3).
    void load()
    {
        // Answers with every readable register from the last settings the window sent, each raw
        // value being address times 3: register 9 shows 27, 10 shows 30 and 40 shows 120. Full
        // progress follows, which is what enables the buttons, and flush makes all of it reach the
        // window before the caller checks.
        DevParamVector answer;
        for (const DevParam &p : lastActive().params) {
            // Unreadable registers get no value, so their rows keep the placeholder.
            if (!(p.flags & DevParam::Readable))
                continue;
            DevParam v = p;
            v.value = uint32_t(p.address * 3);
            v.flags |= DevParam::HasValue;
            answer.append(v);
        }
        link.emitValues(answer);
        link.emitProgress(100);
        link.flush();
    }
    // Linear search over the model's rows for a register address. The result is -1 when the
    // address is absent.
    int rowOf(uint16_t address) const
    {
        const QVector<ExBusTableRow> &rows = window->model()->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].address == address)
                return i;
        }
        return -1;
    }
};

// Python's json module reads the file; its compact dump comes back.
QByteArray pythonJson(const QString &path)
{
    // Runs python3 to parse the exported file as UTF-8 and print it again with compact separators.
    // The output can then be compared byte for byte with a hand-built compact string, independent
    // of the exporter's spacing. trimmed() drops the newline that print adds.
    return runTool(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import json,sys; print(json.dumps(json.load(open(sys.argv[1], encoding='utf-8')), "
                                   "separators=(',', ':')))"),
                    path})
        .trimmed();
}

} // namespace

class TestWidgetExBusParams : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Test mode makes QStandardPaths point at test locations, so settings written during the run
    // stay apart from a user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The Config singleton is deleted once, after all tests, so init() can keep using the same
    // instance between test functions.
    void cleanupTestCase() { delete Config::instance(); }
    // Runs before each test function. Editing is reset to off, and the export directory is reset
    // because a successful export replaces it with the chosen file path.
    void init()
    {
        Config::instance()->checkDev = false;
        Config::instance()->exportDir = m_dir.path();
    }

    void opensOnTheUnitsRegisters()
    {
        Window w(kor6());
        QCOMPARE(w.window->windowTitle(), QStringLiteral("EX Bus Device Properties"));
        QVERIFY(w.window->isWindow());
        QCOMPARE(w.window->windowModality(), Qt::ApplicationModal);
        QVERIFY(w.window->testAttribute(Qt::WA_DeleteOnClose));
        // Before any progress arrives, neither button may be used. The absence of a QLabel shows
        // that the test-mode note appears only with checkDev on.
        QVERIFY(w.buttonsDisabled());
        QVERIFY(!w.window->findChild<QLabel *>());

        // The settings reach the link asynchronously, so this waits for the call rather than
        // reading calls() at once.
        QVERIFY(w.link.waitFor("setActiveDevice"));
        const DeviceSettings s = w.lastActive();
        QCOMPARE(s.deviceId, kSerial);
        QCOMPARE(s.hardwareId, 0xEA89);
        QCOMPARE(s.protocol, 1);
        QCOMPARE(s.hardwareIds.count(), 1);
        QCOMPARE(int(s.hardwareIds[0]), 0xEA89);
        QCOMPARE(s.protocols.count(), 1);
        QCOMPARE(int(s.protocols[0]), 1);
        QCOMPARE(QString::fromLatin1(s.name.text()), QStringLiteral("Kor6"));
        // The window must send, and list, exactly the registers of the catalogue record for Kor6,
        // one table row each.
        const int count = catalogueRecord("Kor6")->params->size();
        QCOMPARE(s.params.count(), count);
        QCOMPARE(w.window->model()->rowCount(), count);
        // Register 2049 has no value yet, so column 3 shows the placeholder dash.
        QCOMPARE(w.window->model()->data(w.window->model()->index(w.rowOf(2049), 3)).toString(), QStringLiteral("-"));

        // The buttons follow the link's progress.
        w.link.emitProgress(99);
        w.link.flush();
        // Progress of 99 must not enable the buttons; only 100 does. A later drop to 50 disables
        // them again.
        QVERIFY(w.buttonsDisabled());
        w.load();
        QVERIFY(w.buttonsEnabled());
        QCOMPARE(w.window->model()->data(w.window->model()->index(w.rowOf(40), 3)).toString(), QStringLiteral("120"));
        w.link.emitProgress(50);
        w.link.flush();
        QVERIFY(w.buttonsDisabled());

        // Closing lets the unit go.
        w.window->close();
        // close() with WA_DeleteOnClose deletes the window later from the event loop, so the
        // QPointer is polled until it goes null.
        QTRY_VERIFY_WITH_TIMEOUT(!w.window, kEventuallyMs);
        // The second setActiveDevice call releases the unit: a zero device id and an empty
        // register list.
        QVERIFY(w.link.waitFor("setActiveDevice", 2));
        QCOMPARE(w.lastActive().deviceId, 0u);
        QCOMPARE(w.lastActive().params.count(), 0);
    }

    // Without a record: an empty table, an export error, nothing sent.
    void unitWithoutRecord()
    {
        // "Other" has no catalogue record, so the table is empty even though the link later
        // reports full progress.
        Window w(testUnit("Other", 0x1234, 1, 0x0100));
        QCOMPARE(w.window->model()->rowCount(), 0);
        w.link.emitProgress(100);
        w.link.flush();
        const QString target = m_dir.filePath(QStringLiteral("nothing.jsn"));
        w.prompts.fileAnswers << target;
        w.button("exportButton")->click();
        // Call 0 is the file dialog, answered with target; call 1 is the critical error box. No
        // file may appear on disk.
        QCOMPARE(w.prompts.calls.size(), 2);
        QCOMPARE(w.prompts.calls[1].icon, QMessageBox::Critical);
        QCOMPARE(w.prompts.calls[1].title, QStringLiteral("Error"));
        QCOMPARE(w.prompts.calls[1].text,
                 QStringLiteral("<b>Unable to export device<br> configuration to a file:</b><ul><li>%1</li></ul>")
                     .arg(target));
        QVERIFY(!QFile::exists(target));
        w.window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!w.window, kEventuallyMs);
        w.link.flush();
        // A unit without a record never gets set active or released, so the link must have seen no
        // call at all.
        QVERIFY(w.link.calls().isEmpty());
    }

    void editingInTestMode()
    {
        // Turning checkDev on before the window is built is what shows the test-mode note and
        // makes RW cells editable.
        Config::instance()->checkDev = true;
        Window w(kor6());
        QCOMPARE(w.window->findChild<QLabel *>()->text(), QStringLiteral("RW values are editable in test mode."));
        QVERIFY(w.link.waitFor("setActiveDevice"));
        w.load();
        ExBusTableModel *m = w.window->model();
        const QModelIndex outPeriod = m->index(w.rowOf(10), 3);
        QVERIFY(m->flags(outPeriod) & Qt::ItemIsEditable);
        // Register 40 is read-only and 2049 is live, so neither may be edited even in test mode;
        // only register 10 is.
        QVERIFY(!(m->flags(m->index(w.rowOf(40), 3)) & Qt::ItemIsEditable)); // read-only
        QVERIFY(!(m->flags(m->index(w.rowOf(2049), 3)) & Qt::ItemIsEditable)); // live

        // Through the view's editor, as a person types.
        auto *view = w.window->findChild<QTableView *>();
        view->setCurrentIndex(outPeriod);
        view->edit(outPeriod);
        // The editor opens through the view, so this waits until focus has moved from the view to
        // the editor before typing into it.
        QTRY_VERIFY_WITH_TIMEOUT(view->focusWidget() && view->focusWidget() != view, kEventuallyMs);
        QTest::keyClicks(view->focusWidget(), QStringLiteral("300"));
        QTest::keyClick(view->focusWidget(), Qt::Key_Return);
        // Typing 300 and Return writes just register 10. Only the low byte is compared: 300 is
        // 0x12C, whose low byte 0x2C is 44.
        QVERIFY(w.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = w.link.callsTo("ExBusDeviceWrite").first().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(10));
        QCOMPARE(written[0].value & 0xFF, 44u);
        QVERIFY(written[0].flags & DevParam::Changed);

        // Text that is not a number is refused by setData. The write count staying at 1 after a
        // flush shows that nothing was sent for it.
        QVERIFY(!m->setData(outPeriod, QStringLiteral("twelve")));
        w.link.flush();
        QCOMPARE(w.link.count("ExBusDeviceWrite"), 1);
    }

    void linkErrorEndsTheWindow()
    {
        Window w(kor6());
        QVERIFY(w.link.waitFor("setActiveDevice"));
        // A link error must give exactly one critical box titled "Device error" with the link's
        // own text. After that the window closes itself and releases the unit, as on a normal
        // close.
        w.link.emitError(QStringLiteral("Device disconnected"));
        w.link.flush();
        QCOMPARE(w.prompts.calls.size(), 1);
        QCOMPARE(w.prompts.calls[0].icon, QMessageBox::Critical);
        QCOMPARE(w.prompts.calls[0].title, QStringLiteral("Device error"));
        QCOMPARE(w.prompts.calls[0].text, QStringLiteral("Device disconnected"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.window, kEventuallyMs);
        QVERIFY(w.link.waitFor("setActiveDevice", 2));
        QCOMPARE(w.lastActive().deviceId, 0u);
    }

    void screenshots()
    {
        // checkDev is on so the screenshots include the test-mode note. The Czech translator is
        // loaded once, installed only for the second pass and removed after the loop.
        Config::instance()->checkDev = true;
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            if (language == QLatin1String("cs"))
                QCoreApplication::installTranslator(&czech);
            // A fresh window is built in each pass, so its texts are created under the translator
            // installed at that moment.
            Window w(kor6());
            QVERIFY(w.link.waitFor("setActiveDevice"));
            w.load();
            QVERIFY(!saveScreenshot(w.window, "rawparams-" + language).isEmpty());
        }
        QCoreApplication::removeTranslator(&czech);
    }

    // A value cut by the register's size fails the file (the error box, no
    // write); a read-only register keeps the unit's value on screen and is
    // not written.
    void importTakesOnlyWholeWritableValues()
    {
        Window w(kor6());
        QVERIFY(w.link.waitFor("setActiveDevice"));
        w.load();
        QVERIFY(w.buttonsEnabled());
        // Reads column 3 of a register's row as text, the same cell the user sees.
        auto shown = [&](uint16_t address) {
            return w.window->model()->data(w.window->model()->index(w.rowOf(address), 3)).toString();
        };
        // The header matches the Kor6 unit: HW 60041 is the decimal form of 0xEA89, protocol 1 and
        // name Kor6. Each test file only appends its Data pairs.
        const QByteArray head = R"({"Type":"DevConfig","HW":[60041],"Protocol":[1],"Name":"Kor6","Data":)";
        // The file name contains < and >, so the expected error text must carry the HTML-escaped
        // path.
        const QString cut = m_dir.filePath(QStringLiteral("cut <1>.jsn"));
        // One value in this file does not fit its register. The whole file is refused with the
        // error box, and registers 9 and 10 keep their loaded 27 and 30.
        QVERIFY(writeTestFile(cut, head + "[[10,4],[9,300]]}"));
        w.prompts.fileAnswers << cut;
        w.button("importButton")->click();
        QCOMPARE(w.prompts.calls.last().icon, QMessageBox::Critical);
        QCOMPARE(w.prompts.calls.last().text,
                 QStringLiteral("<b>Unable to import device<br> configuration from a file:</b><ul><li>%1</li></ul>")
                     .arg(cut.toHtmlEscaped()));
        QCOMPARE(shown(9), QStringLiteral("27"));
        QCOMPARE(shown(10), QStringLiteral("30"));

        const QString readOnly = m_dir.filePath(QStringLiteral("readonly.jsn"));
        // Register 40 is read-only, so its 4242 is skipped and the cell keeps the unit's 120. Only
        // register 9 is written, and its cell shows the imported 1.
        QVERIFY(writeTestFile(readOnly, head + "[[40,4242],[9,1]]}"));
        w.prompts.fileAnswers << readOnly;
        w.button("importButton")->click();
        // The first write the link gets is this file's: the one before sent none.
        QVERIFY(w.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = w.link.callsTo("ExBusDeviceWrite").first().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(int(written[0].address), 9);
        QCOMPARE(written[0].value, 1u);
        QCOMPARE(shown(9), QStringLiteral("1"));
        QCOMPARE(shown(40), QStringLiteral("120"));
    }

    // Two simulated Kor6 units: the first one's values exported, the file
    // read by Python, imported into the second; a file of another unit type
    // is refused and writes nothing.
    void exportAndImportWithSimulatedUnits()
    {
        const DeviceTypeRecord *kor6Record = catalogueRecord("Kor6");
        const DeviceTypeRecord *escRecord = catalogueRecord("ESC-130");
        const quint32 first = 0x6001A401, second = 0x6002A402, esc = 0x6003A403;
        LinkHarness link;
        // One unit on the bus, the others behind its two extension ports.
        UnitConfig hub = simConfigOf(*kor6Record, first);
        // Two extension ports on the first unit let the second Kor6 sit on port 1 and the ESC-130
        // on port 2.
        hub.extensionPorts = 2;
        QVERIFY(link.sim.addUnit(hub));
        QVERIFY(link.sim.addUnit(simConfigOf(*kor6Record, second), first, 1));
        QVERIFY(link.sim.addUnit(simConfigOf(*escRecord, esc), first, 2));
        // Registers 9 and 10 get distinct values on the first unit, including a negative one, and
        // zero on the second. A finished import is then visible as the second unit taking 4 and
        // -3.
        link.sim.withUnit(first, [&](SimUnit &u) {
            defineRegisters(u, *kor6Record);
            u.registers.setInt(9, 4);
            u.registers.setInt(10, -3);
        });
        link.sim.withUnit(second, [&](SimUnit &u) {
            defineRegisters(u, *kor6Record);
            u.registers.setInt(9, 0);
            u.registers.setInt(10, 0);
        });
        link.sim.withUnit(esc, [&](SimUnit &u) { defineRegisters(u, *escRecord); });
        // After the harness starts and the simulated port opens, each unit is polled until the
        // link reports it online.
        QVERIFY(link.start());
        link.openSimPort();
        for (quint32 s : {first, second, esc})
            QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(s), int(DeviceStateOnline), kEventuallyMs);

        FakePrompts prompts;
        QWidget main;
        // These windows use the harness's real worker instead of FakeLink, so reading, export and
        // import run against the simulated units.
        auto openWindow = [&](quint32 serial) {
            auto *w = new WidgetExBusParams(*link.device(serial), link.worker, &main);
            w->show();
            return QPointer<WidgetExBusParams>(w);
        };
        auto exportButton = [](WidgetExBusParams *w) { return w->findChild<QPushButton *>("exportButton"); };
        auto importButton = [](WidgetExBusParams *w) { return w->findChild<QPushButton *>("importButton"); };

        // Read to 100 %, then export.
        QPointer<WidgetExBusParams> w = openWindow(first);
        // The export button enables only when reading reaches full progress, which here takes real
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(exportButton(w)->isEnabled(), kEventuallyMs);
        saveScreenshot(w, QStringLiteral("rawparams-simulated"));
        const QString file = m_dir.filePath(QStringLiteral("kor6.jsn"));
        prompts.fileAnswers << file;
        exportButton(w)->click();
        // A successful export stores the chosen file's path as the new export location; init()
        // resets it for the next test.
        QCOMPARE(Config::instance()->exportDir, file);
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Open EX Bus for export"));
        QCOMPARE(prompts.calls[0].filter, QStringLiteral("JSON files (*.jsn);;All files(*.*)"));

        // What Python reads: the raw shape with the unit's values.
        QByteArray data = "[";
        // Builds the expected Data array from the first unit's own registers, in catalogue order,
        // taking only registers whose kind has both low bits set. Each one becomes an
        // [address,value] pair with no spaces, matching Python's compact output.
        link.sim.withUnit(first, [&](SimUnit &u) {
            for (const ParamDefinition &d : *kor6Record->params) {
                if ((d.kind & 3) != 3)
                    continue;
                if (data.size() > 1)
                    data += ',';
                data += '[' + QByteArray::number(d.address) + ',' + QByteArray::number(u.registers.intValue(d.address))
                        + ']';
            }
        });
        data += ']';
        QCOMPARE(pythonJson(file),
                 "{\"Type\":\"DevConfig\",\"HW\":[60041],\"Protocol\":[1],\"Name\":\"Kor6\",\"Data\":" + data + "}");
        // Registers 9 and 10 must appear with their simulated values, -3 staying signed.
        QVERIFY(data.contains("[9,4],[10,-3]"));
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(!w, kEventuallyMs);

        // Into the second unit.
        w = openWindow(second);
        QTRY_VERIFY_WITH_TIMEOUT(importButton(w)->isEnabled(), kEventuallyMs);
        prompts.fileAnswers << file;
        importButton(w)->click();
        QCOMPARE(prompts.calls.last().title, QStringLiteral("Open EX Bus exported data"));
        bool same = false;
        // The comma expression runs the lambda to refresh same, then yields it, so the poll
        // rereads the second unit's registers until the import has reached both.
        QTRY_VERIFY_WITH_TIMEOUT((link.sim.withUnit(second, [&](SimUnit &u) {
                                     same = u.registers.intValue(9) == 4 && u.registers.intValue(10) == -3;
                                 }),
                                  same), kEventuallyMs);
        // After the import, every register exported above must hold the same value on the second
        // unit as on the first.
        link.sim.withUnit(first, [&](SimUnit &a) {
            link.sim.withUnit(second, [&](SimUnit &b) {
                for (const ParamDefinition &d : *kor6Record->params) {
                    if ((d.kind & 3) == 3)
                        QCOMPARE(b.registers.intValue(d.address), a.registers.intValue(d.address));
                }
            });
        });
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(!w, kEventuallyMs);

        // A file of another unit type: the error box, nothing written.
        w = openWindow(esc);
        QTRY_VERIFY_WITH_TIMEOUT(importButton(w)->isEnabled(), kEventuallyMs);
        // The ESC-130's write count is taken before the import so that any write caused by the
        // refused Kor6 file would show up.
        int writesBefore = 0;
        link.sim.withUnit(esc, [&](SimUnit &u) { writesBefore = u.registers.writes.size(); });
        prompts.fileAnswers << file;
        importButton(w)->click();
        QCOMPARE(prompts.calls.last().icon, QMessageBox::Critical);
        QCOMPARE(prompts.calls.last().text,
                 QStringLiteral("<b>Unable to import device<br> configuration from a file:</b><ul><li>%1</li></ul>")
                     .arg(file));
        // A write would reach the simulator asynchronously, so a fixed wait gives any stray write
        // time to land before the count is compared.
        QTest::qWait(500);
        link.sim.withUnit(esc, [&](SimUnit &u) { QCOMPARE(u.registers.writes.size(), writesBefore); });
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(!w, kEventuallyMs);
    }
};

QTEST_MAIN(TestWidgetExBusParams)
#include "tst_widgetexbusparams.moc"
