#include "Services.h"

#include "Json.h"

#include <QFile>

namespace {

struct ServiceDefault
{
    const char *key;
    const char *value;
};

// One row per setting; the README lists the same keys.
const ServiceDefault serviceDefaults[] = {
    // Base address of the update server (documents and installers); empty:
    // nothing is asked.
    {"UpdateUrl", ""},
    // Publisher an installer's signature must name before it is started;
    // empty: no installer is started.
    {"InstallerPublisher", ""},
    // Map services, base addresses (scheme and host) and keys. A keyed
    // service is asked only when its key is set, and only over https (or
    // on this machine); empty address: that service is not asked.
    {"StaticMapUrl", ""},
    {"StaticMapKey", ""},
    {"ImageryUrl", ""},
    {"ImageryKey", ""},
    {"TileUrl", "https://tile.openstreetmap.org"},
    // Scheme and host of the server of the public KML marker icons that
    // exported tracks name.
    {"KmlIconServer", "https://maps.google.com"},
    // Key of enciphered device-definition files, 32 hexadecimal digits
    // (word 0 first); empty: such files cannot be read.
    {"DefinitionKey", ""},
    // Access code of the mechanism controller's advanced configuration
    // pages: a setting of the installation, not of the pages.
    {"EscEcAdvancedCode", "0000"},
};

const ServiceDefault *findDefault(const QString &key)
{
    for (const ServiceDefault &row : serviceDefaults) {
        if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

} // namespace

bool Services::load(const QString &path)
{
    m_values.clear();
    QFile file(path);
    if (!file.exists())
        return false;
    Json json;
    if (json.read(jsonReadDevice, nullptr, &file, nullptr) != JsonOk)
        return false;
    JsonObject *root = JsonValue::toObject(json.root());
    if (!root)
        return false;
    for (const ServiceDefault &row : serviceDefaults) {
        if (const char *s = jsonGetString(row.key, root))
            m_values.insert(QLatin1String(row.key), QString::fromUtf8(s));
    }
    return true;
}

QString Services::text(const QString &key) const
{
    const ServiceDefault *row = findDefault(key);
    Q_ASSERT_X(row, "Services::text", "unknown service key");
    if (!row)
        return QString();
    return m_values.value(QLatin1String(row->key), QString::fromUtf8(row->value));
}

QStringList Services::keys()
{
    QStringList list;
    for (const ServiceDefault &row : serviceDefaults)
        list.append(QLatin1String(row.key));
    return list;
}

QString Services::defaultText(const QString &key)
{
    const ServiceDefault *row = findDefault(key);
    return row ? QString::fromUtf8(row->value) : QString();
}
