#include "FlightLogReader.h"

#include "internal/FlightLogLayout.h"

#include "SensorTable.h"
#include "TelemetryDataPackage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>

namespace {

QString tenths(int value)
{
    return QString::number(value / 10.0, 'f', 1);
}

// The variable param of the device, made (with its display unit from the
// sensor table) when it is not there yet.
void ensureVariable(TelemetrySensor* device, SensorTable* sensors, int param, const QString& label,
                    const QString& unit)
{
    if (TelemetryVar* var = device->findVariable(param)) {
        var->setLabel(label);
        return;
    }
    TelemetryVar var(param, label, unit);
    if (sensors)
        var = sensors->makeVariable(device->deviceId(), param, label, unit, unit);
    device->addVariable(var, false);
}

} // namespace

bool isFlightLogHeader(const QString& text)
{
    return text.startsWith(QLatin1String("#!A;"));
}

bool readFlightLog(QIODevice* device, TelemetryDataPackage* record, SensorTable* sensors)
{
    if (!device || !record)
        return false;
    if (device->isOpen())
        device->close();
    if (!device->open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = device->readAll();
    FlightLogLayout log;
    if (!parseFlightLogLayout(bytes, log))
        return false;

    const int seconds = log.altitudes.size();
    record->setTitle(log.deviceName() + QLatin1Char(' ') + log.deviceIdText());
    record->setName(QStringLiteral("Telvo_%1 %2-%3.log")
                        .arg(log.logNumber, 4, 10, QLatin1Char('0'))
                        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    record->setStartTime(QDateTime::currentDateTime());

    const quint32 id = log.deviceId;
    TelemetrySensor* sensor = record->findSensor(id);
    if (sensor) {
        sensor->setName(log.deviceName());
    } else {
        sensor = record->addSensor(TelemetrySensor(id, log.deviceName()));
        if (sensors)
            sensors->offer(id, 0, log.deviceName(), QString());
    }
    ensureVariable(sensor, sensors, 1, log.altitudeLabel(), QStringLiteral("m"));
    ensureVariable(sensor, sensors, 2, QCoreApplication::translate("LogFileLoader", "Vario"), QStringLiteral("m/s"));

    const int motorOff = log.motorOffTime;
    if (motorOff != 0) {
        record->addEvent(TelemetryEvent(id, motorOff * 100,
                                        QCoreApplication::translate("LogFileLoader", "Motor off time: %1s, altitude: %2m")
                                            .arg(tenths(motorOff), tenths(log.motorOffAltitude)),
                                        0, 1));
        int start = log.startHeightTime;
        if (start == 0) {
            start = motorOff + 10;
            record->addEvent(TelemetryEvent(id, start * 100, QCoreApplication::translate("LogFileLoader", "Start Height time invalid"), 0, 4));
        } else if (log.startHeight >= 1) {
            record->addEvent(TelemetryEvent(id, start * 100,
                                            QCoreApplication::translate("LogFileLoader", "Start Height time: %1s, altitude: %2m")
                                                .arg(tenths(start), tenths(log.startHeight)),
                                            0, 1));
        } else {
            record->addEvent(TelemetryEvent(id, start * 100, QCoreApplication::translate("LogFileLoader", "Start Height time invalid"), 0, 4));
        }
    } else {
        record->addEvent(TelemetryEvent(id, 0, QCoreApplication::translate("LogFileLoader", "Motor off time invalid"), 0, 4));
    }
    record->addEvent(TelemetryEvent(id, int(log.maxAltitudeTime) * 100,
                                    QCoreApplication::translate("LogFileLoader", "Maximum altitude: %1m (%2s)")
                                        .arg(tenths(log.maxAltitude), tenths(log.maxAltitudeTime)),
                                    0, 1));

    TelemetryVar* altitude = sensor->findVariable(1);
    TelemetryVar* vario = sensor->findVariable(2);
    if (altitude && seconds > 0) {
        // The vario is the altitude's change per second, so it carries the
        // altitude's decimals: a fixed one would scale it wrongly for any
        // other number of decimals.
        const int decimals = log.decimals();
        altitude->values().reserve(seconds);
        vario->values().reserve(seconds);
        for (int i = 0; i < seconds; ++i) {
            altitude->appendSample(TelemetryValue(4, decimals, log.altitudes[i], i * 1000), false);
            if (i > 0)
                vario->appendSample(TelemetryValue(1, decimals, log.altitudes[i] - log.altitudes[i - 1], i * 1000),
                                    false);
        }
    }
    return true;
}
