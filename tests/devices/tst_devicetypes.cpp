#include <QtTest>

#include <set>
#include <tuple>
#include <vector>

#include "DeviceTypeRecord.h"

namespace {

struct Expected {
    const char *name;
    uint16_t hw;
    uint8_t protocol;
    uint16_t minVersion;
    const char *page; // home page prefix
    const ParamMap *map;
};

// The catalogue typed out on its own, in walking order.
const Expected expected[DeviceTypeCount] = {
    {"Kor6", 0xEA89, 1, 0x0102, "Kor6", &kor6Map},
    {"Kor4", 0xEA8A, 1, 0x0102, "Kor4", &kor4Map},
    {"Brenavo", 0xEA8F, 1, 0x0100, "Brenavo", &brenavoMap},
    {"ESC-130", 0xEAA0, 1, 0x0202, "ESC", &escMap},
    {"ESC-80", 0xEAA2, 1, 0x0202, "ESC", &escMap},
    {"ESC-85", 0xEAA5, 1, 0x0202, "ESC", &escMap},
    {"ESC-220", 0xEAA4, 1, 0x0202, "ESC", &escMap},
    {"ESC-200", 0xEAA7, 1, 0x0202, "ESC", &escMap},
    {"ESC-120", 0xEAA6, 1, 0x0202, "ESC", &escMap},
    {"ESC-65", 0xEAA9, 1, 0x0202, "ESC", &escMap},
    {"ESC-55", 0xEAA8, 1, 0x0202, "ESC", &escMap},
    {"ESC-115", 0xEAAB, 1, 0x0202, "ESC", &escMap},
    {"ESC-155", 0xEAAD, 1, 0x0202, "ESC", &escMap},
    {"ESC-145", 0xEAAC, 1, 0x0202, "ESC", &escMap},
    {"ESC-160", 0xEAAF, 1, 0x0202, "ESC", &escMap},
    {"ESC-80", 0xEAAE, 1, 0x0202, "ESC", &escMap},
    {"ESC-45", 0xEAB0, 1, 0x0202, "ESC", &escMap},
    {"ZIZEZ80", 0xEAAE, 2, 0x0200, "ESC_STARTER", &starterMap},
    {"ZIZEZ80", 0xEAB1, 2, 0x0200, "ESC_STARTER", &starterMap},
    {"STARTER", 0xEAA3, 2, 0x0200, "ESC_STARTER", &starterMap},
    {"Pellix", 0xEA84, 1, 0x0107, "Pellix", &pellixMap},
    {"Telvo", 0xEA88, 1, 0x0106, "Telvo", &telvoMap},
    {"ZQ310ID", 0xEA8C, 1, 0x0103, "ZQ310ID", &zq310idMap},
    {"ZQ310ID", 0xEA8B, 1, 0x0103, "ZQ310ID", &zq310idMap},
    {"Rovanta 130", 0xEAA0, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 80", 0xEAA2, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 80", 0xEAAE, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 220", 0xEAA4, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 200", 0xEAA7, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 120", 0xEAA6, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 115", 0xEAAB, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"Rovanta 145", 0xEAAC, 1, 0x0109, "ROVANTA", &rovantaMap},
    {"QUEN-T60", 0xEA91, 1, 0x0105, "Quendari_TWIN", &quendariMap},
    {"QUEN-T70", 0xEA90, 1, 0x0105, "Quendari_TWIN", &quendariMap},
    {"QT75", 0xEA93, 1, 0x0105, "Quendari_TWIN", &quendariMap},
    {"DED-Iva", 0xEA86, 1, 0x0104, "GPS", &gpsMap},
    {"Druvel-80", 0xEAA2, 1, 0x0200, "Druvel", &druvelMap},
    {"Druvel-80", 0xEAAE, 1, 0x0200, "Druvel", &druvelMap},
    {"Druvel-130", 0xEAA0, 1, 0x0200, "Druvel", &druvelMap},
    {"Druvel-200", 0xEAA7, 1, 0x0200, "Druvel", &druvelMap},
    {"Druvel-120", 0xEAA6, 1, 0x0200, "Druvel", &druvelMap},
    {"Druvel-145", 0xEAAC, 1, 0x0200, "Druvel", &druvelMap},
    {"Druvel-115", 0xEAAB, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-80", 0xEAA2, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-80", 0xEAAE, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-130", 0xEAA0, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-200", 0xEAA7, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-120", 0xEAA6, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-145", 0xEAAC, 1, 0x0200, "Druvel", &druvelMap},
    {"Marvo-115", 0xEAAB, 1, 0x0200, "Druvel", &druvelMap},
    {"ESC-EC", 0xEA00, 2, 0x0100, "Brinkel_EC", &brinkelEcMap},
    {"ESC-EC", 0xEA05, 2, 0x0100, "Brinkel_EC", &brinkelEcMap},
    {"KALVIX", 0xEA03, 1, 0x0100, "Kalvix", &kalvixMap},
    {"KALVIX", 0xEA05, 1, 0x0100, "Kalvix", &kalvixMap},
    {"EFI", 0xEA02, 1, 0x0100, "EFI", &efiMap1},
    {"EFI", 0xEA02, 2, 0x0200, "EFI", &efiMap2},
};

std::vector<uint16_t> idList(const uint16_t *ids)
{
    std::vector<uint16_t> out;
    for (; ids && *ids; ++ids)
        out.push_back(*ids);
    return out;
}

int indexOf(const DeviceTypeRecord *record)
{
    return record ? int(record - deviceTypes) : -1;
}

} // namespace

class TestDeviceTypes : public QObject
{
    Q_OBJECT
private slots:
    void recordsInOrder()
    {
        for (int i = 0; i < DeviceTypeCount; ++i) {
            const DeviceTypeRecord &r = deviceTypes[i];
            const Expected &e = expected[i];
            const QByteArray at = QByteArray::number(i);
            QCOMPARE(QByteArray(r.name), QByteArray(e.name));
            QVERIFY2(r.hw == e.hw && r.protocol == e.protocol && r.minVersion == e.minVersion, at);
            QCOMPARE(QByteArray(r.qmlFile), "Devices/" + QByteArray(e.page) + "_Home.qml");
            QVERIFY2(r.params == e.map, at);
            const bool motor = QByteArray("ESC ESC_STARTER ROVANTA Druvel Brinkel_EC").split(' ').contains(e.page);
            QCOMPARE(int(r.commandBase), motor ? 8200 : 2200);
        }
    }

    void identityIsUnique()
    {
        std::set<std::tuple<QByteArray, int, int>> seen;
        for (const DeviceTypeRecord &r : deviceTypes)
            QVERIFY2(seen.insert({r.name, r.hw, r.protocol}).second, r.name);
    }

    // Every map is used, and a family's records share one map object.
    void mapsShared()
    {
        std::set<const ParamMap *> used;
        for (const DeviceTypeRecord &r : deviceTypes)
            used.insert(r.params);
        QCOMPARE(int(used.size()), ParamMapCount);
        for (const ParamMap *m : paramMaps)
            QVERIFY2(used.count(m), m->name);
    }

    void compatibleLists()
    {
        // ESC: the ids of its own records, in record order.
        std::vector<uint16_t> esc;
        for (int i = 3; i <= 16; ++i)
            esc.push_back(deviceTypes[i].hw);
        QCOMPARE(idList(deviceTypes[3].compatibleHw), esc);
        QCOMPARE(idList(deviceTypes[17].compatibleHw), (std::vector<uint16_t>{0xEAAE, 0xEAA3, 0xEAB1}));
        const std::vector<uint16_t> rovanta{0xEAA0, 0xEAA2, 0xEAA4, 0xEAA7, 0xEAA6, 0xEAAB, 0xEAAE, 0xEAAC};
        QCOMPARE(idList(deviceTypes[24].compatibleHw), rovanta);
        // Druvel and Marvo: the same ids, a list of their own, with 0xEAA4
        // that none of them has.
        QCOMPARE(idList(deviceTypes[36].compatibleHw), rovanta);
        QVERIFY(deviceTypes[36].compatibleHw != deviceTypes[24].compatibleHw);
        QCOMPARE(idList(deviceTypes[51].compatibleHw), (std::vector<uint16_t>{0xEA00}));
        for (int i : {0, 1, 2, 20, 21, 22, 23, 32, 33, 34, 35, 52, 53, 54, 55})
            QVERIFY2(!deviceTypes[i].compatibleHw, QByteArray::number(i));
        // Records of one family point to one list.
        for (const DeviceTypeRecord &r : deviceTypes) {
            for (const DeviceTypeRecord &s : deviceTypes) {
                if (r.params == s.params)
                    QVERIFY2(r.compatibleHw == s.compatibleHw, r.name);
            }
        }
    }

    void matching_data()
    {
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("best");
        QTest::newRow("ESC-80") << 0xEAA2 << 1 << "ESC-80" << 0x0202 << 4 << 0x0202;
        QTest::newRow("Rovanta 80") << 0xEAA2 << 1 << "Rovanta 80" << 0x0109 << 25 << 0x0109;
        QTest::newRow("Druvel-80") << 0xEAA2 << 1 << "Druvel-80" << 0x0300 << 36 << 0x0200;
        QTest::newRow("Marvo-80") << 0xEAA2 << 1 << "Marvo-80" << 0x0105 << 43 << 0x0200;
        QTest::newRow("ZIZEZ80 protocol 2") << 0xEAAE << 2 << "ZIZEZ80" << 0x0200 << 17 << 0x0200;
        QTest::newRow("0xEA05 protocol 1") << 0xEA05 << 1 << "KALVIX" << 0x0100 << 53 << 0x0100;
        QTest::newRow("0xEA05 protocol 2") << 0xEA05 << 2 << "ESC-EC" << 0x0100 << 51 << 0x0100;
        QTest::newRow("EFI protocol 1") << 0xEA02 << 1 << "EFI" << 0x0105 << 54 << 0x0100;
        QTest::newRow("EFI protocol 2") << 0xEA02 << 2 << "EFI" << 0x0105 << 55 << 0x0200;
        QTest::newRow("EFI protocol 3") << 0xEA02 << 3 << "EFI" << 0x0105 << -1 << 0;
        QTest::newRow("other letter case") << 0xEAA2 << 1 << "esc-80" << 0x0202 << -1 << 0;
        QTest::newRow("name of another id") << 0xEAA5 << 1 << "ESC-80" << 0x0202 << -1 << 0;
        QTest::newRow("blank") << 0 << 0 << "" << 0 << -1 << 0;
    }
    void matching()
    {
        QFETCH(int, hw);
        QFETCH(int, protocol);
        QFETCH(QString, name);
        QFETCH(int, version);
        QFETCH(int, record);
        QFETCH(int, best);
        const DeviceTypeMatch m = matchDeviceType(uint16_t(hw), uint8_t(protocol), name, uint16_t(version));
        QCOMPARE(indexOf(m.record), record);
        QCOMPARE(int(m.best), best);
    }

    // The device tree's question ignores the name.
    void knownPairs()
    {
        for (const DeviceTypeRecord &r : deviceTypes) {
            QVERIFY2(isDeviceTypeKnown(r.hw, r.protocol, r.minVersion), r.name);
            QVERIFY2(isDeviceTypeKnown(r.hw, r.protocol, 0), r.name);
        }
        QVERIFY(!isDeviceTypeKnown(0xEA02, 3, 0x0200));
        QVERIFY(!isDeviceTypeKnown(0xEAA3, 1, 0x0200));
        QVERIFY(!isDeviceTypeKnown(0, 0, 0));
    }
};

QTEST_GUILESS_MAIN(TestDeviceTypes)
#include "tst_devicetypes.moc"
