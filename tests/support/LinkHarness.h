#pragma once
// The serial worker in a thread of its own, as the program runs it, talking
// over a pty to simulated units. The test thread reaches the worker only by
// queued calls by name and sees it only through its signals.
//
//   LinkHarness link;
//   link.sim.addUnit(...);
//   QVERIFY(link.start());
//   link.invoke("setSerialPort", Q_ARG(QString, link.sim.portName()));
//   QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(serial), 1, kEventuallyMs);

#include "Device.h"
#include "Eventually.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "UnitSimulator.h"
#include "platform/SerialPortInfoSource.h"

#include <QElapsedTimer>
#include <QThread>
#include <QVector>

class LinkHarness : public QObject {
public:
    unitsim::UnitSimulator sim;
    FakeSerialPortInfoSource ports;
    QThread thread;
    SerialPortWrapper* worker = nullptr;

    // What arrived in the test thread.
    QVector<Device> devices;            // the last list, with later state changes applied
    int deviceLists = 0;
    QVector<int> listSizes;             // size of every list received
    QVector<QPair<int, int>> stateChanges;
    QVector<QByteArray> telemetry;
    QVector<bool> openStatus;
    int errors = 0;

    LinkHarness() = default;
    ~LinkHarness() override { stop(); setSerialPortInfoSource(nullptr); }

    // Starts the simulator and the worker's thread (the worker's first tick
    // runs there). `listPort`: the pty is listed as a serial port, with
    // `manufacturer` as its maker.
    bool start(bool listPort = true, const QString& manufacturer = QString())
    {
        if (!sim.start())
            return false;
        if (listPort) {
            SerialPortDescription d;
            d.portName = sim.portName();
            d.description = QStringLiteral("simulated units");
            d.manufacturer = manufacturer;
            ports.setPorts({d});
        }
        setSerialPortInfoSource(&ports);
        worker = new SerialPortWrapper;
        worker->moveToThread(&thread);
        connect(&thread, &QThread::started, worker, &SerialPortWrapper::start);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &SerialPortWrapper::deviceAdded, this, [this](Vector<Device> list) {
            devices.clear();
            for (const Device& d : list)
                devices.append(d);
            ++deviceLists;
            listSizes.append(list.count());
        });
        connect(worker, &SerialPortWrapper::deviceStateChanged, this, [this](int id, int state) {
            stateChanges.append({id, state});
            for (Device& d : devices)
                if (d.id == uint32_t(id) && id != 0)
                    d.state = state;
        });
        connect(worker, &SerialPortWrapper::telemetryReceived, this,
                [this](QByteArray data) { telemetry.append(data); });
        connect(worker, &SerialPortWrapper::portOpenedStatus, this, [this](bool open) { openStatus.append(open); });
        connect(worker, &SerialPortWrapper::error, this, [this] { ++errors; });
        thread.start(QThread::HighPriority);
        return true;
    }

    // A stop that had to wait for a transfer or a time-out takes seconds; an
    // interrupted thread ends within a tick, and a loaded machine stays well
    // below this.
    static constexpr qint64 PromptStopMs = 3000;

    // Quits the thread the way the program does at exit; the time it took.
    qint64 stop()
    {
        QElapsedTimer t;
        t.start();
        if (thread.isRunning()) {
            thread.requestInterruption();
            thread.quit();
            thread.wait(30000);
        }
        worker = nullptr;
        return t.elapsed();
    }

    bool invoke(const char* slot, QGenericArgument a = QGenericArgument(), QGenericArgument b = QGenericArgument())
    {
        return QMetaObject::invokeMethod(worker, slot, Qt::QueuedConnection, a, b);
    }

    void openSimPort() { invoke("setSerialPort", Q_ARG(QString, sim.portName())); }

    // State of the unit in the last list as updated since: -1 when not listed.
    int stateOf(uint32_t serial) const
    {
        for (const Device& d : devices)
            if (d.id == serial)
                return d.state;
        return -1;
    }
    const Device* device(uint32_t serial) const
    {
        for (const Device& d : devices)
            if (d.id == serial)
                return &d;
        return nullptr;
    }

    QString errorText() const { return worker ? worker->parameters()->errorString() : QString(); }
};
