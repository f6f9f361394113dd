#pragma once

// Building blocks of the .log text: header, definition, data and event
// lines, appended to a byte array. Used by the recording (a line per frame)
// and by the whole-record export.

#include <QByteArray>
#include <QString>

class TelemetryDataPackage;
class TelemetryEvent;
class TelemetrySensor;
class TelemetryValue;
class TelemetryVar;

namespace logwriter {

// "# title\n# description\n", UTF-8.
void appendHeader(QByteArray& out, const QString& title, const QString& description);
// Windows-1250.
void appendDeviceDefinition(QByteArray& out, const TelemetrySensor& device);
void appendVariableDefinition(QByteArray& out, quint32 deviceId, const TelemetryVar& var);
// Opens a data line: the time plus one, then the device id.
void appendLineStart(QByteArray& out, qint64 time, quint32 deviceId);
// ";param;type;decimals;raw"
void appendGroup(QByteArray& out, int param, const TelemetryValue& sample);
// A whole event line, UTF-8, with its own time plus one.
void appendEvent(QByteArray& out, const TelemetryEvent& event);

// The whole record as .log text: definitions, data lines merged in time
// order (one device per line), then every event.
QByteArray recordText(const TelemetryDataPackage& record);

} // namespace logwriter
