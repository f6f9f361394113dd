#pragma once

// A chart wired as the workspace wires it: a telemetry store over a real
// SQLite file, the signal hub, a header bar for its buttons. Records are
// built in the store by hand; drawing goes into a QImage.

#include "DatabaseManager.h"
#include "Json.h"
#include "TelemetryData.h"
#include "WidgetGraph.h"
#include "WidgetManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The telemetry tree's drag payload for one variable.
inline QByteArray sensorPayload(qint32 deviceId, qint8 param)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << deviceId << param;
    return bytes;
}

// The chart's layout object as the layout file holds it.
inline QByteArray chartLayoutText(WidgetGraph &chart, bool isExport = false)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    chart.saveProperties(json, isExport);
    json.endObject();
    return json.endWrite() == JsonOk ? out : QByteArray();
}

// Reads a layout object into the chart; false when the text is no object.
inline bool loadChartLayout(WidgetGraph &chart, QByteArray text)
{
    QBuffer buffer(&text);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    JsonObject *object = JsonValue::toObject(json.root());
    if (json.status() != JsonOk || !object)
        return false;
    chart.loadProperties(object);
    return true;
}

struct ChartFixture
{
    QTemporaryDir dir;
    DatabaseManager db;
    bool dbReady = true;
    qint64 clock = 1700000000000;
    TelemetryData store;
    WidgetManager hub{&store};
    QWidget headerBar;
    std::unique_ptr<WidgetGraph> chart;

    ChartFixture()
    {
        db.open(dir.filePath(QStringLiteral("Db")));
        db.init();
        store.setDatabase(&db, [this] { return dbReady; });
        store.setClock([this] { return clock; });
        new QHBoxLayout(&headerBar);
        chart.reset(new WidgetGraph);
        chart->animationTimer()->stop();
        chart->resize(800, 400);
        chart->addToolButtons(&headerBar);
        chart->attachSource(&hub);
        hub.registerWidget(chart.get());
        chart->setPointerSource([] { return QPoint(-1, -1); });
    }
    ~ChartFixture() { chart.reset(); }

    TelemetryDataPackage &record() { return store.record; }

    // A device of the record (made on first use).
    TelemetrySensor *device(quint32 id, const QString &name = QStringLiteral("Unit"))
    {
        if (TelemetrySensor *s = record().findSensor(id))
            return s;
        return record().addSensor(TelemetrySensor(id, name));
    }

    // A variable with samples (ms, raw value); decimals apply to the raw
    // values, type 4 is a plain scaled number. The pointer lasts until the
    // next variable of the device is made.
    TelemetryVar *variable(quint32 id, int param, const QString &label, const QString &unit,
                           const QVector<QPair<qint32, qint32>> &samples = {}, int decimals = 0, int type = 4)
    {
        TelemetryVar *var = device(id)->addVariable(TelemetryVar(param, label, unit), true);
        for (const auto &s : samples)
            var->appendSample(TelemetryValue(type, decimals, s.second, s.first), true);
        if (!samples.isEmpty())
            record().setLastTimestamp(std::max<qint64>(record().lastTimestamp(), samples.constLast().first));
        return var;
    }

    // Tells the widgets that the record's structure changed.
    void announce() { hub.sensorsChanged(&record().sensors()); }

    // Adds the variable as the telemetry tree's double click does.
    void add(quint32 id, int param)
    {
        hub.setFocusedWidget(chart.get());
        hub.addSensorToActiveWidget(record().findVariable(id, param));
    }

    // Drags the payload onto the chart and drops it there, as Qt delivers
    // it (a drop reaches only a widget that took the drag's entry); whether
    // the drop was accepted.
    bool drop(const QByteArray &payload, const QString &format = QStringLiteral("application/x-orvmansensor"))
    {
        QMimeData mime;
        mime.setData(format, payload);
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(chart.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(chart.get(), &event);
        return event.isAccepted();
    }

    QImage image(int width, int height, bool isExport = false)
    {
        QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
        img.fill(chart->backgroundColor());
        QPainter painter(&img);
        chart->render(&painter, width, height, isExport);
        return img;
    }

    // Clicks header button i with the mouse, as a person does.
    void clickButton(int i)
    {
        if (!headerBar.isVisible())
            headerBar.show();
        QPushButton *button = headerButtons().value(i);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    }

    QList<QPushButton *> headerButtons() const
    {
        QList<QPushButton *> out;
        for (int i = 0; i < headerBar.layout()->count(); ++i) {
            if (auto *b = qobject_cast<QPushButton *>(headerBar.layout()->itemAt(i)->widget()))
                out << b;
        }
        return out;
    }
};
