#pragma once

class QIODevice;
class QString;
class SensorTable;
class TelemetryDataPackage;

// The flight-analysis sensor's binary log, which shares the .log extension
// with the text logs and is told apart by its first line.
bool isFlightLogHeader(const QString& text);

// Reads the whole device (reopened in binary mode) into the record: one
// device with an altitude and a vario variable and three events. False when
// the device cannot be opened or the file fails its layout checks. sensors
// may be null.
bool readFlightLog(QIODevice* device, TelemetryDataPackage* record, SensorTable* sensors);
