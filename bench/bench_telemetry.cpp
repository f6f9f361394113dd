// Live telemetry decoding in steady state: a record that already knows its
// devices and variables takes a realistic mix of frames (four units, data
// packets of up to 15 items, now and then a text packet). The rate is shown
// beside what a 1 Mbaud line can carry at most and beside parsing alone;
// memory is shown per stored sample beside the 16-byte sample record.

#include "ExTelemetry.h"
#include "TelemetryData.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QVector>

#include <unistd.h>

namespace {

QByteArray le(quint64 v, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

QByteArray exPacket(int type, quint32 dev, const QByteArray& body)
{
    QByteArray p;
    p.append(char(0x7F));
    p.append(char((type << 6) | (4 + 1 + body.size() + 1)));
    p += le(dev, 4);
    p.append(char(0));
    p += body;
    p.append(char(0x5A));
    return p;
}

QByteArray frame(qint64 t, const QByteArray& packet)
{
    return le(quint64(t), 8) + char(0x7E) + packet;
}

QByteArray textPacket(quint32 dev, int param, const QByteArray& label, const QByteArray& unit)
{
    QByteArray b;
    b.append(char(param));
    b.append(char(label.size() << 3 | unit.size()));
    return exPacket(0, dev, b + label + unit);
}

int valueSize(int type)
{
    return type == 0 ? 1 : type < 4 ? 2 : type < 8 ? 3 : type < 12 ? 4 : 5;
}

struct Unit {
    quint32 id;
    QByteArray name;
    QVector<int> types; // one variable per entry, params from 1
};

// Four units as a model would carry them.
const QVector<Unit>& units()
{
    static const QVector<Unit> u{
        {0x0001A40A, "MBar", {1, 1, 1, 0, 1, 4}},
        {0x0002A801, "GPS", {9, 9, 1, 1, 4, 1, 1, 5, 5, 1}},
        {0x0003A424, "ESC", {1, 1, 1, 4, 1, 1, 0, 0, 1, 1, 4, 1, 1, 1, 1}},
        {0x0004A40A, "Vario", {1, 4, 1}},
    };
    return u;
}

// A data packet of one unit with values that move from frame to frame.
QByteArray dataPacket(const Unit& unit, int step)
{
    QByteArray body;
    for (int i = 0; i < unit.types.size() && i < 15; ++i) {
        const int type = unit.types[i];
        body.append(char(((i + 1) << 4) | type));
        const quint64 v = quint64((step * 7 + i * 13) % 1000);
        body += le(v | (quint64(1) << (valueSize(type) * 8 - 3)), valueSize(type)); // one decimal
    }
    return exPacket(1, unit.id, body);
}

constexpr qint64 T0 = 1700000000000LL;

// Frames in bus order: one packet per unit in turn, a text packet in every
// tenth slot.
QVector<QByteArray> mix(int count, double* wireBytes)
{
    QVector<QByteArray> frames;
    double bytes = 0;
    for (int i = 0; i < count; ++i) {
        const Unit& u = units()[i % units().size()];
        QByteArray packet = (i % 10 == 9) ? textPacket(u.id, 1 + (i / 10) % u.types.size(), "Label", "V")
                                          : dataPacket(u, i);
        // On the wire a telemetry answer also carries the bus frame around
        // the packet: 6 header bytes and a 2-byte CRC.
        bytes += packet.size() + 8;
        frames << frame(T0 + 5 * i, packet);
    }
    if (wireBytes)
        *wireBytes = bytes / count;
    return frames;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A logging store that knows every device and variable of the mix.
void prepare(TelemetryData& store)
{
    store.setClock([] { return T0; });
    store.setLogging(true);
    for (const Unit& u : units()) {
        store.decodeTelemetry(frame(T0, textPacket(u.id, 0, u.name, "")));
        for (int p = 1; p <= u.types.size(); ++p)
            store.decodeTelemetry(frame(T0, textPacket(u.id, p, "Value" + QByteArray::number(p), "V")));
    }
}

void restart(TelemetryData& store)
{
    store.stopLogging(true);
    prepare(store);
}

qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 storedSamples(const TelemetryDataPackage& rec, qint64* capacityBytes)
{
    qint64 n = 0, cap = 0;
    for (const TelemetrySensor& s : rec.sensors())
        for (const TelemetryVar& v : s.variables()) {
            n += v.values().size();
            cap += qint64(v.values().capacity()) * qint64(sizeof(TelemetryValue));
        }
    if (capacityBytes)
        *capacityBytes = cap;
    return n;
}

void BM_ParseOnly(benchmark::State& state)
{
    double wire = 0;
    const QVector<QByteArray> frames = mix(4096, &wire);
    ExTelemetry::Frame f;
    int i = 0;
    for (auto _ : state) {
        const QByteArray& fr = frames[i++ & 4095];
        ExTelemetry::parseFrame(reinterpret_cast<const std::uint8_t*>(fr.constData()), fr.size(), f);
        benchmark::DoNotOptimize(f.itemCount);
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseOnly);

void BM_DecodeSteadyState(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    double wire = 0;
    const QVector<QByteArray> frames = mix(4096, &wire);
    TelemetryData store;
    prepare(store);
    int i = 0;
    for (auto _ : state) {
        store.decodeTelemetry(frames[i & 4095]);
        // Keep memory bounded on long runs; the restart is not measured.
        if (++i % (1 << 20) == 0) {
            state.PauseTiming();
            restart(store);
            state.ResumeTiming();
        }
    }
    const double lineCeiling = 1'000'000.0 / 10.0 / wire; // 8N1: 10 bits a byte
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["line_ceiling_fps"] = lineCeiling;
    state.counters["line_x"] =
        benchmark::Counter(double(state.iterations()) / lineCeiling, benchmark::Counter::kIsRate);
    state.counters["wire_bytes"] = wire;
}
BENCHMARK(BM_DecodeSteadyState);

// The same decoding into sample storage that the process already holds:
// what the decoder costs without the kernel handing out fresh pages for a
// growing record.
void BM_DecodeWarmStorage(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    double wire = 0;
    const QVector<QByteArray> frames = mix(4096, &wire);
    TelemetryData store;
    prepare(store);
    constexpr int Round = 1 << 16;
    const auto emptyKeepingCapacity = [&store] {
        for (TelemetrySensor& s : store.record.sensors())
            for (TelemetryVar& v : s.variables())
                v.values().clear();
    };
    for (int i = 0; i < Round; ++i)
        store.decodeTelemetry(frames[i & 4095]);
    emptyKeepingCapacity();
    int i = 0;
    for (auto _ : state) {
        store.decodeTelemetry(frames[i & 4095]);
        if (++i % Round == 0) {
            state.PauseTiming();
            emptyKeepingCapacity();
            state.ResumeTiming();
        }
    }
    const double lineCeiling = 1'000'000.0 / 10.0 / wire;
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["line_x"] =
        benchmark::Counter(double(state.iterations()) / lineCeiling, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeWarmStorage);

// Memory per stored sample while a long record grows, and after it is
// finished; the sample record itself is 16 bytes.
void BM_MemoryPerSample(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const QVector<QByteArray> frames = mix(4096, nullptr);
    for (auto _ : state) {
        TelemetryData store;
        prepare(store);
        const qint64 before = residentBytes();
        // About an hour of four units at 50 packets a second each.
        const int count = int(state.range(0));
        for (int i = 0; i < count; ++i)
            store.decodeTelemetry(frames[i & 4095]);
        qint64 capacity = 0;
        const qint64 samples = storedSamples(store.record, &capacity);
        const qint64 grown = residentBytes() - before;
        state.counters["samples"] = double(samples);
        state.counters["rss_bytes_per_sample"] = double(grown) / double(samples);
        state.counters["capacity_bytes_per_sample"] = double(capacity) / double(samples);
        store.stopLogging(true);
        storedSamples(store.record, &capacity);
        state.counters["finished_capacity_bytes_per_sample"] = double(capacity) / double(samples);
        state.counters["finished_rss_bytes_per_sample"] = double(residentBytes() - before) / double(samples);
    }
}
BENCHMARK(BM_MemoryPerSample)->Arg(720000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
