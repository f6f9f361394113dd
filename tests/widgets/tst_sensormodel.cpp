// The value tiles' list model: its notifications under Qt's model tester
// and against a list kept only from them, the exchange of tiles, the value
// texts live and at the cursor with a fake clock, and the refresh.

#include "SensorModel.h"
#include "TelemetryRecords.h"
#include "Units.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr qint64 T0 = 1700000000000LL;

// What a view knows: rows taken only from the model's notifications.
class Mirror : public QObject
{
public:
    explicit Mirror(SensorModel *model)
        : m_model(model)
    {
        connect(model, &QAbstractItemModel::modelReset, this, [this] { rows = m_model->items(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                rows.insert(i, m_model->items().at(i));
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { rows.remove(first, last - first + 1); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int start, int end, const QModelIndex &, int destination) {
                    QCOMPARE(start, end);
                    const TelemetryVar *moved = rows.takeAt(start);
                    rows.insert(destination > start ? destination - 1 : destination, moved);
                });
        rows = model->items();
    }
    QVector<const TelemetryVar *> rows;

private:
    SensorModel *m_model;
};

} // namespace

class TestSensorModel : public QObject
{
    Q_OBJECT

    TelemetryDataPackage m_record;
    QVector<const TelemetryVar *> m_vars;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_record.setStartMs(T0);
        for (int i = 1; i <= 5; ++i) {
            TelemetryVar *v = addTestVariable(m_record, 100001, "Rx", i, QStringLiteral("V%1").arg(i), "V");
            addTestSamples(v, 1, 1, {{10 * i, 1000}, {10 * i + 5, 5000}});
        }
        for (const TelemetryVar &v : m_record.findSensor(100001)->variables())
            m_vars << &v;
    }

    void notificationsUnderTheTester()
    {
        SensorModel model;
        model.setRecord(&m_record);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);

        model.appendItem(m_vars[0]);
        model.appendItem(m_vars[1]);
        model.appendItem(m_vars[2]);
        model.appendItem(m_vars[0]);
        QCOMPARE(mirror.rows, model.items());
        model.removeItem(m_vars[0]);
        QCOMPARE(model.items(), (QVector<const TelemetryVar *>{m_vars[1], m_vars[2]}));
        model.setItems(m_vars);
        model.setLive(true);
        model.setLive(false);
        QVERIFY(model.move(0, 3));
        model.deleteItem(1);
        model.deleteItem(9);
        QCOMPARE(mirror.rows, model.items());
        QCOMPARE(model.rowCount(), 4);
        model.clear();
        QCOMPARE(mirror.rows, model.items());
    }

    void exchangesSeenAsMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("next one down") << 1 << 2;
        QTest::newRow("next one up") << 2 << 1;
        QTest::newRow("far down") << 0 << 3;
        QTest::newRow("far up") << 4 << 1;
        QTest::newRow("first and last") << 0 << 4;
        QTest::newRow("last and first") << 4 << 0;
    }

    void exchangesSeenAsMoves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        SensorModel model;
        model.setRecord(&m_record);
        model.setItems(m_vars);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Mirror mirror(&model);
        QSignalSpy swaps(&model, &SensorModel::sensorsSwapped);

        QVERIFY(model.move(from, to));
        QVector<const TelemetryVar *> expected = m_vars;
        std::swap(expected[from], expected[to]);
        QCOMPARE(model.items(), expected);
        QCOMPARE(mirror.rows, expected);
        QCOMPARE(model.index(to).data(SensorModel::LabelRole).toString(), m_vars[from]->label());
        QCOMPARE(swaps.count(), 1);
        QCOMPARE(swaps[0][0].value<const TelemetryVar *>(), m_vars[from]);
        QCOMPARE(swaps[0][1].value<const TelemetryVar *>(), m_vars[to]);

        // And back again.
        QVERIFY(model.move(to, from));
        QCOMPARE(model.items(), m_vars);
        QCOMPARE(mirror.rows, m_vars);
    }

    void movesThatChangeNothing()
    {
        SensorModel model;
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.setItems({m_vars[0]});
        QVERIFY(!model.move(0, 1));
        model.setItems(m_vars);
        for (const QPair<int, int> &p : QVector<QPair<int, int>>{{2, 2}, {-1, 0}, {0, -1}, {5, 0}, {0, 5}, {1, 100}})
            QVERIFY2(!model.move(p.first, p.second), qPrintable(QStringLiteral("%1 %2").arg(p.first).arg(p.second)));
        QCOMPARE(model.items(), m_vars);
        QCOMPARE(moves.count(), 0);
    }

    void liveValuesAge_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("value");
        QTest::newRow("new") << qint64(0) << "1.5 V";
        QTest::newRow("4000 ms") << qint64(4000) << "1.5 V";
        QTest::newRow("4001 ms") << qint64(4001) << "-";
    }

    void liveValuesAge()
    {
        QFETCH(qint64, age);
        SensorModel model;
        model.setRecord(&m_record);
        model.setClock([age] { return T0 + 5000 + age; });
        model.setItems({m_vars[0]});
        model.setLive(true);
        QTEST(model.index(0).data(SensorModel::ValueRole).toString(), "value");
    }

    void valuesAtTheCursor_data()
    {
        QTest::addColumn<qint32>("cursor");
        QTest::addColumn<QString>("value");
        QTest::newRow("2499 ms after a sample") << 3499 << "1.0 V";
        QTest::newRow("2500 ms after") << 3500 << "-";
        QTest::newRow("on a sample") << 5000 << "1.5 V";
        QTest::newRow("before the first sample") << 0 << "1.0 V";
        QTest::newRow("negative") << -1 << "-";
        QTest::newRow("after the last") << 5001 << "-";
    }

    void valuesAtTheCursor()
    {
        QFETCH(qint32, cursor);
        SensorModel model;
        model.setRecord(&m_record);
        model.setItems({m_vars[0]});
        model.moveCursor(cursor, false);
        QTEST(model.index(0).data(SensorModel::ValueRole).toString(), "value");
    }

    void roles()
    {
        TelemetryDataPackage record;
        addTestVariable(record, 4294967295u, "GPS", 200, "Height", "m");
        // Variables are kept sorted: pointers only once all are in.
        const TelemetryVar *empty = addTestVariable(record, 4294967295u, "GPS", 3, "Empty", "");
        TelemetryVar *height = record.findVariable(4294967295u, 200);
        height->setUnitKind(UnitLength, 2);
        addTestSamples(height, 1, 0, {{10, 0}, {30, 100}, {20, 200}});
        const TelemetryVar orphan(7, QStringLiteral("Lost"), QString());

        SensorModel model;
        QCOMPARE(model.roleNames().value(257), QByteArray("label"));
        QCOMPARE(model.roleNames().value(265), QByteArray("name"));
        model.setItems({height, empty, &orphan, nullptr});
        QVERIFY(!model.index(0).data(SensorModel::LabelRole).isValid()); // no record yet
        model.setRecord(&record);
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(SensorModel::LabelRole).toString(), QStringLiteral("Height"));
        QCOMPARE(row.data(SensorModel::UnitRole).toString(), QStringLiteral("ft."));
        QCOMPARE(row.data(SensorModel::MinimumRole).toString(), QStringLiteral("33 ft."));
        QCOMPARE(row.data(SensorModel::MaximumRole).toString(), QStringLiteral("98 ft."));
        QCOMPARE(row.data(SensorModel::IdRole).toUInt(), 4294967295u);
        QCOMPARE(row.data(SensorModel::ParamRole).toInt(), 200);
        QCOMPARE(row.data(SensorModel::DecimalsRole).toInt(), 0);
        QCOMPARE(row.data(SensorModel::NameRole).toString(), QStringLiteral("GPS"));
        QVERIFY(!row.data(Qt::DisplayRole).isValid());

        QCOMPARE(model.index(1).data(SensorModel::ValueRole).toString(), QStringLiteral("-"));
        QCOMPARE(model.index(1).data(SensorModel::MinimumRole).toString(), QString());
        QCOMPARE(model.index(2).data(SensorModel::NameRole).toString(), QStringLiteral(" - "));
        QVERIFY(!model.index(3).data(SensorModel::LabelRole).isValid());
        QVERIFY(!model.index(4).isValid());
    }

    void refreshAnnouncesTheValues()
    {
        SensorModel model;
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.refreshValues();
        QCOMPARE(changes.count(), 0);
        model.setItems(m_vars);
        model.refreshValues();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes[0][0].toModelIndex().row(), 0);
        QCOMPARE(changes[0][1].toModelIndex().row(), m_vars.size() - 1);
        QCOMPARE(changes[0][2].value<QVector<int>>(), (QVector<int>{259, SensorModel::MinimumRole, SensorModel::MaximumRole}));
    }
};

QTEST_MAIN(TestSensorModel)
#include "tst_sensormodel.moc"
