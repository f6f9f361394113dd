#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Addresses, keys and access codes of the services the program talks to.
// They live in the JSON file "Services" beside "Config" (same folder, same
// "-cfg" suffix) so that an installation can point the program elsewhere
// without a new build. The program only reads the file; a missing file or
// member gives the default of the table in Services.cpp.
class Services
{
public:
    // Reads the file; false when it is missing or not a JSON object (every
    // value is then its default). Members that are not texts are ignored.
    bool load(const QString &path);
    // The value of a known key; asking for an unknown key is a programming
    // error and gives an empty text.
    QString text(const QString &key) const;
    // The known keys in table order.
    static QStringList keys();
    static QString defaultText(const QString &key);

private:
    QHash<QString, QString> m_values;
};
