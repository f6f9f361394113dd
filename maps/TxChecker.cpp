#include "TxChecker.h"

#include "Json.h"
#include "platform/DriveProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

namespace {

// The transmitters of the last poll with their ids. Kept for the process:
// a watcher made later starts from what the last one saw.
QMutex previousLock;
QMap<QString, quint32> &previousTransmitters()
{
    static QMap<QString, quint32> roots;
    return roots;
}

bool containsText(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

QString configFile(const QString &root)
{
    return QFileInfo(root + QStringLiteral("/Config/config.jsn")).absoluteFilePath();
}

} // namespace

TxChecker::TxChecker(int intervalMs)
    : QObject(nullptr)
    , m_timer(new QTimer(this))
{
    qRegisterMetaType<uint32_t>("uint32_t");
    m_timer->setSingleShot(true);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &TxChecker::checkTransmitters);
    connect(&m_thread, &QThread::started, m_timer, qOverload<>(&QTimer::start));
    connect(&m_thread, &QThread::finished, m_timer, &QTimer::stop);
    moveToThread(&m_thread);
}

TxChecker::~TxChecker()
{
    m_thread.quit();
    m_thread.wait();
}

void TxChecker::checkTransmitters()
{
    QMap<QString, quint32> current;
    for (const DriveDescription &drive : driveProbe().drives()) {
        if (drive.removable && containsText(drive.product, "VX/VS Flash") && containsText(drive.vendor, "VANTIX")
            && QFileInfo::exists(drive.root + QStringLiteral("Config/config.jsn")))
            current.insert(drive.root, drive.id);
    }

    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        QFile file(configFile(it.key()));
        Json json;
        if (json.read(jsonReadDevice, nullptr, &file, nullptr) != JsonOk)
            continue;
        JsonObject *root = JsonValue::toObject(json.root());
        const char *version = root ? jsonGetString("version", root) : nullptr;
        const int32_t *hw = root ? jsonGetInt("hw", root) : nullptr;
        // A transmitter whose file says nothing usable stays present, silent.
        if (version && hw)
            emit transmitterConnected(it.key(), QString::fromUtf8(version), *hw, it.value());
    }

    {
        QMutexLocker locker(&previousLock);
        QMap<QString, quint32> &previous = previousTransmitters();
        for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
            if (!current.contains(it.key()))
                emit transmitterRemoved(it.value());
        }
        previous = current;
    }
    m_timer->start();
}
