#include "ButtonDelegateTableView.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

ButtonDelegateTableView::ButtonDelegateTableView(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect ButtonDelegateTableView::buttonRect(const QStyleOptionViewItem &option, const QString &text)
{
    const int width = option.fontMetrics.boundingRect(text).width() + 20;
    return QRect(option.rect.right() + 1 - width, option.rect.top(), width, option.rect.height());
}

void ButtonDelegateTableView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (index.column() != InfoColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);

    const QString text = index.data(Qt::EditRole).toString();
    if (text.isEmpty())
        return;
    QStyleOptionButton button;
    button.rect = buttonRect(option, text);
    button.text = text;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    button.state = option.state | QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

QSize ButtonDelegateTableView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == InfoColumn)
        size.rwidth() += 2 * size.height();
    return size;
}

bool ButtonDelegateTableView::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                         const QModelIndex &)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return true;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const int x = qRound(mouse->localPos().x());
    const int y = qRound(mouse->localPos().y());
    const QRect &cell = option.rect;
    if (x > cell.right() - 29 && x < cell.right() + 1 && y > cell.top() && y < cell.top() + 30) {
        QWidget *owner = option.widget ? const_cast<QWidget *>(option.widget)->window() : nullptr;
        auto *box = new QDialog(owner);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setGeometry(QRect(cell.right() - 29, cell.top(), 200, 200));
        box->show();
    }
    return true;
}
