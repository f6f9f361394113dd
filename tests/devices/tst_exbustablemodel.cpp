// The raw register table: cells, headers, editing in test mode and the
// merge of reported values.
#include "ExBusTableModel.h"

#include "Config.h"
#include "DeviceFixtures.h"
#include "DeviceSettings.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

uint32_t bitsOf(float f)
{
    uint32_t raw;
    std::memcpy(&raw, &f, sizeof raw);
    return raw;
}

DevParam param(uint16_t address, uint8_t size, uint8_t flags, uint32_t value = 0, const char *key = "",
               uint8_t flags2 = 0)
{
    DevParam p;
    p.address = address;
    p.size = size;
    p.flags = flags;
    p.flags2 = flags2;
    p.value = value;
    p.key = QLatin1String(key);
    return p;
}

constexpr uint8_t R = DevParam::Readable;
constexpr uint8_t W = DevParam::Writable;
constexpr uint8_t C = DevParam::Live;
constexpr uint8_t F = DevParam::Float;
constexpr uint8_t V = DevParam::HasValue;

// Rows: 9 RW byte with a value, 10 RW byte without, 40 R word, 2048 float
// (0.0), 2049 everything set, 2060 RW float without a value.
DeviceSettings sample()
{
    DeviceSettings s;
    s.params.append(param(9, 1, R | W | V, 0xFE, "language"));
    s.params.append(param(10, 1, R | W, 0, "outPeriod"));
    s.params.append(param(40, 2, R | V, 0x8001, ""));
    s.params.append(param(2048, 4, R | F | V, bitsOf(0.0f), "actFloat"));
    s.params.append(param(2049, 4, R | W | C | F | V, bitsOf(1.5f), "all", 0x03));
    s.params.append(param(2060, 4, R | W | F, 0, "noValue"));
    return s;
}

} // namespace

class TestExBusTableModel : public QObject
{
    Q_OBJECT

    QString cell(const ExBusTableModel &m, int row, int column, int role = Qt::DisplayRole)
    {
        return m.data(m.index(row, column), role).toString();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanupTestCase() { delete Config::instance(); }
    void init() { Config::instance()->checkDev = false; }

    void cellsAndHeaders()
    {
        ExBusTableModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 5);
        m.loadParams(sample());
        QCOMPARE(m.rowCount(), 6);

        QCOMPARE(cell(m, 0, 0), QStringLiteral("   9\t[0x0009]"));
        QCOMPARE(cell(m, 3, 0), QStringLiteral("2048\t[0x0800]"));
        QCOMPARE(cell(m, 0, 1), QStringLiteral("1"));
        QCOMPARE(cell(m, 0, 2), QStringLiteral("language"));
        QCOMPARE(cell(m, 2, 2), QStringLiteral("---"));
        QCOMPARE(cell(m, 0, 3), QStringLiteral("-2"));     // signed byte
        QCOMPARE(cell(m, 1, 3), QStringLiteral("-"));      // no value yet
        QCOMPARE(cell(m, 2, 3), QStringLiteral("-32767")); // signed word
        QCOMPARE(cell(m, 3, 3), QStringLiteral("0.000"));
        QCOMPARE(cell(m, 4, 3), QStringLiteral("1.500"));
        QCOMPARE(cell(m, 0, 4), QStringLiteral("RW"));
        QCOMPARE(cell(m, 3, 4), QStringLiteral("RF"));
        QCOMPARE(cell(m, 4, 4), QStringLiteral("RWCFDB"));
        QCOMPARE(cell(m, 0, 3, Qt::EditRole), QStringLiteral("-2"));
        QVERIFY(!m.data(m.index(0, 0), Qt::ToolTipRole).isValid());

        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Address"));
        QCOMPARE(m.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Properties"));
        QVERIFY(!m.headerData(5, Qt::Horizontal).isValid());
        QCOMPARE(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QCOMPARE(m.headerData(5, Qt::Vertical).toString(), QStringLiteral("6"));

        const int left = Qt::AlignLeft | Qt::AlignVCenter, centre = Qt::AlignHCenter | Qt::AlignVCenter,
                  right = Qt::AlignRight | Qt::AlignVCenter;
        const QVector<int> alignments{left, centre, left, right, centre};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(m.data(m.index(0, c), Qt::TextAlignmentRole).toInt(), alignments[c]);
    }

    // A register's address and the row's flags in the order of the letters.
    void editableOnlyInTestModeForReadWriteValues()
    {
        ExBusTableModel m;
        m.loadParams(sample());
        for (int row = 0; row < m.rowCount(); ++row) {
            for (int c = 0; c < 5; ++c)
                QVERIFY(!(m.flags(m.index(row, c)) & Qt::ItemIsEditable));
        }
        Config::instance()->checkDev = true;
        QVector<int> editable;
        for (int row = 0; row < m.rowCount(); ++row) {
            for (int c = 0; c < 5; ++c) {
                if (m.flags(m.index(row, c)) & Qt::ItemIsEditable)
                    editable << row * 10 + c;
            }
        }
        // Row 0 (RW with a value) and row 4 (RWCFDB with a value).
        QCOMPARE(editable, (QVector<int>{3, 43}));
    }

    void editsAskForAWrite()
    {
        ExBusTableModel m;
        m.loadParams(sample());
        QSignalSpy changed(&m, &ExBusTableModel::paramChanged);
        QSignalSpy cells(&m, &ExBusTableModel::dataChanged);
        QVERIFY(!m.setData(m.index(0, 3), QStringLiteral("abc")));
        QVERIFY(!m.setData(m.index(0, 3), QStringLiteral("1.5")));
        QVERIFY(!m.setData(m.index(0, 3), 300, Qt::DisplayRole));
        QVERIFY(!m.setData(m.index(0, 3), 2.5));
        QCOMPARE(changed.size(), 0);
        QVERIFY(m.setData(m.index(0, 3), QStringLiteral("300")));
        QVERIFY(m.setData(m.index(0, 3), -7));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed[0], (QVariantList{9, 300}));
        QCOMPARE(changed[1], (QVariantList{9, -7}));
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells[0][0].toModelIndex(), m.index(0, 3));
        QCOMPARE(cells[0][1].toModelIndex(), m.index(0, 3));
        // The row shows the unit's value until the unit reports the new one.
        QCOMPARE(cell(m, 0, 3), QStringLiteral("-2"));
    }

    void mergingReportedValues_data()
    {
        QTest::addColumn<DevParamVector>("report");
        QTest::addColumn<QStringList>("values"); // column 3 of rows 0..5 afterwards
        QTest::addColumn<int>("first");          // changed range, -1: no dataChanged
        QTest::addColumn<int>("last");
        const QStringList before{"-2", "-", "-32767", "0.000", "1.500", "-"};
        QTest::newRow("same values") << DevParamVector{param(9, 1, V, 0xFE), param(40, 2, V, 0x8001)} << before << -1
                                     << -1;
        QTest::newRow("float within 1/100000")
            << DevParamVector{param(2049, 4, V | F, bitsOf(1.5f + 1.4e-5f))} << before << -1 << -1;
        QTest::newRow("0.0 then 0.001") << DevParamVector{param(2048, 4, V | F, bitsOf(0.001f))}
                                        << QStringList{"-2", "-", "-32767", "0.001", "1.500", "-"} << 3 << 3;
        QTest::newRow("float beyond 1/100000")
            << DevParamVector{param(2049, 4, V | F, bitsOf(1.5f + 3e-5f))}
            << QStringList{"-2", "-", "-32767", "0.000", "1.500", "-"} << 4 << 4;
        QTest::newRow("two rows apart: one range")
            << DevParamVector{param(40, 2, V, 7), param(9, 1, V, 0x05)}
            << QStringList{"5", "-", "7", "0.000", "1.500", "-"} << 0 << 2;
        QTest::newRow("without a value: 0 and present")
            << DevParamVector{param(10, 1, 0, 0x44), param(2060, 4, F, bitsOf(2.0f))}
            << QStringList{"-2", "0", "-32767", "0.000", "1.500", "0.000"} << 1 << 5;
        QTest::newRow("unknown addresses") << DevParamVector{param(11, 1, V, 3), param(5000, 2, V, 3)} << before
                                           << -1 << -1;
        QTest::newRow("integer register reported as a float, truncated")
            << DevParamVector{param(40, 4, V | F, bitsOf(-12.9f))}
            << QStringList{"-2", "-", "-12", "0.000", "1.500", "-"} << 2 << 2;
    }

    void mergingReportedValues()
    {
        QFETCH(DevParamVector, report);
        QFETCH(QStringList, values);
        QFETCH(int, first);
        QFETCH(int, last);
        ExBusTableModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.loadParams(sample());
        QSignalSpy cells(&m, &ExBusTableModel::dataChanged);
        m.ExBusValuesLoaded(report);
        QStringList shown;
        for (int row = 0; row < m.rowCount(); ++row)
            shown << cell(m, row, 3);
        QCOMPARE(shown, values);
        if (first < 0) {
            QCOMPARE(cells.size(), 0);
            return;
        }
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells[0][0].toModelIndex(), m.index(first, 3));
        QCOMPARE(cells[0][1].toModelIndex(), m.index(last, 3));
        QCOMPARE(cells[0][2].value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    }

    void emptyModelAndEmptyReport()
    {
        ExBusTableModel m;
        QSignalSpy cells(&m, &ExBusTableModel::dataChanged);
        m.ExBusValuesLoaded({param(9, 1, V, 1)});
        m.loadParams(sample());
        m.ExBusValuesLoaded({});
        QCOMPARE(cells.size(), 0);
        m.clear();
        QCOMPARE(m.rowCount(), 0);
    }
};

QTEST_MAIN(TestExBusTableModel)
#include "tst_exbustablemodel.moc"
