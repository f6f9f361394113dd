#include "ValueButton.h"

#include "ValueText.h"

#include <QApplication>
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
    if (name != m_givenName) {
        m_givenName = name;
        m_name = oneLine(name);
        m_nameSize = QSize();
    }
    m_value = name.isEmpty() && !separated ? oneLine(value) : QStringLiteral(": ") + oneLine(value);
    setText(m_name + m_value);
}

QSize ValueButton::sizeFor(const QString &text, const QSize &content, bool withMenu) const
{
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = text;
    option.rect.setSize(content);
    int width = content.width();
    if (withMenu)
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()
        ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, content.height()), this)
        .expandedTo(QApplication::globalStrut());
}

int ValueButton::widthFor(const QString &text, bool withMenu) const
{
    return sizeFor(text, fontMetrics().size(Qt::TextShowMnemonic, text), withMenu).width();
}

QSize ValueButton::nameSize() const
{
    if (m_name.isEmpty())
        return QSize(0, 0);
    if (!m_nameSize.isValid() || m_measuredFont != font() || m_measuredDpi != logicalDpiX()) {
        m_measuredFont = font();
        m_measuredDpi = logicalDpiX();
        m_nameSize = fontMetrics().size(Qt::TextShowMnemonic, m_name);
    }
    return m_nameSize;
}

// The text's size as the push button measures it, the name's part kept
// from the name's last measuring.
QSize ValueButton::contentSize() const
{
    const QFontMetrics metrics = fontMetrics();
    if (text().isEmpty())
        return metrics.size(Qt::TextShowMnemonic, QStringLiteral("XXXX"));
    const QSize name = nameSize();
    const QSize value = m_value.isEmpty() ? QSize(0, 0) : metrics.size(Qt::TextShowMnemonic, m_value);
    return QSize(name.width() + value.width(), qMax(name.height(), value.height()));
}

QSize ValueButton::sizeHint() const
{
    return sizeFor(text(), contentSize(), menu());
}

QSize ValueButton::minimumSizeHint() const
{
    // Whether a variable has other units to offer is data too: the arrow's
    // room is always kept.
    return QSize(widthFor(leastText, true), sizeHint().height());
}

QString ValueButton::elidedName(int room) const
{
    const QFontMetrics metrics = fontMetrics();
    // Only the start of a long name can show: a start of a few more
    // characters than the room has pixels is cut as the whole name would
    // be, and costs the same however long the name. A start that fits after
    // all (characters without width) leaves it to the whole name.
    QString start = m_name.left(qMax(0, room) + 2);
    if (start.size() < m_name.size()) {
        if (start.at(start.size() - 1).isHighSurrogate())
            start.chop(1);
        if (metrics.horizontalAdvance(start) > room)
            return metrics.elidedText(start, Qt::ElideRight, room);
    }
    return metrics.elidedText(m_name, Qt::ElideRight, room);
}

QString ValueButton::fittedText() const
{
    const QFontMetrics metrics = fontMetrics();
    const QString whole = text();
    const QSize content = contentSize();
    const int room = width() - (sizeFor(whole, content, menu()).width() - content.width());
    if (content.width() <= room)
        return m_name.isEmpty() ? whole : isolated(m_name) + m_value;
    const int valueWidth = metrics.size(Qt::TextShowMnemonic, m_value).width();
    if (!m_name.isEmpty() && metrics.horizontalAdvance(ellipsis) + valueWidth <= room) {
        const QString name = elidedName(room - valueWidth);
        if (!name.isEmpty())
            return isolated(name) + m_value;
    }
    // The name gone with its colon; the value whole, or cut at its end.
    QString value = m_value;
    if (value.startsWith(QStringLiteral(": ")))
        value.remove(0, 2);
    return fitValue(value, metrics, room);
}

void ValueButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = fittedText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
