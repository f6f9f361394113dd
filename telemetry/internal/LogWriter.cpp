/*
 * Emits the .log text that LogLine's reader takes apart. Header lines are UTF-8 and definitions
 * are Windows-1250 with time 000000000. Data lines carry a nine-digit time plus one, the device id
 * and ';param;type;decimals;raw' groups. recordText writes every definition first, then merges all
 * variables' samples by time, then appends the events.
 */
#include "internal/LogWriter.h"

#include "internal/LogLine.h"

#include "TelemetryDataPackage.h"

#include <QVector>

#include <algorithm>

namespace logwriter {

namespace {

void appendNumber(QByteArray& out, qint64 v, int minDigits = 1)
{
    char buf[24];
    char* p = buf + sizeof buf;
    const bool negative = v < 0;
    // The magnitude is taken in unsigned arithmetic, so the smallest qint64 works too. 20 digits
    // and a sign fit the 24-byte buffer, and zero padding goes before the sign: (-5, 3) gives
    // "-005".
    quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);
    int digits = 0;
    do {
        *--p = char('0' + u % 10);
        u /= 10;
        ++digits;
    } while (u != 0);
    while (digits < minDigits) {
        *--p = '0';
        ++digits;
    }
    if (negative)
        *--p = '-';
    out.append(p, int(buf + sizeof buf - p));
}

} // namespace

void appendHeader(QByteArray& out, const QString& title, const QString& description)
{
    out += "# ";
    out += logline::lineSafe(title).toUtf8();
    out += "\n# ";
    out += logline::lineSafe(description).toUtf8();
    out += '\n';
}

void appendDeviceDefinition(QByteArray& out, const TelemetrySensor& device)
{
    out += "000000000;";
    out += logline::deviceIdText(device.deviceId());
    out += ";0;";
    out += logline::encodeWindows1250(logline::fieldSafe(device.name()));
    // The name field ends at ';'; parseLine reads no field after a param-0 name.
    out += "; \n";
}

void appendVariableDefinition(QByteArray& out, quint32 deviceId, const TelemetryVar& var)
{
    out += "000000000;";
    out += logline::deviceIdText(deviceId);
    out += ';';
    appendNumber(out, var.paramId());
    out += ';';
    out += logline::encodeWindows1250(logline::fieldSafe(var.label()));
    out += ';';
    out += logline::encodeWindows1250(logline::fieldSafe(var.unit()));
    out += '\n';
}

void appendLineStart(QByteArray& out, qint64 time, quint32 deviceId)
{
    // A live frame received just before logging started has a time below 0;
    // written as it is, -1 would give the time 0 of a definition line.
    appendNumber(out, std::max<qint64>(time, 0) + 1, 9);
    out += ';';
    out += logline::deviceIdText(deviceId);
}

void appendGroup(QByteArray& out, int param, const TelemetryValue& sample)
{
    out += ';';
    appendNumber(out, param);
    out += ';';
    appendNumber(out, sample.type());
    out += ';';
    appendNumber(out, sample.decimals());
    out += ';';
    appendNumber(out, sample.rawValue());
}

void appendEvent(QByteArray& out, const TelemetryEvent& event)
{
    appendLineStart(out, event.timestamp(), event.deviceId());
    // Param 15, type 16 (text event), decimals 0, then text, kind and class, in the order
    // parseLine reads them. An alarm is written as kind 7 with its code in the class slot.
    out += ";15;16;0;";
    out += logline::fieldSafe(event.text()).toUtf8();
    out += ';';
    appendNumber(out, event.isAlarm() ? 7 : event.kind());
    out += ';';
    appendNumber(out, event.isAlarm() ? event.code() : event.messageClass());
    out += '\n';
}

QByteArray recordText(const TelemetryDataPackage& record)
{
    QByteArray out;
    appendHeader(out, record.title(), record.description());

    struct Entry {
        quint32 deviceId;
        const TelemetryVar* var;
        int position;
    };
    QVector<Entry> entries;
    qint64 samples = 0;
    for (const TelemetrySensor& device : record.sensors()) {
        appendDeviceDefinition(out, device);
        for (const TelemetryVar& var : device.variables()) {
            appendVariableDefinition(out, device.deviceId(), var);
            entries.append(Entry{device.deviceId(), &var, 0});
            samples += var.values().size();
        }
    }
    // A rough guess of 16 bytes per sample and 64 per event, capped at 1 GiB so the int cast
    // cannot overflow.
    out.reserve(int(qMin<qint64>(out.size() + samples * 16 + record.events().size() * 64, 1 << 30)));

    for (;;) {
        int first = -1;
        qint32 t = 0;
        for (int i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.position >= e.var->values().size())
                continue;
            const qint32 ti = e.var->values()[e.position].timestamp();
            // Strict < keeps the lowest index among equal times, so no earlier entry of the same
            // device holds time t.
            if (first < 0 || ti < t) {
                first = i;
                t = ti;
            }
        }
        if (first < 0)
            break;
        appendLineStart(out, t, entries[first].deviceId);
        // Entries of one device are adjacent, so one line collects that device's variables, from
        // first on, whose next sample is at time t. Each of them advances by one sample.
        for (int i = first; i < entries.size() && entries[i].deviceId == entries[first].deviceId; ++i) {
            Entry& e = entries[i];
            if (e.position < e.var->values().size() && e.var->values()[e.position].timestamp() == t) {
                appendGroup(out, e.var->paramId(), e.var->values()[e.position]);
                ++e.position;
            }
        }
        out += '\n';
    }

    for (const TelemetryEvent& event : record.events())
        appendEvent(out, event);
    return out;
}

} // namespace logwriter
