/*
 * Qt Test cases for DeviceModel. They cover how matching a Device against the catalogue sets the
 * name, version, hardware, protocol, page file and messages, and the table rows built from the
 * matched record's parameter map. They also cover values pushed through updateValues reaching both
 * the cells and the reg() property map, refresh requests, label format parsing, key descriptions
 * and small accessors. Each case builds its own model, and most call setDevice first: before a
 * match the model has no rows, buildParamList and describe are empty, findDefinition is null and
 * refreshParams emits nothing.
 */
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QtTest>

#include "DeviceFixtures.h"
#include "DeviceModel.h"
#include "ParamValue.h"

namespace {

// Linear scan of column 0 comparing AddressRole, so a caller gets a row without knowing the table
// order; returns -1 when no row has the address, which callers check before building an index from
// it.
int row(const DeviceModel &model, int address)
{
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.data(model.index(r, 0), DeviceModel::AddressRole).toInt() == address)
            return r;
    }
    return -1;
}

} // namespace

class TestDeviceModel : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy can only record the refreshRequest argument if DevParamVector is a registered
    // metatype, and value<DevParamVector>() reads it back from that record.
    void initTestCase() { qRegisterMetaType<DevParamVector>("DevParamVector"); }

    // Rows give the unit, whether setDevice returns true, the hw, page file, name and version the
    // model then shows, and every messageChanged text in order. The version is the high byte and
    // the low byte as two hex digits, for example 0x0105 gives "1.05".
    void matching_data()
    {
        QTest::addColumn<Device>("device");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<int>("hw");
        QTest::addColumn<QString>("qmlFile");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("messages");
        // Matched, yet below the required firmware: two messages are sent and the last one stays
        // in message().
        QTest::newRow("EFI protocol 2 on firmware 1.05")
            << testUnit("EFI", 0xEA02, 2, 0x0105) << true << 0xEA02 << "Devices/EFI_Home.qml" << "EFI" << "1.05"
            << QStringList{"Please update your <b>EFI</b>.",
                           "Please update your <b>EFI</b> V1.05 <i>(Required 2.00)</i>"};
        // Only the protocol differs from the row above; the unit is refused, hw stays 0 and the
        // name reads "N/A", but the version is still formatted from the unit.
        QTest::newRow("EFI protocol 3")
            << testUnit("EFI", 0xEA02, 3, 0x0105) << false << 0 << "" << "N/A" << "1.05"
            << QStringList{"Device <b>EFI</b> (version  1.05) not found."};
        // A default Device is refused without any message and its version formats as "0.00".
        QTest::newRow("blank unit") << Device() << false << 0 << "" << "N/A" << "0.00" << QStringList();
        // A unit without a name is refused silently even though its hw matches the EFI record.
        QTest::newRow("unnamed unit") << testUnit("", 0xEA02, 1, 0x0100) << false << 0 << "" << "N/A" << "1.00"
                                      << QStringList();
        // The low byte 0x0A is printed as the lower-case hex digits "0a".
        QTest::newRow("firmware 0x010A")
            << testUnit("Kor6", 0xEA89, 1, 0x010A) << true << 0xEA89 << "Devices/Kor6_Home.qml" << "Kor6" << "1.0a"
            << QStringList();
        // The high byte 0x1A prints in hex as "1a", not as decimal 26.
        QTest::newRow("major above 9")
            << testUnit("ESC-80", 0xEAA2, 1, 0x1A01) << true << 0xEAA2 << "Devices/ESC_Home.qml" << "ESC-80" << "1a.01"
            << QStringList();
        // 0x0201 is below the 2.02 this record asks for, so the unit still matches but gets the
        // two update messages.
        QTest::newRow("ESC-80 below 2.2")
            << testUnit("ESC-80", 0xEAA2, 1, 0x0201) << true << 0xEAA2 << "Devices/ESC_Home.qml" << "ESC-80" << "2.01"
            << QStringList{"Please update your <b>ESC-80</b>.",
                           "Please update your <b>ESC-80</b> V2.01 <i>(Required 2.02)</i>"};
    }
    void matching()
    {
        QFETCH(Device, device);
        QFETCH(bool, matched);
        QFETCH(int, hw);
        QFETCH(QString, qmlFile);
        QFETCH(QString, deviceName);
        QFETCH(QString, version);
        QFETCH(QStringList, messages);

        DeviceModel model;
        QStringList seen;
        QStringList order;
        // Every text is captured, so a message set and then replaced is still seen in order.
        connect(&model, &DeviceModel::messageChanged, this, [&seen](const QString &m) { seen << m; });
        connect(&model, &DeviceModel::deviceNameChanged, this, [&order] { order << "deviceName"; });
        connect(&model, &DeviceModel::versionChanged, this, [&order] { order << "version"; });
        connect(&model, &DeviceModel::hwChanged, this, [&order] { order << "hw"; });
        connect(&model, &DeviceModel::protocolChanged, this, [&order] { order << "protocol"; });
        connect(&model, &DeviceModel::qmlFileChanged, this, [&order] { order << "qmlFile"; });

        // All property checks run after setDevice, whatever it returns, so refused units are
        // checked for their reset values too.
        QCOMPARE(model.setDevice(device), matched);
        QCOMPARE(seen, messages);
        QCOMPARE(model.message(), messages.isEmpty() ? QString() : messages.last());
        QCOMPARE(model.hw(), hw);
        QCOMPARE(model.protocol(), matched ? int(device.protocol) : 0);
        QCOMPARE(model.qmlFile(), qmlFile);
        QCOMPARE(model.deviceName(), deviceName);
        QCOMPARE(model.version(), version);
        // The ternary only dereferences record() in matched rows.
        QCOMPARE(model.rowCount(), matched ? model.record()->params->size() : 0);
        QCOMPARE(model.params().count(), model.rowCount());
        QCOMPARE(model.commandBase(), matched ? int(model.record()->commandBase) : 0);
        // All five notifications arrive once and in this order in every row, refused units
        // included.
        QCOMPARE(order, (QStringList{"deviceName", "version", "hw", "protocol", "qmlFile"}));
    }

    // A message goes 3000 ms (here shortened) after the last non-empty one
    // was set: a second message, also the same text again, restarts the
    // time-out. The clearing time is the check (coarse timers may fire up to
    // 5 % early).
    void messageTimeout_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("another text") << "second";
        QTest::newRow("the same text") << "first";
    }
    void messageTimeout()
    {
        QFETCH(QString, second);
        // A loaded machine may sleep past the first time-out before the
        // second message is set; the case is then run again with a longer one.
        for (const int timeout : {600, 2000, 6000}) {
            DeviceModel model;
            model.setMessageTimeout(timeout);
            QElapsedTimer clock;
            clock.start();
            QStringList texts;
            // -1 means not yet cleared; the lambda writes it by reference.
            qint64 clearedAt = -1;
            connect(&model, &DeviceModel::messageChanged, this, [&](const QString &m) {
                texts << m;
                if (m.isEmpty())
                    clearedAt = clock.elapsed();
            });
            model.setMessage("first");
            QTest::qWait(timeout * 2 / 3);
            // The first message was already cleared before the second could be set, so this
            // time-out proves nothing and a longer one is tried.
            if (clearedAt >= 0)
                continue;
            const qint64 secondAt = clock.elapsed();
            model.setMessage(second);
            // The wait allows the whole time-out plus slack on a slow machine.
            QTRY_VERIFY_WITH_TIMEOUT(clearedAt >= 0, 5000 + timeout);
            // Counted from the second message: a time-out left running from
            // the first would clear a third of the way in. The message timer
            // is a coarse one, which may fire up to 5% early.
            QVERIFY2(clearedAt >= secondAt + timeout * 9 / 10, qPrintable(QString::number(clearedAt - secondAt)));
            QStringList expected{"first"};
            // Setting the text already shown emits no messageChanged, so the same-text row expects
            // "first" only once.
            if (second != "first")
                expected << second;
            QCOMPARE(texts, expected << QString());
            QCOMPARE(model.message(), QString());
            // Passing one time-out is enough.
            return;
        }
        // Reached only when all three time-outs ran out during the first wait.
        QFAIL("the first message never lasted long enough to be replaced");
    }

    void paramList()
    {
        DeviceModel model;
        // With no record the list is empty rather than failing.
        QVERIFY(model.buildParamList().isEmpty());
        QVERIFY(model.setDevice(testUnit("Kor4", 0xEA8A, 1, 0x0102)));
        const Vector<DevParam> list = model.buildParamList();
        // One entry per definition of the Kor4 map, in the same order.
        QCOMPARE(list.count(), kor4Map.size());
        QVERIFY(list.isSorted());
        for (int i = 0; i < list.count(); ++i) {
            const ParamDefinition &d = kor4Map[i]; // this map is in address order
            const DevParam &p = list[i];
            QCOMPARE(int(p.address), int(d.address));
            QCOMPARE(int(p.size), int(d.size));
            QCOMPARE(p.key, d.keyText());
            // The entry's flags are the definition's kind, taken unchanged.
            QCOMPARE(int(p.flags), d.kind);
            // The fields filled in by reads start at zero or empty.
            QVERIFY(p.value == 0 && p.flags2 == 0 && p.readTries == 0 && p.refreshPeriod == 0 && p.text.isEmpty());
        }
        // Returns -1 for a key the list lacks, so a missing key fails the comparison instead of
        // matching a flag value.
        const auto flagsOf = [&list](const char *key) {
            for (const DevParam &p : list)
                if (p.key == QLatin1String(key))
                    return int(p.flags);
            return -1;
        };
        QCOMPARE(flagsOf("Version"), DevParam::Readable);
        QCOMPARE(flagsOf("language"), DevParam::Readable | DevParam::Writable);
        QCOMPARE(flagsOf("actState"), int(DevParam::Live));
        QCOMPARE(flagsOf("rebootNeeded"), DevParam::Writable | DevParam::Live);

        // EFI map 2 appends settings after its live values; the list puts
        // them in address order.
        QVERIFY(model.setDevice(testUnit("EFI", 0xEA02, 2, 0x0200)));
        const Vector<DevParam> efi = model.buildParamList();
        // 115 entries for map 2; the comparisons below only hold for this map.
        QCOMPARE(efi.count(), 115);
        // A strict less-than also shows no address appears twice.
        for (int i = 1; i < efi.count(); ++i)
            QVERIFY(efi[i - 1].address < efi[i].address);
        QCOMPARE(int(efi[efi.count() - 1].address), 2196);
        int at = 0;
        // Finds the first live value at address 115.
        while (efi[at].address != 115)
            ++at;
        QCOMPARE(int(efi[at + 1].address), 116);
        // at + 19 is 134, so the twenty entries from 115 to 134 are contiguous; the settings
        // appended after them in the map start at 2048 and end at 2196.
        QCOMPARE(int(efi[at + 19].address), 134);
        QCOMPARE(int(efi[at + 20].address), 2048);
    }

    void tableModel()
    {
        DeviceModel model;
        // The tester checks every reset and row and index rule while the case runs, failing
        // through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        // The column count is fixed and does not depend on a unit being matched.
        QCOMPARE(model.columnCount(), 8);
        QVERIFY(model.setDevice(testUnit("Kor4", 0xEA8A, 1, 0x0102)));
        // Kor4 gives 49 rows.
        QCOMPARE(model.rowCount(), 49);

        const QHash<int, QByteArray> roles = model.roleNames();
        // Qt::DisplayRole plus eight roles from Qt::UserRole (256) on; "valid" is 263, UserRole +
        // 7, matching the eighth column.
        QCOMPARE(roles.size(), 9);
        QCOMPARE(roles.value(Qt::DisplayRole), QByteArray("display"));
        QCOMPARE(roles.value(256), QByteArray("name"));
        QCOMPARE(roles.value(263), QByteArray("valid"));
        QStringList headers;
        for (int c = 0; c < 8; ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Property", "Address", "Size", "Value", "Flags", "Description", "Refresh", "Valid"}));
        // Only horizontal headers for columns 0 to 7 exist; anything else gives an invalid
        // QVariant.
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(8, Qt::Horizontal).isValid());

        // Row 0 before any value.
        const QModelIndex first = model.index(0, 0);
        // A row never read reports 0 and not valid.
        QCOMPARE(model.data(first, DeviceModel::ValueRole), QVariant(0));
        QCOMPARE(model.data(first, DeviceModel::ValidRole), QVariant(false));

        const int r = row(model, 2058); // rebootNeeded
        QVERIFY(r >= 0);
        QCOMPARE(model.data(model.index(r, 0)).toString(), QString("rebootNeeded"));
        QCOMPARE(model.data(model.index(r, 1)).toInt(), 2058);
        QCOMPARE(model.data(model.index(r, 2)).toInt(), 1);
        // The flags cell is an unsigned QVariant, so the expected value is written as 6u.
        QCOMPARE(model.data(model.index(r, 4)), QVariant(6u));
        QCOMPARE(model.data(model.index(r, 5)).toString(), QString("Reboot needed to apply new settings"));
        QCOMPARE(model.data(model.index(r, 6)), QVariant(0));
        // The model offers no EditRole data.
        QVERIFY(!model.data(model.index(r, 0), Qt::EditRole).isValid());

        const int volt = row(model, 40); // minVoltage, 2 bytes
        // Address 3000 belongs to no row; it must not disturb the table or the tester.
        model.updateValues({readParam(2058, 1, 0xFF, "rebootNeeded"), readParam(40, 2, 0xFFFE, "minVoltage"),
                            readParam(3000, 1, 7, "nowhere")});
        QCOMPARE(model.data(model.index(r, 3)), QVariant(-1));
        QCOMPARE(model.data(model.index(r, 7)), QVariant(true));
        // Columns follow the user roles in order, so ValueRole - Qt::UserRole is the Value column,
        // the same column 3 as above.
        QCOMPARE(model.data(model.index(volt, DeviceModel::ValueRole - Qt::UserRole)), QVariant(-2));
        // Rows not named in the update stay invalid.
        QCOMPARE(model.data(first, DeviceModel::ValidRole), QVariant(false));

        // Another unit, then none: the tester follows each reset.
        QVERIFY(model.setDevice(testUnit("DED-Iva", 0xEA86, 1, 0x0104)));
        // DED-Iva gives 75 rows after the reset.
        QCOMPARE(model.rowCount(), 75);
        // A failed match empties the table rather than keeping the previous unit.
        QVERIFY(!model.setDevice(Device()));
        QCOMPARE(model.rowCount(), 0);
        // An index past the rows gives an invalid QVariant.
        QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    }

    void updateValuesSetsReg()
    {
        DeviceModel model;
        QVERIFY(model.setDevice(testUnit("Kor6", 0xEA89, 1, 0x0102)));
        QQmlPropertyMap &reg = *model.reg();
        // Keys exist in reg only once a value arrives; before that they read as undefined.
        QVERIFY(!reg.value("language").isValid());
        QVERIFY(!reg.value("actFsTime").isValid());
        model.updateValues({readParam(9, 1, 0x80, "language"), readParam(2062, 4, 0xFFFFFFFF, "actFsTime"),
                            readParam(10, 1, 5, "outPeriod", false)});
        // reg holds the signed value: 0x80 in one byte is -128, and 0xFFFFFFFF in four bytes is
        // -1.
        QCOMPARE(reg.value("language"), QVariant(-128));
        QCOMPARE(reg.value("actFsTime"), QVariant(-1));
        // Received without a value: 0, not undefined.
        QCOMPARE(reg.value("outPeriod"), QVariant(0));
        const DevParam *p = model.params().data();
        // No bounds check: address 9 is known to be in Kor6's list.
        while (p->address != 9)
            ++p;
        QCOMPARE(int(p->flags), int(DevParam::HasValue)); // the received entry as it came

        // Keys of the earlier unit stay; the new unit's keys start undefined.
        QVERIFY(model.setDevice(testUnit("Pellix", 0xEA84, 1, 0x0107)));
        QCOMPARE(reg.value("outPeriod"), QVariant(0));
        // After the switch "Version" reads as an empty QVariant while "version" exists; keys are
        // case-sensitive.
        QCOMPARE(reg.value("Version"), QVariant());
        QVERIFY(!reg.value("language").isValid());
        QVERIFY(reg.contains("version"));
    }

    void refreshParams()
    {
        DeviceModel model;
        QSignalSpy requests(&model, &DeviceModel::refreshRequest);
        model.refreshParams({"actHz"});
        // No record, so nothing can match and no request is sent.
        QCOMPARE(requests.count(), 0); // no unit yet
        QVERIFY(model.setDevice(testUnit("Kor6", 0xEA89, 1, 0x0102)));
        // Unknown keys and keys in another case match nothing, and an empty request is not sent.
        model.refreshParams({"nothing", "ACTHZ"});
        QCOMPARE(requests.count(), 0);
        // Matched keys are gathered into one request and the unknown one is dropped.
        model.refreshParams({"actChannel2", "missing", "actHz", "actState"});
        QCOMPARE(requests.count(), 1);
        const DevParamVector sent = requests.at(0).at(0).value<DevParamVector>();
        QStringList keys;
        for (const DevParam &p : sent)
            keys << p.key;
        // Entries follow the parameter list, not the order they were asked in.
        QCOMPARE(keys, (QStringList{"actState", "actHz", "actChannel2"})); // list order
        // The entry carries its map data; actHz sits at 2060.
        QCOMPARE(int(sent[1].address), 2060);
    }

    // Decimals and unit of a label's template; labels that only describe
    // a range or hold no brackets show the raw number.
    void labelTemplates_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("unit");
        // "X.XX" gives two decimals; the text after the template becomes the unit with one leading
        // space.
        QTest::newRow("two decimals, spaced unit") << "Voltage [X.XX V]" << 2 << " V";
        QTest::newRow("unit glued to the number") << "Alarm interval [X.Xs]" << 1 << " s";
        QTest::newRow("no decimals") << "Minimum temperature [X°C]" << 0 << QString::fromUtf8(" °C");
        QTest::newRow("unit only") << "Fail-Safe time [ms]" << 0 << " ms";
        // No X and no plain unit inside the brackets, so nothing is taken.
        QTest::newRow("range, not a unit") << QString::fromUtf8("Heading [0°-360°]") << 0 << "";
        QTest::newRow("brackets before other text") << "Fail-safe delay (0 = F-S disabled) [X.Xs]" << 1 << " s";
        QTest::newRow("no template") << "Servo output period. 0 = automatic" << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("X alone") << "HDOP [X.X]" << 1 << "";
        // Parentheses work like square brackets when they hold the template.
        QTest::newRow("in parentheses") << "Hall position offset (X.Xmm)" << 1 << " mm";
        // A multiplied template gives neither decimals nor a unit.
        QTest::newRow("steps of ten") << "Propagation delay (X*10ms)" << 0 << "";
        // Parentheses without an X are not a template.
        QTest::newRow("parentheses without the number") << "Switch type  (0 = touch, 1 = switch)" << 0 << "";
    }
    void labelTemplates()
    {
        QFETCH(QString, label);
        QFETCH(int, decimals);
        QFETCH(QString, unit);
        const LabelFormat f = labelFormat(label);
        QCOMPARE(f.decimals, decimals);
        QCOMPARE(f.unit, unit);
    }

    // What a page learns of a key from the map.
    void describe()
    {
        DeviceModel model;
        // Without a record every key describes as an empty map.
        QVERIFY(model.describe(QStringLiteral("actVoltage")).isEmpty());
        QVERIFY(model.setDevice(testUnit("Pellix", 0xEA84, 1, 0x0107)));
        const QVariantMap id = model.describe(QStringLiteral("powerboxId"));
        QCOMPARE(id.value("address").toInt(), 4);
        QCOMPARE(id.value("size").toInt(), 1);
        QCOMPARE(id.value("writable").toBool(), true);
        QCOMPARE(id.value("live").toBool(), false);
        // "unsigned" is read as an int, 1 here and 0 for varioOffset.
        QCOMPARE(id.value("unsigned").toInt(), 1);
        QCOMPARE(id.value("from").toInt(), 0);
        QCOMPARE(id.value("to").toInt(), 255);
        const QVariantMap offset = model.describe(QStringLiteral("varioOffset"));
        QCOMPARE(offset.value("unsigned").toInt(), 0);
        QCOMPARE(offset.value("from").toInt(), -100);
        // Decimals and unit come from the key's label in the same way as labelFormat above.
        QCOMPARE(offset.value("decimals").toInt(), 1);
        QCOMPARE(offset.value("unit").toString(), QStringLiteral(" m/s"));
        const QVariantMap vario = model.describe(QStringLiteral("actVario"));
        QCOMPARE(vario.value("live").toBool(), true);
        QCOMPARE(vario.value("writable").toBool(), false);
        // This key's description leaves out the range.
        QVERIFY(!vario.contains("from"));
        QVERIFY(model.describe(QStringLiteral("noSuchKey")).isEmpty());
    }

    void deviceTypeKnown()
    {
        for (const DeviceTypeRecord &r : deviceTypes) {
            // The name is not asked: also a unit whose name is not listed.
            QVERIFY2(DeviceModel::isDeviceTypeKnown(testUnit("other", r.hw, r.protocol, 0x0100)), r.name);
            QVERIFY2(DeviceModel::isDeviceTypeKnown(testUnit(r.name, r.hw, r.protocol, r.minVersion)), r.name);
        }
        // Protocol 3 is in no EFI record.
        QVERIFY(!DeviceModel::isDeviceTypeKnown(testUnit("EFI", 0xEA02, 3, 0x0200)));
        QVERIFY(!DeviceModel::isDeviceTypeKnown(Device()));
    }

    void accessors()
    {
        DeviceModel model;
        QSignalSpy loaded(&model, &DeviceModel::loadedChanged);
        QSignalSpy io(&model, &DeviceModel::importExportEnabledChanged);
        QSignalSpy logging(&model, &DeviceModel::logStatusChanged);
        // Repeated or unchanged values send no notification, so each spy counts one.
        model.setLoaded(40);
        model.setLoaded(40);
        model.setImportExportEnabled(true);
        model.setImportExportEnabled(false);
        model.setLogStatus(false);
        model.setLogStatus(true);
        model.setLogStatus(true);
        QCOMPARE(model.loaded(), 40);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(io.count(), 1);
        QVERIFY(!model.importExportEnabled());
        QCOMPARE(logging.count(), 1);
        QVERIFY(model.logging());
        // Column 3 is 50 wide; no record is needed.
        QCOMPARE(model.columnWidth(3), 50);

        // No record, so no definition for any address.
        QVERIFY(!model.findDefinition(9));
        QVERIFY(model.setDevice(testUnit("ZQ310ID", 0xEA8B, 1, 0x0103)));
        QCOMPARE(QByteArray(model.findDefinition(54)->key), QByteArray("gearRatio"));
        // Lookup is by exact address: 54 has a definition and 53 does not.
        QVERIFY(!model.findDefinition(53));
    }
};

// Creates the application object and runs each private slot in turn; the moc include is needed
// because the Q_OBJECT class sits in this .cpp.
QTEST_MAIN(TestDeviceModel)
#include "tst_devicemodel.moc"
