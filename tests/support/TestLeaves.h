#pragma once

// Workspace leaves for tests and the layout fuzzer, registered with the
// widget factory under the six keys of the program's leaf types. A leaf
// records the calls the workspace makes on it and writes back the members
// it loaded, in the order it read them. With breakWriter set, a save
// leaves an array open, so the writer fails.

#include "Json.h"
#include "StudioWidget.h"
#include "WidgetContainer.h"
#include "WidgetFactory.h"
#include "WidgetSplitter.h"

#include <QBuffer>
#include <QByteArray>
#include <QHBoxLayout>
#include <QLayout>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QStringList>
#include <QVariant>

class WidgetManager;

class TestLeaf : public StudioWidget<QWidget>
{
public:
    explicit TestLeaf(QWidget *parent)
        : StudioWidget<QWidget>(parent)
    {
        calls << QStringLiteral("create");
    }

    void addToolButtons(QWidget *headerBar) override
    {
        calls << QStringLiteral("addToolButtons");
        button = new QPushButton(QStringLiteral("L"), headerBar);
        button->setObjectName(QStringLiteral("leafButton"));
        button->setToolTip(QStringLiteral("Leaf button"));
        headerBar->layout()->addWidget(button);
    }

    void attachSource(WidgetManager *hub) override
    {
        calls << QStringLiteral("attachSource");
        manager = hub;
    }

    ErrorCode loadProperties(JsonObject *object) override
    {
        calls << QStringLiteral("loadProperties");
        members.clear();
        for (int i = 0; i < object->count(); ++i) {
            JsonMember *m = (*object)[i];
            const QByteArray key(m->key.text());
            if (key.compare("Type", Qt::CaseInsensitive) == 0)
                continue;
            if (const int32_t *value = JsonValue::asInt(&m->value))
                members.append({key, QVariant(*value)});
            else if (TextBuf *text = JsonValue::asString(&m->value))
                members.append({key, QVariant(QByteArray(text->text(), int(text->length())))});
        }
        return ErrSuccess;
    }

    ErrorCode saveProperties(Json &json, bool isExport) override
    {
        calls << QStringLiteral("saveProperties");
        if (breakWriter)
            json.beginArray();
        for (const auto &member : qAsConst(members)) {
            json.writeKey(member.first.constData());
            if (member.second.type() == QVariant::Int)
                json.writeInt(member.second.toInt());
            else
                json.writeString(member.second.toByteArray().constData());
            json.endMember();
        }
        return ErrSuccess;
    }

    static inline bool breakWriter = false;

    QStringList calls;
    QList<QPair<QByteArray, QVariant>> members;
    WidgetManager *manager = nullptr;
    QPushButton *button = nullptr;
};

// The keys, display names and order of the program's leaf types.
inline const QList<QPair<QString, QString>> &testLeafTypes()
{
    static const QList<QPair<QString, QString>> types = {
        {QStringLiteral("Graph"), QStringLiteral("Chart")},
        {QStringLiteral("Maps"), QStringLiteral("GPS map")},
        {QStringLiteral("Sensors"), QStringLiteral("Telemetry")},
        {QStringLiteral("Devices"), QStringLiteral("Devices")},
        {QStringLiteral("Values"), QStringLiteral("Actual values")},
        {QStringLiteral("DevConfig"), QStringLiteral("Device Config")},
    };
    return types;
}

// Display names of every registered leaf type in menu order: the
// program's own creators, then the test leaves.
inline QStringList factoryTypeNames()
{
    QStringList names;
    for (IWidgetCreator *creator : WidgetFactory::instance().creators())
        names << creator->name();
    return names;
}

// The tree below a container: "{" orientation (H or V), header shown (+)
// or hidden (-), then the children, leaves by key.
inline QString workspaceShape(WidgetContainer *container)
{
    WidgetSplitter *splitter = container->splitter();
    QString out = QStringLiteral("{") + (splitter->orientation() == Qt::Vertical ? "V" : "H")
        + (container->isHeaderVisible() ? "+" : "-");
    for (int i = 0; i < splitter->count(); ++i) {
        if (i)
            out += ',';
        if (auto *child = qobject_cast<WidgetContainer *>(splitter->widget(i)))
            out += workspaceShape(child);
        else
            out += splitter->keyAt(i);
    }
    return out + '}';
}

// A widget's object of a layout file read into the widget; 19 for text
// that is no object.
inline ErrorCode loadLayoutObject(SerializableWidget &widget, QByteArray text)
{
    QBuffer buffer(&text);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    return json.status() == JsonOk && object ? widget.loadProperties(object) : ErrFileRead;
}

// The members a widget writes into its object of the layout file, as that
// object; empty when the writer failed.
inline QByteArray layoutObject(SerializableWidget &widget, bool isExport = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    widget.saveProperties(json, isExport);
    json.endObject();
    return json.endWrite() == JsonOk ? out : QByteArray();
}

// A container object read into a container; 19 for text that is no object.
inline ErrorCode loadContainerText(WidgetContainer &container, QByteArray text)
{
    return loadLayoutObject(container, text);
}

// The container's object as the layout file holds it; empty when the
// writer failed.
inline QByteArray containerText(WidgetContainer &container)
{
    return layoutObject(container);
}

// Once per process; the factory keeps its creators until exit.
inline void registerTestLeaves()
{
    static const bool done = [] {
        for (const auto &type : testLeafTypes())
            WidgetFactory::instance().registerCreator(
                new WidgetFactory::Creator<TestLeaf>(type.first, type.second, QIcon()));
        return true;
    }();
    Q_UNUSED(done)
}
