/*
 * A Qt item model that loads a tree of TreeItem nodes on demand; each node's TreeItemData payload
 * carries its id, folder flag and column data. The loader callback is called once with a null
 * parent to get the root, then once per node, the first time the model reads that node. Each node
 * the model adopts gets a positive handle in m_live, so drag data can name a node by number.
 * Moves, removals and inserts first ask the payload to change its store, then change the node
 * lists between Qt's begin and end calls. The free functions at the end resolve indices, through
 * proxy models, to payload ids.
 */
#include "TreeModel.h"

#include <QAbstractProxyModel>
#include <QDataStream>
#include <QFont>
#include <QMimeData>
#include <QPointer>

// The one format this model writes in mimeData, lists in mimeTypes and accepts on drops.
const char *const TreeModel::MimeType = "application/x-orvman-treeview";

namespace {

// Drag data made by a TreeModel. Drops accept nothing else, so data from
// another program or another model can never name one of our nodes.
class TreeMimeData : public QMimeData
{
public:
    explicit TreeMimeData(const TreeModel *model) : origin(model) {}
    // A QPointer turns null when the model is destroyed, so drag data that outlives its model
    // matches no model.
    QPointer<const TreeModel> origin;
};

} // namespace

// Only column 1 shows something: the id. Every other column gives an invalid QVariant.
QVariant TreeItemData::data(int column, const TreeItem *) const
{
    return column == 1 ? QVariant(id) : QVariant();
}

TreeItem::TreeItem(TreeItemData *payload, TreeItem *parent) : m_payload(payload), m_parent(parent) {}

// Deleting a node frees its whole subtree. Handles in the model's map are dropped by
// TreeModel::destroy, not here.
TreeItem::~TreeItem()
{
    qDeleteAll(m_children);
    delete m_payload;
}

// The cached row is trusted only while the parent's list still holds this node there; otherwise a
// linear search refreshes it. For example, removing the first sibling moves a node from row 3 to
// row 2. The root, having no parent, gives -1.
int TreeItem::row() const
{
    if (!m_parent)
        return -1;
    const QList<TreeItem *> &siblings = m_parent->m_children;
    if (m_rowHint < 0 || m_rowHint >= siblings.size() || siblings.at(m_rowHint) != this)
        m_rowHint = siblings.indexOf(const_cast<TreeItem *>(this));
    return m_rowHint;
}

TreeModel::TreeModel(const QStringList &headers, TreeLoader loader, QObject *parent)
    : QAbstractItemModel(parent), m_loader(std::move(loader))
{
    m_headers.reserve(headers.size());
    for (const QString &h : headers)
        m_headers.append(h);
    // Loaded at once, so that columnCount, which reads the root's payload, works from the start.
    loadRoot();
}

TreeModel::~TreeModel()
{
    delete m_root;
}

// The first non-null node that has a payload becomes the root. Every other node returned is
// deleted. With no such node the root stays null and the model has no rows and no columns.
void TreeModel::loadRoot()
{
    QList<TreeItem *> out;
    if (m_loader)
        m_loader(out, nullptr);
    for (TreeItem *node : out) {
        if (!m_root && node && node->m_payload) {
            m_root = node;
            adopt(node, nullptr);
        } else {
            delete node;
        }
    }
}

void TreeModel::adopt(TreeItem *node, TreeItem *parent) const
{
    node->m_parent = parent;
    // Handles start at 1. Zero, negative values and any handle still in m_live are skipped. For
    // example, a counter at 0 moves to 1, and if 1 is live, to 2.
    while (m_nextHandle <= 0 || m_live.contains(m_nextHandle))
        m_nextHandle = m_nextHandle <= 0 ? 1 : m_nextHandle + 1;
    node->m_handle = m_nextHandle++;
    m_live.insert(node->m_handle, node);
}

// Every handle in the subtree is removed from m_live before the delete frees the nodes, so a stale
// drag can no longer resolve to them. Callers detach the node from its parent's list themselves.
void TreeModel::destroy(TreeItem *node) const
{
    QList<TreeItem *> pending{node};
    while (!pending.isEmpty()) {
        TreeItem *n = pending.takeLast();
        m_live.remove(n->m_handle);
        pending.append(n->m_children);
    }
    delete node;
}

void TreeModel::ensureLoaded(TreeItem *node) const
{
    if (!node || node->m_loaded)
        return;
    // The flag is set before the loader runs, so a loader that reads back through the model does
    // not load the same node again.
    node->m_loaded = true;
    QList<TreeItem *> out;
    if (m_loader)
        m_loader(out, node);
    // Any earlier children are unregistered and replaced by the loader's list. Entries that are
    // null or have no payload are dropped.
    for (TreeItem *child : node->m_children)
        destroy(child);
    node->m_children.clear();
    node->m_children.reserve(out.size());
    for (TreeItem *child : out) {
        if (!child || !child->m_payload) {
            delete child;
            continue;
        }
        adopt(child, node);
        node->m_children.append(child);
    }
}

TreeItem *TreeModel::itemFromIndex(const QModelIndex &index) const
{
    // The invalid index stands for the root. An index from another model yields null, so its
    // internal pointer is never read.
    if (!index.isValid())
        return m_root;
    if (index.model() != this)
        return nullptr;
    return static_cast<TreeItem *>(index.internalPointer());
}

QModelIndex TreeModel::indexOf(TreeItem *node) const
{
    // The root and parentless nodes map to the invalid index, the root being the view's invisible
    // top.
    if (!node || node == m_root || !node->m_parent)
        return {};
    return createIndex(node->row(), 0, node);
}

QModelIndex TreeModel::column0(const QModelIndex &index) const
{
    // Begin-row calls need parents in column 0, the only column whose indices have children.
    if (!index.isValid() || index.column() == 0)
        return index;
    return createIndex(index.row(), 0, index.internalPointer());
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Children exist only under column 0, so a parent in any other column gives an invalid index.
    if (row < 0 || column < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    TreeItem *node = itemFromIndex(parent);
    ensureLoaded(node);
    TreeItem *child = node ? node->child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    TreeItem *node = itemFromIndex(index);
    if (!node)
        return {};
    ensureLoaded(node);
    TreeItem *p = node->m_parent;
    // Top-level nodes, whose parent is the root, report the invalid index as their parent.
    if (!p || p == m_root)
        return {};
    return createIndex(p->row(), 0, p);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as index() hands out none under other columns.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    TreeItem *node = itemFromIndex(parent);
    ensureLoaded(node);
    return node ? node->childCount() : 0;
}

int TreeModel::columnCount(const QModelIndex &) const
{
    // All parents share the root payload's column count. There are 0 columns while there is no
    // root.
    return m_root ? m_root->m_payload->columnCount() : 0;
}

bool TreeModel::isHighlighted(const TreeItem *node) const
{
    if (!m_highlighted.isValid())
        return false;
    const TreeItem *target = itemFromIndex(m_highlighted);
    if (target == node)
        return true;
    // For example, with file A highlighted inside folder F inside folder G, A, F and G are bold.
    // The walk stops at the first ancestor that is not a folder.
    if (!target || !node->m_payload->isFolder)
        return false;
    // A folder is bold when the highlighted node lies below it along folders.
    for (const TreeItem *p = target->m_parent; p; p = p->m_parent) {
        if (p == node)
            return true;
        if (!p->m_payload->isFolder)
            return false;
    }
    return false;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    TreeItem *node = index.isValid() ? itemFromIndex(index) : nullptr;
    if (!node)
        return {};
    ensureLoaded(node);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->m_payload->data(index.column(), node);
    case Qt::DecorationRole:
        if (index.column() == 0)
            return node->m_payload->isFolder ? m_folderIcon : m_fileIcon;
        return {};
    case Qt::FontRole:
        if (isHighlighted(node)) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
        return {};
    case Qt::UserRole:
        return node->m_payload->userData(index.column());
    default:
        return {};
    }
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() < 0)
        return false;
    TreeItem *node = itemFromIndex(index);
    if (!node)
        return false;
    ensureLoaded(node);
    // The payload decides whether the value is accepted. Views hear of a change only when it was.
    if (!node->m_payload->setData(index.column(), value))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    // The invalid index is the empty area, which takes drops onto the root. Below, only column 0
    // is editable and draggable, and only folders take drops.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    TreeItem *node = itemFromIndex(index);
    if (index.column() != 0 || !node)
        return f;
    f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (node->m_payload->isFolder)
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList TreeModel::mimeTypes() const
{
    return {QString::fromLatin1(MimeType)};
}

QMimeData *TreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Only a single selected row can be dragged. Qt takes ownership of the returned object.
    if (indexes.size() != 1 || !indexes.first().isValid())
        return nullptr;
    TreeItem *node = itemFromIndex(indexes.first());
    if (!node)
        return nullptr;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Only the handle travels, so the drop looks the node up again through m_live.
    stream << qint32(node->m_handle);
    auto *mime = new TreeMimeData(this);
    mime->setData(QString::fromLatin1(MimeType), bytes);
    return mime;
}

Qt::DropActions TreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

TreeItem *TreeModel::itemFromMime(const QMimeData *data) const
{
    const auto *mime = dynamic_cast<const TreeMimeData *>(data);
    // Data from another model or another program, or from a model that no longer exists, is
    // refused here.
    if (!mime || mime->origin != this || !mime->hasFormat(QString::fromLatin1(MimeType)))
        return nullptr;
    QDataStream stream(mime->data(QString::fromLatin1(MimeType)));
    qint32 handle = 0;
    stream >> handle;
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    // A handle removed by destroy or reload finds no node.
    return m_live.value(handle, nullptr);
}

bool TreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int column,
                                const QModelIndex &parent) const
{
    // Drops are accepted only as moves onto column 0 or between rows (column -1).
    if (action != Qt::MoveAction || column >= 1)
        return false;
    if (parent.isValid() && parent.model() != this)
        return false;
    return itemFromMime(data) != nullptr;
}

bool TreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                             const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(QString::fromLatin1(MimeType)) || column >= 1)
        return false;
    TreeItem *destination = itemFromIndex(parent);
    if (!destination)
        return false;
    ensureLoaded(destination);
    // A row of -1 means a drop onto the item itself, which appends.
    if (row == -1)
        row = destination->childCount();
    TreeItem *dragged = itemFromMime(data);
    if (!dragged || !dragged->m_parent)
        return false;
    // A drop under the node's current parent ends in moveRows refusing it, because source and
    // destination are the same.
    moveRows(indexOf(dragged->m_parent), dragged->row(), 1, column0(parent), row);
    // The move is done here; a true result would make the view remove the source.
    return false;
}

bool TreeModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                         const QModelIndex &destinationParent, int destinationChild)
{
    // Only single-row moves between different parents are supported.
    if (count != 1)
        return false;
    TreeItem *from = itemFromIndex(sourceParent);
    TreeItem *to = itemFromIndex(destinationParent);
    if (!from || !to)
        return false;
    ensureLoaded(from);
    TreeItem *moved = from->child(sourceRow);
    if (!moved || from == to)
        return false;
    // Never under itself: the tree must stay acyclic.
    for (const TreeItem *p = to; p; p = p->m_parent) {
        if (p == moved)
            return false;
    }
    // The destination's children must be read before the node joins them,
    // or a later load would replace the list and lose it.
    ensureLoaded(to);
    // Valid insertion positions run from 0 to childCount. For example, 0 to 3 when the destination
    // has 3 children.
    if (destinationChild < 0 || destinationChild > to->childCount())
        return false;
    // The payload's store moves first. The node lists change only once it agrees.
    if (!moved->m_payload->moveTo(to->m_payload))
        return false;
    if (!beginMoveRows(column0(sourceParent), sourceRow, sourceRow, column0(destinationParent),
                       destinationChild)) {
        // Checked above already; put the store back should Qt still refuse.
        moved->m_payload->moveTo(from->m_payload);
        return false;
    }
    // Because source and destination differ, removing from one list does not shift the insertion
    // row in the other.
    from->m_children.removeAt(sourceRow);
    moved->m_parent = to;
    to->m_children.insert(destinationChild, moved);
    endMoveRows();
    return true;
}

bool TreeModel::removeRows(int row, int count, const QModelIndex &parent)
{
    TreeItem *node = itemFromIndex(parent);
    if (!node)
        return false;
    ensureLoaded(node);
    // The range is checked before the count, so a count of 0 at a valid row succeeds without
    // notifying views.
    if (row < 0 || row + count > node->childCount())
        return false;
    if (count <= 0)
        return true;
    beginRemoveRows(column0(parent), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        TreeItem *child = node->m_children.takeAt(row);
        // Each payload leaves its store before its subtree is unregistered and freed.
        child->m_payload->removeFromStore();
        destroy(child);
    }
    endRemoveRows();
    return true;
}

bool TreeModel::insertItem(int row, TreeItemData *payload, const QModelIndex &parent)
{
    TreeItem *node = payload ? itemFromIndex(parent) : nullptr;
    if (!node)
        return false;
    ensureLoaded(node);
    // A negative row appends.
    if (row < 0)
        row = node->childCount();
    if (row > node->childCount())
        return false;
    // A payload that the parent's addChild refuses is deleted here.
    if (!node->m_payload->addChild(payload)) {
        delete payload;
        return false;
    }
    beginInsertRows(column0(parent), row, row);
    auto *item = new TreeItem(payload, node);
    adopt(item, node);
    node->m_children.insert(row, item);
    endInsertRows();
    return true;
}

// The whole tree and the handle map are rebuilt inside a model reset. m_nextHandle keeps counting
// from where it was.
void TreeModel::reload()
{
    beginResetModel();
    if (m_root)
        destroy(m_root);
    m_root = nullptr;
    m_live.clear();
    loadRoot();
    endResetModel();
}

void TreeModel::setIcons(const QIcon &folderIcon, const QIcon &fileIcon)
{
    m_folderIcon = folderIcon;
    m_fileIcon = fileIcon;
}

void TreeModel::setHighlightedIndex(const QModelIndex &index)
{
    // The layout signals make views repaint, so the bold font follows the new highlight. An index
    // from another model clears the highlight.
    emit layoutAboutToBeChanged();
    // Kept as a persistent index so a removed node never stays highlighted.
    m_highlighted = index.model() == this ? QPersistentModelIndex(index) : QPersistentModelIndex();
    emit layoutChanged();
}

namespace {

// The node behind an index of a TreeModel, looking through proxies.
TreeItem *treeNodeOf(QModelIndex index)
{
    // Unwraps proxy layers with mapToSource until a TreeModel is reached. Any other kind of model
    // gives null.
    while (index.isValid()) {
        const QAbstractItemModel *model = index.model();
        if (const auto *tree = qobject_cast<const TreeModel *>(model))
            return tree->itemFromIndex(index);
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        if (!proxy)
            return nullptr;
        index = proxy->mapToSource(index);
    }
    return nullptr;
}

} // namespace

// A folder gives its own id. A file gives its parent's id, which is the root's for a top-level
// file. An index that resolves to no node gives 0.
int treeFolderIdOf(const QModelIndex &index)
{
    const TreeItem *node = treeNodeOf(index);
    if (!node)
        return 0;
    if (node->payload()->isFolder)
        return node->payload()->id;
    return node->parent() ? node->parent()->payload()->id : 0;
}

// Gives 0 for folders and for indices that resolve to no node.
int treeItemIdOf(const QModelIndex &index)
{
    const TreeItem *node = treeNodeOf(index);
    return node && !node->payload()->isFolder ? node->payload()->id : 0;
}

bool treeIsFolder(const QModelIndex &index)
{
    // The invalid index is the root area, which counts as a folder.
    if (!index.isValid())
        return true;
    const TreeItem *node = treeNodeOf(index);
    return node && node->payload()->isFolder;
}

QModelIndex treeFindItem(const QAbstractItemModel *model, int id)
{
    if (!model)
        return {};
    const QModelIndex start = model->index(0, 0);
    if (!start.isValid())
        return {};
    // A recursive match walks every row, so each node gets loaded along the way. The first hit
    // that is not a folder wins.
    const QModelIndexList hits =
        model->match(start, Qt::UserRole, id, -1, Qt::MatchExactly | Qt::MatchRecursive);
    for (const QModelIndex &hit : hits) {
        if (hit.model() == model && !treeIsFolder(hit))
            return hit;
    }
    return {};
}
