#include <QtTest>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ParamDefinition.h"

namespace {

const ParamDefinition *byKey(const ParamMap &map, const char *key)
{
    const ParamDefinition *found = nullptr;
    for (const ParamDefinition &d : map) {
        if (qstrcmp(d.key, key) == 0) {
            if (found)
                return nullptr; // ambiguous
            found = &d;
        }
    }
    return found;
}

bool sameDefinition(const ParamDefinition &a, const ParamDefinition &b)
{
    return a.address == b.address && a.size == b.size && qstrcmp(a.key, b.key) == 0 && a.kind == b.kind
        && qstrcmp(a.label, b.label) == 0 && a.refresh == b.refresh && a.defaultValue == b.defaultValue
        && a.minValue == b.minValue && a.maxValue == b.maxValue;
}

bool isVersion(const ParamDefinition &d) { return d.address == 0; }

} // namespace

Q_DECLARE_METATYPE(const ParamMap *)

class TestParamMaps : public QObject
{
    Q_OBJECT
private slots:
    // The index of the maps: count, the first and last byte of the settings
    // (after the version register) and of the live values, the spelling of
    // the version key and where the language register sits.
    void index_data()
    {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("settingsFirst");
        QTest::addColumn<int>("settingsLast");
        QTest::addColumn<int>("liveLast");
        QTest::addColumn<QString>("versionKey");
        QTest::addColumn<int>("languageAt");
        auto row = [](const char *name, int map, int count, int sFirst, int sLast, int lLast, const char *vKey, int lang) {
            QTest::newRow(name) << map << count << sFirst << sLast << lLast << QString(vKey) << lang;
        };
        row("Kor6", 0, 48, 9, 51, 2077, "Version", 9);
        row("Kor4", 1, 49, 9, 51, 2078, "Version", 9);
        row("Brenavo", 2, 147, 8, 670, 2279, "Version", 8);
        row("ESC", 3, 82, 5, 115, 2165, "version", 5);
        row("STARTER", 4, 71, 5, 114, 2097, "version", 5);
        row("Pellix", 5, 32, 4, 39, 2073, "version", 9);
        row("Telvo", 6, 44, 4, 51, 2083, "version", 9);
        row("ZQ310ID", 7, 69, 9, 110, 2054, "version", 9);
        row("Rovanta", 8, 84, 5, 115, 2160, "version", 5);
        row("Quendari", 9, 66, 9, 98, 2072, "version", 9);
        row("GPS", 10, 75, 9, 97, 2170, "version", 9);
        row("Druvel", 11, 84, 5, 115, 2160, "version", 5);
        row("Brinkel EC", 12, 93, 5, 114, 2152, "version", 5);
        row("Kalvix", 13, 51, 9, 31, 2116, "Version", 9);
        row("EFI 1", 14, 96, 5, 115, 2199, "Version", 9);
        row("EFI 2", 15, 115, 5, 135, 2199, "Version", 9);
    }
    void index()
    {
        QFETCH(int, map);
        QFETCH(int, count);
        QFETCH(int, settingsFirst);
        QFETCH(int, settingsLast);
        QFETCH(int, liveLast);
        QFETCH(QString, versionKey);
        QFETCH(int, languageAt);
        const ParamMap &m = *paramMaps[map];
        QCOMPARE(m.size(), count);
        int sFirst = 1 << 30, sLast = -1, lFirst = 1 << 30, lLast = -1;
        for (const ParamDefinition &d : m) {
            const int last = d.address + d.size - 1;
            if (d.address >= 2048) {
                lFirst = std::min(lFirst, int(d.address));
                lLast = std::max(lLast, last);
            } else if (!isVersion(d)) {
                sFirst = std::min(sFirst, int(d.address));
                sLast = std::max(sLast, last);
            }
        }
        QCOMPARE(sFirst, settingsFirst);
        QCOMPARE(sLast, settingsLast);
        QCOMPARE(lFirst, 2048);
        QCOMPARE(lLast, liveLast);
        QCOMPARE(QString(m[0].key), versionKey);
        const bool brenavo = map == 2;
        const ParamDefinition *lang = byKey(m, brenavo ? "Language" : "language");
        QVERIFY(lang);
        QCOMPARE(int(lang->address), languageAt);
        QCOMPARE(int(lang->size), 1);
        QCOMPARE(lang->kind, 3);
        if (brenavo) {
            QCOMPARE(QString(lang->label), QString("Device language"));
            QVERIFY(!lang->hasRange());
        } else {
            QCOMPARE(QString(lang->label), QString("Language"));
            QCOMPARE((QVector<int>{lang->defaultValue, lang->minValue, lang->maxValue}), (QVector<int>{0, 0, 5}));
        }
    }

    void totals()
    {
        int all = 0, ranged = 0;
        for (const ParamMap *m : paramMaps) {
            all += m->size();
            ranged += int(std::count_if(m->begin(), m->end(), [](const ParamDefinition &d) { return d.hasRange(); }));
        }
        QCOMPARE(all, 1206);
        QCOMPARE(ranged, 212);
    }

    // Rules every map keeps.
    void commonRules()
    {
        for (const ParamMap *m : paramMaps) {
            const QByteArray name = m->name;
            const bool brenavo = m == &brenavoMap;
            const bool efi2 = m == &efiMap2;
            const ParamDefinition &v = (*m)[0];
            QVERIFY2(v.address == 0 && v.size == 2 && v.kind == 1, name);
            QCOMPARE(QString(v.label), brenavo ? QString("Config version") : QString());

            const ParamDefinition *state = byKey(*m, "actState");
            QVERIFY2(state && state->address == 2048 && state->size == 1 && state->kind == 4, name);

            std::set<QByteArray> keys;
            std::vector<std::pair<int, int>> spans;
            for (int i = 0; i < m->size(); ++i) {
                const ParamDefinition &d = (*m)[i];
                const QByteArray where = name + " " + d.key;
                QVERIFY2(d.refresh == 0, where);
                QVERIFY2(d.kind == 1 || d.kind == 3 || d.kind == 4 || d.kind == 6, where);
                QVERIFY2(d.kind != 6 || (m == &kor4Map && qstrcmp(d.key, "rebootNeeded") == 0), where);
                QVERIFY2(d.address <= 670 || (d.address >= 2048 && d.address + d.size - 1 <= 2279), where);
                // Command registers belong to no map; only the Brenavo live
                // area reaches past 2200.
                QVERIFY2(brenavo || d.address + d.size <= 2200, where);
                // Arrays: "key[n]", n elements of 1, 2 or 4 bytes.
                const QByteArray key = d.key;
                if (key.endsWith(']')) {
                    const int n = key.mid(key.indexOf('[') + 1).chopped(1).toInt();
                    QVERIFY2(brenavo && n > 0 && d.size % n == 0, where);
                    const int each = d.size / n;
                    QVERIFY2(each == 1 || each == 2 || each == 4, where);
                } else {
                    QVERIFY2(d.size == 1 || d.size == 2 || d.size == 4, where);
                }
                const bool shared = m == &zq310idMap && key == "gearRatio";
                QVERIFY2(keys.insert(key).second || shared, where);
                spans.emplace_back(d.address, d.address + d.size);
                // Ascending order; only EFI map 2 appends settings after its
                // live values.
                if (i > 0) {
                    const ParamDefinition &prev = (*m)[i - 1];
                    const bool appended = efi2 && i == 96;
                    QVERIFY2(appended || prev.address + prev.size <= d.address, where);
                }
            }
            std::sort(spans.begin(), spans.end());
            for (size_t i = 1; i < spans.size(); ++i)
                QVERIFY2(spans[i - 1].second <= spans[i].first, name);
        }
    }

    // Registers a page reads by key land on the right address in each map.
    void spotValues_data()
    {
        QTest::addColumn<const ParamMap *>("map");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kind");
        auto row = [](const char *tag, const ParamMap *m, const char *key, int address, int size, int kind) {
            QTest::newRow(tag) << m << QByteArray(key) << address << size << kind;
        };
        row("Kor6 actHz", &kor6Map, "actHz", 2060, 2, 4);
        row("Kor4 actHz", &kor4Map, "actHz", 2061, 2, 4);
        row("Kor4 rebootNeeded", &kor4Map, "rebootNeeded", 2058, 1, 6);
        row("Kor4 actFsTime", &kor4Map, "actFsTime", 2063, 4, 4);
        row("Brenavo rebootNeeded", &brenavoMap, "rebootNeeded", 2229, 1, 4);
        row("Brenavo after language", &brenavoMap, "calibrationStatus", 563, 1, 1);
        row("Brenavo maxEnergy", &brenavoMap, "maxEnergy", 598, 4, 1);
        row("Brenavo maxCapacity", &brenavoMap, "maxCapacity", 594, 4, 4);
        row("Brenavo rxStats", &brenavoMap, "rxStats[2]", 2136, 8, 4);
        row("Brenavo channels", &brenavoMap, "channels[16]", 2175, 32, 4);
        row("Brenavo accFFTValues", &brenavoMap, "accFFTValues[16]", 2210, 16, 4);
        row("Brenavo isLogging", &brenavoMap, "isLogging", 2279, 1, 4);
        row("ESC escStatus", &escMap, "escStatus", 2079, 1, 4);
        row("STARTER escStatus", &starterMap, "escStatus", 2080, 1, 4);
        row("Brinkel EC escStatus", &brinkelEcMap, "escStatus", 2100, 1, 4);
        row("ESC actCurrentBEC", &escMap, "actCurrentBEC", 2164, 2, 4);
        row("Rovanta actCurrentBEC", &rovantaMap, "actCurrentBEC", 2159, 2, 4);
        row("ESC brake", &escMap, "brake", 13, 1, 3);
        row("Rovanta brake", &rovantaMap, "brake", 13, 1, 1);
        row("ESC overCurrentValue", &escMap, "overCurrentValue", 71, 2, 3);
        row("STARTER overCurrentValue", &starterMap, "overCurrentValue", 70, 2, 3);
        row("Rovanta overCurrentValue", &rovantaMap, "overCurrentValue", 74, 2, 3);
        row("Brinkel EC overCurrentValue", &brinkelEcMap, "overCurrentValue", 43, 2, 3);
        row("Quendari overCurrentValue", &quendariMap, "overCurrentValue", 71, 1, 3);
        row("ZQ310ID motorName0", &zq310idMap, "motorName0", 72, 1, 3);
        row("ZQ310ID motorName31", &zq310idMap, "motorName31", 103, 1, 3);
        row("ZQ310ID motorInfoLocked", &zq310idMap, "motorInfoLocked", 108, 1, 1);
        row("Pellix powerboxId", &pellixMap, "powerboxId", 4, 1, 3);
        row("Telvo actDeviceMode", &telvoMap, "actDeviceMode", 2083, 1, 1);
        row("GPS freeMemory", &gpsMap, "freeMemory", 2159, 4, 1);
        row("EFI 1 actRunConsumedFuel_l", &efiMap1, "actRunConsumedFuel_l", 2196, 4, 1);
        row("EFI 2 injectorBaseDeadTime", &efiMap2, "injectorBaseDeadTime", 134, 2, 3);
        row("Kalvix deviceNumber", &kalvixMap, "deviceNumber", 31, 1, 3);
    }
    void spotValues()
    {
        QFETCH(const ParamMap *, map);
        QFETCH(QByteArray, key);
        QFETCH(int, address);
        QFETCH(int, size);
        QFETCH(int, kind);
        const ParamDefinition *d = byKey(*map, key.constData());
        QVERIFY(d);
        QCOMPARE(int(d->address), address);
        QCOMPARE(int(d->size), size);
        QCOMPARE(d->kind, kind);
    }

    void absentKeys()
    {
        QVERIFY(!byKey(rovantaMap, "escStatus"));
        QVERIFY(!byKey(starterMap, "actCurrentBEC"));
        QVERIFY(!byKey(brinkelEcMap, "actCurrentBEC"));
        QVERIFY(!byKey(quendariMap, "actVoltage"));
        QVERIFY(!byKey(efiMap1, "canBusID"));
        QVERIFY(!byKey(pellixMap, "Version"));
        QVERIFY(!byKey(kor6Map, "version"));
        for (const ParamDefinition &d : brenavoMap)
            QVERIFY(d.address <= 8 || (d.address >= 563 && d.address <= 670) || d.address >= 2048);
    }

    // Labels are the units' own texts, typing slips included.
    void labelsAndRanges_data()
    {
        QTest::addColumn<const ParamMap *>("map");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QVector<int>>("range");
        auto row = [](const char *tag, const ParamMap *m, const char *key, const char *label, QVector<int> range) {
            QTest::newRow(tag) << m << QByteArray(key) << QString::fromUtf8(label) << range;
        };
        const QVector<int> none{0, 0, 0};
        row("seaLevPress", &pellixMap, "seaLevPress", "Sea level pressure", {1013, 200, 1300});
        row("varioOffset", &pellixMap, "varioOffset", "Vario zero-rate offset [X.Xm/s]", {0, -100, 100});
        row("Pellix actTemp", &pellixMap, "actTemp", "Temperatrue [X.X°C]", none);
        row("Telvo shares Pellix", &telvoMap, "futabaSlot", "Futaba telemetry slot", {18, 1, 31});
        row("Telvo throIdle", &telvoMap, "throIdle", "Throttle low signal [X.XXms]", {115, 90, 140});
        row("Telvo lastF5JAlt", &telvoMap, "lastF5JAlt", "F5J ALtitude [X.Xm]", none);
        row("Telvo actDeviceMode", &telvoMap, "actDeviceMode", "", none);
        row("Kor4 as Kor6", &kor4Map, "fsEnabledDelay", "Fail-safe delay (0 = F-S disabled) [X.Xs]", none);
        row("Kor4 rebootNeeded", &kor4Map, "rebootNeeded", "Reboot needed to apply new settings", none);
        row("Quendari switchType", &quendariMap, "switchType", "Switch type  (0 = touch, 1 = switch, 2 = button)", none);
        row("GPS actState", &gpsMap, "actState", "Actual state", none);
        row("GPS powerboxId", &gpsMap, "powerboxId", "PowerBox telemetry ID", {61, 0, 255});
        row("Brenavo actState", &brenavoMap, "actState", "", none);
        row("Brenavo actVoltage", &brenavoMap, "actVoltage", "", none);
        row("Brenavo isLogging", &brenavoMap, "isLogging", "Logging flag", none);
        row("Brenavo maxEnergy", &brenavoMap, "maxEnergy", "Maximum energy [Wmin]", none);
        row("ESC timing", &escMap, "timing", "Timing", {0, -1, 30});
        row("ESC minRpm", &escMap, "minRpm", "RPM minimum setpoint limit", none);
        row("ESC maxRpm", &escMap, "maxRpm", "RPM maximum setpoint limit", {0, 0, 30000});
        row("ESC lastOnState", &escMap, "lastOnState", "", none);
        row("ESC reserve", &escMap, "reserve", "", none);
        row("ESC heliSpoolupTime", &escMap, "heliSpoolupTime", "Heli spoolup time [s]", none);
        row("STARTER mpxVoltageId", &starterMap, "mpxVoltageId", "MPX voltage ID", {2, 1, 15});
        row("STARTER throttleOverrideValue", &starterMap, "throttleOverrideValue", "Thr. Override", none);
        row("Rovanta throttleOverrideValue", &rovantaMap, "throttleOverrideValue", "Throttle override", none);
        row("Rovanta minRpm", &rovantaMap, "minRpm", "RPM minimum (start generating)", none);
        row("Rovanta maxRpm", &rovantaMap, "maxRpm", "RPM maximum (highest generator power)", {0, 0, 30000});
        row("Rovanta brake", &rovantaMap, "brake", "Brake type", {0, 0, 4});
        row("Rovanta rpmServoGain", &rovantaMap, "rpmServoGain", "RPM  control Integral gain", {0, 0, 255});
        row("Rovanta capacityCutoff", &rovantaMap, "capacityCutoff", "", none);
        row("Brinkel EC reverseDeadTime", &brinkelEcMap, "reverseDeadTime", "Reverse wait time", {0, 1, 120});
        row("Brinkel EC openingAngle", &brinkelEcMap, "openingAngle", "Max opening angle (X°)", none);
        row("ZQ310ID powerboxId", &zq310idMap, "powerboxId", "PowerBox ID", {0, 0, 1});
        row("ZQ310ID useMotorInfo", &zq310idMap, "useMotorInfo", nullptr, {0, 0, 1});
        row("EFI lambdaEnabled", &efiMap1, "lambdaEnabled", "0 = Lambda disabled, 1 = ECO mode , 2 = All modes", none);
        row("EFI 2 injectorCalibPercent6", &efiMap2, "injectorCalibPercent6", "Injector Calibration Value 6", none);
        row("EFI 2 injectorBaseDeadTime", &efiMap2, "injectorBaseDeadTime", "Injector Basic Opening Time", none);
        row("Kalvix actKalvix2", &kalvixMap, "actKalvix2", "Kalvix 2", none);
        row("Kalvix actThrottleInputUs", &kalvixMap, "actThrottleInputUs", "Manual Throttle Input [us*4]", none);
    }
    void labelsAndRanges()
    {
        QFETCH(const ParamMap *, map);
        QFETCH(QByteArray, key);
        QFETCH(QString, label);
        QFETCH(QVector<int>, range);
        const ParamDefinition *d = byKey(*map, key.constData());
        QVERIFY(d);
        if (!label.isNull()) // a null text: the label is ours to word
            QCOMPARE(d->labelText(), label);
        QCOMPARE((QVector<int>{d->defaultValue, d->minValue, d->maxValue}), range);
    }

    void gearRatioTwiceInZq310id()
    {
        std::vector<int> at;
        for (const ParamDefinition &d : zq310idMap) {
            if (qstrcmp(d.key, "gearRatio") == 0) {
                QCOMPARE(int(d.size), 2);
                QCOMPARE(d.kind, 3);
                QCOMPARE(QString(d.label), QString("Gear ratio"));
                at.push_back(d.address);
            }
        }
        QCOMPARE(at, (std::vector<int>{19, 54}));
    }

    // Maps described as another map plus or minus a few registers.
    void derivedMaps()
    {
        // Kor4: Kor6 with rebootNeeded at 2058 and the live values after it
        // one address up.
        int j = 0;
        for (const ParamDefinition &d : kor4Map) {
            if (qstrcmp(d.key, "rebootNeeded") == 0)
                continue;
            ParamDefinition expected = kor6Map[j++];
            if (expected.address > 2055)
                ++expected.address;
            QVERIFY2(sameDefinition(d, expected), d.key);
        }
        QCOMPARE(j, kor6Map.size());

        // Telvo: every Pellix definition, in the same order, unchanged.
        j = 0;
        for (const ParamDefinition &d : telvoMap) {
            if (j < pellixMap.size() && sameDefinition(d, pellixMap[j]))
                ++j;
        }
        QCOMPARE(j, pellixMap.size());

        // EFI map 2: EFI map 1, then 19 settings from 116.
        for (int i = 0; i < efiMap1.size(); ++i)
            QVERIFY2(sameDefinition(efiMap2[i], efiMap1[i]), efiMap1[i].key);
        QCOMPARE(int(efiMap2[efiMap1.size()].address), 116);

        // Druvel equals Rovanta in every field, yet is a map of its own.
        QCOMPARE(druvelMap.size(), rovantaMap.size());
        for (int i = 0; i < rovantaMap.size(); ++i)
            QVERIFY2(sameDefinition(druvelMap[i], rovantaMap[i]), rovantaMap[i].key);
        QVERIFY(druvelMap.items != rovantaMap.items);
        QVERIFY(&druvelMap != &rovantaMap);
    }
};

QTEST_GUILESS_MAIN(TestParamMaps)
#include "tst_parammaps.moc"
