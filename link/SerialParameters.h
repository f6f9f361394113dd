#pragma once
// Port name, open state and last error text of the serial link: written in
// the serial thread, read by the GUI thread, each under the lock.

#include <QObject>
#include <QReadWriteLock>
#include <QString>

class SerialParameters : public QObject {
    Q_OBJECT
public:
    explicit SerialParameters(QObject* parent = nullptr) : QObject(parent) {}

    QString portName() const;
    QString errorString() const;
    // The last error text together with its number: how many errors have
    // been set so far, so that a reader tells a new failure from one it has
    // already seen.
    QString errorString(int* number) const;
    bool isOpen() const;

public slots:
    void setPortName(QString name);
    void setOpenStatus(bool isOpen);
    void setErrorString(QString error);

private:
    mutable QReadWriteLock lock_;
    QString portName_;
    QString errorString_;
    int errorCount_ = 0;
    bool open_ = false;
};
