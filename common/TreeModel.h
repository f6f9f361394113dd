#pragma once

// A reusable item model over a tree whose nodes are loaded on demand and
// carry a polymorphic payload. The payload decides columns, texts, editing,
// moving and storage; the model supplies the Qt interface, lazy loading,
// icons, a highlighted node shown in bold and drag and drop of one node.

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QDataStream;
class TreeItem;

// Payload of one node; owned by its node.
class TreeItemData
{
public:
    TreeItemData(int id = 0, bool isFolder = false) : id(id), isFolder(isFolder) {}
    virtual ~TreeItemData() = default;

    TreeItemData(const TreeItemData &) = delete;
    TreeItemData &operator=(const TreeItemData &) = delete;

    virtual int columnCount() const { return 1; }
    // Display and edit text of a column; node gives access to the children.
    virtual QVariant data(int column, const TreeItem *node) const;
    virtual QVariant userData(int column) const = 0;
    virtual bool setData(int column, const QVariant &value) = 0;
    // The node leaves the model for good.
    virtual void removeFromStore() {}
    // Asked before the node is moved under newParent; false keeps it where it is.
    virtual bool moveTo(TreeItemData *newParent) = 0;
    // Asked before child is inserted under this node; false refuses it.
    virtual bool addChild(TreeItemData *child) = 0;
    virtual QDataStream &serialize(QDataStream &stream) const = 0;

    int id;
    bool isFolder;
};

// One node of the tree. Children and payload are owned by the node.
class TreeItem
{
public:
    // Takes the payload. The parent does not list the node until the model adopts it.
    TreeItem(TreeItemData *payload, TreeItem *parent);
    ~TreeItem();

    TreeItem(const TreeItem &) = delete;
    TreeItem &operator=(const TreeItem &) = delete;

    TreeItemData *payload() const { return m_payload; }
    TreeItem *parent() const { return m_parent; }
    const QList<TreeItem *> &children() const { return m_children; }
    int childCount() const { return m_children.size(); }
    TreeItem *child(int row) const { return m_children.value(row); }
    bool childrenLoaded() const { return m_loaded; }
    // Position among the parent's children; -1 for the root.
    int row() const;

private:
    friend class TreeModel;

    QList<TreeItem *> m_children;
    TreeItemData *m_payload;
    TreeItem *m_parent;
    bool m_loaded = false;
    qint32 m_handle = 0;
    mutable int m_rowHint = 0;
};

// Fills out with the children of parent, each created with its payload and
// parent. With no parent it yields the root as the first node.
using TreeLoader = std::function<void(QList<TreeItem *> &out, TreeItem *parent)>;

class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static const char *const MimeType;

    TreeModel(const QStringList &headers, TreeLoader loader, QObject *parent = nullptr);
    ~TreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Inserts a node with payload under parent at row (negative: append).
    // A row past the end refuses and leaves the payload with the caller; a
    // payload the parent refuses is deleted.
    bool insertItem(int row, TreeItemData *payload, const QModelIndex &parent = QModelIndex());
    // Drops every node and takes a fresh root from the loader.
    void reload();
    void setIcons(const QIcon &folderIcon, const QIcon &fileIcon);
    void setHighlightedIndex(const QModelIndex &index);
    QModelIndex highlightedIndex() const { return m_highlighted; }

    // The node behind an index of this model; the root for an invalid index.
    TreeItem *itemFromIndex(const QModelIndex &index) const;

private:
    void ensureLoaded(TreeItem *node) const;
    void adopt(TreeItem *node, TreeItem *parent) const;
    void destroy(TreeItem *node) const;
    void loadRoot();
    QModelIndex indexOf(TreeItem *node) const;
    QModelIndex column0(const QModelIndex &index) const;
    bool isHighlighted(const TreeItem *node) const;
    TreeItem *itemFromMime(const QMimeData *data) const;

    TreeLoader m_loader;
    TreeItem *m_root = nullptr;
    QVector<QVariant> m_headers;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    QPersistentModelIndex m_highlighted;

    // Drag handles name live nodes only; a handle is never turned back into
    // a pointer without this table.
    mutable QHash<qint32, TreeItem *> m_live;
    mutable qint32 m_nextHandle = 1;
};

// The id of a folder, or of the folder that holds a non-folder; 0 for an
// invalid index. Indexes of proxies over a TreeModel are accepted too.
int treeFolderIdOf(const QModelIndex &index);
// The id of a non-folder; 0 for folders and invalid indexes.
int treeItemIdOf(const QModelIndex &index);
// True for an invalid index or a folder.
bool treeIsFolder(const QModelIndex &index);
// The first non-folder whose user-role data in column 0 equals id.
QModelIndex treeFindItem(const QAbstractItemModel *model, int id);
