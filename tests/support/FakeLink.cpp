#include "FakeLink.h"

#include "FileFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>

FakeLink::FakeLink()
{
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<Vector<Device>>("Vector<Device>");
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");
    registerFileFolderMetaTypes();
    m_thread.setObjectName(QStringLiteral("FakeLink"));
    moveToThread(&m_thread);
    m_thread.start();
}

FakeLink::~FakeLink()
{
    m_thread.quit();
    m_thread.wait();
}

void FakeLink::record(const char *slot, QVariantList args)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({QByteArray(slot), std::move(args)});
}

QVector<FakeLink::Call> FakeLink::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QVector<FakeLink::Call> FakeLink::callsTo(const char *slot) const
{
    QMutexLocker lock(&m_mutex);
    QVector<Call> out;
    for (const Call &c : m_calls) {
        if (c.slot == slot)
            out.append(c);
    }
    return out;
}

int FakeLink::count(const char *slot) const
{
    return callsTo(slot).size();
}

void FakeLink::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

bool FakeLink::waitFor(const char *slot, int n, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (count(slot) < n) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void FakeLink::queueCommandResults(const QVector<int> &results)
{
    QMutexLocker lock(&m_mutex);
    for (int r : results)
        m_commandResults.enqueue(r);
}

void FakeLink::setCommandResult(int result)
{
    QMutexLocker lock(&m_mutex);
    m_commandResult = result;
}

void FakeLink::setConfirmCommands(bool confirm)
{
    QMutexLocker lock(&m_mutex);
    m_confirmCommands = confirm;
}

void FakeLink::setRebootResult(int result)
{
    QMutexLocker lock(&m_mutex);
    m_rebootResult = result;
}

void FakeLink::post(std::function<void(FakeLink &)> fn)
{
    QMetaObject::invokeMethod(this, [this, fn] { fn(*this); }, Qt::QueuedConnection);
}

void FakeLink::flush()
{
    QMetaObject::invokeMethod(this, [] {}, Qt::BlockingQueuedConnection);
    // Queued deliveries may post further events of their own.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void FakeLink::emitValues(const DevParamVector &params)
{
    post([params](FakeLink &l) { emit l.ExBusValuesLoaded(params); });
}

void FakeLink::emitProgress(int percent)
{
    post([percent](FakeLink &l) { emit l.percentageChanged(percent); });
}

void FakeLink::emitError(const QString &text)
{
    post([text](FakeLink &l) { emit l.ExBusError(text); });
}

void FakeLink::emitConfirmed(int addr)
{
    // The unit it serves by then: what was given before this was posted.
    post([addr](FakeLink &l) { emit l.ExBusCommandConfirmed(addr, l.activeUnit()); });
}

void FakeLink::emitConfirmed(int addr, uint32_t serial)
{
    post([addr, serial](FakeLink &l) { emit l.ExBusCommandConfirmed(addr, serial); });
}

void FakeLink::emitCommandFailed(int addr, uint32_t serial)
{
    post([addr, serial](FakeLink &l) { emit l.ExBusCommandFailed(addr, serial); });
}

uint32_t FakeLink::activeUnit() const
{
    QMutexLocker lock(&m_mutex);
    return m_activeUnit;
}

void FakeLink::emitFtpResult(const QVariant &data)
{
    post([data](FakeLink &l) { emit l.ftpOperationResult(data); });
}

void FakeLink::emitDeviceState(int devId, int state)
{
    post([devId, state](FakeLink &l) { emit l.deviceStateChanged(devId, state); });
}

void FakeLink::emitDevices(const Vector<Device> &devices)
{
    post([devices](FakeLink &l) { emit l.deviceAdded(devices); });
}

void FakeLink::setSerialPort(QString name)
{
    record("setSerialPort", {name});
}

void FakeLink::resetDevices(bool clearDevices)
{
    record("resetDevices", {clearDevices});
}

void FakeLink::resetDevices()
{
    record("resetDevices", {});
}

void FakeLink::setUpdateMode(bool enabled)
{
    record("setUpdateMode", {enabled});
}

void FakeLink::setActiveDevice(DeviceSettings properties)
{
    record("setActiveDevice", {QVariant::fromValue(properties)});
    QMutexLocker lock(&m_mutex);
    m_activeUnit = properties.deviceId;
}

void FakeLink::ExBusDeviceWrite(DevParamVector params)
{
    record("ExBusDeviceWrite", {QVariant::fromValue(params)});
}

void FakeLink::ExBusDeviceRefresh(DevParamVector params)
{
    record("ExBusDeviceRefresh", {QVariant::fromValue(params)});
}

int FakeLink::ExBusDeviceExecCommand(int paramAddr, int value, int size, uint32_t deviceId)
{
    record("ExBusDeviceExecCommand", {paramAddr, value, size, uint(deviceId)});
    int result;
    bool confirm;
    {
        QMutexLocker lock(&m_mutex);
        result = m_commandResults.isEmpty() ? m_commandResult : m_commandResults.dequeue();
        confirm = m_confirmCommands;
    }
    if (result == 0 && confirm)
        emitConfirmed(paramAddr, deviceId);
    return result;
}

int FakeLink::ExBusDeviceRebootCommand(uint32_t deviceId, int rebootLevel)
{
    record("ExBusDeviceRebootCommand", {uint(deviceId), rebootLevel});
    QMutexLocker lock(&m_mutex);
    return m_rebootResult;
}

void FakeLink::ftpListFiles(Device device, QString path)
{
    record("ftpListFiles", {QVariant::fromValue(device), path});
}

void FakeLink::ftpReadFile(Device device, QString devicePath, QString destinationPath, int size)
{
    record("ftpReadFile", {QVariant::fromValue(device), devicePath, destinationPath, size});
}

void FakeLink::ftpWriteFile(Device device, QString devicePath, QString sourcePath)
{
    record("ftpWriteFile", {QVariant::fromValue(device), devicePath, sourcePath});
}

void FakeLink::ftpDeleteFile(Device device, QString devicePath)
{
    record("ftpDeleteFile", {QVariant::fromValue(device), devicePath});
}

void FakeLink::ftpCancel()
{
    record("ftpCancel", {});
}
