// Arbitrary bytes read as a layout into a root workspace container, with
// leaves that keep and write back the members they load. Whatever was
// built must save as a complete document, and that document must load
// into the same tree again.
#include "FuzzApplication.h"
#include <QApplication>
#include <QBuffer>
#include <QByteArray>

#include <cstdint>

#include "Json.h"
#include "TestLeaves.h"
#include "WidgetContainer.h"
#include "WidgetManager.h"

namespace {

QApplication *startGui()
{
    auto *app = startFuzzApplication("fuzz_layout");
    registerTestLeaves();
    WidgetManager::setCurrent(new WidgetManager(nullptr, app));
    return app;
}

// A whole layout document gives its main container; any other object is
// taken as a container object. False when the bytes are no JSON object.
bool load(const QByteArray &bytes, WidgetContainer &root)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    if (json.status() != JsonOk || !object)
        return false;
    JsonObject *main = jsonGetObject("Main-Container", object);
    root.loadProperties(main ? main : object);
    return true;
}

QByteArray save(WidgetContainer &root)
{
    const QByteArray out = containerText(root);
    if (out.isEmpty())
        __builtin_trap();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QApplication *app = startGui();
    Q_UNUSED(app)

    {
        WidgetContainer first;
        if (load(QByteArray(reinterpret_cast<const char *>(data), int(size)), first)) {
            const QByteArray saved = save(first);
            WidgetContainer second;
            if (!load(saved, second) || workspaceShape(&second) != workspaceShape(&first))
                __builtin_trap();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
