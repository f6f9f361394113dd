#include "ValueButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void ValueButton::setNameAndValue(const QString &name, const QString &value, bool separated)
{
    m_name = name;
    m_value = name.isEmpty() && !separated ? value : QStringLiteral(": ") + value;
    setText(m_name + m_value);
}

QSize ValueButton::minimumSizeHint() const
{
    const QSize full = sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int frame = full.width() - metrics.horizontalAdvance(text());
    const int least = m_name.isEmpty() ? 0 : metrics.horizontalAdvance(QStringLiteral("\u2026"));
    return QSize(qMin(full.width(), frame + least + metrics.horizontalAdvance(m_value)), full.height());
}

QString ValueButton::shownText() const
{
    const int missing = sizeHint().width() - width();
    if (missing <= 0 || m_name.isEmpty())
        return text();
    const QFontMetrics metrics = fontMetrics();
    const int room = qMax(0, metrics.horizontalAdvance(m_name) - missing);
    return metrics.elidedText(m_name, Qt::ElideRight, room) + m_value;
}

void ValueButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
