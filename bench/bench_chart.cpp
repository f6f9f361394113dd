// Drawing a chart of eight noisy curves, one hour at 100 Hz each, into a
// 1920 x 1080 image, with and without filled areas, beside the same data
// replotted by QCustomPlot (adaptive sampling, 2 px pens, same fills). A
// frame without fill should stay under one 50 ms tick of the chart's timer.
// Also the largest image export, 7680 x 4320 without fill, beside saving
// that image as PNG: drawing should take no longer than the saving.
#include "RatioReporter.h"
#include "TelemetryData.h"
#include "WidgetGraph.h"
#include "WidgetManager.h"
#include "internal/ChartGeometry.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

namespace {

constexpr int curveCount = 8;
constexpr int samplesPerCurve = 3600 * 100;
constexpr int width = 1920;
constexpr int height = 1080;

const QColor colors[curveCount] = {Qt::red,     Qt::green,      Qt::blue,    Qt::cyan,
                                   Qt::magenta, Qt::darkYellow, Qt::darkRed, Qt::darkGreen};

struct Fixture
{
    TelemetryData store;
    WidgetManager hub{&store};
    WidgetGraph chart;
    QCustomPlot plot;

    Fixture()
    {
        chart.animationTimer()->stop();
        chart.attachSource(&hub);
        hub.registerWidget(&chart);
        chart.applyTheme(WidgetGraph::White);
        QRandomGenerator random(7);
        TelemetrySensor *device = store.record.addSensor(TelemetrySensor(1, QStringLiteral("Bench")));
        for (int c = 0; c < curveCount; ++c) {
            TelemetryVar *var = device->addVariable(
                TelemetryVar(c + 1, QStringLiteral("Noise %1").arg(c + 1), QStringLiteral("V")), true);
            QVector<double> keys, values;
            keys.reserve(samplesPerCurve);
            values.reserve(samplesPerCurve);
            // A slow wander with noise on top, in hundredths.
            qint32 level = 5000;
            for (int i = 0; i < samplesPerCurve; ++i) {
                level += int(random.bounded(41)) - 20;
                const qint32 raw = level + int(random.bounded(401)) - 200;
                var->appendSample(TelemetryValue(4, 2, raw, i * 10), false);
                keys.append(i * 0.01);
                values.append(raw / 100.0);
            }
            var->sortAndShift(0);
            QCPGraph *graph = plot.addGraph();
            graph->setData(keys, values, true);
            graph->setAdaptiveSampling(true);
            graph->setPen(QPen(colors[c], 2));
        }
        store.record.setLastTimestamp(qint64(samplesPerCurve - 1) * 10);
        hub.sensorsChanged(&store.record.sensors());
        for (int c = 0; c < curveCount; ++c) {
            hub.setFocusedWidget(&chart);
            hub.addSensorToActiveWidget(store.record.findVariable(1, c + 1));
        }
        chart.setView(0, 3600000);
        plot.xAxis->setRange(0, 3600);
        plot.yAxis->rescale();
        plot.yAxis->scaleRange(1.1);
    }

    void setFill(bool on)
    {
        for (int c = 0; c < curveCount; ++c) {
            TelemetryProperties p = chart.curves().at(c);
            p.fillChart = on;
            chart.updateProperties(p);
            QColor fill = colors[c];
            fill.setAlpha(p.alpha);
            plot.graph(c)->setBrush(on ? QBrush(fill) : Qt::NoBrush);
        }
    }

    // Points the chart draws for one curve of this view.
    int pointsPerCurve()
    {
        Chart::CurveView view;
        view.timeWindow = 3600000;
        view.plotWidth = width - 90 - 50 * curveCount;
        view.left = 90 + 50 * curveCount;
        view.axisY = height - 25;
        view.width = width;
        Chart::Polylines lines;
        Chart::buildPolylines(*chart.boundVariables().at(0), view, lines);
        return lines.points.size();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_Chart(benchmark::State &state)
{
    Fixture &f = fixture();
    f.setFill(state.range(0) != 0);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        f.chart.render(&painter, width, height, true);
    }
    state.counters["points_per_curve"] = f.pointsPerCurve();
    state.counters["samples_per_curve"] = samplesPerCurve;
}
BENCHMARK(BM_Chart)->ArgName("fill")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QCustomPlot(benchmark::State &state)
{
    Fixture &f = fixture();
    f.setFill(state.range(0) != 0);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QCPPainter painter(&image);
        f.plot.toPainter(&painter, width, height);
    }
    state.counters["samples_per_curve"] = samplesPerCurve;
}
BENCHMARK(BM_QCustomPlot)->ArgName("fill")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int exportWidth = 7680;
constexpr int exportHeight = 4320;

void BM_RenderImage8K(benchmark::State &state)
{
    Fixture &f = fixture();
    f.setFill(false);
    for (auto _ : state) {
        const QPixmap image = f.chart.renderImage(exportWidth, exportHeight);
        benchmark::DoNotOptimize(image.cacheKey());
    }
}
BENCHMARK(BM_RenderImage8K)->Unit(benchmark::kMillisecond);

void BM_SavePng8K(benchmark::State &state)
{
    Fixture &f = fixture();
    f.setFill(false);
    const QPixmap image = f.chart.renderImage(exportWidth, exportHeight);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            state.SkipWithError("cannot save");
            break;
        }
        bytes = QFileInfo(path).size();
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_SavePng8K)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_Chart/fill:0", "BM_QCustomPlot/fill:0");
    reporter.printRatio("BM_Chart/fill:1", "BM_QCustomPlot/fill:1");
    reporter.printRatio("BM_RenderImage8K", "BM_SavePng8K");
    return 0;
}
