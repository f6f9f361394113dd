// The telemetry record types: numeric values and their bit layouts, look-ups
// over time, extremes, cutting, sorting, and the record's own bookkeeping.

#include "FormatVersion.h"
#include "TelemetryDataPackage.h"
#include "Units.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

TelemetryVar varWith(std::initializer_list<std::pair<qint32, qint32>> samples, int param = 1)
{
    TelemetryVar v(param, QStringLiteral("V"), QStringLiteral("m"));
    for (const auto& s : samples)
        v.appendSample(TelemetryValue(1, 0, s.second, s.first), true);
    return v;
}

QVector<qint32> times(const TelemetryVar& v)
{
    QVector<qint32> out;
    for (const TelemetryValue& s : v.values())
        out << s.timestamp();
    return out;
}

QVector<qint32> raws(const TelemetryVar& v)
{
    QVector<qint32> out;
    for (const TelemetryValue& s : v.values())
        out << s.rawValue();
    return out;
}

TelemetryValue gps(int degrees, int thousandths, int extra, int flags)
{
    const quint32 raw = quint32(degrees) << 16 | quint32(thousandths) | quint32(extra) << 24;
    return TelemetryValue(9, flags, qint32(raw), 0);
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void numericValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("value");
        QTest::newRow("type 0") << 0 << 1 << -27 << -2.7;
        QTest::newRow("type 1") << 1 << 3 << -100 << -0.1;
        QTest::newRow("type 4") << 4 << 0 << 1048575 << 1048575.0;
        QTest::newRow("type 8") << 8 << 2 << -123456 << -1234.56;
        QTest::newRow("type 12") << 12 << 2 << 12345 << 123.45;
        for (int reserved : {2, 3, 6, 7, 10, 11, 13, 14, 15})
            QTest::newRow(qPrintable(QStringLiteral("reserved %1").arg(reserved))) << reserved << 1 << 500 << 0.0;
        // Time of day: seconds + 60 minutes + 3600 hours.
        QTest::newRow("time 13:45:30") << 5 << 0 << (30 | 45 << 8 | 13 << 16) << 49530.0;
        // Date: month + day / 100.
        QTest::newRow("date 2024-06-11") << 5 << 1 << (24 | 6 << 8 | 11 << 16) << 6.11;
    }

    void numericValues()
    {
        QFETCH(int, type);
        QFETCH(int, decimals);
        QFETCH(int, raw);
        QFETCH(double, value);
        QCOMPARE(TelemetryValue(type, decimals, raw, 0).toDouble(), value);
    }

    void gpsLayout()
    {
        // 50 degrees, 30000 thousandths of a minute, south/west and longitude.
        const TelemetryValue west = gps(50, 30000, 0, 3);
        QCOMPARE(west.toDouble(), -50.5);
        TelemetryVar var(1, QStringLiteral("Lon"), QString());
        QCOMPARE(formatTelemetryValue(west, var, true), QString::fromUtf8("50° 30.0000' W"));
        QCOMPARE(formatTelemetryValue(gps(50, 30000, 0, 0), var, false), QString::fromUtf8("50° 30.0000' N"));
        QCOMPARE(formatTelemetryValue(gps(50, 30000, 0, 1), var, false), QString::fromUtf8("50° 30.0000' E"));
        QCOMPARE(formatTelemetryValue(gps(50, 30000, 0, 2), var, false), QString::fromUtf8("50° 30.0000' S"));
        // The extra bits are 1/32 of a thousandth of a minute.
        QCOMPARE(gps(10, 1, 16, 0).toDouble(), 10.0 + (32.0 + 16.0) / 32000.0 / 60.0);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(formatTelemetryValue(west, var, false), QString::fromUtf8("50° 30,0000' W"));
    }

    void coordinateBuilder()
    {
        const TelemetryValue v = TelemetryValue::fromCoordinate(-50.5, TelemetryValue::LongitudeFlag, 77);
        QCOMPARE(v.type(), 9);
        QCOMPARE(v.decimals(), 3);
        QCOMPARE(v.rawValue(), qint32(50 << 16 | 30000));
        QCOMPARE(v.timestamp(), 77);
        QCOMPARE(v.toDouble(), -50.5);
        // Round trip within half a step of 1/32 of a thousandth of a minute.
        QRandomGenerator rng(7);
        for (int i = 0; i < 20000; ++i) {
            const double deg = rng.bounded(360.0) - 180.0;
            const TelemetryValue c = TelemetryValue::fromCoordinate(deg, 0, 0);
            QVERIFY(std::fabs(c.toDouble() - deg) <= 0.5 / (60.0 * 1000.0 * 32.0) + 1e-12);
            QCOMPARE(bool(c.decimals() & TelemetryValue::NegativeFlag), deg < 0);
        }
    }

    void dateAndTimeBuilders()
    {
        const TelemetryValue d = TelemetryValue::fromDate(QDate(2024, 6, 11), 5);
        QCOMPARE(d.type(), 5);
        QCOMPARE(d.decimals(), 1);
        QCOMPARE(d.rawValue(), qint32(24 | 6 << 8 | 11 << 16));
        QCOMPARE(d.toDouble(), 6.11);
        const TelemetryValue t = TelemetryValue::fromTime(QTime(13, 45, 30), 5);
        QCOMPARE(t.decimals(), 0);
        QCOMPARE(t.rawValue(), qint32(30 | 45 << 8 | 13 << 16));
        TelemetryVar var;
        QCOMPARE(formatTelemetryValue(t, var, true), QStringLiteral("13:45:30"));
        // The date in the locale's short format, widened to a four-digit year.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "dd.MM.yy"
        QCOMPARE(formatTelemetryValue(d, var, true), QStringLiteral("11.06.2024"));
    }

    void numberText()
    {
        TelemetryVar var(1, QStringLiteral("Temp"), QString::fromUtf8("°C"));
        const TelemetryValue s(1, 1, 200, 0);
        QCOMPARE(formatTelemetryValue(s, var, true), QString::fromUtf8("20.0 °C"));
        UnitKind kind = UnitNone;
        var.setUnitKind(UnitTemperature, unitIndex(var.unit(), QString::fromUtf8("°F"), kind));
        QCOMPARE(formatTelemetryValue(s, var, true), QString::fromUtf8("68.0 °F"));
        QCOMPARE(formatTelemetryValue(s, var, false), QStringLiteral("68.0"));
        // A new base unit drops the display choice.
        QVERIFY(var.setUnit(QString::fromUtf8("°C")));
        QVERIFY(!var.setUnit(QStringLiteral("K")));
        QCOMPARE(var.unitKind(), quint8(0));
        QCOMPARE(var.displayUnit(), QStringLiteral("K"));
        QCOMPARE(var.labelWithUnit(), QStringLiteral("Temp \t[K]"));
    }

    void versions()
    {
        QCOMPARE(formatVersion(0x0105), QStringLiteral(" 1.05"));
        QCOMPARE(formatVersion(0x010A), QStringLiteral(" 1.0A"));
        QCOMPARE(formatVersion(0x1A0F), QStringLiteral("1A.0F"));
        QCOMPARE(formatVersion(0xEA02), QStringLiteral("EA.02"));
    }

    void eventText()
    {
        QCOMPARE(TelemetryEvent(10, quint8('E')).text(), QStringLiteral("Alarm code: E"));
        const TelemetryEvent msg(0x1234, 20, QStringLiteral("Low fuel"), 3, 5);
        QCOMPARE(msg.text(), QStringLiteral("Low fuel"));
        QCOMPARE(msg.kind(), 5);
        QCOMPARE(msg.messageClass(), quint8(3));
        QCOMPARE(TelemetryEvent(1, 2, QStringLiteral("x")).kind(), 2);
    }

    void emptyVariable()
    {
        const TelemetryVar v;
        QVERIFY(std::isnan(v.valueAt(1.0, 0)));
        QCOMPARE(v.minimumValue(), 0.0);
        QCOMPARE(v.maximumValue(), 0.0);
        QCOMPARE(v.indexAtTimestamp(0), -1);
        QCOMPARE(v.lastTimestamp(), 0);
        QCOMPARE(v.dataType(), 0);
        QCOMPARE(v.decimals(), 0);
        QVERIFY(!v.minimumSample());
        QVERIFY(!v.maximumSample());
        QCOMPARE(v.rawValueAt(3), 0);
        QCOMPARE(v.angleAt(3), 0.0);
    }

    void valueAtTime()
    {
        const TelemetryVar v = varWith({{1000, 10}, {2000, 20}});
        for (int mode : {0, 1, 2})
            QVERIFY(std::isnan(v.valueAt(0.5, mode)));
        QCOMPARE(v.valueAt(-1, 0), 10.0);
        QCOMPARE(v.valueAt(5, 1), 20.0);
        QCOMPARE(v.valueAt(1.5, 0), 15.0);
        QCOMPARE(v.valueAt(1.5, 1), 10.0);
        QCOMPARE(v.valueAt(1.5, 2), 10.0);
        QVERIFY(std::isnan(v.valueAt(1.5, 7)));

        const TelemetryVar gap = varWith({{0, 1}, {3000, 4}});
        QVERIFY(std::isnan(gap.valueAt(1, 2)));
        QCOMPARE(gap.valueAt(0, 2), 1.0);
        QCOMPARE(gap.valueAt(1, 1), 1.0);
        const TelemetryVar exact = varWith({{0, 1}, {1500, 4}});
        QCOMPARE(exact.valueAt(0.75, 2), 1.0);
    }

    void valueAtWithHint()
    {
        TelemetryVar v;
        for (int i = 0; i < 100; ++i)
            v.appendSample(TelemetryValue(1, 0, i * i, i * 100), true);
        int hint = 0;
        for (double s = 0; s < 10.5; s += 0.037) {
            const double withHint = v.valueAt(s, 0, &hint);
            const double plain = v.valueAt(s, 0);
            QCOMPARE(withHint, plain);
        }
        QCOMPARE(hint, 99);
        // A hint past the time asked for finds nothing.
        hint = 50;
        QVERIFY(std::isnan(v.valueAt(1.0, 1, &hint)));
        hint = -3;
        QCOMPARE(v.valueAt(0.15, 1, &hint), 1.0);
    }

    // Times given as ms / 1000 find the sample at exactly that ms, also where
    // the division does not come back exactly (32.3 s, 64.1 s, ...).
    void valueAtWholeMilliseconds()
    {
        TelemetryVar v;
        for (int i = 0; i <= 2000; ++i)
            v.appendSample(TelemetryValue(1, 0, i, i * 100), true);
        int hint = 0;
        for (int i = 0; i <= 2000; ++i) {
            const double s = (i * 100) / 1000.0;
            QCOMPARE(v.valueAt(s, TelemetryVar::Step), double(i));
            QCOMPARE(v.valueAt(s, TelemetryVar::Step, &hint), double(i));
        }
    }

    void indexAtTimestamp()
    {
        const TelemetryVar v = varWith({{100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}});
        QCOMPARE(v.indexAtTimestamp(50), 0);
        QCOMPARE(v.indexAtTimestamp(100), 0);
        QCOMPARE(v.indexAtTimestamp(299), 1);
        QCOMPARE(v.indexAtTimestamp(300), 2);
        QCOMPARE(v.indexAtTimestamp(500), 4);
        QCOMPARE(v.indexAtTimestamp(501), -1);
    }

    void minMaxTies()
    {
        const TelemetryVar v = varWith({{0, 5}, {1, 7}, {2, 7}, {3, 5}});
        QCOMPARE(v.maxIndex(), 2);
        QCOMPARE(v.minIndex(), 3);
        QVERIFY(v.hasNewData());
        QCOMPARE(v.maximumValue(), 7.0);
        QCOMPARE(v.minimumSample()->timestamp(), 3);
    }

    void rawAndAngle()
    {
        const TelemetryVar v = varWith({{1000, 350}, {2000, 10}, {3000, 20}});
        QCOMPARE(v.rawValueAt(0), 350);
        QCOMPARE(v.rawValueAt(1.2), 10);
        QCOMPARE(v.rawValueAt(9), 20);
        // The short way round, not brought back into 0 to 360.
        QCOMPARE(v.angleAt(1.5), 360.0);
        QCOMPARE(v.angleAt(1.75), 365.0);
        QCOMPARE(v.angleAt(2.5), 15.0);
        const TelemetryVar back = varWith({{0, 10}, {1000, 350}});
        QCOMPARE(back.angleAt(0.5), 0.0);
        QCOMPARE(back.angleAt(0.25), 5.0);
    }

    void removeAfter()
    {
        const TelemetryVar base = varWith({{1000, 5}, {2000, 9}, {3000, 1}, {4000, 7}, {5000, 3}});
        TelemetryVar v = base;
        v.removeAfter(500); // before the first sample: the first two stay
        QCOMPARE(times(v), (QVector<qint32>{1000, 2000}));
        QCOMPARE(v.maxIndex(), 1);
        v = base;
        v.removeAfter(5000);
        QCOMPARE(v.values().size(), 5);
        v = base;
        v.removeAfter(2500); // the sample at or before and the one after
        QCOMPARE(times(v), (QVector<qint32>{1000, 2000, 3000}));
        QCOMPARE(v.minIndex(), 2);
        QCOMPARE(v.maxIndex(), 1);
        v = base;
        v.removeAfter(9000);
        QCOMPARE(v.values().size(), 5);
    }

    void removeBefore()
    {
        const TelemetryVar base = varWith({{1000, 5}, {2000, 9}, {3000, 1}, {4000, 7}, {5000, 3}});
        TelemetryVar v = base;
        v.removeBefore(6000);
        QVERIFY(v.values().isEmpty());
        QVERIFY(!v.minimumSample());
        v = base;
        v.removeBefore(-1);
        QCOMPARE(times(v), times(base));
        v = base;
        // The sample at 2000 holds the value at the cut: it moves to 0, never
        // below it.
        v.removeBefore(2500);
        QCOMPARE(times(v), (QVector<qint32>{0, 500, 1500, 2500}));
        QCOMPARE(raws(v), (QVector<qint32>{9, 1, 7, 3}));
        QCOMPARE(v.maxIndex(), 0);
        QCOMPARE(v.minIndex(), 1);
        v = base;
        v.removeBefore(3000);
        QCOMPARE(times(v), (QVector<qint32>{0, 1000, 2000}));
        v = base;
        v.removeBefore(500);
        QCOMPARE(times(v), (QVector<qint32>{500, 1500, 2500, 3500, 4500}));
    }

    void sortAndShift()
    {
        TelemetryVar v;
        for (const auto& s : {std::pair<int, int>{3000, 1}, {1000, 2}, {2000, 3}, {1000, 4}, {5000, 2}})
            v.appendSample(TelemetryValue(1, 0, s.second, s.first), false);
        QCOMPARE(v.maxIndex(), -1);
        QCOMPARE(v.sortAndShift(1000), 4000);
        QCOMPARE(times(v), (QVector<qint32>{0, 0, 1000, 2000, 4000}));
        // Equal times keep the order they were read in.
        QCOMPARE(raws(v), (QVector<qint32>{2, 4, 3, 1, 2}));
        QCOMPARE(v.maxIndex(), 1);
        QCOMPARE(v.minIndex(), 3);
        TelemetryVar one;
        one.appendSample(TelemetryValue(1, 0, 4, 10), false);
        QCOMPARE(one.sortAndShift(0), 10);
        QCOMPARE(one.minIndex(), 0);
        QCOMPARE(one.maxIndex(), 0);
        QCOMPARE(TelemetryVar().sortAndShift(5), 0);

        QVector<TelemetryEvent> events{TelemetryEvent(900, 'B'), TelemetryEvent(300, 'A'),
                                       TelemetryEvent(600, 'C')};
        QCOMPARE(sortEventsAndShift(events, 300), 600);
        QCOMPARE(events.at(0).code(), quint8('A'));
        QCOMPARE(events.at(0).timestamp(), 0);
        QVector<TelemetryEvent> none;
        QCOMPARE(sortEventsAndShift(none, 1), 0);
    }

    void devicesAndVariables()
    {
        TelemetrySensor dev(0x0003A40A, QStringLiteral("MBar"));
        dev.addVariable(TelemetryVar(5, QStringLiteral("E"), QString()), true);
        dev.addVariable(TelemetryVar(2, QStringLiteral("B"), QString()), true);
        TelemetryVar* added = dev.addVariable(TelemetryVar(3, QStringLiteral("C"), QString()), true);
        QCOMPARE(added->label(), QStringLiteral("C"));
        QCOMPARE(added->deviceId(), quint32(0x0003A40A));
        QStringList order;
        for (const TelemetryVar& v : dev.variables())
            order << v.label();
        QCOMPARE(order, (QStringList{"B", "C", "E"}));
        dev.addVariable(TelemetryVar(1, QStringLiteral("A"), QString()), false);
        QCOMPARE(dev.variables().last().label(), QStringLiteral("A"));

        TelemetryDataPackage rec;
        rec.addSensor(dev);
        // The param of findVariable compares as an unsigned byte.
        QVERIFY(rec.findVariable(0x0003A40A, 258));
        QVERIFY(!rec.findVariableByPair({0x0003A40A, 258}));
        QVERIFY(rec.findVariableByPair({0x0003A40A, 2}));
        QVERIFY(rec.contains({0x0003A40A, 5}));
        QVERIFY(!rec.findVariable(0x0003A40B, 2));
        QCOMPARE(rec.sensorOfVariable(rec.findVariable(0x0003A40A, 3))->name(), QStringLiteral("MBar"));
        QVERIFY(!rec.sensorOfVariable(nullptr));
        QCOMPARE(TelemetrySensor(5, {}).compare(TelemetrySensor(0xFFFFFFFF, {})), -1);
    }

    void gpsPartner()
    {
        TelemetrySensor dev(0xA801, QStringLiteral("GPS"));
        TelemetryVar empty(1, QStringLiteral("Empty"), QString());
        TelemetryVar lat(2, QStringLiteral("Lat"), QString());
        lat.appendSample(gps(50, 0, 0, 0), true);
        TelemetryVar speed(3, QStringLiteral("Speed"), QString());
        speed.appendSample(TelemetryValue(1, 0, 5, 0), true);
        TelemetryVar lon(4, QStringLiteral("Lon"), QString());
        lon.appendSample(gps(14, 0, 0, 1), true);
        for (const TelemetryVar& v : {empty, lat, speed, lon})
            dev.addVariable(v, false);
        QCOMPARE(dev.findGpsPartner(dev.findVariable(2))->paramId(), 4);
        QCOMPARE(dev.findGpsPartner(dev.findVariable(4))->paramId(), 2);
        // Anything that is not a latitude looks for one.
        QCOMPARE(dev.findGpsPartner(dev.findVariable(3))->paramId(), 2);
        QCOMPARE(dev.findGpsPartner(dev.findVariable(1))->paramId(), 2);
        QVERIFY(!dev.findGpsPartner(nullptr));
    }

    void recordClearAndCurrent()
    {
        TelemetryDataPackage rec;
        QVERIFY(rec.isFinished());
        QVERIFY(!rec.isLogging());
        QVERIFY(!rec.startTime().isValid());
        TelemetrySensor* dev = rec.addSensor(TelemetrySensor(7, QStringLiteral("D")));
        dev->addVariable(varWith({{1000, 1}}), true);
        rec.addEvent(TelemetryEvent(5, 'A'));
        QVERIFY(rec.eventsChanged());
        rec.setTitle(QStringLiteral("t"));
        rec.setLastAlarm('A', 5);
        rec.setStartMs(1000000);
        rec.setLastTimestamp(1000);
        rec.setSmallestTimestamp(3);
        rec.setLogId(9);
        rec.setModified(true);
        rec.setStartTime(QDateTime::currentDateTime());

        // Newest sample at start + 1000 ms: current until 4 s after it.
        QVERIFY(rec.isValueCurrent(7, 1, 1000000 + 1000 + 4000));
        QVERIFY(!rec.isValueCurrent(7, 1, 1000000 + 1000 + 4001));
        QVERIFY(!rec.isValueCurrent(7, 2, 0));

        rec.clear();
        QVERIFY(rec.isEmpty());
        QVERIFY(rec.events().isEmpty());
        QVERIFY(!rec.eventsChanged());
        QVERIFY(rec.title().isEmpty());
        QVERIFY(!rec.startTime().isValid());
        QVERIFY(!rec.isModified());
        QCOMPARE(rec.lastAlarmCode(), quint8(0));
        QCOMPARE(rec.logId(), 9);
        QCOMPARE(rec.lastTimestamp(), qint64(1000));
        QCOMPARE(rec.smallestTimestamp(), 3);
        QCOMPARE(rec.startMs(), qint64(1000000));
        QVERIFY(rec.isFinished());
    }

    void copiesAreIndependent()
    {
        TelemetryDataPackage rec;
        rec.addSensor(TelemetrySensor(7, QStringLiteral("D")))->addVariable(varWith({{0, 1}}), true);
        const TelemetryDataPackage copy = rec;
        // A miss does not detach; a hit does, and leaves the copy alone.
        QVERIFY(!rec.findSensor(8));
        QVERIFY(!rec.sensors().isDetached());
        rec.findVariable(7, 1)->appendSample(TelemetryValue(1, 0, 2, 10), true);
        rec.findSensor(7)->setName(QStringLiteral("E"));
        QCOMPARE(copy.findVariable(7, 1)->values().size(), 1);
        QCOMPARE(copy.findSensor(7)->name(), QStringLiteral("D"));
        QCOMPARE(rec.findVariable(7, 1)->values().size(), 2);
        QVERIFY(QMetaType::type("TelemetryDataPackage") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("SensorVector") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("TelemetrySimplePair") != QMetaType::UnknownType);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
