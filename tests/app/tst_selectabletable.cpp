/*
 * Checks a table whose extra last column holds a check box per row tied to row selection.
 * PeopleModel hands four fixed rows of two columns to SelectableTableModel, which adds the check
 * column and keeps its states, and SelectableTableView is driven with real mouse clicks on rows
 * and on the box in its header. Helpers read the checked rows from the model and the selected rows
 * from the view, so each step compares both. The last test shows itemDoubleClicked is passed on
 * only while exactly one row is selected.
 */
#include "Eventually.h"
#include "SelectableTableView.h"

#include "Screenshots.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Rows of a name and a number.
class PeopleModel : public SelectableTableModel
{
public:
    // Two data columns are passed to the base, which reports three, the last being the check
    // column.
    explicit PeopleModel(QObject *parent = nullptr)
        : SelectableTableModel(2, parent)
    {
        setHeaderData(0, Qt::Horizontal, QStringLiteral("Name"), Qt::DisplayRole);
        setHeaderData(1, Qt::Horizontal, QStringLiteral("Age"), Qt::DisplayRole);
    }

    // A flat table: valid parents have no children.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows.size(); }

    // Display text for the data columns comes from m_rows; the check column and every other role
    // go to the base, which stores the check states.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.isValid() && index.column() < checkColumn() && role == Qt::DisplayRole)
            return index.column() == 0 ? QVariant(m_rows.at(index.row()).first) : QVariant(m_rows.at(index.row()).second);
        return SelectableTableModel::data(index, role);
    }

private:
    QList<QPair<QString, int>> m_rows{{"Anna", 31}, {"Boris", 45}, {"Cyril", 27}, {"Dana", 52}};
};

} // namespace

class TestSelectableTable : public QObject
{
    Q_OBJECT

    static QPoint rowPoint(QTableView &view, int row)
    {
        // Centre of the row's first cell, where the simulated click lands.
        return view.visualRect(view.model()->index(row, 0)).center();
    }

    // Rows whose check column reads Checked, in ascending order.
    static QList<int> checkedRows(PeopleModel &model)
    {
        QList<int> rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.data(model.index(r, model.checkColumn()), Qt::CheckStateRole).toInt() == Qt::Checked)
                rows << r;
        }
        return rows;
    }

    static QList<int> selectedRows(QTableView &view)
    {
        QList<int> rows;
        for (const QModelIndex &i : view.selectionModel()->selectedRows())
            rows << i.row();
        // Sorted because the selection model lists rows in the order they were selected.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private slots:
    void modelIsSound()
    {
        PeopleModel model;
        // The tester checks the model's answers for consistency as the test runs.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Age"));
        QCOMPARE(model.data(model.index(3, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(model.setData(model.index(2, 2), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(checkedRows(model), QList<int>{2});
    }

    void clicksToggleRowsAndTheHeaderFollows()
    {
        PeopleModel model;
        SelectableTableView view;
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // A plain click adds a row without dropping the others.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 2));
        QCOMPARE(selectedRows(view), (QList<int>{0, 2}));
        QCOMPARE(checkedRows(model), (QList<int>{0, 2}));
        // Shift does not extend a range here.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(view, 3));
        QCOMPARE(selectedRows(view), (QList<int>{0, 2, 3}));
        QVERIFY(!view.selectableHeader()->allSelected());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 1));
        // The header reports all selected once every row is, here after the fourth click.
        QVERIFY(view.selectableHeader()->allSelected());
        QCOMPARE(checkedRows(model), (QList<int>{0, 1, 2, 3}));
        saveScreenshot(&view, QStringLiteral("selectable-table"));
        // A second click takes one row out again.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 2));
        QCOMPARE(selectedRows(view), (QList<int>{0, 1, 3}));
        QVERIFY(!view.selectableHeader()->allSelected());
        QCOMPARE(checkedRows(model), (QList<int>{0, 1, 3}));
    }

    void headerBoxSelectsAllAndNone()
    {
        PeopleModel model;
        SelectableTableView view;
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHeaderView *header = view.horizontalHeader();
        // The last section, 30 px wide, carries the box; the others stretch.
        QCOMPARE(header->sectionSize(2), 30);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
        QCOMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
        QCOMPARE(header->sectionResizeMode(2), QHeaderView::Fixed);
        // The box has no valid rectangle until the header has laid out and painted, so the test
        // waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(view.selectableHeader()->checkBoxRect().isValid(), kEventuallyMs);
        const QPoint box = view.selectableHeader()->checkBoxRect().center();
        QVERIFY(box.x() >= header->sectionViewportPosition(2));

        // The first click on the box selects every row, the second clears them all.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(selectedRows(view), (QList<int>{0, 1, 2, 3}));
        QVERIFY(view.selectableHeader()->allSelected());
        QCOMPARE(checkedRows(model).size(), 4);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(selectedRows(view).isEmpty());
        QVERIFY(!view.selectableHeader()->allSelected());
        QVERIFY(checkedRows(model).isEmpty());

        // A header change keeps the layout.
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Full name"), Qt::DisplayRole);
        QCOMPARE(header->sectionSize(2), 30);
    }

    void doubleClickOnlyWithOneRow()
    {
        PeopleModel model;
        SelectableTableView view;
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(&view, &SelectableTableView::itemDoubleClicked);
        const QModelIndex cell = model.index(1, 0);

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 1));
        // The view's own signal is emitted directly, standing for a double click on row 1 while it
        // alone is selected.
        emit view.doubleClicked(cell);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toModelIndex(), cell);

        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowPoint(view, 3));
        // Rows 1 and 3 are now both selected, so the same double click is not passed on.
        emit view.doubleClicked(cell);
        QCOMPARE(spy.size(), 1);

        view.clearSelection();
        view.selectRow(2);
        // A single row selected by code counts too, and the double-clicked cell need not be in the
        // first column.
        emit view.doubleClicked(model.index(2, 1));
        QCOMPARE(spy.size(), 2);
    }
};

QTEST_MAIN(TestSelectableTable)
#include "tst_selectabletable.moc"
