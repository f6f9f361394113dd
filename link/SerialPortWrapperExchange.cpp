// The serial worker's side of the parameter exchange: its slots and the
// step it runs in every tick while a unit is active. The exchange itself
// lives in ParamExchange; here its events become the worker's signals.
#include "SerialPortWrapper.h"

#include <QtGlobal>

void SerialPortWrapper::setUpExchange()
{
    ParamExchange::Events events;
    events.valuesLoaded = [this](const DevParamVector& params) { emit ExBusValuesLoaded(params); };
    events.commandConfirmed = [this](int address, uint32_t serial) { emit ExBusCommandConfirmed(address, serial); };
    events.commandFailed = [this](int address, uint32_t serial) { emit ExBusCommandFailed(address, serial); };
    events.error = [this](const QString& text) { emit ExBusError(text); };
    events.progress = [this](int percent) { setPercentageLoaded(percent); };
    exchange_.setEvents(std::move(events));
}

void SerialPortWrapper::exchangeStep(qint64 elapsedMs)
{
    exchange_.step(int(qBound<qint64>(0, elapsedMs, 65535)));
}

void SerialPortWrapper::setActiveDevice(DeviceSettings properties)
{
    exchange_.setActiveDevice(properties);
}

void SerialPortWrapper::ExBusDeviceWrite(DevParamVector params)
{
    exchange_.write(params);
}

void SerialPortWrapper::ExBusDeviceRefresh(DevParamVector params)
{
    exchange_.refresh(params);
}

int SerialPortWrapper::ExBusDeviceExecCommand(int paramAddr, int value, int size, uint32_t deviceId)
{
    return exchange_.execCommand(paramAddr, value, size, deviceId);
}

int SerialPortWrapper::ExBusDeviceRebootCommand(uint32_t deviceId, int rebootLevel)
{
    return exchange_.reboot(deviceId, rebootLevel);
}
