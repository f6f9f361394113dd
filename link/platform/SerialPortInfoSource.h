#pragma once
// Where the link learns which serial ports exist and what they are. The
// system's enumeration lists real adapters only; tests put a fake in its
// place to list a pseudo-terminal, with or without bridge vendor data.

#include <QList>
#include <QMutex>
#include <QString>

struct SerialPortDescription {
    QString portName;
    QString description;
    QString manufacturer;
    bool hasVendorIdentifier = false;
    quint16 vendorIdentifier = 0;
};

class SerialPortInfoSource {
public:
    virtual ~SerialPortInfoSource() = default;
    virtual QList<SerialPortDescription> availablePorts() const = 0;
    // The listed port of that name; false when the system lists none.
    virtual bool find(const QString& name, SerialPortDescription* out) const;
};

// The system's own enumeration.
class SystemSerialPortInfoSource : public SerialPortInfoSource {
public:
    QList<SerialPortDescription> availablePorts() const override;
};

// A fixed list for tests; safe to change while the link runs.
class FakeSerialPortInfoSource : public SerialPortInfoSource {
public:
    QList<SerialPortDescription> availablePorts() const override;
    void setPorts(const QList<SerialPortDescription>& ports);
    void addPort(const SerialPortDescription& port);

private:
    mutable QMutex lock_;
    QList<SerialPortDescription> ports_;
};

// The source in use (the system's unless one was installed). Install before
// the link starts using it; null restores the system's. Not owned.
SerialPortInfoSource& serialPortInfoSource();
void setSerialPortInfoSource(SerialPortInfoSource* source);

// The USB-to-UART bridge that can run the bus at high speed: manufacturer
// exactly "Silicon Labs", or USB vendor id 0x10C4.
bool isSiliconLabsBridge(const SerialPortDescription& port);
