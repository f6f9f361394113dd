// Raw-shape device configuration files: written by DeviceSettings and read
// back by Qt's own JSON reader, and read from hand-written files.
#include "DeviceSettings.h"

#include "TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

DevParam item(uint16_t address, uint8_t size, uint8_t flags, uint32_t value = 0)
{
    DevParam p;
    p.address = address;
    p.size = size;
    p.flags = flags;
    p.value = value;
    return p;
}

constexpr uint8_t RW = DevParam::Readable | DevParam::Writable;
constexpr uint8_t RWV = RW | DevParam::HasValue;

// A unit's settings with count readable and writable items from address 0.
DeviceSettings settingsWith(int count)
{
    DeviceSettings s;
    s.hardwareId = 0xEA89;
    s.protocol = 1;
    s.deviceId = 0x6001A401;
    s.hardwareIds.append(0xEA89);
    s.protocols.append(1);
    for (int i = 0; i < count; ++i)
        s.params.append(item(uint16_t(i), 1, RWV, uint32_t(i % 100)));
    s.params.sort();
    return s;
}

QJsonDocument readBack(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QJsonDocument();
    return QJsonDocument::fromJson(f.readAll());
}

QJsonArray pair(int a, int b)
{
    return QJsonArray{a, b};
}

} // namespace

class TestDeviceSettingsFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void exportWritesTheRawShape()
    {
        DeviceSettings s;
        s.hardwareId = 0xEA89;
        s.protocol = 1;
        s.hardwareIds.append(0xEA89);
        s.hardwareIds.append(0xEA8A);
        s.protocols.append(1);
        s.params.append(item(9, 1, RWV, 0xFF));               // -1
        s.params.append(item(10, 2, RWV, 0x12348000));        // low 16 bits, signed
        s.params.append(item(11, 1, RW));                     // never read: left out
        s.params.append(item(12, 4, RWV | DevParam::Float));  // -7.75 truncated
        float f = -7.75f;
        std::memcpy(&s.params[3].value, &f, sizeof f);
        s.params.append(item(40, 2, DevParam::Readable | DevParam::HasValue, 5)); // read-only: left out
        s.params.append(item(2049, 2, DevParam::Live | DevParam::HasValue, 5));  // live: left out
        s.params.append(item(13, 4, RWV, 0xFFFFFFFE));
        s.params.sort();
        QCOMPARE(s.exportConfig(path("raw.jsn"), QStringLiteral("Kor6 č")), ErrSuccess);

        const QJsonDocument doc = readBack(path("raw.jsn"));
        QVERIFY(doc.isObject());
        const QJsonObject o = doc.object();
        QCOMPARE(o.keys(), (QStringList{"Data", "HW", "Name", "Protocol", "Type"}));
        QCOMPARE(o["Type"].toString(), QStringLiteral("DevConfig"));
        QCOMPARE(o["HW"].toArray(), (QJsonArray{0xEA89, 0xEA8A}));
        QCOMPARE(o["Protocol"].toArray(), QJsonArray{1});
        QCOMPARE(o["Name"].toString(), QStringLiteral("Kor6 č"));
        QCOMPARE(o["Data"].toArray(),
                 (QJsonArray{pair(9, -1), pair(10, -32768), pair(12, -7), pair(13, -2)}));
        // Members in the written order.
        const QByteArray text = readTestFile(path("raw.jsn"));
        QVERIFY(text.startsWith("{\"Type\":\"DevConfig\",\"HW\":[60041,60042],\"Protocol\":[1],\"Name\":"));
    }

    void objectsOf128Items_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("objects"); // 0: the file is one bare object
        QTest::newRow("128 items: one bare object") << 128 << 0;
        QTest::newRow("129 items: two objects") << 129 << 2;
        QTest::newRow("300 items: three objects") << 300 << 3;
    }

    void objectsOf128Items()
    {
        QFETCH(int, count);
        QFETCH(int, objects);
        DeviceSettings s = settingsWith(count);
        QCOMPARE(s.exportConfig(path("many.jsn"), QStringLiteral("Kor6")), ErrSuccess);
        const QJsonDocument doc = readBack(path("many.jsn"));
        QJsonArray list;
        if (objects == 0) {
            QVERIFY(doc.isObject());
            list.append(doc.object());
        } else {
            QVERIFY(doc.isArray());
            list = doc.array();
        }
        QCOMPARE(list.size(), qMax(objects, 1));
        int next = 0;
        for (const QJsonValue &o : list) {
            const QJsonArray data = o.toObject()["Data"].toArray();
            QVERIFY(data.size() <= 128);
            for (const QJsonValue &p : data)
                QCOMPARE(p.toArray()[0].toInt(), next++);
        }
        QCOMPARE(next, count);
        if (count == 129)
            QCOMPARE(list[1].toObject()["Data"].toArray(), QJsonArray{QJsonValue(pair(128, 28))});

        // And back into fresh settings of the same unit.
        DeviceSettings target = settingsWith(count);
        for (DevParam &p : target.params) {
            p.value = 0;
            p.flags = RW;
        }
        QCOMPARE(target.importConfig(path("many.jsn")), ErrSuccess);
        for (const DevParam &p : target.params) {
            QCOMPARE(p.value, uint32_t(p.address % 100));
            QVERIFY(p.flags & DevParam::Changed);
        }
    }

    void exportRefusalsAndEmptySettings()
    {
        DeviceSettings none = settingsWith(3);
        none.hardwareIds.clear();
        QCOMPARE(none.exportConfig(path("refused.jsn"), QString()), ErrNotAvailable);
        QVERIFY(!QFile::exists(path("refused.jsn")));
        none = settingsWith(3);
        none.protocols.clear();
        QCOMPARE(none.exportConfig(path("refused.jsn"), QString()), ErrNotAvailable);
        QVERIFY(!QFile::exists(path("refused.jsn")));

        DeviceSettings empty = settingsWith(0);
        QCOMPARE(empty.exportConfig(path("empty.jsn"), QString()), ErrSuccess);
        QVERIFY(QFile::exists(path("empty.jsn")));
        QCOMPARE(readTestFile(path("empty.jsn")), QByteArray());

        QCOMPARE(settingsWith(2).exportConfig(m_dir.filePath("no/such/folder/x.jsn"), QString()), ErrFileOpen);
    }

    void importResults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QVector<int>>("values"); // of addresses 0, 1, 2 afterwards
        const QByteArray head = "\"Type\":\"DevConfig\",\"Protocol\":[1],";
        QTest::newRow("bare object") << "{" + head + "\"HW\":[60041],\"Data\":[[0,7],[2,-1],[77,5]]}" << 0
                                     << QVector<int>{7, 1, 255};
        QTest::newRow("HW as an integer, type in another case")
            << QByteArray("{\"type\":\"devconfig\",\"HW\":60041,\"Protocol\":1,\"Data\":[[1,9]]}") << 0
            << QVector<int>{0, 9, 2};
        QTest::newRow("array, second object of another unit: nothing applied")
            << "[{" + head + "\"HW\":[60041],\"Data\":[[0,7]]},{" + head + "\"HW\":[60064],\"Data\":[[1,8]]}]" << 2
            << QVector<int>{0, 1, 2};
        QTest::newRow("array, a bad pair late: nothing applied")
            << "[{" + head + "\"HW\":[60041],\"Data\":[[0,7]]},{" + head + "\"HW\":[60041],\"Data\":[[1]]}]" << 6
            << QVector<int>{0, 1, 2};
        QTest::newRow("same name") << "{" + head + "\"HW\":[60041],\"Name\":\"Kor6\",\"Data\":[[0,7]]}" << 0
                                   << QVector<int>{7, 1, 2};
        QTest::newRow("another name") << "{" + head + "\"HW\":[60041],\"Name\":\"Kor4\",\"Data\":[[0,7]]}" << 2
                                      << QVector<int>{0, 1, 2};
        QTest::newRow("another protocol")
            << QByteArray("{\"Type\":\"DevConfig\",\"HW\":[60041],\"Protocol\":[2],\"Data\":[[0,7]]}") << 2
            << QVector<int>{0, 1, 2};
        QTest::newRow("no HW") << "{" + head + "\"Data\":[[0,7]]}" << 6 << QVector<int>{0, 1, 2};
        QTest::newRow("no Data") << "{" + head + "\"HW\":[60041]}" << 6 << QVector<int>{0, 1, 2};
        QTest::newRow("pair of a text") << "{" + head + "\"HW\":[60041],\"Data\":[[0,\"x\"]]}" << 6
                                        << QVector<int>{0, 1, 2};
        QTest::newRow("another type: nothing applied")
            << "{\"Type\":\"Layout\"," + head.mid(19) + "\"HW\":[60041],\"Data\":[[0,7]]}" << 0 << QVector<int>{0, 1, 2};
        QTest::newRow("page shape: nothing applied")
            << QByteArray("{\"Type\":\"DevConfig\",\"HW\":60041,\"CompatibleHW\":[],\"Protocol\":1,\"Name\":\"Kor6\","
                          "\"Data\":[{\"Reg\":\"language\",\"Addr\":0,\"Value\":4}]}")
            << 0 << QVector<int>{0, 1, 2};
        QTest::newRow("syntax error") << QByteArray("{\"Type\":\"DevConfig\",") << 6 << QVector<int>{0, 1, 2};
        QTest::newRow("fraction") << "{" + head + "\"HW\":[60041],\"Data\":[[0,1.5]]}" << 6 << QVector<int>{0, 1, 2};
    }

    void importResults()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(QVector<int>, values);
        QVERIFY(writeTestFile(path("in.jsn"), text));
        DeviceSettings s = settingsWith(3);
        if (QByteArray(QTest::currentDataTag()).contains("name"))
            s.name.assignText("Kor6");
        QCOMPARE(int(s.importConfig(path("in.jsn"))), result);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(s.params[i].value), values[i]);
            QCOMPARE(bool(s.params[i].flags & DevParam::Changed), values[i] != i);
        }
    }

    // Values are taken only whole (as a signed or unsigned number of the
    // register's size) and only into registers the unit lets us write; a
    // value that does not fit fails the whole file.
    void importTakesOnlyWholeWritableValues_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QVector<uint>>("values"); // of addresses 0 to 3 afterwards
        const QVector<uint> before{1, 2, 3, 4};
        QTest::newRow("limits of each size") << QByteArray("[0,-128],[1,65535],[2,-2147483648]") << 0
                                             << QVector<uint>{0x80, 0xFFFF, 0x80000000u, 4};
        QTest::newRow("other limits") << QByteArray("[0,255],[1,-32768],[2,2147483647]") << 0
                                      << QVector<uint>{0xFF, 0x8000, 0x7FFFFFFFu, 4};
        QTest::newRow("byte of 256") << QByteArray("[1,7],[0,256]") << 6 << before;
        QTest::newRow("byte of -129") << QByteArray("[0,-129]") << 6 << before;
        QTest::newRow("two bytes of 65536") << QByteArray("[1,65536]") << 6 << before;
        QTest::newRow("two bytes of -32769") << QByteArray("[1,-32769]") << 6 << before;
        QTest::newRow("read-only register not taken") << QByteArray("[3,9],[0,5]") << 0
                                                      << QVector<uint>{5, 2, 3, 4};
        QTest::newRow("read-only register out of range ignored") << QByteArray("[3,999]") << 0 << before;
    }

    void importTakesOnlyWholeWritableValues()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QVector<uint>, values);
        DeviceSettings s = settingsWith(0);
        s.params.append(item(0, 1, RWV, 1));
        s.params.append(item(1, 2, RWV, 2));
        s.params.append(item(2, 4, RWV, 3));
        s.params.append(item(3, 1, DevParam::Readable | DevParam::HasValue, 4));
        s.params.sort();
        QVERIFY(writeTestFile(path("fit.jsn"), R"({"Type":"DevConfig","HW":[60041],"Protocol":[1],"Data":[)" + data + "]}"));
        QCOMPARE(int(s.importConfig(path("fit.jsn"))), result);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(uint(s.params[i].value), values[i]);
            QCOMPARE(bool(s.params[i].flags & DevParam::Changed), values[i] != uint(i + 1));
        }
    }

    // Settings that hold a name take only files of that name; a file
    // without one too is another unit's.
    void importNeedsTheSettingsName()
    {
        DeviceSettings s = settingsWith(2);
        s.name.assignText("Kor6");
        QVERIFY(writeTestFile(path("noname.jsn"), R"({"Type":"DevConfig","HW":[60041],"Protocol":[1],"Data":[[0,7]]})"));
        QCOMPARE(s.importConfig(path("noname.jsn")), ErrDeviceMismatch);
        QCOMPARE(s.params[0].value, 0u);

        // Round trip of a bare object with the name.
        s.params[0].value = 9;
        QCOMPARE(s.exportConfig(path("named.jsn"), QStringLiteral("Kor6")), ErrSuccess);
        DeviceSettings back = settingsWith(2);
        back.name.assignText("Kor6");
        QCOMPARE(back.importConfig(path("named.jsn")), ErrSuccess);
        QCOMPARE(back.params[0].value, 9u);
        QVERIFY(back.params[0].flags & DevParam::Changed);
    }

    // A float register takes the file's number as a float, the inverse of
    // the export's truncation.
    void floatRegisterRoundTrip()
    {
        DeviceSettings s = settingsWith(1);
        s.params[0] = item(0, 4, RWV | DevParam::Float);
        const float f = -7.75f;
        std::memcpy(&s.params[0].value, &f, sizeof f);
        QCOMPARE(s.exportConfig(path("float.jsn"), QString()), ErrSuccess);
        s.params[0].value = 0;
        QCOMPARE(s.importConfig(path("float.jsn")), ErrSuccess);
        float back;
        std::memcpy(&back, &s.params[0].value, sizeof back);
        QCOMPARE(back, -7.0f);
    }

    void importOfAMissingFile()
    {
        DeviceSettings s = settingsWith(3);
        QCOMPARE(s.importConfig(path("missing.jsn")), ErrFileOpen);
    }
};

QTEST_GUILESS_MAIN(TestDeviceSettingsFile)
#include "tst_devicesettingsfile.moc"
