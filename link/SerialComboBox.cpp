#include "SerialComboBox.h"

#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "platform/SerialPortInfoSource.h"

#include <QStyle>
#include <QStyleOptionComboBox>

SerialComboBox::SerialComboBox(SerialPortWrapper* worker, QWidget* parent) : QComboBox(parent)
{
    setSerialPortWrapper(worker);
    connect(this, &QComboBox::textActivated, this, &SerialComboBox::setSerialPort);
    // Room for a name like "COM99_" next to what the style puts beside the
    // edit field (frame and arrow).
    QStyleOptionComboBox opt;
    opt.rect = QRect(0, 0, 200, 24);
    const int beside = 200 - style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width();
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("COM99_")) + qMax(0, beside));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void SerialComboBox::setSerialPortWrapper(SerialPortWrapper* worker)
{
    if (worker_)
        disconnect(worker_, &SerialPortWrapper::portOpenedStatus, this, &SerialComboBox::fillPortsInfo);
    worker_ = worker;
    fillPortsInfo();
    if (worker_)
        connect(worker_, &SerialPortWrapper::portOpenedStatus, this, &SerialComboBox::fillPortsInfo);
}

void SerialComboBox::showPopup()
{
    fillPortsInfo();
    QComboBox::showPopup();
}

QString SerialComboBox::workerPortName() const
{
    return worker_ ? worker_->parameters()->portName() : QString();
}

void SerialComboBox::fillPortsInfo()
{
    clear();
    addItem(tr("None"));
    setCurrentIndex(0);
    if (!worker_)
        return;
    const QString current = workerPortName();
    const QList<SerialPortDescription> ports = serialPortInfoSource().availablePorts();
    for (const SerialPortDescription& p : ports) {
        const QStringList data{p.portName, p.description, p.manufacturer,
                               QString::number(p.vendorIdentifier, 16).toUpper()};
        addItem(p.portName, data);
        if (p.portName == current)
            setCurrentIndex(count() - 1);
    }
}

void SerialComboBox::setSerialPort()
{
    if (!worker_)
        return;
    const QStringList data = currentData().toStringList();
    const QString current = workerPortName();
    if (data.isEmpty()) {
        if (!current.isEmpty())
            QMetaObject::invokeMethod(worker_, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, QString()));
    } else if (data.first() != current) {
        QMetaObject::invokeMethod(worker_, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, data.first()));
    }
}
