#include "ValueButton.h"

#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// The room the button keeps for its text at the least: an elided name and
// a usual live value with its unit.
const QString leastText = QStringLiteral("\u2026: 888.8 \u00B0C");

// A name or unit from a file may hold tabs or line breaks: on one line
// they would paint wider than the button measures them, past its edges.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    // Its own isolates would close the one that keeps the name apart from
    // the value (isolated()).
    static const QRegularExpression isolates(QStringLiteral("[\u2066-\u2069]"));
    text.remove(isolates);
    return text;
}

// A name from a file may hold right-to-left letters or a direction
// override: beside the value they would reorder it ("C° 5.021 :eman"), so
// the name is laid out apart from it.
QString isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

} // namespace

void ValueButton::setNameAndValue(const QString &name, const QString &value, bool separated)
{
    m_name = oneLine(name);
    m_value = name.isEmpty() && !separated ? oneLine(value) : QStringLiteral(": ") + oneLine(value);
    setText(m_name + m_value);
}

int ValueButton::widthFor(const QString &text, bool withMenu) const
{
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = text;
    const QSize content = fontMetrics().size(Qt::TextShowMnemonic, text);
    option.rect.setSize(content);
    int width = content.width();
    if (withMenu)
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, content.height()), this).width();
}

QSize ValueButton::minimumSizeHint() const
{
    // Whether a variable has other units to offer is data too: the arrow's
    // room is always kept.
    return QSize(widthFor(leastText, true), sizeHint().height());
}

QString ValueButton::fittedText() const
{
    const QFontMetrics metrics = fontMetrics();
    const QString whole = text();
    const int room = width() - (widthFor(whole, menu()) - metrics.horizontalAdvance(whole));
    if (metrics.horizontalAdvance(whole) <= room)
        return m_name.isEmpty() ? whole : isolated(m_name) + m_value;
    const int valueWidth = metrics.horizontalAdvance(m_value);
    if (!m_name.isEmpty() && metrics.horizontalAdvance(ellipsis) + valueWidth <= room) {
        const QString name = metrics.elidedText(m_name, Qt::ElideRight, room - valueWidth);
        if (!name.isEmpty())
            return isolated(name) + m_value;
    }
    // The name gone with its colon; the value whole, or cut at its end.
    QString value = m_value;
    if (value.startsWith(QStringLiteral(": ")))
        value.remove(0, 2);
    return metrics.elidedText(value, Qt::ElideRight, qMax(0, room));
}

void ValueButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = fittedText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
