// The telemetry tree's item model: its structure under Qt's model tester
// through the changes the store makes, the texts of its cells and the two
// display modes.

#include "SensorsModel.h"
#include "TelemetryRecords.h"
#include "Units.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFont>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString iconPath = QStringLiteral(":/Icons/Program/Resources/");

QString text(const QModelIndex &index, int role = Qt::DisplayRole)
{
    return index.data(role).toString();
}

} // namespace

class TestSensorsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void structureUnderTheModelTester()
    {
        TelemetryDataPackage record;
        SensorsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.sensorsChanged(&record.sensors());
        QCOMPARE(model.rowCount(), 0);

        // New devices and variables arrive as structural changes.
        TelemetryVar *voltage = addTestVariable(record, 100001, "Rx", 1, "Voltage", "V");
        addTestSamples(voltage, 1, 1, {{50, 0}, {51, 100}});
        model.sensorsChanged(&record.sensors());
        addTestVariable(record, 100001, "Rx", 3, "Height", "m");
        addTestVariable(record, 4199400003u, "Motor", 2, "", "rpm");
        model.sensorsChanged(&record.sensors());
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex rx = model.index(0, 0);
        QCOMPARE(model.rowCount(rx), 2);
        QCOMPARE(model.rowCount(model.index(0, 1)), 0);
        const QModelIndex height = model.index(1, 0, rx);
        QCOMPARE(model.parent(height), rx);
        QCOMPARE(model.rowCount(height), 0);
        QCOMPARE(model.variableAt(height)->label(), QStringLiteral("Height"));
        QVERIFY(!model.variableAt(rx));
        QVERIFY(!model.index(2, 0, rx).isValid());
        QVERIFY(!model.index(0, 3).isValid());

        // Mode and cursor changes reset; the same value again does not.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setLogging(true);
        model.setLogging(true);
        model.setExtTimestamp(50);
        model.setExtTimestamp(50);
        QCOMPARE(model.getExtTimestamp(), 50L);
        model.setLogging(false);
        QCOMPARE(resets.count(), 3);

        // Samples repaint without a reset.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        addTestSamples(voltage, 1, 1, {{52, 200}});
        model.announceValues();
        QCOMPARE(resets.count(), 3);
        bool voltageRow = false;
        for (const QList<QVariant> &args : changes) {
            const auto from = args.at(0).value<QModelIndex>();
            const auto to = args.at(1).value<QModelIndex>();
            voltageRow |= from.parent() == rx && from.row() <= 0 && to.row() >= 0 && to.column() == 2;
        }
        QVERIFY(voltageRow);

        // A cleared record and no record at all.
        record.clear();
        model.sensorsChanged(&record.sensors());
        QCOMPARE(model.rowCount(), 0);
        model.announceValues();
        model.sensorsChanged(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void deviceCells_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("info");
        QTest::newRow("plain id") << quint32(32768) << "Vario" << "Vario" << "";
        QTest::newRow("just above") << quint32(32769) << "Rx" << "Rx" << "ID: [32769:00000]";
        QTest::newRow("two halves") << quint32(2 * 65536 + 1) << "" << "Unnamed sensor" << "ID: [00001:00002]";
        QTest::newRow("all bits") << quint32(4294967295u) << "Max" << "Max" << "ID: [65535:65535]";
    }

    void deviceCells()
    {
        QFETCH(quint32, id);
        QFETCH(QString, name);
        TelemetryDataPackage record;
        record.addSensor(TelemetrySensor(id, name));
        SensorsModel model;
        model.sensorsChanged(&record.sensors());
        const QModelIndex device = model.index(0, 0);
        QTEST(text(device), "shownName");
        QTEST(text(model.index(0, 2)), "info");
        QCOMPARE(model.index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("#777777"));
        QVERIFY(!model.index(0, 1).data().isValid());
        QVERIFY(!device.data(Qt::DecorationRole).isValid());
        QCOMPARE(model.flags(device), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QVERIFY(!model.setData(device, QStringLiteral("x")));
    }

    void variableCells()
    {
        TelemetryDataPackage record;
        TelemetryVar *voltage = addTestVariable(record, 100001, "Rx", 1, "Voltage", "V");
        addTestSamples(voltage, 1, 1, {{125, 0}, {126, 100}, {127, 200}});
        TelemetryVar *unnamed = addTestVariable(record, 100001, "Rx", 7, "", "V");
        addTestSamples(unnamed, 1, 0, {{3, 0}});
        TelemetryVar *height = addTestVariable(record, 100001, "Rx", 12, "Height", "m");
        height->setUnitKind(UnitLength, 2);
        addTestSamples(height, 1, 0, {{10, 0}});
        TelemetryVar *clock = addTestVariable(record, 100001, "Rx", 13, "Time", "");
        addTestSamples(clock, 5, 0, {{(14 << 16) | (5 << 8) | 9, 0}});
        TelemetryVar *latitude = addTestVariable(record, 100001, "Rx", 14, "Latitude", "");
        latitude->appendSample(TelemetryValue::fromCoordinate(50.5, 0, 0), true);
        addTestVariable(record, 100001, "Rx", 15, "Empty", "A");

        SensorsModel model;
        model.setLogging(true);
        model.sensorsChanged(&record.sensors());
        const QModelIndex rx = model.index(0, 0);
        auto cell = [&](int row, int column) { return model.index(row, column, rx); };

        QCOMPARE(text(cell(0, 0)), QStringLiteral(" 1. Voltage"));
        QCOMPARE(text(cell(0, 1)), QStringLiteral("12.7 V"));
        QCOMPARE(cell(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        QCOMPARE(text(cell(0, 2)), QStringLiteral("(3\u00D7)"));
        QCOMPARE(text(cell(0, 2), Qt::EditRole), QStringLiteral("V"));
        QVERIFY(cell(0, 2).data(Qt::FontRole).value<QFont>().italic());
        QCOMPARE(cell(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("#777777"));

        // No label: a numbered name, no value, no count; the icon still shows.
        QCOMPARE(text(cell(1, 0)), QStringLiteral(" 7. Param"));
        QVERIFY(!cell(1, 1).data().isValid());
        QVERIFY(!cell(1, 2).data().isValid());
        QVERIFY(cell(1, 2).data(Qt::DecorationRole).isValid());

        // The display unit names the value and fills the edit role.
        QCOMPARE(text(cell(2, 0)), QStringLiteral("12. Height"));
        QCOMPARE(text(cell(2, 1)), QStringLiteral("33 ft."));
        QCOMPARE(text(cell(2, 2), Qt::EditRole), QStringLiteral("ft."));
        QVERIFY(!cell(3, 2).data(Qt::EditRole).isValid());

        // The icon follows the kind of the first sample.
        const QStringList icons = {"chart16x16.png", "chart16x16.png", "chart16x16.png",
                                   "clock16x16.png", "globe16x16.png", "cancel16x16.png"};
        for (int row = 0; row < icons.size(); ++row) {
            const QImage expected = resourceImage(iconPath + icons.at(row));
            QVERIFY2(!expected.isNull(), qPrintable(icons.at(row)));
            QVERIFY2(iconImage(cell(row, 2).data(Qt::DecorationRole).value<QIcon>()) == expected,
                     qPrintable(icons.at(row)));
        }
        QCOMPARE(text(cell(5, 2)), QStringLiteral("(0\u00D7)"));
        QVERIFY(!cell(5, 1).data().isValid());
    }

    void valuesAtTheCursor_data()
    {
        QTest::addColumn<long>("cursor");
        QTest::addColumn<QString>("value");
        QTest::newRow("before the first sample") << 0L << "1.0 V";
        QTest::newRow("on a sample") << 2000L << "2.0 V";
        QTest::newRow("between samples") << 2999L << "2.0 V";
        QTest::newRow("last sample") << 3000L << "3.0 V";
        QTest::newRow("after the last") << 3001L << "";
        QTest::newRow("beyond 32 bits") << 5000000000L << "";
    }

    void valuesAtTheCursor()
    {
        QFETCH(long, cursor);
        TelemetryDataPackage record;
        addTestSamples(addTestVariable(record, 5, "Rx", 1, "Voltage", "V"), 1, 1, {{10, 1000}, {20, 2000}, {30, 3000}});
        SensorsModel model;
        model.sensorsChanged(&record.sensors());
        model.setExtTimestamp(cursor);
        const QModelIndex value = model.index(0, 1, model.index(0, 0));
        QTEST(text(value), "value");
        QVERIFY(value.data().isValid());
        model.setLogging(true);
        QCOMPARE(text(value), QStringLiteral("3.0 V"));
    }

    void header()
    {
        SensorsModel model;
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sensor"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Info"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignVCenter));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    }
};

QTEST_MAIN(TestSensorsModel)
#include "tst_sensorsmodel.moc"
