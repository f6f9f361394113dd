// Repainting an hour-long route at 10 Hz through the map's route overlay
// beside drawing the same points straight with QPainter, and one cursor
// step of a "last 20 seconds" window through the overlay.
#include "RouteModel.h"
#include "RouteOverlay.h"

#include "RatioReporter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int width = 1200;
constexpr int height = 800;

// A wandering flight over the widget: one fix every 100 ms for an hour.
RouteModel &route()
{
    static RouteModel model = [] {
        RouteModel m;
        for (int i = 0; i < 36000; ++i) {
            const double t = i / 36000.0 * 6.283185307179586;
            MapsPointCombined p;
            p.x = 600 + 520 * std::sin(3 * t) * std::cos(0.5 * t) + 15 * std::sin(97 * t);
            p.y = 400 + 340 * std::sin(2 * t + 0.4) + 12 * std::cos(61 * t);
            p.time = i * 100;
            p.altitude = 100 + 80 * std::sin(5 * t);
            p.valid = true;
            m.appendPoint(p);
        }
        m.update(true);
        return m;
    }();
    return model;
}

QImage &surface()
{
    static QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void BM_OverlayStillRoute(benchmark::State &state)
{
    RouteModel &r = route();
    r.style.restrictRoute = false;
    RouteOverlay overlay(&r);
    QPainter painter(&surface());
    overlay.paint(&painter, width, height); // renders the tiles once
    for (auto _ : state)
        overlay.paint(&painter, width, height);
    state.counters["points"] = r.drawnPoints().size();
}

void BM_QPainterRoute(benchmark::State &state)
{
    RouteModel &r = route();
    QPolygonF line;
    for (const MapsPointCombined &p : r.drawnPoints())
        line << QPointF(p.x, p.y);
    QPainter painter(&surface());
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    painter.setPen(QPen(palette.brush(palette.currentColorGroup(), QPalette::Highlight), 2.0, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    for (auto _ : state)
        painter.drawPolyline(line);
    state.counters["points"] = line.size();
}

void BM_OverlayCursorStep(benchmark::State &state)
{
    RouteModel &r = route();
    r.style.restrictRoute = true;
    RouteOverlay overlay(&r);
    QPainter painter(&surface());
    int cursor = 1800000;
    overlay.setTimeWindow(cursor - 20000, cursor);
    overlay.paint(&painter, width, height);
    for (auto _ : state) {
        cursor += 100;
        if (cursor >= 3600000)
            cursor = 1800000;
        overlay.setTimeWindow(cursor - 20000, cursor);
        overlay.paint(&painter, width, height);
    }
    r.style.restrictRoute = false;
}

BENCHMARK(BM_OverlayStillRoute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterRoute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayCursorStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("route: 36000 fixes, %d drawn points, %dx%d pixels\n", int(route().drawnPoints().size()), width,
                height);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_OverlayStillRoute", "BM_QPainterRoute");
    reporter.printRatio("BM_OverlayCursorStep", "BM_QPainterRoute");
    return 0;
}
