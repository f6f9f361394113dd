#pragma once

// Payload of the model library's folder tree: one folder (table `folders`)
// or one recorded log (table `logs`) of a model.
//
// The program reads and writes these tables but does not create them. A
// schema that fits:
//   create table models  (id integer primary key, filename text, name text not null,
//                         rx1 text, rx2 text, description text, screenshot blob,
//                         modelData blob, layout text, created text, modified text);
//   create table folders (id integer primary key,
//                         parentId integer references folders(id) on delete cascade,
//                         modelId integer not null references models(id) on delete cascade,
//                         name text not null);
//   create table logs    (id integer primary key,
//                         modelId integer not null references models(id) on delete cascade,
//                         folderId integer references folders(id) on delete cascade,
//                         filename text not null, comment text, lengthms integer,
//                         dateCreated text);
// With foreign keys on, removing a folder row takes its contents along.
// dateCreated holds ISO 8601 text ("yyyy-MM-ddThh:mm:ss").

#include "TreeModel.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class ModelFolderTree : public TreeItemData
{
public:
    // db is where the node's statements run; an invalid one is taken from
    // the folder the node is added to.
    ModelFolderTree(int id, bool isFolder, int modelId, const QString &name, const QString &comment,
                    const QDateTime &created, const QSqlDatabase &db = QSqlDatabase());

    int columnCount() const override { return 3; }
    QVariant data(int column, const TreeItem *node) const override;
    QVariant userData(int column) const override;
    bool setData(int column, const QVariant &value) override;
    void removeFromStore() override;
    bool moveTo(TreeItemData *newParent) override;
    bool addChild(TreeItemData *child) override;
    QDataStream &serialize(QDataStream &stream) const override;

    int modelId() const { return m_modelId; }
    QString name() const { return m_name; }
    QString comment() const { return m_comment; }
    QDateTime created() const { return m_created; }
    QString dateText() const { return m_dateText; }

    // The one stored form of dateCreated (NULL for an invalid date-time),
    // and its reading (anything else gives an invalid date-time).
    static QVariant storedDate(const QDateTime &created);
    static QDateTime readStoredDate(const QVariant &value);

private:
    QString m_name;
    QString m_comment;
    QString m_dateText;
    QDateTime m_created;
    int m_modelId;
    QSqlDatabase m_db;
};

// Column titles of the folder tree: "File", "Details", "Date".
QStringList folderTreeHeaders();
// The loader of the folder tree over db.
TreeLoader folderTreeLoader(const QSqlDatabase &db);
