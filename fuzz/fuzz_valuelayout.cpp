// Arbitrary bytes read as the value tiles' object of a layout file, then
// written back: whatever the layout held, what the widget writes must read
// back to the same tiles and be written the same way again.
#include "FuzzApplication.h"
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

#include "Json.h"
#include "TelemetryData.h"
#include "WidgetManager.h"
#include "WidgetValuesQuick.h"

namespace {

struct Gui
{
    QApplication *app = nullptr;
    TelemetryData *store = nullptr;
    WidgetManager *hub = nullptr;
    WidgetValuesQuick *tiles = nullptr;
};

Gui startGui()
{
    Gui gui;
    gui.app = startFuzzApplication("fuzz_valuelayout");
    gui.store = new TelemetryData;
    // A few variables for the pairs to find, one with the top device id.
    TelemetryDataPackage &record = gui.store->record;
    for (quint32 id : {1u, 100001u, 4294967295u}) {
        TelemetrySensor *device = record.addSensor(TelemetrySensor(id, QStringLiteral("D")));
        for (int param : {0, 1, 200})
            device->addVariable(TelemetryVar(param, QStringLiteral("V"), QStringLiteral("m")), true);
    }
    gui.hub = new WidgetManager(gui.store);
    // A bare page: the layout is the target here, and the tiles' page would
    // run script on every change, whose heap the leak checker cannot see.
    static QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("Bare.qml")));
    if (!page.open(QIODevice::WriteOnly) || page.write("import QtQuick 2.9\nItem {\n  signal sensorDropped(int id, int param)\n"
                                          "  signal removeSensor(int index)\n  signal setFocus()\n"
                                          "  signal popupMenu(int index)\n}\n") <= 0)
        __builtin_trap();
    page.close();
    WidgetValuesQuick::setPageUrl(QUrl::fromLocalFile(page.fileName()));
    gui.tiles = new WidgetValuesQuick;
    gui.tiles->attachSource(gui.hub);
    return gui;
}

QByteArray save(WidgetValuesQuick *tiles)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    tiles->saveProperties(json, false);
    json.endObject();
    if (json.endWrite() != JsonOk)
        __builtin_trap();
    return out;
}

bool load(WidgetValuesQuick *tiles, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    if (json.status() != JsonOk || !object)
        return false;
    tiles->loadProperties(object);
    return true;
}

void clear(WidgetValuesQuick *tiles)
{
    QMetaObject::invokeMethod(tiles, "removeSensor", Q_ARG(int, -1));
}

Gui gui;

} // namespace

void stopGui()
{
    delete gui.tiles;
    delete gui.hub;
    delete gui.store;
    delete gui.app;
}

// The page's engine keeps its own heap, which the leak checker takes for
// lost memory of whichever input first built it: it is built beforehand,
// and taken down before the checker's last look at exit.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    gui = startGui();
    std::atexit(stopGui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WidgetValuesQuick *tiles = gui.tiles;

    if (!load(tiles, QByteArray(reinterpret_cast<const char *>(data), int(size))))
        return 0;
    const QByteArray first = save(tiles);
    const int tileCount = tiles->model()->rowCount();
    clear(tiles);
    if (!load(tiles, first) || save(tiles) != first || tiles->model()->rowCount() != tileCount)
        __builtin_trap();
    clear(tiles);
    return 0;
}
