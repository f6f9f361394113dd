// Arbitrary bytes read as a chart's layout object over a fixed record, the
// chart drawn into a small image, and its layout written again: nothing may
// crash, hang or misbehave, and the written object must read back.
#include "FuzzApplication.h"
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>

#include "Json.h"
#include "TelemetryData.h"
#include "WidgetGraph.h"
#include "WidgetManager.h"

namespace {

struct Harness
{
    TelemetryData store;
    WidgetManager hub{&store};
    WidgetGraph chart;

    Harness()
    {
        chart.animationTimer()->stop();
        // Curves the layouts can name: devices 1 and -1 (4294967295),
        // parameters 1..4, with gaps, extremes and a GPS coordinate.
        TelemetryDataPackage &rec = store.record;
        for (quint32 id : {1u, 4294967295u}) {
            TelemetrySensor *s = rec.addSensor(TelemetrySensor(id, QStringLiteral("Unit")));
            s->addVariable(TelemetryVar(1, QStringLiteral("Speed"), QStringLiteral("km/h")), true);
            s->addVariable(TelemetryVar(2, QStringLiteral("Angle"), QStringLiteral("\u00B0")), true);
            s->addVariable(TelemetryVar(3, QStringLiteral("Big"), QStringLiteral("x")), true);
            s->addVariable(TelemetryVar(4, QStringLiteral("Lat"), QStringLiteral("\u00B0")), true);
            for (int i = 0; i < 3000; ++i) {
                const qint32 t = i < 1500 ? i * 20 : 40000 + i * 20;
                s->findVariable(1)->appendSample(TelemetryValue(4, 1, (i * 37) % 900 - 100, t), true);
                s->findVariable(2)->appendSample(TelemetryValue(1, 0, (i * 13) % 360 - 180, t), true);
                s->findVariable(3)->appendSample(TelemetryValue(8, 3, i % 2 ? 2147483647 : -2147483647 - 1, t), true);
                s->findVariable(4)->appendSample(TelemetryValue(9, 0, 0x3200ABCD + i, t), true);
            }
        }
        rec.setLastTimestamp(100000);
        rec.addEvent(TelemetryEvent(1, 500, QStringLiteral("Start"), 0, 1));
        rec.addEvent(TelemetryEvent(20000, quint8('7')));
        rec.addEvent(TelemetryEvent(1, 20002, QStringLiteral("Hot"), 0, 3));
        chart.attachSource(&hub);
        chart.setPointerSource([] { return QPoint(200, 100); });
        chart.externalTimestampMoved(10000, true);
    }
};

QApplication *startGui()
{
    return startFuzzApplication("fuzz_chart");
}

bool load(WidgetGraph &chart, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    if (json.status() != JsonOk || !object)
        return false;
    chart.loadProperties(object);
    return true;
}

QByteArray save(WidgetGraph &chart)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    chart.saveProperties(json, false);
    json.endObject();
    if (json.endWrite() != JsonOk)
        __builtin_trap();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QApplication *app = startGui();
    static Harness *harness = new Harness;
    Q_UNUSED(app)
    WidgetGraph &chart = harness->chart;

    if (!load(chart, QByteArray(reinterpret_cast<const char *>(data), int(size))))
        return 0;
    // The saved view start is not read back: keep the loaded view.
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        chart.render(&painter, 320, 200, false);
    }
    const QByteArray saved = save(chart);
    const int curves = chart.curves().size();
    if (!load(chart, saved) || chart.curves().size() != curves)
        __builtin_trap();
    return 0;
}
