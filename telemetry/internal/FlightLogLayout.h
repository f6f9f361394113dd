#pragma once

// The flight-analysis sensor's binary log: a short text head, a header of
// the flight's key moments and one altitude value per second. Taken apart
// here without touching a record so that the layout checks can be fuzzed.

#include "SampleDecimals.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct FlightLogLayout {
    QStringList head;  // ";" fields of the head text, at least five
    quint32 deviceId = 0;
    quint16 motorOffTime = 0;  // tenths of a second, 0 = not known
    qint16 motorOffAltitude = 0;  // tenths of a metre
    quint16 startHeightTime = 0;
    qint16 startHeight = 0;
    quint16 maxAltitudeTime = 0;
    qint16 maxAltitude = 0;
    qint32 logNumber = 0;
    QVector<qint16> altitudes;  // one per second, in the head's units and decimals()

    QString deviceName() const { return head.at(1); }
    QString altitudeLabel() const { return head.at(2); }
    // Read like the decimals of any other log.
    int decimals() const
    {
        const QByteArray text = head.at(3).toLatin1();
        return boundedDecimals(text.constBegin(), text.constEnd());
    }
    QString deviceIdText() const { return head.at(4); }
};

constexpr int flightLogHeaderSize = 70;

// False when the bytes fail the layout checks: shorter than the header, a
// data length that does not match the size, a format byte other than 1, or
// a head of fewer than five fields.
bool parseFlightLogLayout(const QByteArray& bytes, FlightLogLayout& out);

// Exactly 11 characters are two five-digit halves around a separator, the
// high 16 bits first; anything else is one decimal number.
quint32 flightLogDeviceId(const QString& field);
