/*
 * Fits a value to a pixel width: whole if it fits, otherwise elided at its end, except a matched
 * coordinate, whose digits are cut while its hemisphere letter stays.
 */
#include "ValueText.h"

#include <QFontMetrics>
#include <QRegularExpression>

QString fitValue(const QString &value, const QFontMetrics &metrics, int room)
{
    if (metrics.horizontalAdvance(value) <= room)
        return value;
    static const QString ellipsis = QStringLiteral("\u2026");
    static const QRegularExpression coordinate(QStringLiteral("^(\\d+\u00B0 \\d+[.,]\\d+)(' ([NSEW]))$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = coordinate.match(value);
    if (match.hasMatch()) {
        // The minute mark goes too where even one digit would not fit.
        for (const QString &tail : {match.captured(2), match.captured(3)}) {
            const QString digits =
                metrics.elidedText(match.captured(1), Qt::ElideRight, room - metrics.horizontalAdvance(tail));
            if (!digits.isEmpty() && digits != ellipsis)
                return digits + tail;
        }
        return ellipsis + match.captured(3);
    }
    // qMax keeps a negative room from reaching elidedText.
    return metrics.elidedText(value, Qt::ElideRight, qMax(0, room));
}
