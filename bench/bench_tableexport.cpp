// The CSV and workbook exports of a 1 h and a 2 h record (40 variables at
// 10 Hz, every 100 ms) beside, in the same run, the same cells written from
// values computed beforehand: the ratio is what the look-ups cost. The 2 h
// run also prints its time over the 1 h run's.
#include "TableExport.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int devices = 4;
constexpr int variablesPerDevice = 10;
constexpr int periodMs = 100;

TelemetryDataPackage makeRecord(int seconds)
{
    TelemetryDataPackage record;
    const int samples = seconds * 1000 / periodMs + 1;
    for (int d = 0; d < devices; ++d) {
        const quint32 id = quint32(41994 + d) | 3u << 16;
        TelemetrySensor *device = record.addSensor(TelemetrySensor(id, QStringLiteral("Device %1").arg(d)));
        for (int v = 1; v <= variablesPerDevice; ++v) {
            TelemetryVar *var = device->addVariable(TelemetryVar(v, QStringLiteral("Value %1").arg(v), "m"), false);
            var->values().reserve(samples);
            for (int k = 0; k < samples; ++k)
                var->appendSample(TelemetryValue(1, 2, (k * 37 + v * 1000003 + d * 7919) % 200000, k * periodMs),
                                  false);
        }
    }
    record.setLastTimestamp(qint64(samples - 1) * periodMs);
    return record;
}

struct Table
{
    TelemetryDataPackage record;
    TableExport::Options options;
    QVector<double> cells; // row by row, as the export reads them
    QStringList headers;
};

Table &table(int seconds)
{
    static std::map<int, Table> tables;
    auto it = tables.find(seconds);
    if (it != tables.end())
        return it->second;
    Table &t = tables[seconds];
    t.record = makeRecord(seconds);
    for (const TelemetrySensor &s : t.record.sensors())
        for (const TelemetryVar &v : s.variables()) {
            t.options.columns.append(TelemetrySimplePair{s.deviceId(), v.paramId()});
            t.headers << QStringLiteral("%1 [%2]").arg(v.label(), v.displayUnit());
        }
    t.options.end = t.record.lastTimestamp();
    t.options.period = periodMs;
    // Each column walks forward with its own hint, so making the table is
    // linear; the look-up itself is the one the export uses.
    QVector<int> hints(t.options.columns.size(), 0);
    for (qint64 time = 0; time <= t.options.end; time += periodMs)
        for (int c = 0; c < t.options.columns.size(); ++c)
            t.cells.append(t.record.findVariableByPair(t.options.columns.at(c))
                               ->displayValueAt(time / 1000.0, TelemetryVar::Step, &hints[c]));
    return t;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The same text, from the values computed beforehand.
bool peerCsv(const Table &t, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write((QStringLiteral("Time;") + t.headers.join(QLatin1Char(';')) + QLatin1Char('\n')).toUtf8());
    const int columns = t.options.columns.size();
    const double *cell = t.cells.constData();
    QByteArray line;
    for (qint64 time = 0; time <= t.options.end; time += periodMs) {
        line = QTime::fromMSecsSinceStartOfDay(int(time)).toString(QStringLiteral("H:mm:ss.zzz")).toUtf8();
        for (int c = 0; c < columns; ++c) {
            line += ';';
            line += QByteArray::number(*cell++, 'f', 2);
        }
        line += '\n';
        file.write(line);
    }
    return file.flush();
}

bool peerWorkbook(const Table &t, const QString &path)
{
    Workbook book(path, Workbook::Mode::RowOrder);
    const CellFormat bold = CellFormat::boldFont();
    for (int d = 0; d < devices; ++d)
        book.writeString(1, 2 + d * variablesPerDevice, t.record.sensors().at(d).name(), bold);
    book.writeString(2, 1, QStringLiteral("Time"), bold);
    for (int c = 0; c < t.headers.size(); ++c)
        book.writeString(2, c + 2, t.headers.at(c), bold);
    const CellFormat time = CellFormat::number(QStringLiteral("hh:mm:ss.00"));
    const int columns = t.options.columns.size();
    const double *cell = t.cells.constData();
    int row = 3;
    for (qint64 ms = 0; ms <= t.options.end; ms += periodMs, ++row) {
        book.writeTime(row, 1, ms, time);
        for (int c = 0; c < columns; ++c)
            book.writeNumber(row, c + 2, *cell++);
    }
    return book.save();
}

std::map<std::string, double> &oneHourMs()
{
    static std::map<std::string, double> ms;
    return ms;
}

template<bool Csv>
void BM_Export(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const Table &t = table(seconds);
    const QString path = folder().filePath(Csv ? QStringLiteral("out.csv") : QStringLiteral("out.xlsx"));
    const QString peerPath = folder().filePath(Csv ? QStringLiteral("peer.csv") : QStringLiteral("peer.xlsx"));
    double exportMs = 0;
    double peerMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = Csv ? TableExport::writeCsv(t.record, t.options, path).ok
                            : TableExport::writeWorkbook(t.record, t.options, path).ok;
        exportMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const bool peerOk = Csv ? peerCsv(t, peerPath) : peerWorkbook(t, peerPath);
        peerMs += double(timer.nsecsElapsed()) / 1e6;
        if (!ok || !peerOk)
            state.SkipWithError("export failed");
    }
    exportMs /= double(state.iterations());
    peerMs /= double(state.iterations());
    const std::string kind = Csv ? "csv" : "xlsx";
    if (seconds == 3600)
        oneHourMs()[kind] = exportMs;
    state.counters["rows"] = double(t.cells.size() / t.options.columns.size());
    state.counters["export_ms"] = exportMs;
    state.counters["peer_ms"] = peerMs;
    state.counters["x_peer"] = exportMs / peerMs;
    if (seconds == 7200 && oneHourMs().count(kind))
        state.counters["x_1h"] = exportMs / oneHourMs()[kind];
}

BENCHMARK_TEMPLATE(BM_Export, true)->Name("Csv")->Arg(3600)->Arg(7200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Export, false)->Name("Workbook")->Arg(3600)->Arg(7200)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
