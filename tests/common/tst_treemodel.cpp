// The generic lazily loaded tree model over an in-memory payload.

#include "TreeModel.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QFont>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <memory>

namespace {

// What the payloads report to the test: calls that reach the "store".
struct Store
{
    // Each removeFromStore and moveTo call is appended here in order, so tests can compare it with
    // an exact list and see that a refused operation never reached the payloads.
    QStringList calls;
    // Every Node::moveTo returns this flag; setting it false makes the model keep a dropped node
    // where it was.
    bool acceptMoves = true;
    // Each Node destructor increments this, so a test can tell from the difference whether the
    // model or the caller deleted a payload.
    int destroyed = 0;
};

// Test payload: column 0 is an editable name, every other column falls back to TreeItemData's
// defaults, and each call that would touch a backend is only recorded in the shared Store, which
// must outlive the node.
class Node : public TreeItemData
{
public:
    Node(int id, bool folder, const QString &name, Store *store, bool acceptChild = true)
        : TreeItemData(id, folder), name(name), store(store), acceptChild(acceptChild) {}
    ~Node() override { ++store->destroyed; }

    int columnCount() const override { return 2; }
    QVariant data(int column, const TreeItem *node) const override
    {
        if (column == 0)
            return name;
        // Other columns use the base class default; headerAndEdit shows this yields the id in
        // column 1.
        return TreeItemData::data(column, node);
    }
    // Qt::UserRole on column 0 gives the id, which headerAndEdit checks for node 12.
    QVariant userData(int column) const override { return column == 0 ? QVariant(id) : QVariant(); }
    // Only column 0 is editable; a false result makes the model refuse the edit without emitting
    // dataChanged.
    bool setData(int column, const QVariant &value) override
    {
        if (column != 0)
            return false;
        name = value.toString();
        return true;
    }
    // Only records the id; deleting the payload is left to the model, which destroys removed
    // descendants too without calling this for them.
    void removeFromStore() override { store->calls << QStringLiteral("remove %1").arg(id); }
    bool moveTo(TreeItemData *newParent) override
    {
        // Records mover and target ids (the root's id is 0), then lets acceptMoves decide whether
        // the model completes the move.
        store->calls << QStringLiteral("move %1 -> %2").arg(id).arg(newParent->id);
        return store->acceptMoves;
    }
    // The decision rests on the child's own flag, so a Node built with acceptChild false is
    // refused by insertItem.
    bool addChild(TreeItemData *child) override { return static_cast<Node *>(child)->acceptChild; }
    // Writes the id as one qint32.
    QDataStream &serialize(QDataStream &s) const override { return s << qint32(id); }

    QString name;
    Store *store;
    bool acceptChild;
};

// One child row of the fake backend: id, whether it is a folder, and its column-0 text.
struct NodeDef
{
    int id;
    bool folder;
    const char *name;
};

// root 0
// +- folder 1 "A"
// |  +- folder 3 "C"
// |  |  +- log 31 "c1"
// |  +- log 11 "a1"
// |  +- log 12 "a2"
// +- folder 2 "B"
// |  +- log 21 "b1"
// +- log 100 "top"
const QHash<int, QVector<NodeDef>> &sampleTree()
{
    // Maps a parent id to its children in row order; key 0 holds the root's children, and ids with
    // no entry, the logs, load as empty.
    static const QHash<int, QVector<NodeDef>> tree{
        {0, {{1, true, "A"}, {2, true, "B"}, {100, false, "top"}}},
        {1, {{3, true, "C"}, {11, false, "a1"}, {12, false, "a2"}}},
        {2, {{21, false, "b1"}}},
        {3, {{31, false, "c1"}}},
    };
    return tree;
}

struct Fixture
{
    // The loader gives the root Node 0 when asked with a null parent and otherwise the children
    // listed for the parent's id. tree, store and loads are declared before model, so they exist
    // before the model and its lambda use them and outlive the model's payload destructors.
    explicit Fixture(QHash<int, QVector<NodeDef>> tree = sampleTree())
        : tree(std::move(tree)),
          model(QStringList{"Name", "Id"},
                [this](QList<TreeItem *> &out, TreeItem *parent) {
                    // A null parent is the model asking for the invisible root; this call is not
                    // counted in loads.
                    if (!parent) {
                        out << new TreeItem(new Node(0, true, QString(), &store), nullptr);
                        return;
                    }
                    const int id = parent->payload()->id;
                    // Counts loader calls per folder id, so tests can tell when and how often a
                    // folder's children were read.
                    loads[id]++;
                    for (const NodeDef &s : this->tree.value(id))
                        out << new TreeItem(new Node(s.id, s.folder, s.name, &store), parent);
                })
    {
    }

    // Index of the node whose column-0 text path is given, e.g. {"A", "C"}.
    QModelIndex at(const QStringList &path, int column = 0) const
    {
        // Walks the path one name at a time through rowCount, which loads each folder on the way.
        // If two siblings share a name, the last one wins. If any name is missing, the result is
        // an invalid index.
        QModelIndex parent;
        for (const QString &name : path) {
            QModelIndex found;
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex i = model.index(r, 0, parent);
                if (i.data().toString() == name)
                    found = i;
            }
            if (!found.isValid())
                return {};
            parent = found;
        }
        // sibling switches to the requested column. For an empty path, parent is still invalid, so
        // the result is invalid too.
        return parent.sibling(parent.row(), column);
    }

    // Column-0 texts of a parent's rows; an invalid parent lists the top level.
    QStringList names(const QModelIndex &parent) const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(parent); ++r)
            out << model.index(r, 0, parent).data().toString();
        return out;
    }

    QHash<int, QVector<NodeDef>> tree;
    Store store;
    QHash<int, int> loads;
    TreeModel model;
};

// Reads the leading qint32 handle of the model's drag data; h starts at 0, so data shorter than
// four bytes yields 0.
qint32 handleIn(const QMimeData *mime)
{
    QDataStream s(mime->data(TreeModel::MimeType));
    qint32 h = 0;
    s >> h;
    return h;
}

} // namespace

class TestTreeModel : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can only store signal arguments of registered types, and layoutChanged carries
    // these two.
    void initTestCase()
    {
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }
    void rootOnly();
    void testerCleanThroughChanges();
    void loadsEachNodeOnce();
    void flags();
    void headerAndEdit();
    void mimeData();
    void dropMoves();
    void dropRefusesForeignOrStaleData();
    void moveRefusals();
    void moveIntoUnloadedFolderKeepsItsChildren();
    void removeRows();
    void insertItem();
    void highlightBoldsNodeAndFolders();
    void reload();
    void freeFunctions();
};

void TestTreeModel::rootOnly()
{
    // An empty map still yields the root Node, which reports two columns but has no children.
    Fixture f(QHash<int, QVector<NodeDef>>{});
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(f.model.rowCount(), 0);
    QCOMPARE(f.model.columnCount(), 2);
    QVERIFY(!f.model.index(0, 0).isValid());

    // A loader that yields no root leaves an empty, harmless model.
    TreeModel empty(QStringList{"x"}, [](QList<TreeItem *> &, TreeItem *) {});
    // With no root, columnCount is 0 even though one header was given, so the column count comes
    // from the root payload, not from the header list.
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 0);
    Store s;
    auto *payload = new Node(1, false, "n", &s);
    // Without a root there is nowhere to insert, and the payload stays the caller's to delete.
    QVERIFY(!empty.insertItem(-1, payload));
    QCOMPARE(s.destroyed, 0); // refused before taking it: still ours
    delete payload;
}

void TestTreeModel::testerCleanThroughChanges()
{
    Fixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A sorted proxy with its own tester checks that every change below also maps correctly
    // through a proxy.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&f.model);
    proxy.sort(0);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Moves a1 (row 1 of A) to row 0 of B. Then a folder is inserted into B, renamed, C is removed
    // from A, and a1 is highlighted at its new place.
    QVERIFY(f.model.moveRows(f.at({"A"}), 1, 1, f.at({"B"}), 0));
    QVERIFY(f.model.insertItem(0, new Node(50, true, "new", &f.store), f.at({"B"})));
    QVERIFY(f.model.setData(f.at({"B", "new"}), "renamed"));
    QVERIFY(f.model.removeRows(0, 1, f.at({"A"})));
    f.model.setHighlightedIndex(f.at({"B", "a1"}));
    // reload re-reads from the loader, and the fixture's map was never changed, so the original
    // top level returns.
    f.model.reload();
    QCOMPARE(f.names({}), (QStringList{"A", "B", "top"}));
}

void TestTreeModel::loadsEachNodeOnce()
{
    Fixture f;
    // Building the model reads no folder's children; only the root itself exists.
    QCOMPARE(f.loads.value(0), 0); // nothing read until asked
    QCOMPARE(f.model.rowCount(), 3);
    QCOMPARE(f.loads.value(0), 1);
    const QModelIndex a = f.model.index(0, 0);
    QCOMPARE(f.loads.value(1), 0);
    // Reading A's data loads A's children (loads[1] goes from 0 to 1), and repeated reads and
    // rowCount do not load again.
    QCOMPARE(a.data().toString(), QStringLiteral("A"));
    QCOMPARE(f.loads.value(1), 1); // asking a node's data reads its children
    QCOMPARE(a.data().toString(), QStringLiteral("A"));
    QCOMPARE(f.model.rowCount(a), 3);
    QCOMPARE(f.loads.value(1), 1);
    // C is listed as A's child, but its own children are not read until C is asked about.
    QCOMPARE(f.loads.value(3), 0); // deeper folders wait
    QCOMPARE(f.names(a), (QStringList{"C", "a1", "a2"}));
}

void TestTreeModel::flags()
{
    Fixture f;
    // The empty area takes drops only. Folders in column 0 are editable, draggable and drop
    // targets, logs lack the drop flag, and column 1 is only selectable and enabled.
    QCOMPARE(f.model.flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsDropEnabled));
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    QCOMPARE(f.model.flags(f.at({"A"})), base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    QCOMPARE(f.model.flags(f.at({"top"})), base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    QCOMPARE(f.model.flags(f.at({"A"}, 1)), base);
    QCOMPARE(f.model.supportedDropActions(), Qt::DropActions(Qt::MoveAction));
    QCOMPARE(f.model.mimeTypes(), QStringList{"application/x-orvman-treeview"});
}

void TestTreeModel::headerAndEdit()
{
    Fixture f;
    QCOMPARE(f.model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Id"));
    // Headers exist only horizontally, only for the display role, and only for the two names
    // given.
    QVERIFY(!f.model.headerData(2, Qt::Horizontal).isValid());
    QVERIFY(!f.model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!f.model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // Payload defaults: column 1 is the id.
    QCOMPARE(f.at({"A", "a2"}, 1).data().toInt(), 12);
    QCOMPARE(f.at({"A", "a2"}).data(Qt::UserRole).toInt(), 12);

    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    const QModelIndex a1 = f.at({"A", "a1"});
    // An edit with Qt::DisplayRole is refused and no dataChanged follows; only the default edit
    // role reaches Node::setData.
    QVERIFY(!f.model.setData(a1, "x", Qt::DisplayRole));
    QVERIFY(!f.model.setData(f.at({"A", "a1"}, 1), "x"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.model.setData(a1, "renamed"));
    QCOMPARE(changed.count(), 1);
    // The single dataChanged names exactly the edited index as its top-left.
    QCOMPARE(changed.first().at(0).toModelIndex(), a1);
    QCOMPARE(a1.data(Qt::EditRole).toString(), QStringLiteral("renamed"));

    // Two pixmaps of different colour give icons with distinct cache keys. Folders get the first
    // icon, logs the second, and column 1 gets none.
    QPixmap red(4, 4);
    red.fill(Qt::red);
    QPixmap blue(4, 4);
    blue.fill(Qt::blue);
    const QIcon folder(red);
    const QIcon file(blue);
    f.model.setIcons(folder, file);
    QCOMPARE(f.at({"A"}).data(Qt::DecorationRole).value<QIcon>().cacheKey(), folder.cacheKey());
    QCOMPARE(a1.data(Qt::DecorationRole).value<QIcon>().cacheKey(), file.cacheKey());
    QVERIFY(!f.at({"A"}, 1).data(Qt::DecorationRole).isValid());
}

void TestTreeModel::mimeData()
{
    Fixture f;
    const QModelIndex a1 = f.at({"A", "a1"});
    const QModelIndex a2 = f.at({"A", "a2"});
    // Drag data is made only for exactly one index; two indexes or none give null.
    QVERIFY(!f.model.mimeData({a1, a2}));
    QVERIFY(!f.model.mimeData({}));
    std::unique_ptr<QMimeData> mime(f.model.mimeData({a1}));
    QVERIFY(mime);
    QCOMPARE(mime->formats(), QStringList{"application/x-orvman-treeview"});
    // Distinct nodes give distinct handles.
    QCOMPARE(mime->data(TreeModel::MimeType).size(), 4); // one 32-bit handle
    std::unique_ptr<QMimeData> other(f.model.mimeData({a2}));
    QVERIFY(handleIn(mime.get()) != handleIn(other.get()));
}

void TestTreeModel::dropMoves()
{
    Fixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::unique_ptr<QMimeData> mime(f.model.mimeData({f.at({"A", "a1"})}));

    // IgnoreAction reports success and changes nothing.
    QVERIFY(f.model.dropMimeData(mime.get(), Qt::IgnoreAction, -1, 0, f.at({"B"})));
    QCOMPARE(f.store.calls, QStringList());

    // Onto its own parent: nothing happens.
    QVERIFY(!f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, f.at({"A"})));
    QCOMPARE(f.names(f.at({"A"})), (QStringList{"C", "a1", "a2"}));
    QCOMPARE(f.store.calls, QStringList());

    // Column 1 drops are not taken.
    QVERIFY(!f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, 1, f.at({"B"})));
    QCOMPARE(f.store.calls, QStringList());

    // Into another folder at a row: moved, yet the result stays false.
    QSignalSpy moved(&f.model, &QAbstractItemModel::rowsMoved);
    // The model does the move itself (one rowsMoved, one store call), yet the drop result is
    // false.
    QVERIFY(!f.model.dropMimeData(mime.get(), Qt::MoveAction, 0, 0, f.at({"B"})));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(f.store.calls, QStringList{"move 11 -> 2"});
    QCOMPARE(f.names(f.at({"A"})), (QStringList{"C", "a2"}));
    QCOMPARE(f.names(f.at({"B"})), (QStringList{"a1", "b1"}));

    // The empty area below the root appends to the top level.
    QVERIFY(!f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    QCOMPARE(f.store.calls.last(), QStringLiteral("move 11 -> 0"));
    QCOMPARE(f.names({}), (QStringList{"A", "B", "top", "a1"}));
    // For a log at the top level, the folder id is the root's 0.
    QCOMPARE(treeFolderIdOf(f.at({"a1"})), 0);

    // A payload that refuses keeps the node in place.
    f.store.acceptMoves = false;
    // C is loaded by f.at, so its children can be checked. With moveTo returning false, a1 stays
    // at the top level and C keeps only c1.
    QVERIFY(!f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, f.at({"A", "C"})));
    QCOMPARE(f.names({}), (QStringList{"A", "B", "top", "a1"}));
    QCOMPARE(f.names(f.at({"A", "C"})), QStringList{"c1"});
}

void TestTreeModel::dropRefusesForeignOrStaleData()
{
    Fixture f;
    // A second, independent model fills in for another model's drag.
    Fixture g;
    const QModelIndex a1 = f.at({"A", "a1"});
    std::unique_ptr<QMimeData> ours(f.model.mimeData({a1}));

    // The same bytes in data made elsewhere (another program's drag).
    QMimeData foreign;
    // The bytes are identical to ours, yet the drop is refused, so the model tells its own
    // QMimeData apart from a copy of its bytes.
    foreign.setData(TreeModel::MimeType, ours->data(TreeModel::MimeType));
    QVERIFY(!f.model.canDropMimeData(&foreign, Qt::MoveAction, -1, 0, f.at({"B"})));
    QVERIFY(!f.model.dropMimeData(&foreign, Qt::MoveAction, -1, 0, f.at({"B"})));

    // A drag of another model, even with a handle that exists here.
    std::unique_ptr<QMimeData> theirs(g.model.mimeData({g.at({"A", "a1"})}));
    QVERIFY(!f.model.canDropMimeData(theirs.get(), Qt::MoveAction, -1, 0, f.at({"B"})));
    QVERIFY(!f.model.dropMimeData(theirs.get(), Qt::MoveAction, -1, 0, f.at({"B"})));

    // Our own data whose node has gone meanwhile.
    QVERIFY(f.model.canDropMimeData(ours.get(), Qt::MoveAction, -1, 0, f.at({"B"})));
    QVERIFY(f.model.removeRows(1, 1, f.at({"A"})));
    QVERIFY(!f.model.canDropMimeData(ours.get(), Qt::MoveAction, -1, 0, f.at({"B"})));
    QVERIFY(!f.model.dropMimeData(ours.get(), Qt::MoveAction, -1, 0, f.at({"B"})));

    // Garbage under our type.
    QMimeData shortData;
    // One byte is too short to hold a 32-bit handle.
    shortData.setData(TreeModel::MimeType, "\x01");
    QVERIFY(!f.model.dropMimeData(&shortData, Qt::MoveAction, -1, 0, f.at({"B"})));

    // Of all the attempts above, only the removal reached the store, and B is unchanged.
    QCOMPARE(f.store.calls, QStringList{"remove 11"});
    QCOMPARE(f.names(f.at({"B"})), QStringList{"b1"});
}

void TestTreeModel::moveRefusals()
{
    Fixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex a = f.at({"A"});
    const QModelIndex c = f.at({"A", "C"});
    // Each case names a source row range and a destination; every one must be refused before any
    // payload's moveTo is asked.
    struct Case
    {
        const char *what;
        QModelIndex srcParent;
        int srcRow;
        int count;
        QModelIndex dst;
        int dstRow;
    };
    // In order: more than one row; a move within its own parent; A into A; A into its child C or
    // grandchild c1; a source row past A's three rows; a destination row past B's one row; and a
    // negative destination row, which moveRows refuses although a drop with row -1 appends.
    const Case cases[] = {
        {"two rows", a, 1, 2, f.at({"B"}), 0},
        {"same parent", a, 1, 1, a, 0},
        {"onto itself", QModelIndex(), 0, 1, a, 0},
        {"into its child", QModelIndex(), 0, 1, c, 0},
        {"into its grandchild", QModelIndex(), 0, 1, f.at({"A", "C", "c1"}), 0},
        {"row outside source", a, 7, 1, f.at({"B"}), 0},
        {"row outside destination", a, 1, 1, f.at({"B"}), 5},
        {"negative destination row", a, 1, 1, f.at({"B"}), -1},
    };
    for (const Case &k : cases) {
        QVERIFY2(!f.model.moveRows(k.srcParent, k.srcRow, k.count, k.dst, k.dstRow), k.what);
        // store.calls accumulates, so an empty list after each case proves that no case reached
        // the store.
        QVERIFY2(f.store.calls.isEmpty(), k.what); // the store was never asked
    }
    QCOMPARE(f.names({}), (QStringList{"A", "B", "top"}));
    QCOMPARE(f.names(a), (QStringList{"C", "a1", "a2"}));

    // A drop of a folder onto its own descendant is refused the same way.
    std::unique_ptr<QMimeData> mime(f.model.mimeData({a}));
    // The same descendant check guards drops: A dragged onto C is refused, and C stays A's child.
    QVERIFY(!f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, c));
    QVERIFY(f.store.calls.isEmpty());
    QCOMPARE(f.model.parent(c), a);
}

void TestTreeModel::moveIntoUnloadedFolderKeepsItsChildren()
{
    Fixture f;
    // Only the top level and A's children are loaded here; C is known but unread.
    const QModelIndex a = f.model.index(0, 0);
    const QModelIndex b = f.model.index(1, 0);
    const QModelIndex c = f.model.index(0, 0, a);
    QCOMPARE(f.loads.value(3), 0); // C's children not read yet
    // Moving b1 into unloaded C first loads C, so c1 is kept behind the inserted b1 instead of
    // being lost or read twice.
    QVERIFY(f.model.moveRows(b, 0, 1, c, 0));
    QCOMPARE(f.loads.value(3), 1);
    QCOMPARE(f.names(c), (QStringList{"b1", "c1"}));
    QCOMPARE(f.loads.value(3), 1);
}

void TestTreeModel::removeRows()
{
    Fixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex a = f.at({"A"});
    // A zero count succeeds as a no-op; a negative row, or rows 2 and 3 of a three-row folder,
    // fail without touching the store.
    QVERIFY(f.model.removeRows(0, 0, a));
    QVERIFY(!f.model.removeRows(-1, 1, a));
    QVERIFY(!f.model.removeRows(2, 2, a));
    QCOMPARE(f.model.rowCount(a), 3);
    QCOMPARE(f.store.calls, QStringList());

    QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
    // Walking to c1 creates the items for C and c1, so removing C also destroys c1's payload.
    f.at({"A", "C", "c1"}); // load the subtree so its payloads exist
    const int before = f.store.destroyed;
    // Rows 0-1 of A are C and a1. rowsRemoved carries parent, first 0 and last 1. Three payloads
    // die (C, c1, a1), but the store is told only of C and a1.
    QVERIFY(f.model.removeRows(0, 2, a));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 1);
    // The store hears of the removed nodes, not of their descendants.
    QCOMPARE(f.store.calls, (QStringList{"remove 3", "remove 11"}));
    QCOMPARE(f.store.destroyed - before, 3);
    QCOMPARE(f.names(a), QStringList{"a2"});
}

void TestTreeModel::insertItem()
{
    Fixture f;
    QAbstractItemModelTester tester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex b = f.at({"B"});
    // Row -1 appends b2 after b1 and row 0 puts b0 first. B's children are read once, by the first
    // call.
    QVERIFY(f.model.insertItem(-1, new Node(22, false, "b2", &f.store), b));
    QVERIFY(f.model.insertItem(0, new Node(20, false, "b0", &f.store), b));
    QCOMPARE(f.names(b), (QStringList{"b0", "b1", "b2"}));
    QCOMPARE(f.loads.value(2), 1);

    auto *kept = new Node(23, false, "late", &f.store);
    const int destroyed = f.store.destroyed;
    // Row 4 is past the three rows, so the insert is refused and kept is not deleted.
    QVERIFY(!f.model.insertItem(4, kept, b));
    QCOMPARE(f.store.destroyed, destroyed); // still the caller's
    delete kept;

    QVERIFY(!f.model.insertItem(0, new Node(24, false, "refused", &f.store, false), b));
    // The +2 is kept, deleted by this test, plus the refused payload, which addChild turned down
    // and the model deleted.
    QCOMPARE(f.store.destroyed, destroyed + 2); // the model deleted the refused payload
    QCOMPARE(f.names(b), (QStringList{"b0", "b1", "b2"}));

    // An inserted node can be dragged at once.
    std::unique_ptr<QMimeData> mime(f.model.mimeData({f.at({"B", "b0"})}));
    // The drop's result is not checked, since successful moves return false; b0 lands at the end
    // of the top level.
    f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, 0, QModelIndex());
    QCOMPARE(f.names({}), (QStringList{"A", "B", "top", "b0"}));
}

void TestTreeModel::highlightBoldsNodeAndFolders()
{
    Fixture f;
    // Each setHighlightedIndex call emits layoutChanged once.
    QSignalSpy layout(&f.model, &QAbstractItemModel::layoutChanged);
    const QModelIndex c1 = f.at({"A", "C", "c1"});
    f.model.setHighlightedIndex(c1);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(f.model.highlightedIndex(), c1);
    auto bold = [](const QModelIndex &i) {
        const QVariant v = i.data(Qt::FontRole);
        // 75 is Qt 5's QFont::Bold weight; the font role is otherwise invalid.
        return v.isValid() && v.value<QFont>().weight() == 75;
    };
    // The highlighted node and every ancestor folder are bold in all columns; siblings, other
    // branches and top-level logs are not.
    QVERIFY(bold(c1));
    QVERIFY(bold(f.at({"A", "C"})));
    QVERIFY(bold(f.at({"A"})));
    QVERIFY(bold(f.at({"A"}, 1)));
    QVERIFY(!bold(f.at({"B"})));
    QVERIFY(!bold(f.at({"A", "a1"})));
    QVERIFY(!bold(f.at({"top"})));

    // Gone with its node.
    QVERIFY(f.model.removeRows(0, 1, f.at({"A"})));
    QVERIFY(!f.model.highlightedIndex().isValid());
    QVERIFY(!bold(f.at({"A"})));

    // An index of another model is not taken.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&f.model);
    // An index belonging to the proxy is not accepted as the highlight.
    f.model.setHighlightedIndex(proxy.index(0, 0));
    QVERIFY(!f.model.highlightedIndex().isValid());
}

void TestTreeModel::reload()
{
    Fixture f;
    // A's children are loaded before A itself is removed from the top level (row 0, invalid
    // parent).
    f.model.rowCount(f.at({"A"}));
    f.model.removeRows(0, 1);
    QCOMPARE(f.names({}), (QStringList{"B", "top"}));
    QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
    // reload resets the model once and reads the root's children exactly once more, bringing A
    // back from the unchanged map.
    const int before = f.loads.value(0);
    f.model.reload();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(f.names({}), (QStringList{"A", "B", "top"}));
    QCOMPARE(f.loads.value(0), before + 1);
}

void TestTreeModel::freeFunctions()
{
    Fixture f;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&f.model);
    struct Case
    {
        QStringList path;
        int column;
        int folderId;
        int itemId;
        bool folder;
    };
    // For a folder, the folder id is its own id and the item id is 0. For a log, the folder id is
    // its parent's id and the item id is its own. The column does not matter, and proxy indexes
    // give the same answers.
    const Case cases[] = {
        {{"A"}, 0, 1, 0, true},
        {{"A", "C"}, 1, 3, 0, true},
        {{"A", "a2"}, 0, 1, 12, false},
        {{"A", "C", "c1"}, 1, 3, 31, false},
        {{"top"}, 0, 0, 100, false},
    };
    for (const Case &k : cases) {
        const QModelIndex i = f.at(k.path, k.column);
        const QString what = k.path.join('/');
        QVERIFY2(i.isValid(), qPrintable(what));
        for (const QModelIndex &j : {i, proxy.mapFromSource(i)}) {
            QVERIFY2(j.isValid(), qPrintable(what));
            QCOMPARE(treeFolderIdOf(j), k.folderId);
            QCOMPARE(treeItemIdOf(j), k.itemId);
            QCOMPARE(treeIsFolder(j), k.folder);
        }
    }
    // An invalid index is treated as the root: folder id 0, item id 0, a folder.
    QCOMPARE(treeFolderIdOf(QModelIndex()), 0);
    QCOMPARE(treeItemIdOf(QModelIndex()), 0);
    QVERIFY(treeIsFolder(QModelIndex()));

    // A folder sharing the id of the log is passed over.
    Fixture g(QHash<int, QVector<NodeDef>>{
        {0, {{7, true, "folder seven"}, {8, true, "F"}}},
        {8, {{7, false, "log seven"}}},
    });
    const QModelIndex hit = treeFindItem(&g.model, 7);
    QVERIFY(hit.isValid());
    QCOMPARE(hit.data().toString(), QStringLiteral("log seven"));
    // 8 exists only as a folder, and 99 not at all, so both lookups miss; a null model gives an
    // invalid index.
    QVERIFY(!treeFindItem(&g.model, 8).isValid());
    QVERIFY(!treeFindItem(&g.model, 99).isValid());
    QVERIFY(!treeFindItem(nullptr, 7).isValid());
    QSortFilterProxyModel gProxy;
    gProxy.setSourceModel(&g.model);
    // Given a proxy, the result is an index of the proxy, not of the source.
    const QModelIndex viaProxy = treeFindItem(&gProxy, 7);
    QCOMPARE(viaProxy.model(), &gProxy);
    QCOMPARE(viaProxy.data().toString(), QStringLiteral("log seven"));
}

QTEST_MAIN(TestTreeModel)
#include "tst_treemodel.moc"
