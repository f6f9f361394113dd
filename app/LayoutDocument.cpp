#include "LayoutDocument.h"

#include "Config.h"
#include "Json.h"
#include "WidgetContainer.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QRect>
#include <QSaveFile>

namespace {

const QString dataWindowName = QStringLiteral("DataWindow");

bool isDataWindow(QWidget *widget)
{
    return widget->objectName() == dataWindowName && qobject_cast<QMainWindow *>(widget);
}

void writeInt(Json &json, const char *key, int value)
{
    json.writeKey(key);
    json.writeInt(value);
    json.endMember();
}

void writeContainer(Json &json, WidgetContainer *container, bool isExport)
{
    json.beginObject();
    container->saveProperties(json, isExport);
    json.endObject();
}

} // namespace

const QString LayoutDocument::defaultLayoutPath = QStringLiteral(":/Data/Resources/defaultLayout.jsn");

QMainWindow *LayoutDocument::newDataWindow(QWidget *parent)
{
    auto *window = new QMainWindow(parent);
    window->setObjectName(dataWindowName);
    Config *config = Config::instance();
    window->setWindowTitle(config ? config->title : QString());
    return window;
}

WidgetContainer *LayoutDocument::rootContainer(QMainWindow *window)
{
    return window ? qobject_cast<WidgetContainer *>(window->centralWidget()) : nullptr;
}

void LayoutDocument::saveJson(Json &json, QMainWindow *mainWindow, bool isExport)
{
    json.beginObject();
    if (WidgetContainer *central = rootContainer(mainWindow)) {
        json.writeKey("Main-Container");
        writeContainer(json, central, isExport);
        json.endMember();
    }
    json.writeKey("Container");
    json.beginArray();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (!isDataWindow(widget) || widget->isHidden())
            continue;
        const QRect geometry = widget->geometry();
        json.beginObject();
        writeInt(json, "Width", geometry.width());
        writeInt(json, "Height", geometry.height());
        writeInt(json, "X", geometry.x());
        writeInt(json, "Y", geometry.y());
        if (WidgetContainer *container = rootContainer(static_cast<QMainWindow *>(widget))) {
            json.writeKey("Container-Data");
            writeContainer(json, container, isExport);
            json.endMember();
        }
        json.endObject();
    }
    json.endArray();
    json.endMember();
    json.endObject();
    json.endWrite();
}

ErrorCode LayoutDocument::loadJson(Json &json, QMainWindow *mainWindow)
{
    if (json.status() != JsonOk)
        return ErrFileRead;
    JsonObject *root = JsonValue::toObject(json.root());
    if (!root)
        return ErrFileRead;

    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto releaseLeaves = [](QWidget *widget) {
        if (auto *container = qobject_cast<WidgetContainer *>(widget))
            container->clearChildren();
    };
    JsonObject *main = jsonGetObject("Main-Container", root);
    // The old workspace's leaves go before the new leaves are made, though
    // the widgets themselves are deleted later: a new leaf may ask for the
    // one configuration page that an old one holds. The floating windows go
    // once a main container loads, so theirs go first.
    if (main && WidgetContainer::isContainerObject(main)) {
        for (QWidget *widget : windows) {
            if (isDataWindow(widget))
                releaseLeaves(static_cast<QMainWindow *>(widget)->centralWidget());
        }
    }
    if (main) {
        if (QWidget *old = mainWindow->takeCentralWidget()) {
            releaseLeaves(old);
            old->hide();
            old->deleteLater();
        }
        auto *container = new WidgetContainer(mainWindow);
        mainWindow->setCentralWidget(container);
        const ErrorCode result = container->loadProperties(main);
        if (result != ErrSuccess)
            return result;
    }

    for (QWidget *widget : windows) {
        if (isDataWindow(widget)) {
            releaseLeaves(static_cast<QMainWindow *>(widget)->centralWidget());
            // Hidden at once so that a save before the deletion leaves it out.
            widget->hide();
            widget->deleteLater();
        }
    }

    JsonArray *saved = jsonGetArray("Container", root);
    if (!saved)
        return ErrSuccess;
    for (int i = 0;; ++i) {
        JsonObject *element = jsonArrayObject(i, saved);
        if (!element)
            break;
        QMainWindow *window = newDataWindow(mainWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
        const int32_t *x = jsonGetInt("X", element);
        const int32_t *y = jsonGetInt("Y", element);
        const int32_t *width = jsonGetInt("Width", element);
        const int32_t *height = jsonGetInt("Height", element);
        if (x && y && width && height)
            window->setGeometry(QRect(*x, *y, *width, *height));
        auto *container = new WidgetContainer(window);
        window->setCentralWidget(container);
        JsonObject *data = jsonGetObject("Container-Data", element);
        if (!data)
            return ErrInvalidData;
        const ErrorCode result = container->loadProperties(data);
        if (result != ErrSuccess)
            return result;
        window->showNormal();
    }
    return ErrSuccess;
}

ErrorCode LayoutDocument::saveFile(const QString &path, QMainWindow *mainWindow)
{
    QSaveFile file(path);
    Json json;
    json.beginWrite(jsonWriteDevice, &file);
    saveJson(json, mainWindow, false);
    return json.status() == JsonOk ? ErrSuccess : ErrFileRead;
}

ErrorCode LayoutDocument::loadFile(const QString &path, QMainWindow *mainWindow)
{
    QFile file(path);
    if (!file.exists())
        return ErrFileOpen;
    Json json;
    json.read(jsonReadDevice, nullptr, &file, nullptr);
    return loadJson(json, mainWindow);
}
