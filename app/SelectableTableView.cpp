#include "SelectableTableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionButton>

SelectableTableModel::SelectableTableModel(int dataColumns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataColumns(qMax(0, dataColumns))
{
}

int SelectableTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataColumns + 1;
}

QVariant SelectableTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != m_dataColumns || role != Qt::CheckStateRole)
        return QVariant();
    if (index.row() >= m_checks.size())
        m_checks.resize(index.row() + 1); // new rows unchecked
    return m_checks.at(index.row());
}

bool SelectableTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_dataColumns || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void SelectableTableModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= rowCount())
        return;
    if (row >= m_checks.size())
        m_checks.resize(row + 1);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    if (m_checks.at(row) == state)
        return;
    m_checks[row] = state;
    const QModelIndex cell = index(row, m_dataColumns);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

QVariant SelectableTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const auto it = m_header.constFind(qMakePair(section, role));
        if (it != m_header.constEnd())
            return it.value();
        return QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SelectableTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return false;
    m_header.insert(qMakePair(section, role), value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

void SelectableTableModel::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    for (const QModelIndex &i : selected.indexes())
        setChecked(i.row(), true);
    for (const QModelIndex &i : deselected.indexes())
        setChecked(i.row(), false);
}

namespace SelectableTableWidgetPrivate {

SelectableHeaderWidget::SelectableHeaderWidget(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void SelectableHeaderWidget::setAllSelected(bool selected)
{
    if (m_allSelected == selected)
        return;
    m_allSelected = selected;
    viewport()->update();
}

void SelectableHeaderWidget::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != count() - 1)
        return;
    QStyleOptionButton option;
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    option.rect = QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
    option.state = QStyle::State_Enabled | (m_allSelected ? QStyle::State_On : QStyle::State_Off);
    m_checkBoxRect = option.rect;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
}

void SelectableHeaderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_checkBoxRect.contains(event->pos())) {
        setAllSelected(!m_allSelected);
        emit itemsSelectionChanged(m_allSelected);
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace SelectableTableWidgetPrivate

SelectableTableView::SelectableTableView(QWidget *parent)
    : QTableView(parent)
    , m_header(new SelectableTableWidgetPrivate::SelectableHeaderWidget(this))
{
    setHorizontalHeader(m_header);
    connect(m_header, &SelectableTableWidgetPrivate::SelectableHeaderWidget::itemsSelectionChanged, this,
            &SelectableTableView::selectAllItems);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::NoFocus);
    // The selection is the data here: it stays as visible without focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_oneRow)
            emit itemDoubleClicked(index);
    });
}

void SelectableTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    auto *selectable = qobject_cast<SelectableTableModel *>(model);
    if (!selectable)
        return;
    onColumnCountChanged(Qt::Horizontal, 0, selectable->columnCount() - 1);
    connect(selectable, &QAbstractItemModel::headerDataChanged, this, &SelectableTableView::onColumnCountChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, selectable,
            &SelectableTableModel::selectionChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &SelectableTableView::onSelectionChenged);
}

void SelectableTableView::setSelectionModel(QItemSelectionModel *selectionModel)
{
    QTableView::setSelectionModel(selectionModel);
    connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
            &SelectableTableView::updateHeaderCheckstate);
}

void SelectableTableView::onColumnCountChanged(Qt::Orientation orientation, int, int)
{
    if (orientation != Qt::Horizontal || !model())
        return;
    const int columns = model()->columnCount();
    // Styles may ask for wider sections than the check column's.
    horizontalHeader()->setMinimumSectionSize(qMin(horizontalHeader()->minimumSectionSize(), CheckColumnWidth));
    for (int c = 0; c < columns; ++c) {
        if (c == columns - 1) {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
            horizontalHeader()->resizeSection(c, CheckColumnWidth);
        } else {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
        }
    }
}

namespace {

// Each click toggles its row and keeps the others.
QMouseEvent toggling(const QMouseEvent *event)
{
    const Qt::KeyboardModifiers modifiers = (event->modifiers() | Qt::ControlModifier) & ~Qt::ShiftModifier;
    return QMouseEvent(event->type(), event->localPos(), event->windowPos(), event->screenPos(), event->button(),
                       event->buttons(), modifiers, event->source());
}

} // namespace

void SelectableTableView::mousePressEvent(QMouseEvent *event)
{
    QMouseEvent e = toggling(event);
    QTableView::mousePressEvent(&e);
}

void SelectableTableView::mouseMoveEvent(QMouseEvent *event)
{
    QMouseEvent e = toggling(event);
    QTableView::mouseMoveEvent(&e);
}

void SelectableTableView::selectAllItems(bool selected)
{
    if (selected)
        selectAll();
    else
        clearSelection();
}

void SelectableTableView::updateHeaderCheckstate(const QItemSelection &, const QItemSelection &)
{
    if (!model() || !selectionModel())
        return;
    m_header->setAllSelected(selectionModel()->selectedRows().size() == model()->rowCount());
}

void SelectableTableView::onSelectionChenged(const QItemSelection &selected, const QItemSelection &)
{
    QSet<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        rows.insert(i.row());
    m_oneRow = rows.size() == 1 && model() && selected.indexes().size() == model()->columnCount();
}
