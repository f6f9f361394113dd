// Loading a unit's 147 registers through the serial worker, in its own
// thread, from a simulated unit on a pty at the bus's normal cadence.
// Reported beside the time the same link takes for ten bus frames, so the
// figure reads as a number of frame periods.
#include "DeviceSettings.h"
#include "SerialPortWrapper.h"
#include "UnitSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <benchmark/benchmark.h>

namespace {

const quint32 kUnit = 0x5001A401;
constexpr int kRegisters = 147;

class Rig {
public:
    unitsim::UnitSimulator sim;
    QThread thread;
    SerialPortWrapper* worker = nullptr;
    QObject receiver;
    int progress = -1;
    int loaded = 0;
    DeviceSettings table;

    bool start()
    {
        unitsim::UnitConfig c;
        c.serial = kUnit;
        c.hardwareId = 0xEA8F;
        c.name = "Brenavo";
        c.telemetry = true; // a unit that also talks, as on a real bus
        if (!sim.start() || !sim.addUnit(c))
            return false;
        table.deviceId = kUnit;
        table.hardwareId = c.hardwareId;
        table.protocol = 1;
        sim.withUnit(kUnit, [this](unitsim::SimUnit& u) {
            uint16_t a = 0;
            for (int i = 0; i < kRegisters; ++i) {
                const uint8_t size = uint8_t(1 << (i % 3));
                const bool isFloat = size == 4 && i % 2 == 0;
                u.registers.define(a, size, isFloat ? unitsim::Float : unitsim::Writable);
                u.registers.setInt(a, i);
                DevParam p;
                p.address = a;
                p.size = size;
                p.flags = uint8_t(0x03 | (isFloat ? DevParam::Float : 0));
                table.params.append(p);
                a = uint16_t(a + size + (i % 13 == 12 ? 4 : 0));
            }
        });
        worker = new SerialPortWrapper;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker, &SerialPortWrapper::start);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(worker, &SerialPortWrapper::percentageChanged, &receiver, [this](int p) { progress = p; });
        QObject::connect(worker, &SerialPortWrapper::ExBusValuesLoaded, &receiver,
                         [this](DevParamVector v) { loaded += v.size(); });
        bool online = false;
        QObject::connect(worker, &SerialPortWrapper::deviceStateChanged, &receiver,
                         [&online](int id, int state) { online = uint32_t(id) == kUnit && state == 1; });
        QObject::connect(worker, &SerialPortWrapper::deviceAdded, &receiver, [&online](Vector<Device> list) {
            for (const Device& d : list)
                if (d.id == kUnit)
                    online = d.state == 1;
        });
        thread.start(QThread::HighPriority);
        QMetaObject::invokeMethod(worker, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, sim.portName()));
        const bool ok = QTest::qWaitFor([&online] { return online; }, 5000);
        QObject::disconnect(worker, &SerialPortWrapper::deviceStateChanged, &receiver, nullptr);
        QObject::disconnect(worker, &SerialPortWrapper::deviceAdded, &receiver, nullptr);
        return ok;
    }

    ~Rig()
    {
        thread.quit();
        thread.wait();
    }

    void activate(const DeviceSettings& s)
    {
        QMetaObject::invokeMethod(worker, "setActiveDevice", Qt::QueuedConnection, Q_ARG(DeviceSettings, s));
    }
};

Rig* rig()
{
    static Rig* r = [] {
        auto* made = new Rig;
        if (!made->start())
            qFatal("the simulated unit did not come online");
        return made;
    }();
    return r;
}

void BM_Load147Registers(benchmark::State& state)
{
    Rig* r = rig();
    int frames = 0;
    for (auto _ : state) {
        r->activate(DeviceSettings()); // no unit: the next one is new
        QTest::qWait(50);
        r->progress = -1;
        r->loaded = 0;
        r->sim.clearRecord();
        QElapsedTimer t;
        t.start();
        r->activate(r->table);
        if (!QTest::qWaitFor([r] { return r->progress == 100 && r->loaded == kRegisters; }, 20000)) {
            state.SkipWithError("the load did not finish");
            break;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        frames = r->sim.frames().size();
    }
    state.counters["frames"] = frames;
    state.counters["registers"] = kRegisters;
}

// The peer: ten frames of the same link while it is idle.
void BM_TenBusFrames(benchmark::State& state)
{
    Rig* r = rig();
    r->activate(DeviceSettings());
    for (auto _ : state) {
        r->sim.clearRecord();
        QElapsedTimer t;
        t.start();
        if (!QTest::qWaitFor([r] { return r->sim.frames().size() >= 10; }, 5000)) {
            state.SkipWithError("the bus stopped");
            break;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

} // namespace

BENCHMARK(BM_Load147Registers)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenBusFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete rig();
    return 0;
}
