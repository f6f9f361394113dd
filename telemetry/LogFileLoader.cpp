#include "LogFileLoader.h"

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

std::unique_ptr<LogFileLoader> createLogFileLoader(int kind, QIODevice* device)
{
    // The readers of the three kinds register here as they are added.
    Q_UNUSED(kind)
    Q_UNUSED(device)
    return nullptr;
}
