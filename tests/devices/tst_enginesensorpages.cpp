// The engine sensor's pages in the real page host over the stand-in link:
// every page reached from the home page, the values as the map's templates
// say, the motor name kept one character per register, the commands, and
// the name edited end to end on a simulated unit.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "Config.h"
#include "DevicePageFixture.h"
#include "LinkHarness.h"
#include "QmlWarnings.h"
#include "Screenshots.h"
#include "SimulatedUnitPage.h"

#include <QtTest>

using Codes = QHash<int, int>;
using Writes = QMap<int, int>;

namespace {

// The motor name occupies registers 72 through 103, one character code per register; every name
// register below is reached from these two numbers.
constexpr int firstNameRegister = 72;
constexpr int nameRegisters = 32;

// Register values that hold `name` from the first name register, then the
// codes in `after` (0 when none given).
QHash<int, int> nameValues(const QByteArray &name, const QVector<int> &after = {})
{
    // Each of the 32 registers gets a name character, then the next code from `after`, then 0. For
    // example, nameValues("ABC", {0, 'Z'}) gives 72='A', 73='B', 74='C', 75=0, 76='Z' and 77 to
    // 103 all 0.
    QHash<int, int> values;
    for (int i = 0; i < nameRegisters; ++i) {
        const int j = i - name.size();
        values[firstNameRegister + i] = i < name.size() ? int(name[i]) : (j < after.size() ? after[j] : 0);
    }
    return values;
}

// As PageFixture::load, with one register left unread.
void loadAllBut(PageFixture &f, const QHash<int, int> &values, int unread)
{
    // Only readable parameters of the active page are answered, so writable-only registers stay
    // without a value just as the page would see them.
    DevParamVector answer;
    for (const DevParam &p : f.lastActive().params) {
        if (!(p.flags & DevParam::Readable) || p.address == unread)
            continue;
        DevParam v = p;
        // Registers missing from `values` read as their address times three (register 10 reads
        // 30). A test therefore only lists the registers it cares about.
        v.value = uint32_t(values.value(p.address, p.address * 3));
        v.flags |= DevParam::HasValue;
        answer.append(v);
    }
    // Values, then progress 100, then a flush: the page sees a finished read before the test
    // inspects it, while the `unread` register never got HasValue.
    f.link.emitValues(answer);
    f.link.emitProgress(100);
    f.link.flush();
}

// A ZQ310ID unit from unitOf with the given hardware version. The id is built from the version so
// that each row gets a different id: 0xEA8C gives 0x60028A8C.
Device unitWith(uint16_t hw)
{
    Device d = unitOf("ZQ310ID");
    d.versionHW = hw;
    d.id = 0x6001A000 + hw;
    return d;
}

// Every register write the page sent, address to the byte written.
QMap<int, int> writtenBytes(const FakeLink &link)
{
    // Later writes to an address overwrite earlier ones, and only the low byte is kept, so the map
    // holds the last byte per register.
    QMap<int, int> out;
    for (const FakeLink::Call &c : link.callsTo("ExBusDeviceWrite"))
        for (const DevParam &p : c.args[0].value<DevParamVector>())
            out[p.address] = int(p.value & 0xFF);
    return out;
}

// Replaces the field's text the way a user does: select all, type, Enter.
void typeName(PageFixture &f, QQuickItem *field, const QString &text)
{
    // Without active focus the key events sent to the page would not reach the field; the QVERIFY
    // stops the helper early if focus fails.
    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    // Ctrl+A selects the old text so the typed characters replace it instead of being appended.
    QTest::keyClick(f.page, Qt::Key_A, Qt::ControlModifier);
    // With nothing to type, no keystroke would replace the selection, so Delete removes it.
    if (text.isEmpty())
        QTest::keyClick(f.page, Qt::Key_Delete);
    for (const QChar c : text) {
        // Beyond ASCII QTest has no key of its own: send the character.
        if (c.unicode() > 127)
            QTest::sendKeyEvent(QTest::Click, f.page, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        else
            QTest::keyClicks(f.page, QString(c));
    }
    // Return commits the edit. The flush then delivers the link calls it caused, and the short
    // wait lets queued events run before the test checks writes.
    QTest::keyClick(f.page, Qt::Key_Return);
    f.link.flush();
    QTest::qWait(50);
}

} // namespace

// Every test shares one PageTestSession, started once before the first test and finished after the
// last. After each test, cleanup fails it if the session reports anything left over.
class TestEngineSensorPages : public QObject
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
        QTest::addColumn<int>("hw");
        QTest::addColumn<QStringList>("pages");
        const QStringList pages{"ZQ310ID_Home.qml", "ZQ310ID_Motor.qml", "ZQ310ID_Settings.qml",
                                "ZQ310ID_Telemetry.qml"};
        // The two rows differ only in hardware version, which unitWith also folds into the device
        // id.
        QTest::newRow("ZQ310ID EA8C") << 0xEA8C << pages;
        QTest::newRow("ZQ310ID EA8B") << 0xEA8B << pages;
    }
    // The home page loads; every other page is reached by its button and
    // loads with no warning; every key a page names is in the map.
    void everyPageOfEveryRecord()
    {
        QFETCH(int, hw);
        QFETCH(QStringList, pages);
        PageFixture f(unitWith(uint16_t(hw)));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QCOMPARE(f.item("identityName")->property("text").toString(), QStringLiteral("ZQ310ID"));
        // The page's model must carry the hardware version the unit was created with, not a fixed
        // one.
        QCOMPARE(f.page->model()->hw(), hw);
        // checkFamilyPages returns an empty string when every page opened cleanly; otherwise it
        // returns the text of the first fault, which becomes the failure message.
        const QString fault = checkFamilyPages(f, QStringLiteral("ZQ310ID"), pages);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void valuesAsTheirTemplatesSay_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("shown");
        // Raw 25 with one decimal place is shown as 2.5 s.
        QTest::newRow("interval, 1 decimal") << "ZQ310ID_Settings.qml" << "alarmInterval" << 10 << 25 << "2.5 s";
        QTest::newRow("temperature") << "" << "actTemp" << 2049 << 87 << "87 °C";
        // 123456 does not fit in two bytes, so the four-byte read must hold all of it; the display
        // groups thousands.
        QTest::newRow("revolutions, 4 bytes") << "ZQ310ID_Telemetry.qml" << "actRpm" << 2051 << 123456
                                              << "123,456 Rpm";
        QTest::newRow("code shown raw") << "ZQ310ID_Settings.qml" << "telemetryType" << 21 << 3 << "3";
        QTest::newRow("first gear ratio") << "ZQ310ID_Settings.qml" << "gearRatio" << 19 << 250 << "250";
        QTest::newRow("flag") << "ZQ310ID_Telemetry.qml" << "rpmEnabled" << 47 << 1 << "Yes";
        // Read as an unsigned byte, -56 is 256 - 56 = 200, which is why the row expects 200 rather
        // than a negative current.
        QTest::newRow("current above 127 A") << "ZQ310ID_Motor.qml" << "maxCurrent" << 67 << -56 << "200";
        QTest::newRow("live motor temperature") << "ZQ310ID_Motor.qml" << "temperature" << 70 << 41 << "41";
    }
    void valuesAsTheirTemplatesSay()
    {
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(int, address);
        QFETCH(int, raw);
        QFETCH(QString, shown);
        PageFixture f(unitOf("ZQ310ID"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, page));
        const QByteArray cell = "value_" + key.toLatin1();
        // Before any load, a key that is not writable shows the placeholder "- ". Writable keys
        // skip this check.
        if (!(definitionOf("ZQ310ID", key)->kind & ParamDefinition::Writable))
            QCOMPARE(shownText(f.item(cell.constData())), QStringLiteral("- "));
        // The motor description's gear ratio must not stand in for the first.
        f.load({{address, raw}, {54, 999}});
        // The same raw value then arrives as a live update, so the cell must still show the row's
        // text after both paths.
        f.live(uint16_t(address), raw);
        QCOMPARE(shownText(f.item(cell.constData())), shown);
    }

    // The gear ratio the settings page edits is register 19.
    void gearRatioEditWritesTheFirstRegister()
    {
        PageFixture f(unitOf("ZQ310ID"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, QStringLiteral("ZQ310ID_Settings.qml")));
        // Register 54 holds a different ratio from 19, so a page bound to 54 would show or change
        // the wrong value.
        f.load({{19, 250}, {54, 300}});
        QQuickItem *ratio = f.item("value_gearRatio");
        QVERIFY(ratio->isEnabled());
        // Setting `value` and then raising valueModified does what a user edit of the spin box
        // does.
        ratio->setProperty("value", 260);
        QMetaObject::invokeMethod(ratio, "valueModified");
        QVERIFY(f.link.waitFor("ExBusDeviceWrite"));
        const DevParamVector written = f.link.callsTo("ExBusDeviceWrite").last().args[0].value<DevParamVector>();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].address, uint16_t(19));
        // Only the low 16 bits are compared, so the test does not depend on what the write puts in
        // the upper bits.
        QCOMPARE(written[0].value & 0xFFFF, 260u);
    }

    void motorNameShown_data()
    {
        QTest::addColumn<Codes>("values");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("shown");
        const QByteArray full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
        // The 0 at register 75 ends the name, so the 'Z' after it is not shown.
        QTest::newRow("ends at 0") << nameValues("ABC", {0, 'Z'}) << 0 << "ABC";
        QTest::newRow("all 32 used") << nameValues(full) << 0 << QString::fromLatin1(full);
        // -56 is not above 0, so the name stops after "Motor".
        QTest::newRow("ends at a negative code") << nameValues("Motor", {-56, 'x'}) << 0 << "Motor";
        QTest::newRow("empty") << nameValues("") << 0 << "";
        // Register 90 lies inside 72..103, so one missing code leaves the whole name empty and the
        // field disabled.
        QTest::newRow("one register unread") << nameValues("ABC") << 90 << "";
        // 103 = 72 + 31, the last name register.
        QTest::newRow("last register unread") << nameValues(full) << 103 << "";
    }
    // One code per register up to the first not above 0; nothing at all
    // while any of the 32 registers is unread.
    void motorNameShown()
    {
        QFETCH(Codes, values);
        QFETCH(int, unread);
        QFETCH(QString, shown);
        PageFixture f(unitOf("ZQ310ID"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, QStringLiteral("ZQ310ID_Motor.qml")));
        QQuickItem *field = f.item("motorName");
        QVERIFY(field);
        // The field starts disabled, before any register value has arrived.
        QVERIFY(!field->isEnabled());
        loadAllBut(f, values, unread);
        QCOMPARE(field->property("text").toString(), shown);
        // The field is enabled only when none of the 32 registers was left unread.
        QCOMPARE(field->isEnabled(), unread == 0);
    }

    void motorNameEdit_data()
    {
        QTest::addColumn<Codes>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Writes>("written");
        // ABCDEF becomes ABX: 72 and 73 keep their codes and are not written, 74 becomes 'X', and
        // 75 to 77 are cleared. 78 onward already hold 0.
        QTest::newRow("shorter") << nameValues("ABCDEF") << "ABX" << "ABX"
                                 << QMap<int, int>{{74, 'X'}, {75, 0}, {76, 0}, {77, 0}};
        QTest::newRow("longer") << nameValues("AB") << "ABCD" << "ABCD" << QMap<int, int>{{74, 'C'}, {75, 'D'}};
        // Stored is A,B,C,0,Z,Q. The 0 at 75 already matches, but the leftover codes at 76 and 77
        // after the end are still cleared.
        QTest::newRow("rest cleared") << nameValues("ABC", {0, 'Z', 'Q'}) << "ABD" << "ABD"
                                      << QMap<int, int>{{74, 'D'}, {76, 0}, {77, 0}};
        QTest::newRow("unchanged") << nameValues("ABC") << "ABC" << "ABC" << QMap<int, int>{};
        QTest::newRow("cleared") << nameValues("AB") << "" << "" << QMap<int, int>{{72, 0}, {73, 0}};
        // 36 characters are typed, and only the first 32 fit one per register.
        QTest::newRow("32 characters, no more")
            << nameValues("") << "abcdefghijklmnopqrstuvwxyz0123456789" << "abcdefghijklmnopqrstuvwxyz012345"
            << [] {
                   QMap<int, int> m;
                   const QByteArray text = "abcdefghijklmnopqrstuvwxyz012345";
                   for (int i = 0; i < nameRegisters; ++i)
                       m[firstNameRegister + i] = text[i];
                   return m;
               }();
        // é is code 0xE9, above 127. Nothing is written and the field keeps "AB".
        QTest::newRow("codes above 127 refused") << nameValues("AB") << QStringLiteral("AB\u00e9") << "AB"
                                                 << QMap<int, int>{};
    }
    // Typed into the field: only the registers whose code changes are
    // written, 0 after the name's end.
    void motorNameEdit()
    {
        QFETCH(Codes, stored);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(Writes, written);
        PageFixture f(unitOf("ZQ310ID"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QVERIFY(openPage(f, QStringLiteral("ZQ310ID_Motor.qml")));
        f.load(stored);
        // Clearing the recorded calls after loading keeps writtenBytes to the writes made by the
        // edit alone.
        f.link.clearCalls();
        QQuickItem *field = f.item("motorName");
        QVERIFY(field->isEnabled());
        typeName(f, field, typed);
        QCOMPARE(writtenBytes(f.link), written);
        QCOMPARE(field->property("text").toString(), shown);
        // Each motorName register the fixture holds must now equal the written byte where one was
        // written, or else the stored code.
        for (int i = 0; i < nameRegisters; ++i) {
            const QString key = QStringLiteral("motorName%1").arg(i);
            const int expected = written.value(firstNameRegister + i, stored.value(firstNameRegister + i));
            QCOMPARE(f.reg(qPrintable(key)).toInt(), expected);
        }
    }

    void commands_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("meaning");
        QTest::addColumn<QString>("message");
        // A factory reset asks first, and its pending command carries meaning 3.
        QTest::newRow("defaults") << "" << "resetButton" << "Really reset ZQ310ID to factory defaults?" << 2200 << 3
                                  << "Device defaults have been set.";
        // An empty question means the Min/Max clear is sent without a prompt.
        QTest::newRow("clear") << "ZQ310ID_Telemetry.qml" << "command_2201" << "" << 2201 << 0
                               << "Min/Max values cleared.";
    }
    // Question first (No sends nothing), then register, 1, one byte; once
    // the unit confirms, the row's message.
    void commands()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(int, reg);
        QFETCH(int, meaning);
        QFETCH(QString, message);
        PageFixture f(unitOf("ZQ310ID"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        f.load();
        QVERIFY(openPage(f, page));
        QQuickItem *target = f.item(button.toLatin1().constData());
        QVERIFY(target && target->isEnabled());
        if (!question.isEmpty()) {
            // The first click is answered with Cancel. It must raise exactly one prompt with the
            // row's text and send no command even after a flush. Ok is then queued for the second
            // click.
            f.prompts.buttonAnswers << QMessageBox::Cancel;
            QMetaObject::invokeMethod(target, "clicked");
            QCOMPARE(f.prompts.calls.size(), 1);
            QCOMPARE(f.prompts.calls[0].text, question);
            f.link.flush();
            QCOMPARE(f.link.count("ExBusDeviceExecCommand"), 0);
            f.prompts.buttonAnswers << QMessageBox::Ok;
        }
        QMetaObject::invokeMethod(target, "clicked");
        QVERIFY(f.link.waitFor("ExBusDeviceExecCommand"));
        // The command goes out as register, 1, 1 and the device id of the page's unit.
        QCOMPARE(f.link.callsTo("ExBusDeviceExecCommand").first().args, (QVariantList{reg, 1, 1, uint(f.page->device().id)}));
        QCOMPARE(f.page->pendingCommand().meaning, meaning);
        // With meaning 3, the test also waits for setActiveDevice with an argument of 2 before the
        // unit confirms.
        if (meaning == 3)
            QVERIFY(f.link.waitFor("setActiveDevice", 2));
        f.link.flush();
        // The number of setActiveDevice calls is taken here. Any read the confirmation triggered
        // later would show up at the end.
        const int reads = f.link.count("setActiveDevice");
        QCOMPARE(f.page->model()->message(), QString());
        // The message stays empty until the unit confirms the register, then it becomes the row's
        // text.
        f.link.emitConfirmed(reg);
        f.link.flush();
        QCOMPARE(f.page->model()->message(), message);
        QTest::qWait(50);
        QCOMPARE(f.link.count("setActiveDevice"), reads);
    }

    void screenshots_data() { addPictureLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        PictureLanguage words(language);
        QVERIFY(words.isLoaded());
        PageFixture f(unitOf("ZQ310ID"));
        QVERIFY(f.link.waitFor("setActiveDevice"));
        QHash<int, int> values = nameValues("Outrunner 4250-560");
        // These fill the settings, telemetry and motor registers with plausible values; 67 is -56
        // as in the current row above.
        values.insert({{9, 0},    {10, 20},    {11, 120},   {15, 1000},  {18, 14},   {19, 100},  {21, 0},
                       {22, 3},   {23, 4},     {24, 5},     {25, 6},     {26, 0},    {27, 18},   {29, 96},
                       {31, 12950}, {47, 1},   {48, 2},     {49, 1},     {50, 12},   {52, 560},  {54, 100},
                       {56, 12},  {60, 30000}, {64, 14},    {65, 15},    {66, 3},    {67, -56},  {68, 50},
                       {69, 20},  {70, 41},    {108, 0},    {109, 1},    {110, 0}});
        f.load(values);
        // Live updates after the load give the home page readings to show in the picture.
        f.live(2048, 1);
        f.live(70, 41);
        f.live(2049, 87);
        f.live(2051, 12480);
        QTest::qWait(200);
        QVERIFY(!saveScreenshot(f.page, "enginesensor-home-" + language).isEmpty());
        for (const char *page : {"ZQ310ID_Motor.qml", "ZQ310ID_Settings.qml", "ZQ310ID_Telemetry.qml"}) {
            QVERIFY(openPage(f, QString::fromLatin1(page)));
            // Pages are resized taller before capture so more of each page fits in the picture.
            f.page->resize(640, 1000);
            QTest::qWait(300);
            // "ZQ310ID_Motor.qml" loses ".qml", is lowered to "zq310id_motor", then loses
            // "zq310id_", so the file name becomes "enginesensor-motor-" plus the language.
            const QString name = QString::fromLatin1(page).remove(".qml").toLower().replace("zq310id_", "");
            QVERIFY(!saveScreenshot(f.page, "enginesensor-" + name + "-" + language).isEmpty());
            // Back must return the stack to the home page alone before the next page is opened
            // from it.
            f.click("backButton");
            QTRY_COMPARE_WITH_TIMEOUT(f.stackDepth(), 1, kEventuallyMs);
        }
    }

    // Over the real worker: a name typed on the simulated unit's motor page
    // lands in its registers, one code each and 0 after it.
    void motorNameEndToEnd()
    {
        const DeviceTypeRecord *record = catalogueRecord("ZQ310ID");
        const quint32 serial = 0x6001A40C;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));
        link.sim.withUnit(serial, [](unitsim::SimUnit &u) {
            // Ended by 0, with codes left behind the end.
            const QByteArray stored = QByteArray("OLD NAME\0", 9) + QByteArray(nameRegisters - 9, 'Z');
            for (int i = 0; i < nameRegisters; ++i)
                u.registers.setInt(quint16(firstNameRegister + i), stored[i]);
        });

        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openSimulatedUnitSubpage(link, serial, "ZQ310ID_Motor.qml", "motorName");
        QVERIFY(page);
        QQuickItem *root = page->rootObject();
        QQuickItem *field = findItem(root, "motorName");
        // The codes after the 0 must not show, and the field enables only once the name is read.
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("OLD NAME"), kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(field->isEnabled(), kEventuallyMs);
        // The text is set directly and editingFinished is raised, which commits the edit without
        // key events.
        field->setProperty("text", QStringLiteral("New"));
        QMetaObject::invokeMethod(field, "editingFinished");
        QVERIFY(waitForRegister(link, serial, 72, 'N'));
        QVERIFY(waitForRegister(link, serial, 73, 'e'));
        QVERIFY(waitForRegister(link, serial, 74, 'w'));
        // Registers 75 to 103 must all become 0, including those that held 'Z' behind the old end.
        for (int i = 3; i < nameRegisters; ++i)
            QVERIFY(waitForRegister(link, serial, quint16(firstNameRegister + i), 0));
        page->close();
        // The QPointer goes null once the page widget is destroyed, which confirms the close
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }
};

// QTEST_MAIN supplies main: it creates the application object and runs every private slot above in
// order.
QTEST_MAIN(TestEngineSensorPages)
#include "tst_enginesensorpages.moc"
