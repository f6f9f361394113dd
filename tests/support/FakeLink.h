#pragma once
// A stand-in for the serial worker with its slots and signals by the same
// names, living in a thread of its own as the real one does, so queued and
// blocking queued calls behave as in the program. It records every call
// and answers only as the test scripts it.
//
//   FakeLink link;
//   Widget w(device, &link);
//   QVERIFY(link.waitFor("setActiveDevice"));
//   link.emitProgress(100);     // leaves from the link's thread
//   link.flush();               // ... and has arrived here

#include "DevParam.h"
#include "Device.h"
#include "DeviceSettings.h"
#include "Eventually.h"
#include "Vector.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <functional>

class FakeLink : public QObject
{
    Q_OBJECT

public:
    struct Call
    {
        QByteArray slot;
        QVariantList args;
    };

    FakeLink();
    ~FakeLink() override;

    // Every call so far, or those of one slot, in order of arrival.
    QVector<Call> calls() const;
    QVector<Call> callsTo(const char *slot) const;
    int count(const char *slot) const;
    void clearCalls();
    // Processes events until `slot` has been called `n` times in all.
    bool waitFor(const char *slot, int n = 1, int timeoutMs = kEventuallyMs);

    // Results of ExBusDeviceExecCommand, taken in order; when none is queued,
    // commandResult. An accepted command (0) is confirmed with
    // ExBusCommandConfirmed(addr, its unit) when confirmCommands is set.
    void queueCommandResults(const QVector<int> &results);
    void setCommandResult(int result);
    void setConfirmCommands(bool confirm);
    // Result of ExBusDeviceRebootCommand (0 by default).
    void setRebootResult(int result);

    // Runs fn in the link's thread; signals it emits cross queued.
    void post(std::function<void(FakeLink &)> fn);
    // Returns once everything posted so far has run in the link's thread and
    // what it emitted towards this thread has been delivered.
    void flush();

    void emitValues(const DevParamVector &params);
    void emitProgress(int percent);
    void emitError(const QString &text);
    // By the unit of the last setActiveDevice, or by the one given.
    void emitConfirmed(int addr);
    void emitConfirmed(int addr, uint32_t serial);
    void emitCommandFailed(int addr, uint32_t serial);
    // The unit of the last setActiveDevice; 0 when none.
    uint32_t activeUnit() const;
    void emitFtpResult(const QVariant &data);
    void emitDeviceState(int devId, int state);
    void emitDevices(const Vector<Device> &devices);

signals:
    void error();
    void telemetryReceived(QByteArray data);
    void portOpenedStatus(bool status);
    void percentageChanged(int value);
    void deviceAdded(Vector<Device> devs);
    void deviceStateChanged(int devId, int state);
    void ExBusError(QString msg);
    void ExBusValuesLoaded(DevParamVector params);
    void ExBusCommandConfirmed(int addr, uint32_t serial);
    void ExBusCommandFailed(int addr, uint32_t serial);
    void ftpOperationResult(QVariant data);

public slots:
    void setSerialPort(QString name);
    void resetDevices(bool clearDevices);
    void resetDevices();
    void setUpdateMode(bool enabled);
    void setActiveDevice(DeviceSettings properties);
    void ExBusDeviceWrite(DevParamVector params);
    void ExBusDeviceRefresh(DevParamVector params);
    int ExBusDeviceExecCommand(int paramAddr, int value, int size, uint32_t deviceId);
    int ExBusDeviceRebootCommand(uint32_t deviceId, int rebootLevel);
    void ftpListFiles(Device device, QString path);
    void ftpReadFile(Device device, QString devicePath, QString destinationPath, int size);
    void ftpWriteFile(Device device, QString devicePath, QString sourcePath);
    void ftpDeleteFile(Device device, QString devicePath);
    void ftpCancel();

private:
    void record(const char *slot, QVariantList args);

    QThread m_thread;
    mutable QMutex m_mutex;
    QVector<Call> m_calls;
    QQueue<int> m_commandResults;
    int m_commandResult = 0;
    bool m_confirmCommands = false;
    int m_rebootResult = 0;
    uint32_t m_activeUnit = 0;
};
