// Opening an hour-long .log (40 variables at 10 Hz) beside `wc -l` on the
// same file, and writing the workbook of that record.
#include "TelemetryData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int devices = 4;
constexpr int variablesPerDevice = 10;
constexpr int periodMs = 100;

// A log as the recording writes it: every device one line per period.
QString makeLog(const QString& path, int seconds)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray out = "# Benchmark\n# \n";
    for (int d = 0; d < devices; ++d) {
        const QByteArray id = QByteArray::number(41994 + d).rightJustified(5, '0') + "00003";
        out += "000000000;" + id + ";0;Device " + QByteArray::number(d) + "; \n";
        for (int v = 1; v <= variablesPerDevice; ++v)
            out += "000000000;" + id + ";" + QByteArray::number(100 + v) + ";Value " + QByteArray::number(v) + ";m\n";
    }
    f.write(out);
    char line[1024];
    for (int t = 0; t < seconds * 1000; t += periodMs) {
        out.clear();
        for (int d = 0; d < devices; ++d) {
            int n = std::snprintf(line, sizeof line, "%09d;%05d00003", t + 1, 41994 + d);
            for (int v = 1; v <= variablesPerDevice; ++v)
                n += std::snprintf(line + n, sizeof line - size_t(n), ";%d;8;2;%d", 100 + v,
                                   (t / periodMs * 37 + v * 1000003 + d * 7919) % 200000000 - 100000000);
            line[n++] = '\n';
            out.append(line, n);
        }
        f.write(out);
    }
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    QString hour;
    Fixture() { hour = makeLog(dir.filePath(QStringLiteral("hour.log")), 3600); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double wcLinesMs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("wc"), {QStringLiteral("-l"), path});
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_OpenHourLog(benchmark::State& state)
{
    const QString path = fixture().hour;
    TelemetryData store;
    double openMs = 0;
    double wcMs = 0;
    qint64 samples = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = store.openLogFile(path);
        openMs += double(timer.nsecsElapsed()) / 1e6;
        if (!ok)
            state.SkipWithError("load failed");
        state.PauseTiming();
        wcMs += wcLinesMs(path);
        state.ResumeTiming();
    }
    for (const TelemetrySensor& s : store.record.sensors())
        for (const TelemetryVar& v : s.variables())
            samples += v.values().size();
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.counters["samples"] = double(samples);
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.counters["wc_l_ms"] = wcMs / double(state.iterations());
    state.counters["x_wc_l"] = openMs / wcMs;
}
BENCHMARK(BM_OpenHourLog)->Unit(benchmark::kMillisecond)->Iterations(5);

// The workbook of a recording of minutes length: its time grows with the
// number of rows, not with their square.
void BM_Workbook(benchmark::State& state)
{
    const int minutes = int(state.range(0));
    const QString path = fixture().dir.filePath(QStringLiteral("part%1.log").arg(minutes));
    makeLog(path, minutes * 60);
    TelemetryData store;
    store.openLogFile(path);
    for (auto _ : state) {
        store.setLogFile(fixture().dir.filePath(QStringLiteral("part%1.log").arg(minutes)), periodMs, true);
        if (!store.writeExcel())
            state.SkipWithError("workbook failed");
    }
    state.counters["rows"] = double(minutes * 60 * 1000 / periodMs);
}
BENCHMARK(BM_Workbook)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
