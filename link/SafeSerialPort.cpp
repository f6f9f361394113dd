#include "SafeSerialPort.h"

bool SafeSerialPort::open(OpenMode mode)
{
    const bool wasOpen = isOpen();
    const bool ok = QSerialPort::open(mode);
    if (isOpen() != wasOpen)
        emit openStatusChanged(isOpen());
    return ok;
}

void SafeSerialPort::close()
{
    const bool wasOpen = isOpen();
    QSerialPort::close();
    if (wasOpen)
        emit openStatusChanged(false);
}
