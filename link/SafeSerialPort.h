#pragma once
// A serial port that reports its real open and close transitions.

#include <QSerialPort>

class SafeSerialPort : public QSerialPort {
    Q_OBJECT
public:
    explicit SafeSerialPort(QObject* parent = nullptr) : QSerialPort(parent) {}

    bool open(OpenMode mode) override;
    void close() override;

signals:
    void openStatusChanged(bool isOpen);
};
