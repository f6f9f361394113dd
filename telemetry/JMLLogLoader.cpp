#include "JMLLogLoader.h"

#include "internal/JmlDocument.h"
#include "internal/LogLine.h"
#include "internal/LogLineApplier.h"

#include "SensorTable.h"
#include "TelemetryDataPackage.h"
#include "Units.h"

#include <QIODevice>

bool JMLLogLoader::load(TelemetryDataPackage* record)
{
    m_record = record;
    if (!m_device || !m_device->isOpen() || !record)
        return false;
    QVector<JmlStorage> storages;
    if (!parseJmlDocument(m_device->readAll(), storages))
        return false;

    // Rows come from XML, so their texts are already Unicode; they travel
    // to the line parser as UTF-8.
    LogLineApplier applier(record, m_sensors, logline::TextCodec::Utf8);
    logline::Line parsed;
    QByteArray row;
    for (const JmlStorage& storage : qAsConst(storages)) {
        // Several storages of one id are parts of one device's data.
        TelemetrySensor* sensor = record->findSensor(storage.deviceId);
        if (!sensor)
            sensor = record->addSensor(TelemetrySensor(storage.deviceId, storage.name));
        for (const JmlVariable& v : storage.variables) {
            // Params are 8-bit numbers everywhere in the record.
            if (v.param < 0 || v.param > 255)
                continue;
            if (TelemetryVar* existing = sensor->findVariable(v.param)) {
                existing->setLabel(v.label);
                continue;
            }
            TelemetryVar var(v.param, v.label, v.unit);
            if (m_sensors)
                var = m_sensors->makeVariable(storage.deviceId, v.param, v.label, v.unit, unitName(v.unit, 0));
            sensor->addVariable(var, false);
        }

        const QByteArray id = storage.idText.toUtf8();
        for (const QString& text : storage.rows) {
            // "time;param;..." becomes "time;id;param;...": the .log data-line form.
            row = text.toUtf8();
            const int firstSemicolon = row.indexOf(';');
            if (firstSemicolon < 0 || row.indexOf(';', firstSemicolon + 1) < 0)
                continue;  // two fields or fewer
            row.insert(firstSemicolon + 1, id + ';');
            logline::parseLine(logline::Field{row.constData(), row.constData() + row.size()}, parsed);
            applier.apply(parsed);
        }
    }
    return checkTelemetry(*record);
}
