#include "LogFileLoader.h"

#include "CSVLogLoader.h"
#include "JMLLogLoader.h"
#include "NMEALogLoader.h"

#include "TelemetryDataPackage.h"

#include <QIODevice>

LogFileLoader::LogFileLoader(QIODevice* device) : m_device(device)
{
    if (!m_device || m_device->isReadable())
        return;
    if (m_device->isOpen())
        m_device->close();
    m_device->open(QIODevice::ReadOnly | QIODevice::Text);
}

LogFileLoader::~LogFileLoader()
{
    if (m_device)
        m_device->close();
}

bool LogFileLoader::hasTelemetry(const TelemetryDataPackage& record)
{
    if (!record.events().isEmpty())
        return true;
    for (const TelemetrySensor& device : record.sensors())
        for (const TelemetryVar& var : device.variables())
            if (!var.values().isEmpty())
                return true;
    return false;
}

bool LogFileLoader::checkTelemetry(const TelemetryDataPackage& record)
{
    m_error = hasTelemetry(record) ? LogLoadError::None : LogLoadError::NoTelemetry;
    return m_error == LogLoadError::None;
}

std::unique_ptr<LogFileLoader> createLogFileLoader(int kind, QIODevice* device)
{
    switch (kind) {
    case LogKindText:
        return std::make_unique<CSVLogLoader>(device);
    case LogKindJml:
        return std::make_unique<JMLLogLoader>(device);
    case LogKindNmea:
        return std::make_unique<NMEALogLoader>(device);
    default:
        return nullptr;
    }
}
