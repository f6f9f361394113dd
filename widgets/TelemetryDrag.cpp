#include "TelemetryDrag.h"

#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>

namespace TelemetryDrag {

const char sensorFormat[] = "application/x-orvmansensor";
const char gpsFormat[] = "application/x-orvmangps";
const char jsonFormat[] = "text/json";

namespace {
Runner &installedRunner()
{
    static Runner runner;
    return runner;
}
} // namespace

QByteArray streamBytes(quint32 deviceId, int param)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(deviceId) << qint8(param & 0xFF);
    return bytes;
}

QString jsonText(quint32 deviceId, int param)
{
    return QStringLiteral("{\"Sensor\":%1,\"Param\":%2}").arg(deviceId).arg(param & 0xFF);
}

QMimeData *mimeData(quint32 deviceId, int param, bool gps)
{
    auto *data = new QMimeData;
    const QByteArray bytes = streamBytes(deviceId, param);
    const QByteArray json = jsonText(deviceId, param).toUtf8();
    data->setData(QLatin1String(sensorFormat), bytes);
    data->setData(QLatin1String(jsonFormat), json);
    data->setData(QStringLiteral("text/plain"), json);
    if (gps)
        data->setData(QLatin1String(gpsFormat), bytes);
    return data;
}

void setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

void run(QDrag *drag)
{
    if (installedRunner())
        installedRunner()(drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

} // namespace TelemetryDrag
