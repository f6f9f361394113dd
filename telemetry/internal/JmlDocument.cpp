/*
 * Turns a JML XML document into JmlStorage entries. Each dataStorage element below the root
 * becomes one entry, in document order. An entry holds the element's id text and decoded device
 * id, a bounded name, its attrDescription variables and the plainData text of each entity.
 */
#include "JmlDocument.h"
#include "NameLength.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

quint32 jmlDeviceId(const QString& text)
{
    // Ten characters split as the .log reader does: "1234500002" gives low 12345 and high 2, so 2
    // * 65536 + 12345 = 143417. Each half is masked to 16 bits, and a half that does not parse
    // reads as 0.
    if (text.size() == 10) {
        const quint32 low = text.leftRef(5).toUInt();
        const quint32 high = text.rightRef(5).toUInt();
        return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
    }
    return text.toUInt();
}

bool parseJmlDocument(const QByteArray& data, QVector<JmlStorage>& out, QString* error)
{
    out.clear();
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(data, false, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return false;
    }
    doc.normalize();
    const QDomNodeList storages = doc.documentElement().elementsByTagName(QStringLiteral("dataStorage"));
    out.reserve(storages.count());
    for (int i = 0; i < storages.count(); ++i) {
        const QDomElement s = storages.item(i).toElement();
        JmlStorage storage;
        storage.idText = s.attribute(QStringLiteral("dataStorageID"));
        storage.deviceId = jmlDeviceId(storage.idText);
        storage.name = boundedName(s.attribute(QStringLiteral("name")));
        if (storage.name.isEmpty())
            storage.name = QStringLiteral("-");
        // elementsByTagName finds descendants at any depth, so variables and rows nested deeper
        // inside this storage are taken too.
        const QDomNodeList attrs = s.elementsByTagName(QStringLiteral("attrDescription"));
        for (int j = 0; j < attrs.count(); ++j) {
            const QDomElement a = attrs.item(j).toElement();
            storage.variables.append(JmlVariable{a.attribute(QStringLiteral("attrID")).toInt(),
                                                 boundedName(a.attribute(QStringLiteral("name"))),
                                                 boundedName(a.attribute(QStringLiteral("units")))});
        }
        const QDomNodeList entities = s.elementsByTagName(QStringLiteral("entity"));
        storage.rows.reserve(entities.count());
        for (int j = 0; j < entities.count(); ++j)
            storage.rows.append(entities.item(j).toElement().attribute(QStringLiteral("plainData")));
        out.append(storage);
    }
    return true;
}
