#include "SerialPortInfoSource.h"

#include <QSerialPortInfo>
#include <atomic>

bool SerialPortInfoSource::find(const QString& name, SerialPortDescription* out) const
{
    if (name.isEmpty())
        return false;
    const QList<SerialPortDescription> ports = availablePorts();
    for (const SerialPortDescription& p : ports)
        if (p.portName == name) {
            if (out)
                *out = p;
            return true;
        }
    return false;
}

QList<SerialPortDescription> SystemSerialPortInfoSource::availablePorts() const
{
    QList<SerialPortDescription> out;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& i : infos) {
        SerialPortDescription d;
        d.portName = i.portName();
        d.description = i.description();
        d.manufacturer = i.manufacturer();
        d.hasVendorIdentifier = i.hasVendorIdentifier();
        d.vendorIdentifier = i.vendorIdentifier();
        out.append(d);
    }
    return out;
}

QList<SerialPortDescription> FakeSerialPortInfoSource::availablePorts() const
{
    QMutexLocker guard(&lock_);
    return ports_;
}

void FakeSerialPortInfoSource::setPorts(const QList<SerialPortDescription>& ports)
{
    QMutexLocker guard(&lock_);
    ports_ = ports;
}

void FakeSerialPortInfoSource::addPort(const SerialPortDescription& port)
{
    QMutexLocker guard(&lock_);
    ports_.append(port);
}

namespace {
std::atomic<SerialPortInfoSource*> installed{nullptr};
}

SerialPortInfoSource& serialPortInfoSource()
{
    static SystemSerialPortInfoSource system;
    SerialPortInfoSource* s = installed.load();
    return s ? *s : system;
}

void setSerialPortInfoSource(SerialPortInfoSource* source)
{
    installed.store(source);
}

bool isSiliconLabsBridge(const SerialPortDescription& port)
{
    return port.manufacturer == QLatin1String("Silicon Labs")
           || (port.hasVendorIdentifier && port.vendorIdentifier == 0x10C4);
}
