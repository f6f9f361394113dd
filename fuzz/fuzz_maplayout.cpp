// Arbitrary bytes read as the map widget's object of a layout file, then a
// pan, a zoom and a resize: whatever the layout said, every move must leave
// the view within its limits, and no arithmetic may overflow.
#include "FuzzApplication.h"
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

#include "Config.h"
#include "Json.h"
#include "WidgetMaps.h"

namespace {

QApplication *startGui()
{
    // Settings and the map cache in a folder of our own; no map service
    // is asked (an empty address ends each square at once).
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    auto *app = startFuzzApplication("fuzz_maplayout");
    QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
    QCoreApplication::setApplicationName(QStringLiteral("MapLayoutFuzz"));
    QDir().mkpath(appDataLocation());
    QFile services(servicesFilePath());
    if (services.open(QIODevice::WriteOnly))
        services.write(R"({"TileUrl":"","StaticMapUrl":"","ImageryUrl":""})");
    services.close();
    Config::instance();
    return app;
}

void checkView(const WidgetMaps &map)
{
    const int world = GPSMaps::worldSize(map.zoom());
    if (map.zoom() < 1 || map.zoom() > 21 || map.posX() < -world || map.posX() > 0 || map.posY() > 0
        || map.posY() < qMin(0, map.height() - world))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QApplication *app = startGui();
    Q_UNUSED(app)

    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    if (json.status() != JsonOk || !object)
        return 0;

    WidgetMaps map(nullptr, -1, 0);
    map.loadProperties(object);
    // The first move puts the view within its limits.
    map.moveView(-300, 200);
    map.requestNextSquare();
    checkView(map);
    map.zoomIn(map.width() / 2, map.height() / 2);
    map.zoomOut(0, map.height() - 1);
    checkView(map);
    map.resize(map.width() + 100, map.height() + 50);
    map.moveView(0, 0);
    checkView(map);
    return 0;
}
