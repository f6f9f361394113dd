/*
 * Draws each cell through the style as the base delegate would, but first cuts the display text
 * with fitValue to the width the style gives the text.
 */
#include "ValueDelegate.h"

#include "ValueText.h"

#include <QApplication>
#include <QStyle>

void ValueDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style keeps a margin on either side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Room is the text rectangle less both margins, so in a narrow cell it can be zero or
    // negative.
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
    if (item.features & QStyleOptionViewItem::HasDisplay)
        item.text = fitValue(item.text, item.fontMetrics, room);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}
