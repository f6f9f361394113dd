#pragma once

// What a telemetry variable carries when it is dragged out of the telemetry
// tree, and how such a drag is run. Every display widget that takes dropped
// variables reads one of these formats.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QDrag;
class QMimeData;

namespace TelemetryDrag {

// Qt data stream (big-endian) of the device id as a signed 32-bit integer
// and the parameter id as a signed 8-bit integer: 5 bytes.
extern const char sensorFormat[]; // "application/x-orvmansensor"
// The same 5 bytes, offered only for GPS coordinates.
extern const char gpsFormat[]; // "application/x-orvmangps"
// {"Sensor":<device id>,"Param":<parameter id>} as "text/json" and
// "text/plain".
extern const char jsonFormat[]; // "text/json"

QByteArray streamBytes(quint32 deviceId, int param);
QString jsonText(quint32 deviceId, int param);
// The payload of one variable; the caller owns it.
QMimeData *mimeData(quint32 deviceId, int param, bool gps);

// Runs a drag that is ready to go. The program's runner executes it
// modally (copy and move offered, copy by default); tests install one that
// only looks at the drag. The caller deletes the drag afterwards.
using Runner = std::function<void(QDrag *drag)>;
void setRunner(Runner runner); // an empty runner restores the program's
void run(QDrag *drag);

} // namespace TelemetryDrag
