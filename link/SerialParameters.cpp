#include "SerialParameters.h"

QString SerialParameters::portName() const
{
    QReadLocker guard(&lock_);
    return portName_;
}

QString SerialParameters::errorString() const
{
    QReadLocker guard(&lock_);
    return errorString_;
}

QString SerialParameters::errorString(int* number) const
{
    QReadLocker guard(&lock_);
    *number = errorCount_;
    return errorString_;
}

bool SerialParameters::isOpen() const
{
    QReadLocker guard(&lock_);
    return open_;
}

void SerialParameters::setPortName(QString name)
{
    QWriteLocker guard(&lock_);
    portName_ = name;
}

void SerialParameters::setOpenStatus(bool isOpen)
{
    QWriteLocker guard(&lock_);
    open_ = isOpen;
}

void SerialParameters::setErrorString(QString error)
{
    QWriteLocker guard(&lock_);
    errorString_ = error;
    ++errorCount_;
}
