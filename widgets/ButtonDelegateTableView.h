#pragma once

#include <QStyledItemDelegate>

// Draws the "Info" column of the telemetry tree with the display unit (its
// edit role) as a push button at the right end of the cell; a release on the
// button's corner opens an empty box there.
class ButtonDelegateTableView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int InfoColumn = 2;

    explicit ButtonDelegateTableView(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where paint() puts the button of a cell showing text.
    static QRect buttonRect(const QStyleOptionViewItem &option, const QString &text);
};
