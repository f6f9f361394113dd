#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelection>
#include <QMap>
#include <QPair>
#include <QTableView>
#include <QVector>

// The base of models shown in a SelectableTableView: the data columns of a
// subclass, then a last column of check boxes that mirror the selection.
class SelectableTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SelectableTableModel(int dataColumns, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int checkColumn() const { return m_dataColumns; }
    // The check column's state; subclasses answer for their data columns and
    // leave the check column to this.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

public slots:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

private:
    void setChecked(int row, bool checked);

    int m_dataColumns;
    mutable QVector<Qt::CheckState> m_checks;
    QMap<QPair<int, int>, QVariant> m_header; // (section, role)
};

namespace SelectableTableWidgetPrivate {

// A horizontal header whose last section holds a check box for all rows.
class SelectableHeaderWidget : public QHeaderView
{
    Q_OBJECT

public:
    explicit SelectableHeaderWidget(QWidget *parent = nullptr);

    bool allSelected() const { return m_allSelected; }
    void setAllSelected(bool selected);
    QRect checkBoxRect() const { return m_checkBoxRect; }

signals:
    void itemsSelectionChanged(bool selected);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    mutable QRect m_checkBoxRect;
    bool m_allSelected = false;
};

} // namespace SelectableTableWidgetPrivate

// A table whose rows are chosen by clicks, each click toggling its row; the
// check column follows the selection and the header's box selects all or
// none.
class SelectableTableView : public QTableView
{
    Q_OBJECT

public:
    explicit SelectableTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    SelectableTableWidgetPrivate::SelectableHeaderWidget *selectableHeader() const { return m_header; }

    static constexpr int CheckColumnWidth = 30;

signals:
    // A double click while exactly one whole row is selected.
    void itemDoubleClicked(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void selectAllItems(bool selected);
    void onColumnCountChanged(Qt::Orientation orientation, int first, int last);
    void updateHeaderCheckstate(const QItemSelection &selected, const QItemSelection &deselected);
    void onSelectionChenged(const QItemSelection &selected, const QItemSelection &deselected);

private:
    SelectableTableWidgetPrivate::SelectableHeaderWidget *m_header;
    bool m_oneRow = false;
};
