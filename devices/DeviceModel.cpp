#include "DeviceModel.h"

#include "FormatVersion.h"
#include "ParamValue.h"
#include "ProfilerExecutor.h"

#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const char *const headerTexts[DeviceModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("DeviceModel", "Property"),
    QT_TRANSLATE_NOOP("DeviceModel", "Address"),
    QT_TRANSLATE_NOOP("DeviceModel", "Size"),
    QT_TRANSLATE_NOOP("DeviceModel", "Value"),
    QT_TRANSLATE_NOOP("DeviceModel", "Flags"),
    QT_TRANSLATE_NOOP("DeviceModel", "Description"),
    QT_TRANSLATE_NOOP("DeviceModel", "Refresh"),
    QT_TRANSLATE_NOOP("DeviceModel", "Valid"),
};

// "major.minor" with the minor as two lower-case hexadecimal digits.
QString firmwareText(uint8_t major, uint8_t minor)
{
    return QStringLiteral("%1.%2").arg(major, 0, 16).arg(minor, 2, 16, QLatin1Char('0'));
}

uint16_t unitVersion(const Device &device)
{
    return uint16_t((device.versionH << 8) | device.versionL);
}

QString unitName(const Device &device)
{
    return QString::fromLatin1(device.name, int(qstrnlen(device.name, Device::NameSize)));
}

// The profile executor of a unit type, chosen by hardware id alone and made
// by its registered name; null for a type without one.
ProfilerExecutor *createExecutor(uint16_t hw)
{
    const char *typeName = nullptr;
    if (hw == 0xEA03 || hw == 0xEA05)
        typeName = "TESTERExecutor*";
    else if (hw == 0xEA02)
        typeName = "EFIExecutor*";
    if (!typeName)
        return nullptr;
    const QMetaObject *meta = QMetaType::metaObjectForType(QMetaType::type(typeName));
    if (!meta)
        return nullptr;
    QObject *made = meta->newInstance();
    ProfilerExecutor *executor = qobject_cast<ProfilerExecutor *>(made);
    if (!executor)
        delete made;
    return executor;
}

} // namespace

DeviceModel::DeviceModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // reg has no parent; QML must never take it over.
    QQmlEngine::setObjectOwnership(&m_reg, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(&m_profiler, QQmlEngine::CppOwnership);
    m_messageTimer = new QTimer(this);
    m_messageTimer->setSingleShot(true);
    connect(m_messageTimer, &QTimer::timeout, this, [this] { setMessage(QString()); });
    connect(&m_reg, &QQmlPropertyMap::valueChanged, this, &DeviceModel::regValueWritten);
}

DeviceModel::~DeviceModel() = default;

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows under a row would make views recurse.
    if (parent.isValid() || !m_record)
        return 0;
    return m_record->params->size();
}

int DeviceModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

const DevParam *DeviceModel::paramAt(uint16_t address) const
{
    if (m_params.isEmpty() || !m_params.isSorted())
        return nullptr;
    const DevParam *it = std::lower_bound(m_params.begin(), m_params.end(), address,
                                          [](const DevParam &p, uint16_t a) { return p.address < a; });
    return it != m_params.end() && it->address == address ? it : nullptr;
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    if (!m_record || index.row() < 0 || index.row() >= m_record->params->size())
        return QVariant();
    const ParamDefinition &def = (*m_record->params)[index.row()];
    static const DevParam blank;
    const DevParam *found = paramAt(uint16_t(def.address));
    const DevParam &param = found ? *found : blank;

    if (role == Qt::DisplayRole) {
        if (index.column() < 0 || index.column() >= ColumnCount)
            return QVariant();
        role = NameRole + index.column();
    }
    switch (role) {
    case NameRole: return def.keyText();
    case AddressRole: return int(uint16_t(def.address));
    case SizeRole: return int(def.size);
    case ValueRole: return int(paramValue(param));
    case FlagsRole: return uint(def.kind);
    case DescriptionRole: return def.labelText();
    case RefreshRole: return int(def.refresh);
    case ValidRole: return (param.flags & DevParam::HasValue) != 0;
    default: return QVariant();
    }
}

QVariant DeviceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(headerTexts[section]);
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {NameRole, "name"},
        {AddressRole, "address"},
        {SizeRole, "size"},
        {ValueRole, "value"},
        {FlagsRole, "flags"},
        {DescriptionRole, "description"},
        {RefreshRole, "refresh"},
        {ValidRole, "valid"},
    };
}

QString DeviceModel::deviceName() const
{
    return m_record ? m_record->nameText() : QStringLiteral("N/A");
}

QString DeviceModel::qmlFile() const
{
    return m_record ? QString::fromLatin1(m_record->qmlFile) : QString();
}

bool DeviceModel::setDevice(const Device &device)
{
    const uint16_t v = unitVersion(device);
    const QString name = unitName(device);
    const DeviceTypeMatch match = matchDeviceType(device.versionHW, device.protocol, name, v);

    beginResetModel();
    m_version.clear();
    m_params.clear();
    m_sharedKeyOwner.clear();

    if (match.best == 0) {
        m_record = nullptr;
        endResetModel();
        if (!name.isEmpty() && device.versionHW != 0)
            setMessage(tr("Device <b>%1</b> (version %2) not found.").arg(name, formatVersion(v)));
    } else {
        m_record = match.record;
        for (const ParamDefinition &def : *m_record->params)
            m_reg.insert(def.keyText(), QVariant());
        m_params = buildParamList();
        QHash<QString, int> uses;
        for (const DevParam &p : m_params)
            ++uses[p.key];
        for (const DevParam &p : m_params) {
            if (uses.value(p.key) > 1 && !m_sharedKeyOwner.contains(p.key))
                m_sharedKeyOwner.insert(p.key, p.address);
        }
        endResetModel();
        if (v < m_record->minVersion) {
            setMessage(tr("Please update your <b>%1</b>.").arg(name));
            const uint8_t minMajor = uint8_t(m_record->minVersion >> 8);
            const uint8_t minMinor = uint8_t(m_record->minVersion & 0xFF);
            setMessage(tr("Please update your <b>%1</b> V%2.%3 <i>(Required %4.%5)</i>")
                           .arg(name)
                           .arg(device.versionH, 0, 16)
                           .arg(device.versionL, 2, 16, QLatin1Char('0'))
                           .arg(minMajor, 0, 16)
                           .arg(minMinor, 2, 16, QLatin1Char('0')));
        }
    }

    m_version = firmwareText(device.versionH, device.versionL);

    ProfilerExecutor *executor = m_record ? createExecutor(device.versionHW) : nullptr;
    if (executor)
        executor->setModel(this);
    m_profiler.setExecutor(executor);

    emit deviceNameChanged(deviceName());
    emit versionChanged();
    emit hwChanged();
    emit protocolChanged();
    emit qmlFileChanged();
    return m_record != nullptr;
}

Vector<DevParam> DeviceModel::buildParamList() const
{
    Vector<DevParam> list;
    if (!m_record)
        return list;
    for (const ParamDefinition &def : *m_record->params) {
        DevParam p;
        p.address = uint16_t(def.address);
        p.size = def.size;
        p.flags = uint8_t(def.kind & (ParamDefinition::Readable | ParamDefinition::Writable | ParamDefinition::Live));
        if (def.kind & ParamDefinition::Float)
            p.flags |= DevParam::Float;
        if (def.kind & ParamDefinition::Marked)
            p.flags2 |= 0x01;
        p.key = def.keyText();
        // An entry that finds no memory is left out.
        list.append(std::move(p));
    }
    list.sort();
    return list;
}

void DeviceModel::setLoaded(int percent)
{
    if (m_loaded == percent)
        return;
    m_loaded = percent;
    emit loadedChanged();
}

void DeviceModel::setImportExportEnabled(bool enabled)
{
    if (m_importExportEnabled == enabled)
        return;
    m_importExportEnabled = enabled;
    emit importExportEnabledChanged();
}

const ParamDefinition *DeviceModel::findDefinition(int address) const
{
    if (!m_record)
        return nullptr;
    for (const ParamDefinition &def : *m_record->params) {
        if (def.address == address)
            return &def;
    }
    return nullptr;
}

bool DeviceModel::isDeviceTypeKnown(const Device &device)
{
    return ::isDeviceTypeKnown(device.versionHW, device.protocol, unitVersion(device));
}

int DeviceModel::columnWidth(int, const QFont *) const
{
    return 50;
}

void DeviceModel::refreshParams(const QStringList &keys)
{
    DevParamVector wanted;
    for (const DevParam &p : m_params) {
        if (keys.contains(p.key))
            wanted.append(p);
    }
    if (!wanted.isEmpty())
        emit refreshRequest(wanted);
}

QVariantMap DeviceModel::describe(const QString &key) const
{
    QVariantMap out;
    if (!m_record)
        return out;
    for (const ParamDefinition &def : *m_record->params) {
        if (def.keyText() != key)
            continue;
        const LabelFormat format = labelFormat(def.labelText());
        out.insert(QStringLiteral("address"), int(def.address));
        out.insert(QStringLiteral("size"), int(def.size));
        out.insert(QStringLiteral("writable"), bool(def.kind & ParamDefinition::Writable));
        out.insert(QStringLiteral("live"), bool(def.kind & ParamDefinition::Live));
        out.insert(QStringLiteral("decimals"), format.decimals);
        out.insert(QStringLiteral("unit"), format.unit);
        const bool unsignedRange = def.size <= 2 && def.hasRange() && def.maxValue >= (1 << (8 * def.size - 1));
        out.insert(QStringLiteral("unsigned"), unsignedRange ? int(def.size) : 0);
        if (def.hasRange()) {
            out.insert(QStringLiteral("from"), int(def.minValue));
            out.insert(QStringLiteral("to"), int(def.maxValue));
        }
        break;
    }
    return out;
}

bool DeviceModel::profileDevice(const QString &file)
{
    // Pages may hand over a file URL as their folder models give it.
    const QUrl url(file);
    const bool loaded = m_profiler.loadProfile(url.isLocalFile() ? url.toLocalFile() : file);
    emit profilerChanged();
    return loaded;
}

void DeviceModel::setMessage(const QString &message)
{
    if (!message.isEmpty())
        m_messageTimer->start(m_messageTimeoutMs);
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged(m_message);
}

void DeviceModel::updateValues(const DevParamVector &params)
{
    beginResetModel();
    for (const DevParam &received : params) {
        if (m_params.isEmpty())
            continue;
        DevParam *entry = m_params.find(received.address);
        if (!entry)
            continue;
        *entry = received;
        if (entry->key.isEmpty())
            continue;
        // A key several registers share shows the one its writes go to.
        const auto owner = m_sharedKeyOwner.constFind(entry->key);
        if (owner != m_sharedKeyOwner.constEnd() && *owner != entry->address)
            continue;
        m_reg.insert(entry->key, int(paramValue(*entry)));
    }
    endResetModel();
}

void DeviceModel::setLogStatus(bool value)
{
    if (m_logging == value)
        return;
    m_logging = value;
    emit logStatusChanged(value);
}

void DeviceModel::regValueWritten(const QString &key, const QVariant &value)
{
    DevParam *entry = std::find_if(m_params.begin(), m_params.end(),
                                   [&key](const DevParam &p) { return p.key == key; });
    if (entry == m_params.end() || !value.isValid())
        return;
    // Nothing goes to the unit before its value was read.
    if (!(entry->flags & DevParam::HasValue))
        return;
    const int newValue = value.toInt();
    if (newValue == paramValue(*entry))
        return;
    entry->value = storedParamValue(*entry, newValue);
    entry->flags |= DevParam::Changed;
    emit paramChanged(entry->address, newValue);
}
