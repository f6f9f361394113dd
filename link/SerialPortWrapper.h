#pragma once
// The serial worker: owns the line to the units and runs the EX Bus master
// in the serial thread. Other threads reach it only by queued calls to its
// slots by name and through its signals.

#include "Device.h"
#include "DeviceSettings.h"
#include "ExBusFrame.h"
#include "ParamExchange.h"
#include "SDLJoystick.h"
#include "UpdatingStatus.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>

class DeviceManager;
class DeviceUpdater;
class DeviceStruct;
class FileTransferClient;
class QTimer;
class SafeSerialPort;
class SerialParameters;

class SerialPortWrapper : public QObject {
    Q_OBJECT
public:
    enum Mode { ModeNormal = 0, ModeHighSpeed = 1, ModeUpdate = 3 };
    static constexpr int TickMs = 20;
    static constexpr int ArrivingTickMs = 5;
    static constexpr int HighSpeedTickMs = 1;
    static constexpr int WatchdogMs = 3000;
    static constexpr qint32 NormalBaud = 125000;
    static constexpr qint32 FallbackHighBaud = 250000;
    static constexpr int TimeoutErrorLimit = 410;

    explicit SerialPortWrapper(QObject* parent = nullptr);
    ~SerialPortWrapper() override;

    // Read by other threads under its lock.
    SerialParameters* parameters() const { return params_; }
    // The firmware updater for mode 3, null for other modes.
    DeviceManager* manager(int mode) const;

    // Serial-thread state, for tests that run the worker in their own thread.
    int mode() const { return mode_; }
    DeviceStruct* bus() const { return bus_; }
    QSerialPort* port() const;
    SDLJoystick* joystick() const { return joystick_; }
    // Serial number of the unit whose registers are exchanged; 0 = none.
    uint32_t activeDeviceId() const { return exchange_.activeDeviceId(); }

signals:
    void error();
    void telemetryReceived(QByteArray data);
    void portOpenedStatus(bool status);
    void percentageChanged(int value);
    void detectedJoysticks(JoystickVector joysticks);
    void joystickUpdated(JoystickAxisMap axes);
    void deviceAdded(Vector<Device> devs);
    void deviceStateChanged(int devId, int state);
    void ExBusError(QString msg);
    void ExBusValuesLoaded(DevParamVector params);
    // A command's answer came from the unit `serial`.
    void ExBusCommandConfirmed(int addr, uint32_t serial);
    // A command given for `serial` gets no answer (addr -1: a reboot that
    // never went out).
    void ExBusCommandFailed(int addr, uint32_t serial);
    void UpdaterUpdatingStatusChanged(UpdatingStatus status);
    void UpdaterDetectedFirmwares(QStringList availableFws);
    void UpdaterDetectedUpdateInfo(QStringList info);
    // A listing (QVector<FileFolder>) or a result code of the file transfer.
    void ftpOperationResult(QVariant data);

public slots:
    void setPercentageLoaded(int percents);
    void setSerialPort(QString name);
    void detectJoysticks();
    void setJoystick(QString guid);
    void resetDevices(bool clearDevices);
    void resetDevices();
    void start();
    void setUpdateMode(bool enabled);
    void UpdaterRequestUpdateInfo(int row);
    void UpdaterRequestDeviceUpdate(int devIndex);
    void UpdaterRequestDeviceUpdate(QString customUpdateFile);
    // The parameter exchange with the active unit.
    void setActiveDevice(DeviceSettings properties);
    void ExBusDeviceWrite(DevParamVector params);
    void ExBusDeviceRefresh(DevParamVector params);
    // Invoked as a blocking queued call: 0 when queued, 1 when refused
    // (also while the link is on another unit than deviceId).
    int ExBusDeviceExecCommand(int paramAddr, int value, int size, uint32_t deviceId);
    int ExBusDeviceRebootCommand(uint32_t deviceId, int rebootLevel);

    // File transfer with a unit; outcomes arrive as ftpOperationResult.
    void ftpListFiles(Device device, QString path);
    void ftpReadFile(Device device, QString devicePath, QString destinationPath, int size);
    void ftpWriteFile(Device device, QString devicePath, QString sourcePath);
    void ftpDeleteFile(Device device, QString devicePath);
    void ftpCancel();

private slots:
    void handleError(QSerialPort::SerialPortError error);
    int readResponse();
    void handleTick();

protected:
    void timerEvent(QTimerEvent*) override {}

private:
    bool configurePort();
    void attachUpdater();
    DeviceUpdater* deviceUpdater() const;
    void failPort(const QString& text);
    void linkReset();
    bool transmitStep(qint64 elapsedMs);
    void emitTelemetry();
    void restartTimer(int intervalMs);
    void channels(uint16_t* out, int* count) const;
    // File transfer step of a tick; true when it used the tick.
    bool fileTransferTick(qint64 elapsedMs);
    bool fileTransferStep(qint64 elapsedMs);
    void ftpPrepare(const Device& device);
    void ftpStarted(int code, const QString& unitName);
    // A transfer on another unit than the link's waits while a page's
    // command is on its way, so that its answer is not lost to the reset;
    // beside one on the link's unit the exchange takes its answers.
    void startTransfer(uint32_t unit, std::function<void()> start);
    void startDeferredTransfer();
    void setUpExchange();
    void exchangeStep(qint64 elapsedMs);

    SafeSerialPort* port_;
    SDLJoystick* joystick_;
    SerialParameters* params_;
    // Written only in the serial thread; atomic so other threads may look.
    std::atomic<int> mode_{ModeNormal};
    QElapsedTimer tickTimer_;
    DeviceStruct* bus_;
    std::unique_ptr<FileTransferClient> fileTransfer_;
    std::function<void()> deferredTransfer_;
    // A transfer started since the last tick: its opening goes out only with
    // the next tick, so the time until then is no silence of the unit.
    bool transferStarted_ = false;
    ExBus::Receiver rx_;
    int timeoutErrors_ = 0;
    DeviceManager* updater_ = nullptr;
    QElapsedTimer watchdog_;
    QTimer* timer_;
    QElapsedTimer gapTimer_;
    bool updateModeRequested_ = false;
    bool speedChangeRequested_ = false;
    bool siliconLabs_ = false;
    int percentage_ = 0;
    // Once-only start and first tick, and the time owed to the next frame.
    bool started_ = false;
    bool firstTick_ = true;
    qint64 frameAccumulator_ = 0;
    // The active unit's register table and its exchange (activeDevice,
    // activeDeviceId, shortReads, exchangeCountdown, writeBusy).
    ParamExchange exchange_;
};
