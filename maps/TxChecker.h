#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>

class QTimer;

// Watches for transmitters plugged in as USB drives: polls every drive at
// the interval from a thread of its own, recognises a transmitter by its
// removable storage's vendor and product texts and by its "Config/config.jsn",
// and reports each one at every poll and each one gone once. The owner
// starts workerThread(); the destructor ends it after the poll under way.
class TxChecker : public QObject
{
    Q_OBJECT

public:
    explicit TxChecker(int intervalMs);
    ~TxChecker() override;

    QThread &workerThread() { return m_thread; }

signals:
    void transmitterConnected(QString path, QString versionString, int hw, uint32_t deviceId);
    void transmitterRemoved(uint32_t deviceId);

private slots:
    void checkTransmitters();

private:
    QThread m_thread;
    QTimer *m_timer;
};
