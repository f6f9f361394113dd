#pragma once
// What the serial worker needs of the firmware updater: it owns the port's
// input while the link is in firmware-update mode and runs one step per
// tick, choosing the next tick's interval.

#include <QObject>

class DeviceManager : public QObject {
    Q_OBJECT
public:
    explicit DeviceManager(QObject* parent = nullptr) : QObject(parent) {}

    // One step; *nextIntervalMs comes preset to 20.
    virtual void tick(qint64 elapsedMs, int* nextIntervalMs) = 0;
    // Back to idle.
    virtual void reset() = 0;
    // Every tenth counted serial time-out in update mode.
    virtual void timeoutHook() {}
    // The updater reads the port itself right now.
    virtual bool isBusy() const { return false; }

signals:
    void progressChanged(int percent);
};
