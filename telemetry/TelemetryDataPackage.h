#pragma once

// The telemetry record held in memory: devices, their variables, the samples
// of every variable, and the alarms and messages. Plain copyable values on
// Qt's implicitly shared containers; GUI thread only, nothing locks.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

class TelemetryVar;

// One sample, 16 bytes: EX data type, decimals (flag bits for types 5 and 9),
// raw value and milliseconds since the record's time 0.
class TelemetryValue
{
public:
    TelemetryValue() = default;
    TelemetryValue(int type, int decimals, qint32 raw, qint32 timestamp)
        : m_type(type), m_decimals(decimals), m_raw(raw), m_timestamp(timestamp)
    {
    }

    int type() const { return m_type; }
    int decimals() const { return m_decimals; }
    qint32 rawValue() const { return m_raw; }
    qint32 timestamp() const { return m_timestamp; }
    void setTimestamp(qint32 ms) { m_timestamp = ms; }

    // Numeric value: scaled integers, seconds of a time of day, month.day of
    // a date, signed degrees of a coordinate; 0 for reserved types.
    double toDouble() const;

    // 1 when this sample is later than other, -1 when earlier, 0 when equal.
    int compare(const TelemetryValue& other) const
    {
        return m_timestamp > other.m_timestamp ? 1 : (m_timestamp < other.m_timestamp ? -1 : 0);
    }

    // Type 9 flag bits, type 5 flag bit.
    enum : int { LongitudeFlag = 1, NegativeFlag = 2, DateFlag = 1 };

    // Builders for positions, dates and times read from text logs.
    static TelemetryValue fromCoordinate(double degrees, int flags, qint32 timestamp);
    static TelemetryValue fromDate(const QDate& date, qint32 timestamp);
    static TelemetryValue fromTime(const QTime& time, qint32 timestamp);

private:
    qint32 m_type = 0;
    qint32 m_decimals = 0;
    qint32 m_raw = 0;
    qint32 m_timestamp = 0;
};
Q_DECLARE_TYPEINFO(TelemetryValue, Q_PRIMITIVE_TYPE);

// One alarm (code set, no text) or message (text, EX message type and class).
class TelemetryEvent
{
public:
    TelemetryEvent() = default;
    TelemetryEvent(quint32 deviceId, qint32 timestamp, const QString& text)
        : m_timestamp(timestamp), m_deviceId(deviceId), m_text(text)
    {
    }
    TelemetryEvent(quint32 deviceId, qint32 timestamp, const QString& text, quint8 messageClass, int kind)
        : m_timestamp(timestamp), m_deviceId(deviceId), m_text(text), m_kind(kind), m_messageClass(messageClass)
    {
    }
    TelemetryEvent(qint32 timestamp, quint8 code) : m_timestamp(timestamp), m_code(code) {}

    qint32 timestamp() const { return m_timestamp; }
    void setTimestamp(qint32 ms) { m_timestamp = ms; }
    quint32 deviceId() const { return m_deviceId; }
    quint8 code() const { return m_code; }
    int kind() const { return m_kind; }
    quint8 messageClass() const { return m_messageClass; }
    bool isAlarm() const { return m_code != 0; }
    // The stored message text, empty for alarms.
    const QString& messageText() const { return m_text; }
    // What the user sees: "Alarm code: X" for alarms, else the message.
    QString text() const;

private:
    qint32 m_timestamp = 0;
    quint32 m_deviceId = 0;
    QString m_text;
    quint8 m_code = 0;
    int m_kind = 2;
    quint8 m_messageClass = 0;
};
Q_DECLARE_TYPEINFO(TelemetryEvent, Q_MOVABLE_TYPE);

// Names one variable between widgets, dialogs and saved layouts.
struct TelemetrySimplePair
{
    quint32 deviceId = 0;
    int param = 0;
};
Q_DECLARE_TYPEINFO(TelemetrySimplePair, Q_PRIMITIVE_TYPE);
inline bool operator==(const TelemetrySimplePair& a, const TelemetrySimplePair& b)
{
    return a.deviceId == b.deviceId && a.param == b.param;
}
inline bool operator!=(const TelemetrySimplePair& a, const TelemetrySimplePair& b)
{
    return !(a == b);
}

// One variable of a device with its samples in time order.
class TelemetryVar
{
public:
    TelemetryVar() = default;
    TelemetryVar(int paramId, const QString& label, const QString& unit)
        : m_paramId(paramId), m_label(label), m_unit(unit)
    {
    }

    int paramId() const { return m_paramId; }
    quint32 deviceId() const { return m_deviceId; }
    const QString& label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    const QString& unit() const { return m_unit; }
    // Stores a new base unit; a changed one drops the display-unit choice.
    // True when it was the same.
    bool setUnit(const QString& unit);
    // "label \t[unit]"
    QString labelWithUnit() const;

    // Display unit: family as reported by unitIndex and index into it.
    quint8 unitKind() const { return m_unitKind; }
    quint8 displayUnitIndex() const { return m_displayUnitIndex; }
    void setUnitKind(int kind, int index)
    {
        m_unitKind = quint8(kind);
        m_displayUnitIndex = quint8(index);
    }
    QString displayUnit() const;

    QVector<TelemetryValue>& values() { return m_samples; }
    const QVector<TelemetryValue>& values() const { return m_samples; }

    // Type and decimals of the first sample, 0 without samples.
    int dataType() const { return m_samples.isEmpty() ? 0 : m_samples.constFirst().type(); }
    int decimals() const { return m_samples.isEmpty() ? 0 : m_samples.constFirst().decimals(); }
    // The first sample is a type 9 latitude.
    bool isLatitude() const;
    qint32 lastTimestamp() const { return m_samples.isEmpty() ? 0 : m_samples.constLast().timestamp(); }

    int minIndex() const { return m_minIndex; }
    int maxIndex() const { return m_maxIndex; }
    const TelemetryValue* minimumSample() const;
    const TelemetryValue* maximumSample() const;
    // In the display unit; 0 without samples.
    double minimumValue() const;
    double maximumValue() const;
    double displayValue(const TelemetryValue& sample) const;

    // A sample was appended that the .log writer has not written yet.
    bool hasNewData() const { return m_newData; }
    bool takeNewData()
    {
        const bool was = m_newData;
        m_newData = false;
        return was;
    }

    // Appends at the end; with updateMinMax the extremes follow at once
    // (live decoding), without it a later sortAndShift computes them (loads).
    void appendSample(const TelemetryValue& sample, bool updateMinMax)
    {
        m_samples.append(sample);
        if (updateMinMax)
            this->updateMinMax();
    }
    // After a sample was appended at the end. Ties move both extremes to the
    // newest sample. Sets newData.
    void updateMinMax();

    // -1 when empty or ms is after the last sample; 0 before the first;
    // else the last sample not later than ms (an exact hit wins).
    int indexAtTimestamp(qint64 ms) const;
    // Value at a time in seconds. Modes: 0 linear, 1 step, 2 step with
    // gaps over 1500 ms shown as NaN. hint, when given, is where the walk
    // starts and is updated, so a forward sweep stays cheap.
    enum Mode { Linear = 0, Step = 1, StepWithGaps = 2 };
    double valueAt(double seconds, int mode, int* hint = nullptr) const;
    double displayValueAt(double seconds, int mode, int* hint = nullptr) const;
    // Raw value of the first sample at or after the time.
    qint32 rawValueAt(double seconds) const;
    // As linear valueAt, but across the 0/360 wrap the short way round.
    double angleAt(double seconds) const;

    // Drops the samples before t (keeping the one at or just before it) and
    // moves the rest back by t. Nothing moves below time 0.
    void removeBefore(qint64 t);
    // Drops the samples after t, keeping the first one after it.
    void removeAfter(qint64 t);
    // Sorts the samples by time, moves them back by offset and recomputes
    // the extremes; returns the last sample's time (0 when empty).
    qint32 sortAndShift(qint32 offset);

    // Difference of the param ids.
    int compare(const TelemetryVar& other) const { return m_paramId - other.m_paramId; }

private:
    friend class TelemetrySensor;
    void recomputeMinMax();

    int m_paramId = 0;
    quint32 m_deviceId = 0;
    QString m_label;
    QString m_unit;
    quint8 m_unitKind = 0;
    quint8 m_displayUnitIndex = 0;
    bool m_newData = false;
    QVector<TelemetryValue> m_samples;
    int m_maxIndex = -1;
    int m_minIndex = -1;
};
Q_DECLARE_TYPEINFO(TelemetryVar, Q_MOVABLE_TYPE);

// One device of a record and its variables.
class TelemetrySensor
{
public:
    TelemetrySensor() = default;
    TelemetrySensor(quint32 deviceId, const QString& name) : m_deviceId(deviceId), m_name(name) {}

    quint32 deviceId() const { return m_deviceId; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    QVector<TelemetryVar>& variables() { return m_variables; }
    const QVector<TelemetryVar>& variables() const { return m_variables; }

    const TelemetryVar* findVariable(int param) const;
    // Detaches only when the variable is found.
    TelemetryVar* findVariable(int param);
    // Appends a copy stamped with this device's id; with sort the variables
    // are ordered by param id. Returns the stored copy.
    TelemetryVar* addVariable(const TelemetryVar& var, bool sort);
    // The other coordinate of a GPS position (opposite longitude flag).
    const TelemetryVar* findGpsPartner(const TelemetryVar* var) const;

    // 1 when other's id is smaller, -1 when larger, 0 when equal (unsigned).
    int compare(const TelemetrySensor& other) const
    {
        return m_deviceId > other.m_deviceId ? 1 : (m_deviceId < other.m_deviceId ? -1 : 0);
    }

private:
    quint32 m_deviceId = 0;
    QString m_name;
    QVector<TelemetryVar> m_variables;
};
Q_DECLARE_TYPEINFO(TelemetrySensor, Q_MOVABLE_TYPE);

// One telemetry record: what the store holds, the decoder and the log
// readers fill, and the writers, exports and widgets read in place.
class TelemetryDataPackage
{
public:
    TelemetryDataPackage();

    bool isEmpty() const { return m_sensors.isEmpty(); }

    // Devices and events. The mutable forms are for the decoder and the log
    // readers; they detach a shared record.
    const QVector<TelemetrySensor>& sensors() const { return m_sensors; }
    QVector<TelemetrySensor>& sensors() { return m_sensors; }
    const QVector<TelemetryEvent>& events() const { return m_events; }
    QVector<TelemetryEvent>& events() { return m_events; }
    // Appends a device and returns the stored copy.
    TelemetrySensor* addSensor(const TelemetrySensor& sensor);
    // Appends an event and marks it for the .log writer.
    void addEvent(const TelemetryEvent& event)
    {
        m_events.append(event);
        m_eventsChanged = true;
    }

    const TelemetrySensor* findSensor(quint32 deviceId) const;
    // Detaches only when the device is found.
    TelemetrySensor* findSensor(quint32 deviceId);
    // param compares as an unsigned 8-bit number.
    const TelemetryVar* findVariable(quint32 deviceId, int param) const;
    TelemetryVar* findVariable(quint32 deviceId, int param);
    const TelemetryVar* findVariableByPair(const TelemetrySimplePair& pair) const;
    TelemetryVar* findVariableByPair(const TelemetrySimplePair& pair);
    bool contains(const TelemetrySimplePair& pair) const { return findVariableByPair(pair) != nullptr; }
    const TelemetrySensor* sensorOfVariable(const TelemetryVar* var) const;
    // The variable's newest sample is at most 4 s old by the wall clock.
    bool isValueCurrent(quint32 deviceId, int param) const;
    bool isValueCurrent(quint32 deviceId, int param, qint64 nowMs) const;

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    const QDateTime& startTime() const { return m_startTime; }
    void setStartTime(const QDateTime& time) { m_startTime = time; }
    int logId() const { return m_logId; }
    void setLogId(int id) { m_logId = id; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    void clearModified() { m_modified = false; }

    // Alarm de-duplication memory of the decoder.
    quint8 lastAlarmCode() const { return m_lastAlarmCode; }
    qint64 lastAlarmTime() const { return m_lastAlarmTime; }
    void setLastAlarm(quint8 code, qint64 time)
    {
        m_lastAlarmCode = code;
        m_lastAlarmTime = time;
    }

    // An event was added that the .log writer has not written yet.
    bool eventsChanged() const { return m_eventsChanged; }
    void setEventsChanged(bool changed) { m_eventsChanged = changed; }

    // Newest relative time (ms).
    qint64 lastTimestamp() const { return m_lastTimestamp; }
    void setLastTimestamp(qint64 ms) { m_lastTimestamp = ms; }
    // Smallest time read from a file or seen by the decoder; loads shift all
    // times by it so the record starts at 0.
    qint32 smallestTimestamp() const { return m_smallestTimestamp; }
    void setSmallestTimestamp(qint32 ms) { m_smallestTimestamp = ms; }
    // Wall clock (ms since the epoch) of relative time 0.
    qint64 startMs() const { return m_startMs; }
    void setStartMs(qint64 ms) { m_startMs = ms; }

    // State flags, managed by the store.
    bool isLogging() const { return m_logging; }
    void setLogging(bool on) { m_logging = on; }
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

    // Empties devices, events, texts and alarm memory; the times, id and
    // state flags stay for the store to set.
    void clear();

    // Releases the spare capacity of every sample vector (a record that
    // will not grow any more).
    void squeeze();

    // The whole record as .log text, and that text written to a file (false
    // when the file cannot be written).
    QByteArray toLogText() const;
    bool saveLog(const QString& fileName) const;

private:
    QVector<TelemetrySensor> m_sensors;
    QString m_title;
    QString m_name;
    QString m_description;
    QDateTime m_startTime;
    int m_logId = 0;
    bool m_modified = false;
    QVector<TelemetryEvent> m_events;
    quint8 m_lastAlarmCode = 0;
    qint64 m_lastAlarmTime = 0;
    bool m_eventsChanged = false;
    qint64 m_lastTimestamp = 0;
    qint32 m_smallestTimestamp = 0;
    bool m_logging = false;
    bool m_finished = true;
    bool m_loading = false;
    qint64 m_startMs = 0;
};

Q_DECLARE_METATYPE(TelemetryDataPackage)
Q_DECLARE_METATYPE(TelemetrySensor)
Q_DECLARE_METATYPE(TelemetrySimplePair)
Q_DECLARE_METATYPE(const TelemetryVar*)

// Sorts events by time, moves them back by offset; returns the last event's
// time (0 when none).
qint32 sortEventsAndShift(QVector<TelemetryEvent>& events, qint32 offset);

// A sample as the telemetry tree and the value tiles show it.
QString formatTelemetryValue(const TelemetryValue& sample, const TelemetryVar& var, bool withUnit);
