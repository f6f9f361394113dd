// The serial worker's side of firmware updates: it owns the updater, relays
// its reports and hands it the dialog's requests.
#include "SerialPortWrapper.h"

#include "DeviceUpdater.h"
#include "SafeSerialPort.h"

void SerialPortWrapper::attachUpdater()
{
    qRegisterMetaType<UpdatingStatus>("UpdatingStatus");
    auto* updater = new DeviceUpdater(port_, this);
    updater_ = updater;
    connect(updater, &DeviceManager::progressChanged, this, &SerialPortWrapper::setPercentageLoaded);
    connect(updater, &DeviceUpdater::updatingStatusChanged, this, &SerialPortWrapper::UpdaterUpdatingStatusChanged);
    connect(updater, &DeviceUpdater::detectedFirmwares, this, &SerialPortWrapper::UpdaterDetectedFirmwares);
    connect(updater, &DeviceUpdater::detectedUpdateInfo, this, &SerialPortWrapper::UpdaterDetectedUpdateInfo);
}

DeviceUpdater* SerialPortWrapper::deviceUpdater() const
{
    return static_cast<DeviceUpdater*>(updater_);
}

void SerialPortWrapper::UpdaterRequestUpdateInfo(int row)
{
    deviceUpdater()->requestUpdateInfo(row);
}

void SerialPortWrapper::UpdaterRequestDeviceUpdate(int devIndex)
{
    deviceUpdater()->requestDeviceUpdate(devIndex);
}

void SerialPortWrapper::UpdaterRequestDeviceUpdate(QString customUpdateFile)
{
    deviceUpdater()->requestDeviceUpdate(customUpdateFile);
}
