// Live EX telemetry into the store's record.

#include "ExTelemetry.h"
#include "SensorDefaults.h"
#include "TelemetryData.h"
#include "Units.h"

#include <QtDebug>

using ExTelemetry::FrameKind;

namespace {

constexpr qint64 AlarmRepeatMs = 1500;

// Differences of outside times wrap instead of overflowing.
inline qint64 wrappingDiff(qint64 a, qint64 b)
{
    return qint64(quint64(a) - quint64(b));
}

} // namespace

void TelemetryData::decodeTelemetry(const QByteArray& frame)
{
    ExTelemetry::Frame f;
    const char* data = frame.constData();
    ExTelemetry::parseFrame(reinterpret_cast<const std::uint8_t*>(data), frame.size(), f);
    if (!f.hasTime)
        return;

    const qint32 smallest = record.smallestTimestamp();
    if (smallest <= 0 || qint64(smallest) > f.receiveTime)
        record.setSmallestTimestamp(qint32(quint32(quint64(f.receiveTime))));
    const qint64 t = wrappingDiff(f.receiveTime, record.startMs());

    switch (f.kind) {
    case FrameKind::Truncated:
        qCritical("Reading outside array bounds!");
        return;
    case FrameKind::Foreign:
        return;
    case FrameKind::Other:
        break;
    case FrameKind::Text:
        applyText(f, data);
        break;
    case FrameKind::Data:
        if (record.isLogging())
            applyData(f, t);
        break;
    case FrameKind::Message:
        applyMessage(f, data, t);
        break;
    case FrameKind::Alarm:
        applyAlarm(f, t);
        break;
    }

    if (!record.isLoading() && record.isLogging())
        writeLogLine(t);
}

void TelemetryData::applyText(const ExTelemetry::Frame& f, const char* data)
{
    const QString label = QString::fromLatin1(data + f.labelPos, f.labelLength);
    const QString unit = QString::fromLatin1(data + f.unitPos, f.unitLength);
    const quint32 id = f.deviceId;
    const bool logging = record.isLogging();
    const bool loading = record.isLoading();

    TelemetrySensor* device = record.findSensor(id);
    if (f.param == 0) {
        if (device) {
            device->setName(label);
            m_sensors.offer(id, 0, label, QString());
            return;
        }
        if (logging)
            record.addSensor(TelemetrySensor(id, label));
        m_sensors.offer(id, 0, label, QString());
        if (!loading) {
            // A new device may move the others in memory: receivers bind
            // again before they read values.
            if (logging)
                emit sensorsChanged(sensorData());
            emit valueAdded(sensorData());
        }
        return;
    }

    if (device) {
        if (TelemetryVar* var = device->findVariable(f.param)) {
            var->setLabel(label);
            if (!loading)
                emit valueAdded(sensorData());
            return;
        }
        device->addVariable(m_sensors.makeVariable(id, f.param, label, unit, unitName(unit, 0)), true);
        if (!loading)
            emit sensorsChanged(sensorData());
        return;
    }

    SensorDefaults deviceRow;
    const bool deviceKnown = logging ? m_sensors.find(id, 0, deviceRow) : m_sensors.hasRow(id, 0);
    if (deviceKnown) {
        if (!logging)
            return;
        device = record.addSensor(TelemetrySensor(deviceRow.id, deviceRow.label));
        device->addVariable(m_sensors.makeVariable(id, f.param, label, unit, unitName(unit, 0)), true);
        if (!loading)
            emit sensorsChanged(sensorData());
        return;
    }

    m_sensors.offer(id, f.param, label, unit);
    if (!logging)
        return;
    device = record.addSensor(TelemetrySensor(id, tr("Unknown sensor")));
    TelemetryVar var(f.param, label, unit);
    SensorDefaults row;
    if (m_sensors.find(id, f.param, row))
        SensorTable::applyDisplayUnit(var, row);
    device->addVariable(var, true);
    if (!loading)
        emit sensorsChanged(sensorData());
}

void TelemetryData::applyData(const ExTelemetry::Frame& f, qint64 t)
{
    const quint32 id = f.deviceId;
    bool created = false;
    bool added = false;
    TelemetrySensor* device = nullptr;
    for (int i = 0; i < f.itemCount; ++i) {
        const ExTelemetry::Item& item = f.items[i];
        if (!device) {
            device = record.findSensor(id);
            if (!device) {
                SensorDefaults row;
                if (!m_sensors.find(id, 0, row))
                    continue;
                device = record.addSensor(TelemetrySensor(row.id, row.label));
                created = true;
            }
        }
        TelemetryVar* var = device->findVariable(item.param);
        if (!var) {
            SensorDefaults row;
            if (!m_sensors.find(id, item.param, row))
                continue;
            TelemetryVar made(row.param, row.label, row.unit);
            SensorTable::applyDisplayUnit(made, row);
            var = device->addVariable(made, true);
            created = true;
        }
        var->appendSample(TelemetryValue(item.type, item.decimals, item.raw, qint32(t)), true);
        record.setLastTimestamp(t);
        added = true;
    }
    if (record.isLoading())
        return;
    if (created)
        emit sensorsChanged(sensorData());
    if (added)
        emit valueAdded(sensorData());
}

void TelemetryData::applyMessage(const ExTelemetry::Frame& f, const char* data, qint64 t)
{
    const QString text = QString::fromUtf8(data + f.labelPos, f.labelLength);
    if (record.isLogging()) {
        record.addEvent(TelemetryEvent(f.deviceId, qint32(t), text.trimmed(), f.messageClass, f.messageType));
        record.setLastTimestamp(t);
    }
    if (!record.isLoading())
        emit statusChanged(text);
}

void TelemetryData::applyAlarm(const ExTelemetry::Frame& f, qint64 t)
{
    const TelemetryEvent event(qint32(t), f.alarmCode);
    if (record.isLogging()) {
        if (f.alarmCode == 0) {
            record.addEvent(event);
        } else {
            const qint64 last = record.lastAlarmTime();
            const bool repeat = f.alarmCode == record.lastAlarmCode()
                && (t <= last || quint64(t) - quint64(last) <= quint64(AlarmRepeatMs));
            if (!repeat) {
                record.addEvent(event);
                record.setLastAlarm(f.alarmCode, t);
            }
        }
        record.setLastTimestamp(t);
    }
    if (!record.isLoading())
        emit statusChanged(event.text());
}
