// Device configuration files of a unit's configuration page: written by the
// model byte for byte as typed here (and read back by Python's json), read
// from hand-made files, and nothing changed by a file that fails.
#include "DeviceModel.h"

#include "DeviceFixtures.h"
#include "TestFiles.h"

#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

Device kor6()
{
    // Every case here uses this unit; its hw 0xEA89 equals the HW 60041 written in head and in the
    // expected export.
    return testUnit("Kor6", 0xEA89, 1, 0x0102);
}

// Copies the model's entry for address, keeping its key, size and flags, then sets the raw value
// and HasValue. The loop variable is a copy, so the model is untouched; an unknown address gives a
// default DevParam.
DevParam valueOf(const DeviceModel &model, uint16_t address, uint32_t raw)
{
    for (DevParam p : model.params()) {
        if (p.address == address) {
            p.value = raw;
            p.flags |= DevParam::HasValue;
            return p;
        }
    }
    return DevParam();
}

// language 2, outPeriod 0xFF, fsValue1 7 read; minVoltage (read-only) and
// actVoltage (live) read as well; the other registers never read.
void loadKor6(DeviceModel &model)
{
    QVERIFY(model.setDevice(kor6()));
    model.updateValues({valueOf(model, 9, 2), valueOf(model, 10, 0xFF), valueOf(model, 30, 7),
                        valueOf(model, 40, 1187), valueOf(model, 2049, 5)});
}

// Addresses and values of the model's registers, with their flags.
QString snapshot(const DeviceModel &model)
{
    // Each register becomes "address=value/flags", so comparing two snapshots shows whether a
    // failed import changed any value or flag.
    QStringList s;
    for (const DevParam &p : model.params())
        s << QStringLiteral("%1=%2/%3").arg(p.address).arg(p.value).arg(p.flags);
    return s.join(' ');
}

QVariantMap regSnapshot(DeviceModel &model)
{
    // Copies every reg key with its value, so undefined keys are compared as well.
    QVariantMap m;
    for (const QString &key : model.reg()->keys())
        m.insert(key, model.reg()->value(key));
    return m;
}

// Shared start of a valid Kor6 file without Data; rows append their "Data" and the closing brace,
// or cut the trailing comma.
const char head[] = R"({"Type":"DevConfig","HW":60041,"Protocol":1,"Name":"Kor6",)";

} // namespace

class TestDeviceModelFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Passes a file URL, so the model must turn it back into a local path.
    QString url(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)).toString(); }

private slots:
    // Only registers both readable and writable that hold a value; the
    // record's empty compatible list as []; a byte of 0xFF as -1. The URL
    // names a file with a space and a percent sign.
    void exportWritesThePageShape()
    {
        DeviceModel model;
        loadKor6(model);
        const QString name = QStringLiteral("Kor6 settings 100%.jsn");
        // The percent sign shows up once as %25, so the name only survives if the model decodes
        // the URL.
        QCOMPARE(url(name).count(QStringLiteral("%25")), 1);
        QVERIFY(model.exportSetting(url(name)));
        // minVoltage (read-only) and actVoltage (live) are left out, and outPeriod's 0xFF is
        // written as -1. The keys come in the order Type, HW, CompatibleHW, Protocol, Name, Data.
        const QByteArray expected =
            R"({"Type":"DevConfig","HW":60041,"CompatibleHW":[],"Protocol":1,"Name":"Kor6","Data":[)"
            R"({"Reg":"language","Addr":9,"Value":2},{"Reg":"outPeriod","Addr":10,"Value":-1},)"
            R"({"Reg":"fsValue1","Addr":30,"Value":7}]})";
        const QString path = m_dir.filePath(name);
        QCOMPARE(readTestFile(path), expected);

        // Needs python3 on PATH; it proves another JSON reader takes the file as written.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys; d=json.load(open(sys.argv[1])); "
                                     "print(d['Name'], d['CompatibleHW'], [(e['Reg'], e['Value']) for e in d['Data']])"),
                      path});
        QVERIFY(python.waitForFinished());
        QCOMPARE(python.readAllStandardOutput().trimmed(),
                 QByteArray("Kor6 [] [('language', 2), ('outPeriod', -1), ('fsValue1', 7)]"));

        // A plain path is taken as it is.
        QVERIFY(model.exportSetting(m_dir.filePath(QStringLiteral("plain path.jsn"))));
        QCOMPARE(readTestFile(m_dir.filePath(QStringLiteral("plain path.jsn"))), expected);
    }

    void exportFailures()
    {
        // A model with no record refuses to export, writes nothing and emits no error.
        DeviceModel none;
        QSignalSpy errors(&none, &DeviceModel::error);
        QVERIFY(!none.exportSetting(url(QStringLiteral("none.jsn"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.jsn"))));
        QVERIFY(errors.isEmpty());

        DeviceModel model;
        loadKor6(model);
        QSignalSpy modelErrors(&model, &DeviceModel::error);
        QVERIFY(!model.exportSetting(url(QStringLiteral("no such folder/x.jsn"))));
        QCOMPARE(modelErrors.size(), 1);
        // The error carries its text first and false as its second argument.
        QCOMPARE(modelErrors[0][0].toString(), QStringLiteral("Cannot open file for writing."));
        QCOMPARE(modelErrors[0][1].toBool(), false);
    }

    // Hand-made files into a loaded Kor6: the result, the message, and what
    // was stored. A file that fails changes nothing.
    void import_data()
    {
        // The tag "missing" writes no file, so the import finds none.
        QTest::addColumn<QByteArray>("text"); // "missing": no file
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        // Space-separated "address=value" pairs in the order paramsChanged lists them; empty means
        // no announcement and nothing changed.
        QTest::addColumn<QString>("stored"); // address=value of the registers announced
        const QByteArray h(head);
        // 7777 is not a Kor6 address and is skipped. -3 is stored as its low byte, 0xFD, which is
        // 253.
        QTest::newRow("two values, an unknown address skipped")
            << h + R"("Data":[{"Reg":"language","Addr":9,"Value":1},{"Reg":"x","Addr":7777,"Value":1},)"
                   R"({"Reg":"outPeriod","Addr":10,"Value":-3}]})"
            << true << QString() << "9=1 10=253";
        // 65545 is 65536 + 9, so only the low 16 bits count and the value goes to address 9.
        QTest::newRow("address in its low 16 bits") << h + R"("Data":[{"Reg":"language","Addr":65545,"Value":0}]})"
                                                    << true << QString() << "9=0";
        // Reading stops at 5, so the malformed entry after it is never checked and the earlier
        // value is kept.
        QTest::newRow("a non-object ends the list")
            << h + R"("Data":[{"Reg":"language","Addr":9,"Value":1},5,{"Reg":"bad"}]})" << true << QString() << "9=1";
        QTest::newRow("empty data") << h + R"("Data":[]})" << true << QString() << "";
        // Type is compared without case; without HW, a CompatibleHW list that holds 60041 matches,
        // and a Protocol list that holds 1 matches.
        QTest::newRow("compatible list without HW")
            << QByteArray(R"({"Type":"devconfig","CompatibleHW":[1,60041],"Protocol":[2,1],"Name":"Kor6",)"
                          R"("Data":[{"Reg":"language","Addr":9,"Value":1}]})")
            << true << QString() << "9=1";
        QTest::newRow("missing file") << QByteArray("missing") << false << "Error opening file" << "";
        QTest::newRow("syntax error") << QByteArray("{\"Type\":") << false << "File not valid." << "";
        QTest::newRow("cut on the second line") << QByteArray("{\"Type\":\n") << false << "File not valid." << "";
        // Seventy open brackets give "Memory error" rather than the syntax message.
        QTest::newRow("too deep") << QByteArray(70, '[') << false << "Memory error" << "";
        QTest::newRow("no type") << QByteArray(R"({"HW":60041,"Protocol":1,"Name":"Kor6","Data":[]})") << false
                                 << "File not valid." << "";
        QTest::newRow("other type") << QByteArray(R"({"Type":"Layout","HW":60041,"Protocol":1,"Name":"Kor6","Data":[]})")
                                    << false << "File not valid." << "";
        // Once HW is present and differs, the compatible list is not consulted.
        QTest::newRow("other HW, compatible list holding it")
            << QByteArray(R"({"Type":"DevConfig","HW":60042,"CompatibleHW":[60041],"Protocol":1,"Name":"Kor6","Data":[]})")
            << false << "Device mismatch error." << "";
        QTest::newRow("no HW at all") << QByteArray(R"({"Type":"DevConfig","Protocol":1,"Name":"Kor6","Data":[]})")
                                      << false << "File not valid." << "";
        QTest::newRow("no protocol") << QByteArray(R"({"Type":"DevConfig","HW":60041,"Name":"Kor6","Data":[]})")
                                     << false << "File not valid." << "";
        QTest::newRow("other protocol")
            << QByteArray(R"({"Type":"DevConfig","HW":60041,"Protocol":[2],"Name":"Kor6","Data":[]})") << false
            << "Device mismatch error." << "";
        // A missing name is a mismatch, not an invalid file.
        QTest::newRow("no name") << QByteArray(R"({"Type":"DevConfig","HW":60041,"Protocol":1,"Data":[]})") << false
                                 << "Device mismatch error." << "";
        // Unlike Type, Name must match in case.
        QTest::newRow("name in another case")
            << QByteArray(R"({"Type":"DevConfig","HW":60041,"Protocol":1,"Name":"KOR6","Data":[]})") << false
            << "Device mismatch error." << "";
        // Dropping the trailing comma and closing the object leaves a file without Data.
        QTest::newRow("no data") << h.left(h.size() - 1) + "}" << false << "File not valid." << "";
        // Address 10 is known but the key does not match, so the whole file fails and the good
        // first entry is not kept either.
        QTest::newRow("known address under another key, after a good one")
            << h + R"("Data":[{"Reg":"language","Addr":9,"Value":1},{"Reg":"language","Addr":10,"Value":1}]})"
            << false << "File not valid." << "";
        QTest::newRow("value of text, after a good one")
            << h + R"("Data":[{"Reg":"language","Addr":9,"Value":1},{"Reg":"outPeriod","Addr":10,"Value":"1"}]})"
            << false << "File not valid." << "";
        // A value is taken only when it fits the register whole (a byte
        // holds -128 to 255) and only into a register the unit lets us write.
        QTest::newRow("byte of 200 kept whole") << h + R"("Data":[{"Reg":"language","Addr":9,"Value":200}]})"
                                                << true << QString() << "9=200";
        // -128 fits a byte and is stored raw as 0x80, which is 128.
        QTest::newRow("byte of -128") << h + R"("Data":[{"Reg":"outPeriod","Addr":10,"Value":-128}]})" << true
                                      << QString() << "10=128";
        // One bad value after a good one throws the whole file away.
        QTest::newRow("byte of 300, after a good one")
            << h + R"("Data":[{"Reg":"outPeriod","Addr":10,"Value":4},{"Reg":"language","Addr":9,"Value":300}]})"
            << false << "File not valid." << "";
        QTest::newRow("byte of 256") << h + R"("Data":[{"Reg":"language","Addr":9,"Value":256}]})" << false
                                     << "File not valid." << "";
        QTest::newRow("byte of -129") << h + R"("Data":[{"Reg":"language","Addr":9,"Value":-129}]})" << false
                                      << "File not valid." << "";
        QTest::newRow("read-only register not taken")
            << h + R"("Data":[{"Reg":"minVoltage","Addr":40,"Value":4242},{"Reg":"language","Addr":9,"Value":1}]})"
            << true << QString() << "9=1";
        // Registers skipped as not writable make no failure; with nothing left nothing is
        // announced.
        QTest::newRow("only read-only and live registers")
            << h + R"("Data":[{"Reg":"minVoltage","Addr":40,"Value":4242},{"Reg":"actVoltage","Addr":2049,"Value":9}]})"
            << true << QString() << "";
        // The range is only checked for registers that would be taken.
        QTest::newRow("read-only register out of range is ignored")
            << h + R"("Data":[{"Reg":"telemetryType","Addr":36,"Value":999},{"Reg":"language","Addr":9,"Value":3}]})"
            << true << QString() << "9=3";
        // A root that is not an object fails without any error message.
        QTest::newRow("root not an object") << QByteArray("[1,2]") << false << QString() << "";
        // HW and Protocol as one-item lists are accepted; Data holds no object, so reading stops
        // at once and nothing is stored.
        QTest::newRow("raw shape") << QByteArray(R"({"Type":"DevConfig","HW":[60041],"Protocol":[1],"Name":"Kor6",)"
                                                 R"("Data":[[9,1]]})")
                                   << true << QString() << "";
    }

    void import()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // Each row gets its own file; replacing '/' keeps a tag from naming a folder.
        const QString name = QStringLiteral("in put %1.jsn").arg(QTest::currentDataTag()).replace('/', ' ');
        if (text != "missing")
            QVERIFY(writeTestFile(m_dir.filePath(name), text));

        DeviceModel model;
        loadKor6(model);
        const QString before = snapshot(model);
        const QVariantMap regBefore = regSnapshot(model);
        QSignalSpy errors(&model, &DeviceModel::error);
        QSignalSpy changed(&model, &DeviceModel::paramsChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy written(&model, &DeviceModel::paramChanged);

        QCOMPARE(model.importSetting(url(name)), ok);
        // The model resets once on every import, failed ones included.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(errors.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(errors[0][0].toString(), message);
            QCOMPARE(errors[0][1].toBool(), false);
        }
        QVERIFY(written.isEmpty()); // the page writes what paramsChanged names
        // Nothing announced: no paramsChanged, and params and reg are exactly as before.
        if (stored.isEmpty()) {
            QVERIFY(changed.isEmpty());
            QCOMPARE(snapshot(model), before);
            QCOMPARE(regSnapshot(model), regBefore);
            return;
        }
        QCOMPARE(changed.size(), 1);
        QStringList got;
        // Every announced entry is flagged Changed, and reg holds its signed value: 253 in one
        // byte reads as -3.
        for (const DevParam &p : changed[0][0].value<DevParamVector>()) {
            QVERIFY(p.flags & DevParam::Changed);
            got << QStringLiteral("%1=%2").arg(p.address).arg(p.value);
            QCOMPARE(model.reg()->value(p.key).toInt(), int(p.size == 1 ? int8_t(p.value) : int32_t(p.value)));
        }
        QCOMPARE(got.join(' '), stored);
    }

    // Read back what was written, into a model of the same unit; a model
    // without a record refuses quietly.
    void roundTrip()
    {
        DeviceModel source;
        loadKor6(source);
        QVERIFY(source.exportSetting(url(QStringLiteral("round.jsn"))));
        DeviceModel target;
        QVERIFY(target.setDevice(kor6()));
        QSignalSpy changed(&target, &DeviceModel::paramsChanged);
        QVERIFY(target.importSetting(url(QStringLiteral("round.jsn"))));
        QCOMPARE(changed.size(), 1);
        // The 0xFF exported as -1 comes back into reg as -1.
        QCOMPARE(target.reg()->value(QStringLiteral("outPeriod")).toInt(), -1);
        QCOMPARE(target.reg()->value(QStringLiteral("language")).toInt(), 2);

        DeviceModel none;
        QSignalSpy errors(&none, &DeviceModel::error);
        // No record: the import fails without an error signal.
        QVERIFY(!none.importSetting(url(QStringLiteral("round.jsn"))));
        QVERIFY(errors.isEmpty());
    }

    // Every catalogue record, each writable register holding a value with
    // its top bit set (exported as a negative number): the import gives the
    // same raw values back and announces every one of them.
    void everyRecordRoundTrips()
    {
        for (const DeviceTypeRecord &record : deviceTypes) {
            const Device unit = testUnit(record.name, record.hw, record.protocol, record.minVersion);
            DeviceModel source;
            QVERIFY2(source.setDevice(unit), record.name);
            DevParamVector values;
            QMap<uint16_t, uint32_t> expected;
            for (DevParam p : source.params()) {
                // Each value has its top bit set: 0xC8 is 200 and exports as -56, and 0x8001
                // exports as -32767. Every one still fits its register whole.
                p.value = p.size == 1 ? 0xC8u : p.size == 2 ? 0x8001u : 0x80000001u;
                p.flags |= DevParam::HasValue;
                values.append(p);
                // Only readable and writable registers are exported, so only these are expected
                // back.
                if ((p.flags & DevParam::Readable) && (p.flags & DevParam::Writable))
                    expected.insert(p.address, p.value);
            }
            source.updateValues(values);
            const QString file = url(QStringLiteral("record %1.jsn").arg(record.name));
            QVERIFY2(source.exportSetting(file), record.name);

            DeviceModel target;
            QVERIFY(target.setDevice(unit));
            // The target first holds the same values and then zeros, so every imported value
            // differs from what it holds and must be announced.
            target.updateValues(values);
            for (DevParam &p : values)
                p.value = 0;
            target.updateValues(values);
            QSignalSpy changed(&target, &DeviceModel::paramsChanged);
            QVERIFY2(target.importSetting(file), record.name);
            QMap<uint16_t, uint32_t> got;
            // A record with no writable register announces nothing, which matches its empty
            // expected map.
            if (!changed.isEmpty()) {
                for (const DevParam &p : changed[0][0].value<DevParamVector>())
                    got.insert(p.address, p.value);
            }
            QCOMPARE(got, expected);
        }
    }
};

QTEST_MAIN(TestDeviceModelFile)
#include "tst_devicemodelfile.moc"
