#include "ModelFolderTree.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QSqlQuery>

namespace {

const char *const DisplayDateFormat = "yyyy.MM.dd hh:mm";

QVariant idOrNull(int id)
{
    return id != 0 ? QVariant(id) : QVariant(QVariant::Int);
}

} // namespace

ModelFolderTree::ModelFolderTree(int id, bool isFolder, int modelId, const QString &name,
                                 const QString &comment, const QDateTime &created,
                                 const QSqlDatabase &db)
    : TreeItemData(id, isFolder),
      m_name(name),
      m_comment(comment),
      m_created(created),
      m_modelId(modelId),
      m_db(db)
{
    if (created.isValid())
        m_dateText = created.toString(QLatin1String(DisplayDateFormat));
}

QVariant ModelFolderTree::storedDate(const QDateTime &created)
{
    return created.isValid() ? QVariant(created.toString(Qt::ISODate)) : QVariant(QVariant::String);
}

QDateTime ModelFolderTree::readStoredDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.type() == QVariant::DateTime)
        return value.toDateTime();
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

QVariant ModelFolderTree::data(int column, const TreeItem *node) const
{
    switch (column) {
    case 0:
        return m_name;
    case 1:
        if (isFolder) {
            int folders = 0;
            int logs = 0;
            if (node) {
                for (const TreeItem *child : node->children())
                    ++(child->payload()->isFolder ? folders : logs);
            }
            return QObject::tr("(%1 folders, %2 logs)").arg(folders).arg(logs);
        }
        return m_comment.simplified();
    case 2:
        return m_dateText;
    default:
        return {};
    }
}

QVariant ModelFolderTree::userData(int column) const
{
    switch (column) {
    case 0:
        return id;
    case 1:
        return isFolder;
    case 2:
        return m_modelId;
    case 3:
        return m_comment;
    default:
        return {};
    }
}

bool ModelFolderTree::setData(int column, const QVariant &value)
{
    QSqlQuery query(m_db);
    if (column == 0) {
        query.prepare(QStringLiteral("update %1  = ? where id = ?")
                          .arg(isFolder ? QLatin1String("folders set name")
                                        : QLatin1String("logs set filename")));
    } else if (column == 1 && !isFolder) {
        query.prepare(QStringLiteral("update logs set comment = ? where id = ?"));
    } else {
        return false;
    }
    const QString text = value.toString();
    query.addBindValue(text);
    query.addBindValue(id);
    // The text on screen changes only once the store holds it.
    if (!query.exec())
        return false;
    (column == 0 ? m_name : m_comment) = text;
    return true;
}

void ModelFolderTree::removeFromStore()
{
    if (id == 0)
        return;
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("delete from %1 where id = %2")
                   .arg(isFolder ? QLatin1String("folders") : QLatin1String("logs"))
                   .arg(id));
    id = 0;
}

bool ModelFolderTree::moveTo(TreeItemData *newParent)
{
    auto *target = dynamic_cast<ModelFolderTree *>(newParent);
    // Only folders hold nodes; a log's id stored as a folder would orphan the row.
    if (!target || !target->isFolder)
        return false;
    if (target->id != 0 && target->m_modelId != m_modelId)
        return false;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("update %1  = ? where id = ?")
                      .arg(isFolder ? QLatin1String("folders set parentId")
                                    : QLatin1String("logs set folderId")));
    query.addBindValue(idOrNull(target->id));
    query.addBindValue(id);
    return query.exec();
}

bool ModelFolderTree::addChild(TreeItemData *child)
{
    auto *node = dynamic_cast<ModelFolderTree *>(child);
    if (!node || node->m_modelId == 0 || !isFolder)
        return false;
    // A child of another model under this folder would be hidden under every
    // model filter, as a move there is refused too.
    if (id != 0 && node->m_modelId != m_modelId)
        return false;
    QSqlQuery query(m_db);
    if (node->isFolder) {
        query.prepare(QStringLiteral("insert into folders (parentId,modelId,name) values (?,?,?)"));
        query.addBindValue(idOrNull(id));
        query.addBindValue(node->m_modelId);
        query.addBindValue(node->m_name);
    } else {
        query.prepare(QStringLiteral("insert into logs (modelId,folderId,filename,comment,lengthms,"
                                     "dateCreated) values (?,?,?,?,?,?)"));
        query.addBindValue(node->m_modelId);
        query.addBindValue(idOrNull(id));
        query.addBindValue(node->m_name);
        query.addBindValue(node->m_comment);
        query.addBindValue(0);
        query.addBindValue(storedDate(node->m_created));
    }
    if (!query.exec())
        return false;
    node->id = query.lastInsertId().toInt();
    if (!node->m_db.isValid())
        node->m_db = m_db;
    return true;
}

QDataStream &ModelFolderTree::serialize(QDataStream &stream) const
{
    stream << (isFolder ? "Folder" : "Log") << qint32(id) << m_name << m_comment
           << qint32(m_modelId);
    return stream;
}

QStringList folderTreeHeaders()
{
    return {QCoreApplication::translate("ModelFolderTree", "File"),
            QCoreApplication::translate("ModelFolderTree", "Details"),
            QCoreApplication::translate("ModelFolderTree", "Date")};
}

TreeLoader folderTreeLoader(const QSqlDatabase &db)
{
    return [db](QList<TreeItem *> &out, TreeItem *parent) {
        if (!parent) {
            out.append(new TreeItem(new ModelFolderTree(0, true, 0, QString(), QString(),
                                                        QDateTime(), db),
                                    nullptr));
            return;
        }
        const TreeItemData *payload = parent->payload();
        if (!payload || !payload->isFolder)
            return;
        const int folderId = payload->id;

        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (query.exec(folderId == 0
                           ? QStringLiteral("select id, modelId, name from folders where parentId is null")
                           : QStringLiteral("select id, modelId, name from folders where parentId = %1")
                                 .arg(folderId))) {
            while (query.next()) {
                const QVariant idValue = query.value(0);
                const QVariant modelValue = query.value(1);
                const QVariant name = query.value(2);
                bool idOk = false;
                bool modelOk = false;
                const int id = idValue.toInt(&idOk);
                const int modelId = modelValue.toInt(&modelOk);
                if (idValue.isNull() || modelValue.isNull() || !idOk || !modelOk || name.isNull())
                    continue;
                out.append(new TreeItem(new ModelFolderTree(id, true, modelId, name.toString(),
                                                            QString(), QDateTime(), db),
                                        parent));
            }
        }

        query.finish();
        if (query.exec(folderId == 0
                           ? QStringLiteral("select id, modelId, filename,dateCreated,comment from "
                                            "logs where folderId is null")
                           : QStringLiteral("select id, modelId, filename,dateCreated,comment from "
                                            "logs where folderId = %1")
                                 .arg(folderId))) {
            while (query.next()) {
                const QVariant idValue = query.value(0);
                const QVariant modelValue = query.value(1);
                const QVariant filename = query.value(2);
                bool idOk = false;
                bool modelOk = false;
                const int id = idValue.toInt(&idOk);
                const int modelId = modelValue.toInt(&modelOk);
                if (idValue.isNull() || modelValue.isNull() || !idOk || !modelOk
                    || filename.isNull())
                    continue;
                out.append(new TreeItem(
                    new ModelFolderTree(id, false, modelId, filename.toString(),
                                        query.value(4).toString(),
                                        ModelFolderTree::readStoredDate(query.value(3)), db),
                    parent));
            }
        }
    };
}
