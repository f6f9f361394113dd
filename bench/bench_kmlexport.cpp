// The KML track of a 1 h and a 2 h flight at 10 Hz beside, in the same run,
// the same lines formatted from positions computed beforehand: the ratio is
// what the look-ups cost. The 2 h run also prints its time over the 1 h run's.
#include "KmlExporter.h"
#include "TelemetryDataPackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int periodMs = 100;
constexpr quint32 gps = 0xA801;

struct Flight
{
    TelemetryDataPackage record;
    QVector<double> positions; // longitude, latitude, altitude per sample
};

Flight &flight(int seconds)
{
    static std::map<int, Flight> flights;
    auto it = flights.find(seconds);
    if (it != flights.end())
        return it->second;
    Flight &f = flights[seconds];
    const int samples = seconds * 1000 / periodMs;
    TelemetrySensor *device = f.record.addSensor(TelemetrySensor(gps, QStringLiteral("GPS")));
    device->addVariable(TelemetryVar(2, QStringLiteral("Latitude"), QString()), true);
    device->addVariable(TelemetryVar(3, QStringLiteral("Longitude"), QString()), true);
    device->addVariable(TelemetryVar(6, QStringLiteral("Altitude"), QStringLiteral("m")), true);
    TelemetryVar *lat = device->findVariable(2);
    TelemetryVar *lon = device->findVariable(3);
    TelemetryVar *alt = device->findVariable(6);
    for (int k = 0; k < samples; ++k) {
        const qint32 t = k * periodMs;
        lat->appendSample(TelemetryValue::fromCoordinate(49.1 + (k % 5000) * 1e-5, 0, t), false);
        lon->appendSample(TelemetryValue::fromCoordinate(16.6 + (k % 7000) * 1e-5, TelemetryValue::LongitudeFlag, t),
                          false);
        alt->appendSample(TelemetryValue(1, 1, 2000 + k % 3000, t), false);
    }
    for (int k = 0; k < samples; ++k) {
        const qint32 t = k * periodMs;
        f.positions << lon->values().at(k).toDouble()
                    << lat->displayValueAt(t / 1000.0, TelemetryVar::Linear)
                    << alt->values().at(alt->indexAtTimestamp(t)).toDouble();
    }
    return f;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The same file from the positions computed beforehand.
bool peerKml(const Flight &f, const QString &path)
{
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://earth.google.com/kml/2.0\">\n"
        << "  <Folder>   <Placemark>\n     <coordinates>\n";
    const double *p = f.positions.constData();
    for (int i = 0; i < f.positions.size(); i += 3, p += 3)
        out << QByteArray::number(p[0], 'f', 7) << ',' << QByteArray::number(p[1], 'f', 7) << ',' << p[2] << " \n";
    out << "     </coordinates>\n  </Folder>\n</kml>\n";
    out.flush();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

double &oneHourMs()
{
    static double ms = 0;
    return ms;
}

void BM_Track(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const Flight &f = flight(seconds);
    const TelemetrySensor *device = f.record.findSensor(gps);
    KmlExporter exporter;
    exporter.setVariables(device->findVariable(2), device->findVariable(3), device->findVariable(6));
    exporter.setEndIndex(device->findVariable(3)->values().size());
    exporter.setIconServer(QStringLiteral("https://maps.google.com"));
    const QString path = folder().filePath(QStringLiteral("track.kml"));
    const QString peerPath = folder().filePath(QStringLiteral("peer.kml"));
    double exportMs = 0;
    double peerMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = exporter.save(path);
        exportMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const bool peerOk = peerKml(f, peerPath);
        peerMs += double(timer.nsecsElapsed()) / 1e6;
        if (!ok || !peerOk)
            state.SkipWithError("export failed");
    }
    exportMs /= double(state.iterations());
    peerMs /= double(state.iterations());
    if (seconds == 3600)
        oneHourMs() = exportMs;
    state.counters["positions"] = double(f.positions.size() / 3);
    state.counters["export_ms"] = exportMs;
    state.counters["peer_ms"] = peerMs;
    state.counters["x_peer"] = exportMs / peerMs;
    if (seconds == 7200 && oneHourMs() > 0)
        state.counters["x_1h"] = exportMs / oneHourMs();
}
BENCHMARK(BM_Track)->Arg(3600)->Arg(7200)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
