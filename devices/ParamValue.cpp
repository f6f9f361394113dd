#include "ParamValue.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

int32_t paramValue(const DevParam &param)
{
    if (!(param.flags & DevParam::HasValue))
        return 0;
    if (param.flags & DevParam::Float) {
        float f;
        std::memcpy(&f, &param.value, sizeof f);
        if (std::isnan(f))
            return 0;
        const double d = std::trunc(double(f));
        if (d <= double(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        if (d >= double(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        return int32_t(d);
    }
    switch (param.size) {
    case 1: return int8_t(param.value & 0xFF);
    case 2: return int16_t(param.value & 0xFFFF);
    default: return int32_t(param.value);
    }
}

uint32_t storedParamValue(const DevParam &param, int32_t value)
{
    const uint32_t v = uint32_t(value);
    switch (param.size) {
    case 1: return (param.value & 0xFFFFFF00u) | (v & 0xFFu);
    case 2: return (param.value & 0xFFFF0000u) | (v & 0xFFFFu);
    default: return v;
    }
}

LabelFormat labelFormat(const QString &label)
{
    LabelFormat format;
    // "[X.X V]" at the end, or a group in parentheses that starts with the
    // number ("(X.Xmm)").
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\[\\]]*)\\]\\s*$"));
    static const QRegularExpression round(QStringLiteral("\\((X[^()]*)\\)\\s*$"));
    QRegularExpressionMatch m = bracket.match(label);
    if (!m.hasMatch())
        m = round.match(label);
    if (!m.hasMatch())
        return format;
    QString inside = m.captured(1).trimmed();
    if (inside.startsWith(QLatin1Char('X'))) {
        int i = 1;
        if (i < inside.size() && inside[i] == QLatin1Char('.')) {
            ++i;
            while (i < inside.size() && inside[i] == QLatin1Char('X')) {
                ++format.decimals;
                ++i;
            }
        }
        inside = inside.mid(i).trimmed();
        // "X*10ms" counts in steps of ten: no unit fits the raw number.
        if (inside.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            return LabelFormat{format.decimals, QString()};
    } else if (inside.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
        // A range such as "0°-360°" says what the number means, not its unit.
        return format;
    }
    if (!inside.isEmpty())
        format.unit = QLatin1Char(' ') + inside;
    return format;
}
