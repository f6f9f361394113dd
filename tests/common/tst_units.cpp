/*
 * Checks the free unit helpers: unitIndex maps a base and display unit name to an index and a
 * UnitKind, convertUnit scales a base-unit value to that index, and unitName, unitNames and
 * unitList expose each family's names in index order. Index 0 is always the base unit and leaves
 * values unchanged, as does any unknown kind or index past a family. The last tests pin
 * deviceRangeIndex and isGpsDevice, and the per-range parameter records read by rangeMinimum,
 * rangeMaximum and rangeDecimals.
 */
#include "Units.h"

#include <QtTest>
#include <cmath>

namespace {
// fromUtf8 on explicit bytes keeps these two names independent of the source file's encoding.
const QString kDegC = QString::fromUtf8("\xC2\xB0" "C");
const QString kDegF = QString::fromUtf8("\xC2\xB0" "F");
} // namespace

class TestUnits : public QObject
{
    Q_OBJECT

private slots:
    void publishedFactors_data();
    void publishedFactors();
    void temperature();
    void conversionEdges();
    void names_data();
    void names();
    void indexAndKind();
    void lists();
    void deviceRanges_data();
    void deviceRanges();
    void gpsDisplayRanges();
};

void TestUnits::publishedFactors_data()
{
    // Reference factors from the international definitions of the units
    // (1 ft = 0.3048 m, 1 kt = 1852 m/h, 1 psi = 6.894757 kPa, ...),
    // not taken from the program's table.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("display");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("tolerance");
    // Relative tolerance: the result may differ from value × factor by 1e-5 of the expected value.
    const double tight = 1e-5;
    QTest::newRow("m->km") << "m" << "km" << 0.001 << tight;
    // Display names must match the table's spelling exactly, trailing dots included.
    QTest::newRow("m->ft") << "m" << "ft." << 1 / 0.3048 << tight;
    QTest::newRow("m->yd") << "m" << "yd." << 1 / 0.9144 << tight;
    QTest::newRow("m->mi") << "m" << "mi." << 1 / 1609.344 << tight;
    QTest::newRow("m/s->km/h") << "m/s" << "km/h" << 3.6 << tight;
    QTest::newRow("m/s->ft/s") << "m/s" << "ft/s" << 1 / 0.3048 << tight;
    QTest::newRow("m/s->mph") << "m/s" << "mph" << 3600 / 1609.344 << tight;
    QTest::newRow("m/s->kt") << "m/s" << "kt." << 3600 / 1852.0 << tight;
    QTest::newRow("kPa->hPa") << "kPa" << "hPa" << 10.0 << tight;
    QTest::newRow("kPa->psi") << "kPa" << "psi" << 1 / 6.894757293168 << tight;
    QTest::newRow("kPa->atm") << "kPa" << "atm" << 1 / 101.325 << tight;
    QTest::newRow("kPa->bar") << "kPa" << "b" << 0.01 << tight;
    QTest::newRow("ml->l") << "ml" << "l" << 0.001 << tight;
    QTest::newRow("ml->hl") << "ml" << "hl" << 0.00001 << tight;
    QTest::newRow("ml->floz") << "ml" << "floz" << 1 / 29.5735295625 << tight;
    QTest::newRow("ml->gal") << "ml" << "gal" << 1 / 3785.411784 << tight;
    // The flow factors are stored with four significant digits.
    QTest::newRow("mlM->l/m") << "mlM" << "l/m" << 0.001 << tight;
    // Four significant digits leave up to about 5e-4 relative error, hence the looser tolerance.
    QTest::newRow("mlM->oz/m") << "mlM" << "oz/m" << 1 / 29.5735295625 << 5e-4;
    QTest::newRow("mlM->gpm") << "mlM" << "gpm" << 1 / 3785.411784 << 5e-4;
}

void TestUnits::publishedFactors()
{
    QFETCH(QString, base);
    QFETCH(QString, display);
    QFETCH(double, factor);
    QFETCH(double, tolerance);
    // kind starts as UnitNone, so the kind check below proves unitIndex set it.
    UnitKind kind = UnitNone;
    const int index = unitIndex(base, display, kind);
    // Every row names a non-base unit, so its index must be positive.
    QVERIFY(index > 0);
    QVERIFY(kind != UnitNone);
    // A negative and a fractional value confirm a pure multiplication with no offset.
    for (double value : {1.0, 123.456, -7.5}) {
        const double got = convertUnit(value, kind, index);
        const double want = value * factor;
        QVERIFY2(std::fabs(got - want) <= tolerance * std::fabs(want),
                 qPrintable(QStringLiteral("%1 gives %2, want %3").arg(value).arg(got, 0, 'g', 12).arg(want, 0, 'g', 12)));
    }
    // Index 0, the base unit, returns the value untouched for every family.
    QCOMPARE(convertUnit(42.0, kind, 0), 42.0);
}

void TestUnits::temperature()
{
    // Fahrenheit uses C × 9/5 + 32: 20 gives 68, and -40 gives -40.
    QCOMPARE(convertUnit(20, UnitTemperature, 1), 68.0);
    QCOMPARE(convertUnit(-40, UnitTemperature, 1), -40.0);
    QCOMPARE(convertUnit(100, UnitTemperature, 1), 212.0);
    QCOMPARE(convertUnit(100, UnitTemperature, 0), 100.0);
    // Any index other than 0 means Fahrenheit.
    QCOMPARE(convertUnit(0, UnitTemperature, 9), 32.0);
}

void TestUnits::conversionEdges()
{
    // Exact comparison: 1/0.3048 would give 328.08399, so the length table holds 3.28084 and 100 m
    // gives 328.084.
    QCOMPARE(convertUnit(100, UnitLength, 2), 328.084);
    QCOMPARE(convertUnit(1013, UnitPressure, 0), 1013.0);
    QCOMPARE(convertUnit(5, UnitNone, 3), 5.0);
    // Kinds outside the enum leave values unchanged.
    QCOMPARE(convertUnit(5, 7, 1), 5.0);
    QCOMPARE(convertUnit(5, -1, 1), 5.0);
    // Past the family's units: unchanged rather than a read off the table.
    QCOMPARE(convertUnit(5, UnitFlow, 4), 5.0);
    QCOMPARE(convertUnit(5, UnitLength, 255), 5.0);
}

void TestUnits::names_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // Temperature maps every nonzero index to kDegF. Other families return the base name past
    // their last unit (m has indices 0-4, mlM 0-3). Index 0 of mlM is spelled differently from its
    // base key. V has no family, and lookup is case-sensitive.
    QTest::newRow("degC 7") << kDegC << 7 << kDegF;
    QTest::newRow("degC 1") << kDegC << 1 << kDegF;
    QTest::newRow("degC 0") << kDegC << 0 << kDegC;
    QTest::newRow("m 5") << "m" << 5 << "m";
    QTest::newRow("m 4") << "m" << 4 << "mi.";
    QTest::newRow("V 1") << "V" << 1 << "V";
    QTest::newRow("mlM 0") << "mlM" << 0 << "ml/m";
    QTest::newRow("mlM 3") << "mlM" << 3 << "gpm";
    QTest::newRow("mlM 4") << "mlM" << 4 << "mlM";
    QTest::newRow("kPa 4") << "kPa" << 4 << "b";
    QTest::newRow("case matters") << "M" << 1 << "M";
}

void TestUnits::names()
{
    QFETCH(QString, base);
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(unitName(base, index), name);
}

void TestUnits::indexAndKind()
{
    // kind starts as UnitSpeed, so each check proves unitIndex overwrites it, with UnitNone for V.
    // An unknown display name in a known family gives index 0.
    UnitKind kind = UnitSpeed;
    QCOMPARE(unitIndex(QStringLiteral("mlM"), QStringLiteral("gpm"), kind), 3);
    QCOMPARE(kind, UnitFlow);
    QCOMPARE(unitIndex(QStringLiteral("m"), QStringLiteral("KM"), kind), 0);
    QCOMPARE(kind, UnitLength);
    QCOMPARE(unitIndex(kDegC, kDegF, kind), 1);
    QCOMPARE(kind, UnitTemperature);
    QCOMPARE(unitIndex(QStringLiteral("V"), QStringLiteral("V"), kind), 0);
    QCOMPARE(kind, UnitNone);

    // unitKind accepts an index only within the family's units, except for temperature, which
    // accepts any index, matching convertUnit.
    QCOMPARE(unitKind(QStringLiteral("m"), 4), UnitLength);
    QCOMPARE(unitKind(QStringLiteral("m"), 5), UnitNone);
    QCOMPARE(unitKind(QStringLiteral("mlM"), 3), UnitFlow);
    QCOMPARE(unitKind(QStringLiteral("mlM"), 4), UnitNone);
    QCOMPARE(unitKind(kDegC, 200), UnitTemperature);
    QCOMPARE(unitKind(QStringLiteral("A"), 0), UnitNone);
}

void TestUnits::lists()
{
    // Names come in index order, so a name's position is its index for convertUnit; an unknown
    // base gives an empty list.
    QCOMPARE(unitNames(QStringLiteral("m/s")),
             (QStringList{"m/s", "km/h", "ft/s", "mph", "kt."}));
    QCOMPARE(unitNames(kDegC), (QStringList{kDegC, kDegF}));
    QVERIFY(unitNames(QStringLiteral("rpm")).isEmpty());
    // unitList gives the family's count, kind and C-string names; an unknown base gives count 0,
    // UnitNone and a null names pointer.
    const UnitList l = unitList(QStringLiteral("ml"));
    QCOMPARE(l.count, 5);
    QCOMPARE(l.kind, UnitVolume);
    QCOMPARE(QString::fromUtf8(l.names[3]), QStringLiteral("floz"));
    const UnitList none = unitList(QStringLiteral("%"));
    QCOMPARE(none.count, 0);
    QCOMPARE(none.kind, UnitNone);
    QVERIFY(!none.names);
}

void TestUnits::deviceRanges_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("range");
    // The rows pin both ends of range 0, the id just past it, and ids with upper bits set; 0
    // belongs to no range and gives -1.
    QTest::newRow("first of 0") << 0xA544u << 0;
    QTest::newRow("last of 0") << 0xA6A9u << 0;
    QTest::newRow("after 0") << 0xA6AAu << -1;
    QTest::newRow("gps") << 0xA802u << 1;
    QTest::newRow("gps upper bits") << 0xDEADA802u << 1;
    QTest::newRow("A300") << 0xA300u << 18;
    QTest::newRow("A301") << 0xA301u << 17;
    QTest::newRow("A424") << 0xA424u << 20;
    QTest::newRow("last") << 0x0001AA83u << 21;
    QTest::newRow("zero") << 0u << -1;
}

void TestUnits::deviceRanges()
{
    QFETCH(quint32, id);
    QFETCH(int, range);
    QCOMPARE(deviceRangeIndex(id), range);
    // isGpsDevice is true exactly for ids in range 1.
    QCOMPARE(isGpsDevice(id), range == 1);
}

void TestUnits::gpsDisplayRanges()
{
    // Expected minimum, maximum and decimals for range 1, parameters 0-14.
    struct R { int min, max, dec; };
    const R gps[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 15, 0},
                     {-200, 8000, 0}, {0, 2000, 0}, {0, 150, 0}, {-200, 8000, 0}, {0, 360, 0},
                     {0, 360, 0}, {0, 2500, 3}, {0, 5000, 0}, {0, 0, 0}, {0, 750, 1}};
    for (int p = 0; p < 15; ++p) {
        QCOMPARE(rangeMinimum(1, p), gps[p].min);
        QCOMPARE(rangeMaximum(1, p), gps[p].max);
        QCOMPARE(rangeDecimals(1, p), gps[p].dec);
    }
    // Past range 1's 15 records, rangeMinimum gives -1, maximum 0 and decimals 0, so -1 marks a
    // missing record.
    QCOMPARE(rangeMinimum(1, 15), -1);
    QCOMPARE(rangeMaximum(1, 15), 0);
    QCOMPARE(rangeDecimals(1, 15), 0);
    // Range 16 starts on the GPS range's last record.
    QCOMPARE(rangeMaximum(16, 0), 750);
    QCOMPARE(rangeDecimals(16, 0), 1);
    // Ranges -1 and 22 do not exist, and range 21 has no parameter 12; each gives -1.
    QCOMPARE(rangeMinimum(-1, 0), -1);
    QCOMPARE(rangeMinimum(22, 0), -1);
    QCOMPARE(rangeMinimum(21, 12), -1);
}

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
