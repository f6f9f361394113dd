// Arbitrary bytes read as the layout object of a dial and of a horizon, then
// written back: what each writes must read back and be written the same way
// again.
#include "FuzzApplication.h"
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

#include "FakePrompts.h"
#include "Json.h"
#include "TelemetryData.h"
#include "WidgetDial.h"
#include "WidgetHorizon.h"
#include "WidgetManager.h"

namespace {

struct Gui
{
    QApplication *app = nullptr;
    TelemetryData *store = nullptr;
    WidgetManager *hub = nullptr;
    WidgetDial *dial = nullptr;
    WidgetHorizon *horizon = nullptr;
};

Gui startGui()
{
    Gui gui;
    gui.app = startFuzzApplication("fuzz_diallayout");
    gui.store = new TelemetryData;
    // A few variables for the pairs to find, one with the top device id.
    TelemetryDataPackage &record = gui.store->record;
    for (quint32 id : {1u, 100001u, 4294967295u}) {
        TelemetrySensor *device = record.addSensor(TelemetrySensor(id, QStringLiteral("D")));
        for (int param : {0, 1, 200}) {
            TelemetryVar *var = device->addVariable(TelemetryVar(param, QStringLiteral("V"), QStringLiteral("m")), true);
            var->appendSample(TelemetryValue(1, 0, param * 7 - 3, 1000), true);
            var->appendSample(TelemetryValue(1, 0, param * 3 + 1, 2000), true);
        }
    }
    gui.hub = new WidgetManager(gui.store);
    // No pages: the layout is the target here, and every write to a page
    // lands in the script engine's heap, which the leak checker cannot see
    // into. Both widgets skip their page writes without a page; the dial's
    // error box goes to recorded prompts.
    static FakePrompts prompts;
    static QTemporaryDir dir;
    WidgetDial::setPageUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.qml"))));
    WidgetHorizon::setPageUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.qml"))));
    gui.dial = new WidgetDial;
    gui.dial->attachSource(gui.hub);
    gui.horizon = new WidgetHorizon;
    gui.horizon->attachSource(gui.hub);
    if (gui.dial->pageRoot() || gui.horizon->pageRoot())
        __builtin_trap();
    return gui;
}

QByteArray save(SerializableWidget *widget)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    widget->saveProperties(json, false);
    json.endObject();
    if (json.endWrite() != JsonOk)
        __builtin_trap();
    return out;
}

bool load(SerializableWidget *widget, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    if (json.status() != JsonOk || !object)
        return false;
    widget->loadProperties(object);
    return true;
}

Gui gui;

} // namespace

void stopGui()
{
    delete gui.horizon;
    delete gui.dial;
    delete gui.hub;
    delete gui.store;
    delete gui.app;
}

// Built beforehand, and taken down before the leak checker's last look at
// exit.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    gui = startGui();
    std::atexit(stopGui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    for (SerializableWidget *widget : {static_cast<SerializableWidget *>(gui.dial),
                                       static_cast<SerializableWidget *>(gui.horizon)}) {
        if (!load(widget, input))
            return 0;
        const QByteArray first = save(widget);
        if (!load(widget, first) || save(widget) != first)
            __builtin_trap();
    }
    // Back to an empty dial and horizon for the next input.
    if (!load(gui.dial, R"({"Sensor":0,"Param":0,"Props":[1,0,0,1]})")
        || !load(gui.horizon, R"({"RollSensor":[0,0],"PitchSensor":[0,0]})"))
        __builtin_trap();
    return 0;
}
