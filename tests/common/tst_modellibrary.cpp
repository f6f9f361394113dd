// The model library over a real SQLite file: the folder tree with its
// loader and payload, the model list and the filtering proxy.

#include "DatabaseManager.h"
#include "ModelFolderTree.h"
#include "ModelProxyModel.h"
#include "ModelTableModel.h"
#include "TreeModel.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QFont>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The tables as the program uses them; nullable where the tests store rows
// the loader must skip.
const char *const Schema[] = {
    "create table models (id integer primary key, filename text, name text, rx1 text, rx2 text,"
    " description text, screenshot blob, modelData blob, layout text, created text, modified text)",
    "create table folders (id integer primary key,"
    " parentId integer references folders(id) on delete cascade,"
    " modelId integer references models(id) on delete cascade, name text)",
    "create table logs (id integer primary key,"
    " modelId integer references models(id) on delete cascade,"
    " folderId integer references folders(id) on delete cascade,"
    " filename text, comment text, lengthms integer, dateCreated text)",
};

// Models 1 and 2; model 1 has the folders Flights (with Summer) and Empty.
//   top level: Flights(1,m1) Tests(3,m2) Empty(4,m1) | top.log(10,m1)
//   Flights:   Summer(2,m1) | f1.log(11,m1)
//   Summer:    s1.log(12,m1)
//   Tests:     t1.log(13,m2)
const char *const Rows[] = {
    "insert into models (id, filename, name) values (1, 'z.mdl', 'Zephyr'), (2, 'a.mdl', 'Albatross'),"
    " (3, 'm.mdl', 'Mustang')",
    "insert into folders (id, parentId, modelId, name) values (1, null, 1, 'Flights'),"
    " (2, 1, 1, 'Summer'), (3, null, 2, 'Tests'), (4, null, 1, 'Empty'),"
    " (5, null, null, 'no model')",
    "insert into logs (id, modelId, folderId, filename, comment, lengthms, dateCreated) values"
    " (10, 1, null, 'top.log', 'first' || char(10) || '  flight  of   May', 60000, '2023-05-01T10:20:30'),"
    " (11, 1, 1, 'f1.log', '', 1000, null),"
    " (12, 1, 2, 's1.log', 'summer', 1000, '2023-07-02T08:05:00'),"
    " (13, 2, 3, 't1.log', 'test', 1000, 'not a date'),"
    " (14, 1, null, null, 'no name', 0, null)",
};

// Gives each Db its own connection name, so connections left by earlier tests are never reused.
int connectionCounter = 0;

// One SQLite file in a temporary directory, with the schema and, unless told otherwise, the sample
// rows. It owns its connection for its whole lifetime.
class Db
{
public:
    explicit Db(bool withRows = true)
    {
        name = QStringLiteral("library%1").arg(++connectionCounter);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // dir is declared before db and name, so it already exists when the constructor body uses
        // its path.
        db.setDatabaseName(dir.filePath(QStringLiteral("Db")));
        if (!db.open())
            qFatal("cannot open the test database");
        // SQLite leaves foreign keys off per connection; the cascade deletes that removals()
        // relies on need them on.
        exec("PRAGMA foreign_keys = ON");
        for (const char *s : Schema)
            exec(s);
        if (withRows) {
            for (const char *s : Rows)
                exec(s);
        }
    }
    // Closing the database and dropping the own handle before removeDatabase leaves no
    // QSqlDatabase copy alive. Qt warns that a connection is still in use when one is.
    ~Db()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // On a failed query or an empty result it returns the text "<no row>". That value is not null,
    // so an isNull() check fails instead of passing when a row is missing.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return QVariant(QStringLiteral("<no row>"));
        return q.value(0);
    }

    QTemporaryDir dir;
    QString name;
    QSqlDatabase db;
};

TreeModel *newTree(const QSqlDatabase &db, QObject *parent = nullptr)
{
    // The tree reads its rows through the loader, one parent at a time, when that parent is first
    // asked for its children.
    return new TreeModel(folderTreeHeaders(), folderTreeLoader(db), parent);
}

// Gives the first row under parent whose column 0 text equals name, or an invalid index if none
// matches; duplicate names resolve to the earliest row.
QModelIndex child(const QAbstractItemModel &m, const QModelIndex &parent, const QString &name)
{
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if (i.data().toString() == name)
            return i;
    }
    return {};
}

// Walks one name per level from the root; it stops with an invalid index at the first missing
// step, and an empty path gives the root.
QModelIndex at(const QAbstractItemModel &m, const QStringList &path)
{
    QModelIndex i;
    for (const QString &name : path) {
        i = child(m, i, name);
        if (!i.isValid())
            return {};
    }
    return i;
}

QModelIndex col(const QModelIndex &i, int column)
{
    return i.sibling(i.row(), column);
}

// Every node as "path | model | details | date", sorted: the tree as a set.
void dumpInto(const QAbstractItemModel &m, const QModelIndex &parent, const QString &prefix,
              QStringList &out)
{
    // Each row becomes, for example, "/Flights | m1 | (1 folders, 1 logs) | ", built from column
    // 2's UserRole for the model id, column 1's text and column 2's text.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        const QString path = prefix + QLatin1Char('/') + i.data().toString();
        out << QStringLiteral("%1 | m%2 | %3 | %4")
                   .arg(path)
                   .arg(m.index(r, 2, parent).data(Qt::UserRole).toInt())
                   .arg(m.index(r, 1, parent).data().toString(),
                        m.index(r, 2, parent).data().toString());
        dumpInto(m, i, path, out);
    }
}

QStringList dump(const QAbstractItemModel &m)
{
    QStringList out;
    dumpInto(m, QModelIndex(), QString(), out);
    // Sorting makes the dump a set, so a tree whose rows were moved in place still equals a fresh
    // load whose row order may differ.
    out.sort();
    return out;
}

// The model must show what a fresh load of the database shows.
#define COMPARE_WITH_STORE(model, database)                                                        \
    do {                                                                                           \
        std::unique_ptr<TreeModel> fresh(newTree(database));                                      \
        QCOMPARE(dump(model), dump(*fresh));                                                       \
    } while (false)

// Installs a checker that reports model rule violations as QtTest failures for as long as the slot
// holds it; a new call replaces the previous checker.
void tester(QAbstractItemModel *m, std::unique_ptr<QAbstractItemModelTester> &slot)
{
    slot.reset(new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::QtTest));
}

} // namespace

class TestModelLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy needs these argument types registered before it can record layoutChanged in
        // modelTable().
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }
    void emptyTables();
    void loadsFoldersAndLogs();
    void manyLogsLoadLazily();
    void movesReachTheStore();
    void refusedMovesLeaveBothAlone();
    void dragAndDrop();
    void removals();
    void insertions();
    void renames();
    void serializeBytes();
    void modelTable();
    void modelTableWithoutTable();
    void proxyFiltersAndSorts();
    void databaseManagerBuildsModels();
};

void TestModelLibrary::emptyTables()
{
    // Schema only: no models, folders or logs.
    Db d(false);
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);
    QCOMPARE(tree->rowCount(), 0);
    QCOMPARE(tree->columnCount(), 3);
    QCOMPARE(tree->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    QCOMPARE(tree->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Details"));
    QCOMPARE(tree->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Date"));
    TreeItem *root = tree->itemFromIndex(QModelIndex());
    // The root has a payload too: a folder with id 0 whose details column counts its direct
    // children.
    QCOMPARE(root->payload()->data(1, root).toString(), QStringLiteral("(0 folders, 0 logs)"));
    QCOMPARE(root->payload()->id, 0);
    QVERIFY(root->payload()->isFolder);
}

void TestModelLibrary::loadsFoldersAndLogs()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);

    // Folders first, then logs, each in query order; rows without a model
    // or a name are skipped.
    QStringList top;
    for (int r = 0; r < tree->rowCount(); ++r)
        top << tree->index(r, 0).data().toString();
    // Folder 5 has no model and log 14 has no filename, so neither appears, while all other rows
    // are kept.
    QCOMPARE(top, (QStringList{"Flights", "Tests", "Empty", "top.log"}));

    const QModelIndex flights = at(*tree, {"Flights"});
    // Flights holds one folder (Summer) and one log (f1.log).
    QCOMPARE(col(flights, 1).data().toString(), QStringLiteral("(1 folders, 1 logs)"));
    QCOMPARE(col(at(*tree, {"Empty"}), 1).data().toString(), QStringLiteral("(0 folders, 0 logs)"));
    QCOMPARE(col(flights, 2).data().toString(), QString());
    // UserRole differs per column: column 0 gives the row id, column 1 whether it is a folder,
    // column 2 the model id.
    QCOMPARE(flights.data(Qt::UserRole).toInt(), 1);
    QCOMPARE(col(flights, 1).data(Qt::UserRole).toBool(), true);
    QCOMPARE(col(flights, 2).data(Qt::UserRole).toInt(), 1);

    const QModelIndex log = at(*tree, {"top.log"});
    // For display the newline and runs of spaces collapse into single spaces; column 3's UserRole
    // keeps the stored text unchanged.
    QCOMPARE(col(log, 1).data().toString(), QStringLiteral("first flight of May"));
    QCOMPARE(col(log, 3).data(Qt::UserRole).toString(),
             QStringLiteral("first\n  flight  of   May"));
    // The stored "2023-05-01T10:20:30" is shown as "2023.05.01 10:20", without seconds.
    QCOMPARE(col(log, 2).data().toString(), QStringLiteral("2023.05.01 10:20"));
    QCOMPARE(log.data(Qt::UserRole).toInt(), 10);
    QCOMPARE(col(log, 1).data(Qt::UserRole).toBool(), false);
    // Column 4 lies past the three columns, so it carries no data.
    QVERIFY(!col(log, 4).data(Qt::UserRole).isValid());
    QCOMPARE(tree->rowCount(log), 0);

    // A stored value that is not a date shows no date.
    QCOMPARE(col(at(*tree, {"Tests", "t1.log"}), 2).data().toString(), QString());
    QCOMPARE(col(at(*tree, {"Flights", "Summer", "s1.log"}), 2).data().toString(),
             QStringLiteral("2023.07.02 08:05"));

    // For a log, the folder id is that of the folder holding it: Summer, id 2.
    QCOMPARE(treeFolderIdOf(at(*tree, {"Flights", "Summer", "s1.log"})), 2);
    QCOMPARE(treeFindItem(tree.get(), 12).data().toString(), QStringLiteral("s1.log"));
    // Id 1 belongs only to folder Flights, and no log has it, so this lookup finds nothing.
    QVERIFY(!treeFindItem(tree.get(), 1).isValid()); // a folder id only
}

void TestModelLibrary::manyLogsLoadLazily()
{
    Db d;
    const int many = 5000;
    // One transaction keeps the 5000 inserts to a single commit.
    QVERIFY(d.db.transaction());
    {
        QSqlQuery q(d.db);
        QVERIFY(q.prepare(QStringLiteral(
            "insert into logs (modelId, folderId, filename, comment, lengthms, dateCreated)"
            " values (1, 2, ?, '', 0, '2024-01-01T00:00:00')")));
        for (int i = 0; i < many; ++i) {
            // The names are zero-padded to five digits: bulk00000.log to bulk04999.log.
            q.addBindValue(QStringLiteral("bulk%1.log").arg(i, 5, 10, QLatin1Char('0')));
            QVERIFY(q.exec());
        }
    }
    QVERIFY(d.db.commit());

    QList<int> loaded;
    const TreeLoader inner = folderTreeLoader(d.db);
    // Wraps the real loader so that each folder whose children are read is noted by id; the root
    // is folder 0.
    TreeModel tree(folderTreeHeaders(), [&](QList<TreeItem *> &out, TreeItem *parent) {
        if (parent && parent->payload()->isFolder)
            loaded << parent->payload()->id;
        inner(out, parent);
    });
    QCOMPARE(tree.rowCount(), 4);
    // Counting the top rows loads only the root's children.
    QCOMPARE(loaded, QList<int>{0});
    const QModelIndex flights = tree.index(0, 0);
    QCOMPARE(tree.rowCount(flights), 2);
    const QModelIndex summer = tree.index(0, 0, flights);
    // Counting Flights loaded folder 1; Summer's children are still unread, although its index
    // exists.
    QCOMPARE(loaded, (QList<int>{0, 1}));
    // Summer's s1.log plus the 5000 bulk logs; the last bulk log sits at row many.
    QCOMPARE(tree.rowCount(summer), many + 1);
    QCOMPARE(loaded, (QList<int>{0, 1, 2}));
    QCOMPARE(tree.index(many, 0, summer).data().toString(), QStringLiteral("bulk04999.log"));
    QCOMPARE(summer.sibling(0, 1).data().toString(), QStringLiteral("(0 folders, 5001 logs)"));
    // The queries after Summer's load were answered from memory, without loader calls.
    QCOMPARE(loaded.size(), 3); // asking again reads nothing more
}

void TestModelLibrary::movesReachTheStore()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);

    // A log to the top level, from its folder: the store holds NULL.
    const QModelIndex flights = at(*tree, {"Flights"});
    // The "Flights" lookup gives f1.log's row there; the destination is the root at row 0.
    QVERIFY(tree->moveRows(flights, at(*tree, {"Flights", "f1.log"}).row(), 1, QModelIndex(), 0));
    QVERIFY(d.scalar("select folderId from logs where id = 11").isNull());
    // A log of another model may sit at the top level as well.
    const QModelIndex tests = at(*tree, {"Tests"});
    // Tests holds only t1.log, at row 0.
    QVERIFY(tree->moveRows(tests, 0, 1, QModelIndex(), 0));
    QVERIFY(d.scalar("select folderId from logs where id = 13").isNull());
    // A folder into another folder of its model.
    QVERIFY(tree->moveRows(flights, 0, 1, at(*tree, {"Empty"}), 0));
    QCOMPARE(d.scalar("select parentId from folders where id = 2").toInt(), 4);
    // And back to the top level.
    QVERIFY(tree->moveRows(at(*tree, {"Empty"}), 0, 1, QModelIndex(), 0));
    QVERIFY(d.scalar("select parentId from folders where id = 2").isNull());
    // A top-level log into a folder.
    QVERIFY(tree->moveRows(QModelIndex(), at(*tree, {"f1.log"}).row(), 1, at(*tree, {"Summer"}), 1));
    QCOMPARE(d.scalar("select folderId from logs where id = 11").toInt(), 2);
    // The sorted dumps ignore row order, so this checks that the tree and the store hold the same
    // nodes and links.
    COMPARE_WITH_STORE(*tree, d.db);
}

void TestModelLibrary::refusedMovesLeaveBothAlone()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);
    // Every refusal below must leave exactly this set of nodes.
    const QStringList before = dump(*tree);

    const QModelIndex flights = at(*tree, {"Flights"});
    const QModelIndex summer = at(*tree, {"Flights", "Summer"});
    const int f1 = at(*tree, {"Flights", "f1.log"}).row();
    const int top = at(*tree, {"top.log"}).row();
    // Into a folder of another model.
    QVERIFY(!tree->moveRows(flights, f1, 1, at(*tree, {"Tests"}), 0));
    // A folder into its own descendant.
    QVERIFY(!tree->moveRows(QModelIndex(), flights.row(), 1, summer, 0));
    // Into a log.
    QVERIFY(!tree->moveRows(QModelIndex(), top, 1, at(*tree, {"Flights", "f1.log"}), 0));
    // The store refuses: the model stays as it is.
    d.exec("create trigger stay before update of folderId on logs begin select raise(abort, 'no'); end");
    // The trigger makes the UPDATE fail, so the store refuses a move the tree would otherwise
    // allow.
    QVERIFY(!tree->moveRows(QModelIndex(), top, 1, at(*tree, {"Empty"}), 0));

    // All four refused moves left the tree and the stored links unchanged.
    QCOMPARE(dump(*tree), before);
    QCOMPARE(d.scalar("select folderId from logs where id = 11").toInt(), 1);
    QVERIFY(d.scalar("select folderId from logs where id = 10").isNull());
    QCOMPARE(d.scalar("select parentId from folders where id = 2").toInt(), 1);
    COMPARE_WITH_STORE(*tree, d.db);
}

void TestModelLibrary::dragAndDrop()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);

    // The drop returns false, yet the checks after it show the log moved into Empty, in the store
    // and in the tree.
    std::unique_ptr<QMimeData> log(tree->mimeData({at(*tree, {"top.log"})}));
    QVERIFY(!tree->dropMimeData(log.get(), Qt::MoveAction, -1, 0, at(*tree, {"Empty"})));
    QCOMPARE(d.scalar("select folderId from logs where id = 10").toInt(), 4);
    QVERIFY(at(*tree, {"Empty", "top.log"}).isValid());

    // Onto the empty area: back to the top level.
    QVERIFY(!tree->dropMimeData(log.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    // A drop on the invalid index with row and column -1 puts the log back at the top level.
    QVERIFY(d.scalar("select folderId from logs where id = 10").isNull());

    // A folder dropped on its own child stays.
    std::unique_ptr<QMimeData> folder(tree->mimeData({at(*tree, {"Flights"})}));
    // Flights dropped onto its own child Summer is refused, and its parentId stays NULL.
    QVERIFY(!tree->dropMimeData(folder.get(), Qt::MoveAction, -1, 0, at(*tree, {"Flights", "Summer"})));
    QVERIFY(d.scalar("select parentId from folders where id = 1").isNull());
    COMPARE_WITH_STORE(*tree, d.db);
}

void TestModelLibrary::removals()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);

    // With no parent given, the row is taken from the top level.
    QVERIFY(tree->removeRows(at(*tree, {"top.log"}).row(), 1));
    QCOMPARE(d.scalar("select count(*) from logs where id = 10").toInt(), 0);
    // A folder takes its contents along through the schema's cascade.
    QVERIFY(tree->removeRows(at(*tree, {"Flights"}).row(), 1));
    // Deleting Flights cascades through the schema to Summer and to the logs 11 and 12 in them.
    QCOMPARE(d.scalar("select count(*) from folders where id in (1, 2)").toInt(), 0);
    QCOMPARE(d.scalar("select count(*) from logs where id in (11, 12)").toInt(), 0);
    // t1.log lies under Tests, so the cascade leaves it alone.
    QCOMPARE(d.scalar("select count(*) from logs where id = 13").toInt(), 1);
    COMPARE_WITH_STORE(*tree, d.db);
}

void TestModelLibrary::insertions()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);

    const QModelIndex empty = at(*tree, {"Empty"});
    // The payload has id 0 until the store gives it one; row -1 appends under Empty.
    QVERIFY(tree->insertItem(-1, new ModelFolderTree(0, true, 1, "New", QString(), QDateTime()), empty));
    const QModelIndex added = at(*tree, {"Empty", "New"});
    QVERIFY(added.isValid());
    const int folderId = added.data(Qt::UserRole).toInt();
    // The new id comes from the store, above the highest seeded folder id 5.
    QVERIFY(folderId > 5);
    // The concatenation checks parentId, modelId and name in one query: parent 4 (Empty), model 1,
    // "New".
    QCOMPARE(d.scalar(QStringLiteral("select parentId || '/' || modelId || '/' || name from folders where id = %1")
                          .arg(folderId))
                 .toString(),
             QStringLiteral("4/1/New"));

    const QDateTime when(QDate(2024, 3, 9), QTime(17, 45, 12));
    QVERIFY(tree->insertItem(0, new ModelFolderTree(0, false, 1, "new.log", "a note", when), added));
    const int logId = at(*tree, {"Empty", "New", "new.log"}).data(Qt::UserRole).toInt();
    // The store gave an id above the highest seeded log id, 14.
    QVERIFY(logId > 14);
    // One stored date form, and one SQLite itself reads as a date.
    QCOMPARE(d.scalar(QStringLiteral("select datetime(dateCreated) from logs where id = %1").arg(logId)).toString(),
             QStringLiteral("2024-03-09 17:45:12"));
    // A new log stores its folder, its model, the name and comment given, and a length of 0.
    QCOMPARE(d.scalar(QStringLiteral("select folderId || '/' || modelId || '/' || filename || '/' || comment"
                                     " || '/' || lengthms from logs where id = %1")
                          .arg(logId))
                 .toString(),
             QString("%1/1/new.log/a note/0").arg(folderId));
    // A log at the top level stores no folder.
    QVERIFY(tree->insertItem(-1, new ModelFolderTree(0, false, 2, "loose.log", QString(), QDateTime())));
    // A null QDateTime is stored as NULL, not as some text.
    QVERIFY(d.scalar("select folderId from logs where filename = 'loose.log'").isNull());
    QVERIFY(d.scalar("select dateCreated from logs where filename = 'loose.log'").isNull());
    COMPARE_WITH_STORE(*tree, d.db); // dates read back as they were shown

    // Refused: no model, another model's folder, under a log. The model
    // deletes the refused payloads.
    const int folders = d.scalar("select count(*) from folders").toInt();
    const int logs = d.scalar("select count(*) from logs").toInt();
    // Refused in order: model id 0; a log of model 2 under model 1's folder Empty; a log under a
    // log.
    QVERIFY(!tree->insertItem(-1, new ModelFolderTree(0, true, 0, "nobody", QString(), QDateTime()), empty));
    QVERIFY(!tree->insertItem(-1, new ModelFolderTree(0, false, 2, "other.log", QString(), QDateTime()), empty));
    QVERIFY(!tree->insertItem(-1, new ModelFolderTree(0, false, 1, "under.log", QString(), QDateTime()),
                              at(*tree, {"top.log"})));
    // The refused inserts left both tables at their old row counts.
    QCOMPARE(d.scalar("select count(*) from folders").toInt(), folders);
    QCOMPARE(d.scalar("select count(*) from logs").toInt(), logs);
    COMPARE_WITH_STORE(*tree, d.db);
}

void TestModelLibrary::renames()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(tree.get(), t);

    // setData with the default role on column 0 renames; for a folder this writes folders.name.
    QVERIFY(tree->setData(at(*tree, {"Empty"}), "Spare"));
    QCOMPARE(d.scalar("select name from folders where id = 4").toString(), QStringLiteral("Spare"));
    const QModelIndex log = at(*tree, {"top.log"});
    QVERIFY(tree->setData(log, "renamed.log"));
    QCOMPARE(d.scalar("select filename from logs where id = 10").toString(), QStringLiteral("renamed.log"));
    // Column 1 of a log edits its comment; the tab is stored as given and shown as a space.
    QVERIFY(tree->setData(col(log, 1), "new\tcomment"));
    QCOMPARE(d.scalar("select comment from logs where id = 10").toString(), QStringLiteral("new\tcomment"));
    QCOMPARE(col(log, 1).data().toString(), QStringLiteral("new comment"));
    // Folders have no comment; no other column is editable.
    QVERIFY(!tree->setData(col(at(*tree, {"Spare"}), 1), "x"));
    QVERIFY(!tree->setData(col(log, 2), "x"));

    // A statement that fails keeps the old text on screen.
    d.exec("create trigger keep before update of name on folders begin select raise(abort, 'no'); end");
    // A failed setData must emit no dataChanged, as this spy counts.
    QSignalSpy changed(tree.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(!tree->setData(at(*tree, {"Spare"}), "Lost"));
    QVERIFY(at(*tree, {"Spare"}).isValid());
    QCOMPARE(changed.count(), 0);
    d.exec("create trigger keepComment before update of comment on logs begin select raise(abort, 'no'); end");
    QVERIFY(!tree->setData(col(log, 1), "other"));
    // When the update fails, the stored comment kept in column 3 stays the one written before.
    QCOMPARE(col(log, 3).data(Qt::UserRole).toString(), QStringLiteral("new\tcomment"));
    COMPARE_WITH_STORE(*tree, d.db);
}

void TestModelLibrary::serializeBytes()
{
    const ModelFolderTree folder(7, true, 3, "Ab", "c", QDateTime());
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        // The stream is closed at the end of the block, before the bytes are compared.
        folder.serialize(s);
    }
    const QByteArray expected = QByteArray::fromHex("00000007" "466f6c64657200" // "Folder\0"
                                                    "00000007"                   // id
                                                    "00000004" "00410062"        // "Ab"
                                                    "00000002" "0063"            // "c"
                                                    "00000003");                 // model id
    // Comparing as hex makes a failing QCOMPARE print the two byte sequences readably.
    QCOMPARE(bytes.toHex(), expected.toHex());

    const ModelFolderTree log(1, false, 2, QString(), QString(), QDateTime());
    QByteArray logBytes;
    {
        QDataStream s(&logBytes, QIODevice::WriteOnly);
        log.serialize(s);
    }
    // A log payload starts with a different type tag and then its id, 1.
    QVERIFY(logBytes.startsWith(QByteArray::fromHex("000000044c6f6700" "00000001")));
}

void TestModelLibrary::modelTable()
{
    Db d;
    ModelTableModel table(d.db);
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(&table, t);

    const QStringList titles{"ID", "Filename", "Model", "Rx1", "Rx2", "Description", "Screenshot",
                             "Model Data", "Layout", "Created", "Modified"};
    // One column per field of the models table, in table order, each with a fixed title.
    QCOMPARE(table.columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(table.headerData(c, Qt::Horizontal).toString(), titles.at(c));
    // Column 11 is past the last column, and vertical headers have no text.
    QVERIFY(!table.headerData(11, Qt::Horizontal).isValid());
    QVERIFY(!table.headerData(0, Qt::Vertical).isValid());

    QCOMPARE(table.rowCount(), 3);
    QStringList names;
    QList<int> ids;
    for (int r = 0; r < table.rowCount(); ++r) {
        names << table.index(r, 2).data().toString();
        // rowId reads the row's id whichever column the index is in; here column 5.
        ids << table.rowId(table.index(r, 5));
    }
    // Rows come sorted by name, so ids 2, 3, 1 follow that order rather than insertion order.
    QCOMPARE(names, (QStringList{"Albatross", "Mustang", "Zephyr"}));
    QCOMPARE(ids, (QList<int>{2, 3, 1}));
    // An invalid index gives id 0.
    QCOMPARE(table.rowId(QModelIndex()), 0);

    // Only the model name column carries an icon.
    QVERIFY(table.index(0, 2).data(Qt::DecorationRole).canConvert<QIcon>());
    QVERIFY(!table.index(0, 1).data(Qt::DecorationRole).isValid());
    QVERIFY(table.flags(table.index(0, 1)) & Qt::ItemIsEditable);
    QCOMPARE(table.flags(QModelIndex()), Qt::NoItemFlags);

    QSignalSpy layout(&table, &QAbstractItemModel::layoutChanged);
    QCOMPARE(table.currentModelId(), 0);
    // Setting the current model emits a single layoutChanged, after which column 4 is bold in that
    // model's row only, here id 3.
    table.setCurrentModelId(3);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(table.currentModelId(), 3);
    for (int r = 0; r < table.rowCount(); ++r) {
        const QVariant font = table.index(r, 4).data(Qt::FontRole);
        QCOMPARE(font.isValid() && font.value<QFont>().bold(), ids.at(r) == 3);
    }

    // Edits reach the table.
    QVERIFY(table.setData(table.index(0, 5), "sea plane"));
    QVERIFY(table.submitAll());
    QCOMPARE(d.scalar("select description from models where id = 2").toString(), QStringLiteral("sea plane"));
}

void TestModelLibrary::modelTableWithoutTable()
{
    QTemporaryDir dir;
    {
        // A bare file with no tables: both models build and report no rows, and an insert fails.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(dir.filePath(QStringLiteral("Db")));
        QVERIFY(db.open());
        ModelTableModel table(db);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.columnCount(), 11);
        TreeModel tree(folderTreeHeaders(), folderTreeLoader(db));
        QCOMPARE(tree.rowCount(), 0);
        QVERIFY(!tree.insertItem(-1, new ModelFolderTree(0, true, 1, "x", QString(), QDateTime())));
    }
    // The QSqlDatabase handle went out of scope with the block, so the connection can be removed
    // without a warning.
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}

void TestModelLibrary::proxyFiltersAndSorts()
{
    Db d;
    std::unique_ptr<TreeModel> tree(newTree(d.db));
    ModelProxyModel proxy;
    // The default filter id -1 matches no model, so no rows pass at first.
    QCOMPARE(proxy.filterModelId(), -1);
    QVERIFY(proxy.isEditable());
    proxy.setSourceModel(tree.get());
    std::unique_ptr<QAbstractItemModelTester> t;
    tester(&proxy, t);
    QCOMPARE(proxy.rowCount(), 0);

    proxy.setFilterModelId(1);
    // Sorting column 0 puts folders before logs, each by name: Empty, Flights, then top.log.
    proxy.sort(0);
    QStringList top;
    for (int r = 0; r < proxy.rowCount(); ++r)
        top << proxy.index(r, 0).data().toString();
    QCOMPARE(top, (QStringList{"Empty", "Flights", "top.log"})); // folders first
    // Model 1 has six nodes: Empty, Flights, Summer, s1.log, f1.log and top.log.
    QCOMPARE(dump(proxy).size(), 6);

    proxy.setFilterModelId(2);
    QCOMPARE(dump(proxy), (QStringList{"/Tests | m2 | (0 folders, 1 logs) | ", "/Tests/t1.log | m2 | test | "}));
    const QModelIndex tests = proxy.index(0, 0);
    // For a proxy index this gives the current filter id; the invalid index and an index of the
    // source tree give 0.
    QCOMPARE(proxyFilterModelIdOf(tests), 2);
    QCOMPARE(proxyFilterModelIdOf(QModelIndex()), 0);
    QCOMPARE(proxyFilterModelIdOf(tree->index(0, 0)), 0);
    // Mapped through the proxy, t1.log's folder is still Tests, id 3.
    QCOMPARE(treeFolderIdOf(proxy.index(0, 0, tests)), 3);

    QVERIFY(proxy.flags(tests) & Qt::ItemIsEditable);
    proxy.setEditable(false);
    QVERIFY(!proxy.isEditable());
    // Turning editing off removes only the editable flag; dragging stays enabled.
    QVERIFY(!(proxy.flags(tests) & Qt::ItemIsEditable));
    QVERIFY(proxy.flags(tests) & Qt::ItemIsDragEnabled);

    // Changes in the tree pass through.
    proxy.setFilterModelId(1);
    // Removing Empty in the source also removes it from the filtered view: Flights and top.log
    // remain.
    QVERIFY(tree->removeRows(at(*tree, {"Empty"}).row(), 1));
    QCOMPARE(proxy.rowCount(), 2);
}

namespace {
// A message handler is a plain function with no state of its own, so the count and the previous
// handler live at namespace scope.
int connectionInUseWarnings = 0;
QtMessageHandler previousHandler = nullptr;
void countInUse(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("still in use")))
        ++connectionInUseWarnings;
    // Passes every message on, so test output still shows it.
    previousHandler(type, context, message);
}
} // namespace

void TestModelLibrary::databaseManagerBuildsModels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Db"));
    // Counts Qt's "still in use" warnings while the manager opens, replaces and drops connections.
    previousHandler = qInstallMessageHandler(countInUse);
    {
        DatabaseManager manager;
        // Before open() there is no database, so init() fails and builds neither model.
        QVERIFY(!manager.init());
        QVERIFY(!manager.modelTable());
        QVERIFY(!manager.folderTree());
        QVERIFY(manager.open(path));
        for (const char *sql : Schema)
            QVERIFY(QSqlQuery(manager.database()).exec(QLatin1String(sql)));
        for (const char *sql : Rows)
            QVERIFY(QSqlQuery(manager.database()).exec(QLatin1String(sql)));
        QVERIFY(manager.init());
        QVERIFY(manager.modelTable());
        QVERIFY(manager.folderTree());
        // Both models have the manager as parent, so they are deleted with it.
        QCOMPARE(static_cast<QObject *>(manager.modelTable())->parent(), &manager);
        QCOMPARE(static_cast<QObject *>(manager.folderTree())->parent(), &manager);
        QCOMPARE(manager.modelTable()->rowCount(), 3);
        QCOMPARE(manager.folderTree()->columnCount(), 3);
        QCOMPARE(manager.folderTree()->rowCount(), 4);

        // A second init replaces the models rather than adding more.
        QVERIFY(manager.init());
        // A second init() leaves a single child of each model type.
        QCOMPARE(manager.findChildren<ModelTableModel *>().size(), 1);
        QCOMPARE(manager.findChildren<TreeModel *>().size(), 1);
        // Opening again drops the models with the old connection.
        QVERIFY(manager.open(path));
        // open() on the same path again drops both models, until init() builds new ones over the
        // new connection.
        QVERIFY(!manager.modelTable());
        QVERIFY(manager.init());
        QVERIFY(at(*manager.folderTree(), {"Flights", "Summer", "s1.log"}).isValid());
    }
    qInstallMessageHandler(previousHandler);
    // No warning means the manager removed each connection only after the last handle to it was
    // gone.
    QCOMPARE(connectionInUseWarnings, 0);
    // The manager leaves no default connection registered behind it.
    QVERIFY(!QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)));
}

QTEST_MAIN(TestModelLibrary)
#include "tst_modellibrary.moc"
