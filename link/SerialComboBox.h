#pragma once
// The combo box with which the user picks the serial port of the link. It
// reads the worker's port under its lock and changes it only by a queued
// call, since the worker lives in the serial thread.

#include <QComboBox>

class SerialPortWrapper;

class SerialComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit SerialComboBox(SerialPortWrapper* worker = nullptr, QWidget* parent = nullptr);
    // Not yet bound to a worker (a designer form's selector).
    explicit SerialComboBox(QWidget* parent) : SerialComboBox(nullptr, parent) {}

    void setSerialPortWrapper(SerialPortWrapper* worker);
    void showPopup() override;

public slots:
    void fillPortsInfo();

private slots:
    void setSerialPort();

private:
    QString workerPortName() const;

    SerialPortWrapper* worker_ = nullptr;
};
