/*
 * Turns parsed lines into changes on the record. apply first updates the smallest timestamp, then
 * hands definitions to defineDevice or defineVariable and sends data lines down the sample and
 * event path. sensor and variable find their targets through cached positions. The optional
 * SampleCounter sizes a variable's storage at its first sample.
 */
#include "internal/LogLineApplier.h"
#include "internal/NameLength.h"

#include "SensorDefaults.h"
#include "SensorTable.h"
#include "TelemetryDataPackage.h"

#include <QCoreApplication>

using logline::Line;

LogLineApplier::LogLineApplier(TelemetryDataPackage* record, SensorTable* sensors, logline::TextCodec codec)
    : m_record(record), m_sensors(sensors), m_codec(codec)
{
}

TelemetrySensor* LogLineApplier::sensor(quint32 deviceId)
{
    QVector<TelemetrySensor>& sensors = m_record->sensors();
    // A hit on the cached device keeps m_nextVariable; a device found by search restarts it at 0.
    if (m_sensorIndex >= 0 && m_sensorIndex < sensors.size() && m_sensorId == deviceId)
        return &sensors[m_sensorIndex];
    for (int i = 0; i < sensors.size(); ++i) {
        if (sensors[i].deviceId() == deviceId) {
            m_sensorIndex = i;
            m_sensorId = deviceId;
            m_nextVariable = 0;
            return &sensors[i];
        }
    }
    return nullptr;
}

TelemetryVar* LogLineApplier::variable(TelemetrySensor* sensor, int param)
{
    // The parser lets no param outside 0-255 through.
    const int wanted = param;
    QVector<TelemetryVar>& vars = sensor->variables();
    const int n = vars.size();
    // The variable after the last one found is tried first; a search sets the cache to the
    // position after the match.
    if (m_nextVariable < n && vars[m_nextVariable].paramId() == wanted)
        return &vars[m_nextVariable++];
    for (int i = 0; i < n; ++i) {
        if (vars[i].paramId() == wanted) {
            m_nextVariable = i + 1;
            return &vars[i];
        }
    }
    return nullptr;
}

void LogLineApplier::apply(const Line& line)
{
    // Definition lines (time 0) never set it; a stored value below 1 counts as unset, so the first
    // data line's time sets it.
    if (line.time != 0 && (m_record->smallestTimestamp() < 1 || m_record->smallestTimestamp() > line.time))
        m_record->setSmallestTimestamp(qint32(line.time));

    switch (line.kind) {
    case Line::Nothing:
        return;
    case Line::DeviceDefinition:
        defineDevice(line);
        return;
    case Line::VariableDefinition:
        defineVariable(line);
        return;
    case Line::Data:
        break;
    }

    const qint32 time = qint32(line.time);
    if (TelemetrySensor* s = sensor(line.deviceId)) {
        for (const logline::Value& v : line.values)
            if (TelemetryVar* var = variable(s, v.param)) {
                // Capacity 0 is taken as no storage yet, so the reservation happens once per
                // variable, sized from the first pass.
                if (m_counts && var->values().capacity() == 0)
                    var->values().reserve(m_counts->expected(line.deviceId, v.param));
                var->appendSample(TelemetryValue(v.type, v.decimals, v.raw, time), false);
            }
    }
    if (line.hasEvent) {
        // Event text is read as UTF-8 up to a zero byte whatever the codec, matching how the
        // writer encodes events.
        const QString text = logline::decodeUtf8(line.eventText).trimmed();
        if (line.eventHasKind)
            m_record->addEvent(TelemetryEvent(line.deviceId, time, text, line.eventClass, line.eventKind));
        else
            m_record->addEvent(TelemetryEvent(line.deviceId, time, text));
    }
}

void LogLineApplier::defineDevice(const Line& line)
{
    const QString name = boundedName(logline::decodeText(line.text, m_codec).trimmed());
    // A known device is only renamed; a new one is also offered to the sensors table under param
    // 0.
    if (TelemetrySensor* s = sensor(line.deviceId)) {
        s->setName(name);
        return;
    }
    m_record->addSensor(TelemetrySensor(line.deviceId, name));
    if (m_sensors)
        m_sensors->offer(line.deviceId, 0, name, QString());
}

void LogLineApplier::defineVariable(const Line& line)
{
    const QString label = boundedName(logline::decodeText(line.text, m_codec).trimmed());
    const QString unit = boundedName(logline::decodeText(line.unit, m_codec).trimmed());
    TelemetrySensor* s = sensor(line.deviceId);
    // A variable of a device not yet defined creates that device, named from the sensors table's
    // row for param 0 or else the translated default.
    if (!s) {
        QString name = QCoreApplication::translate("LogFileLoader", "Sensor");
        SensorDefaults row;
        if (m_sensors && m_sensors->find(line.deviceId, 0, row))
            name = row.label;
        m_record->addSensor(TelemetrySensor(line.deviceId, name));
        s = sensor(line.deviceId);
    }
    // A known variable only gets the new label; its unit stays.
    if (TelemetryVar* var = variable(s, line.param)) {
        var->setLabel(label);
        return;
    }
    TelemetryVar var(line.param, label, unit);
    if (m_sensors)
        var = m_sensors->makeVariable(line.deviceId, line.param, label, unit, unit);
    s->addVariable(var, false);
}
