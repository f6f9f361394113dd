#include "VariableIcon.h"

#include "TelemetryDataPackage.h"

#include <QIcon>

const QIcon &variableKindIcon(const TelemetryVar &var)
{
    static const QIcon noSamples(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png"));
    static const QIcon position(QStringLiteral(":/Icons/Program/Resources/globe16x16.png"));
    static const QIcon time(QStringLiteral(":/Icons/Program/Resources/clock16x16.png"));
    static const QIcon values(QStringLiteral(":/Icons/Program/Resources/chart16x16.png"));
    if (var.values().isEmpty())
        return noSamples;
    switch (var.dataType()) {
    case 9:
        return position;
    case 5:
        return time;
    default:
        return values;
    }
}
