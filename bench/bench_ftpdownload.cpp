// Download of 1 MiB from a simulated unit at 125000 baud through the serial
// worker, beside what the line itself can carry.
//
// With pacing the simulator holds every answer for the time a half-duplex
// line at the master's speed would take (a pty moves bytes at once), so the
// figure compares with the line's limit; without pacing it shows what the
// worker's tick rhythm alone allows.
//
// Line limit for 200-byte blocks: each block costs the unit's frame
// (3 frame header + 3 packet header + 1 block number + 200 + 2 CRC = 209
// bytes) and the master's acknowledgement frame (6 + 4 channel bytes +
// 3 packet bytes + 2 CRC = 15 bytes), 10 bits a byte on the wire.
#include "FileFolder.h"
#include "SerialPortWrapper.h"
#include "UnitSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <benchmark/benchmark.h>

namespace {

constexpr quint32 kUnit = 0x7001A401;
constexpr int kFileSize = 1 << 20;
constexpr int kBlock = 200;
constexpr double kBaud = 125000;
constexpr double kLineBytesPerSecond = kBaud / 10;
constexpr double kPayloadLimit = kLineBytesPerSecond * kBlock / (209 + 15);

struct Rig {
    unitsim::UnitSimulator sim;
    QThread thread;
    SerialPortWrapper* worker = nullptr;
    QTemporaryDir dir;
    Device device;
    std::atomic<bool> online{false};
    std::atomic<int> result{-1};
    QSemaphore done;
    bool ok = false;

    Rig()
    {
        if (!sim.start())
            return;
        unitsim::UnitConfig c;
        c.serial = kUnit;
        c.hardwareId = 0xEA89;
        c.name = "Kor6";
        c.features = 0x04;
        c.telemetry = false;
        sim.addUnit(c);
        QByteArray data(kFileSize, '\0');
        for (int i = 0; i < kFileSize; ++i)
            data[i] = char(i * 7);
        sim.withUnit(kUnit, [&](unitsim::SimUnit& u) {
            u.files.blockSize = kBlock;
            u.files.addFile("big.bin", data);
        });
        worker = new SerialPortWrapper;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker, &SerialPortWrapper::start);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QObject::connect(
            worker, &SerialPortWrapper::deviceAdded, worker,
            [this](Vector<Device> list) {
                for (const Device& d : list)
                    if (d.id == kUnit && d.state == DeviceStateOnline) {
                        device = d;
                        online = true;
                    }
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &SerialPortWrapper::ftpOperationResult, worker,
            [this](QVariant v) {
                result = v.toInt();
                done.release();
            },
            Qt::DirectConnection);
        thread.start(QThread::HighPriority);
        QMetaObject::invokeMethod(worker, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, sim.portName()));
        QElapsedTimer t;
        t.start();
        while (!online && t.elapsed() < 10000)
            QThread::msleep(10);
        ok = online;
    }
    ~Rig()
    {
        thread.quit();
        thread.wait();
    }
    // Seconds for one download; negative when it failed.
    double download()
    {
        const QString target = dir.filePath(QStringLiteral("big.bin"));
        QFile::remove(target);
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(worker, "ftpReadFile", Qt::QueuedConnection, Q_ARG(Device, device),
                                  Q_ARG(QString, QStringLiteral("big.bin")), Q_ARG(QString, target),
                                  Q_ARG(int, kFileSize));
        if (!done.tryAcquire(1, 600000) || result != 0 || QFile(target).size() != kFileSize)
            return -1;
        return t.nsecsElapsed() / 1e9;
    }
};

std::unique_ptr<Rig> theRig;

Rig& rig()
{
    if (!theRig)
        theRig.reset(new Rig);
    return *theRig;
}

void BM_DownloadOneMiB(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok) {
        state.SkipWithError("the simulated unit did not come online");
        return;
    }
    r.sim.setLinePacing(state.range(0) != 0);
    double seconds = 0;
    for (auto _ : state) {
        const double s = r.download();
        if (s < 0) {
            state.SkipWithError("download failed");
            return;
        }
        seconds += s;
        state.SetIterationTime(s);
    }
    const double rate = double(kFileSize) * double(state.iterations()) / seconds;
    state.SetBytesProcessed(int64_t(kFileSize) * state.iterations());
    state.counters["bytes_per_s"] = rate;
    state.counters["line_raw_bytes_per_s"] = kLineBytesPerSecond;
    state.counters["line_limit_bytes_per_s"] = kPayloadLimit;
    state.counters["of_line_limit"] = rate / kPayloadLimit;
}

} // namespace

BENCHMARK(BM_DownloadOneMiB)
    ->ArgName("paced")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerFileFolderMetaTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theRig.reset(); // the worker's thread ends while the application still exists
    return 0;
}
