/*
 * Keeps one SQLite connection and the sensors table in it, one row per (id, param) with its label,
 * unit, default range and colour, an updated flag and an export flag. open() comes first, then
 * init(), which checks and creates the schema and builds the folder tree and model table models on
 * that connection. Those models live between init() and the next open() or the destructor, and are
 * always deleted before the connection is closed or removed.
 */
#include "DatabaseManager.h"

#include "Logger.h"
#include "ModelFolderTree.h"
#include "ModelTableModel.h"
#include "TreeModel.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The column order is what insertSensor's positional values fill; IF NOT EXISTS keeps the rows of
// a table already there, and the (id,param) key makes a second insert of a pair a no-op.
const char kCreateSensors[] =
    "create table IF NOT EXISTS sensors (id integer not null, param integer not null, "
    "label varchar (20), unit varchar (8), unitConversion varchar (8),defaultMin real,"
    "defaultMax real,defaultColor int,updated int not null default 0,"
    "saveExcel int not null default 1,primary key (id,param));";

// Ids and colours are unsigned 32-bit; bind them as their numeric value so
// that the stored and the looked-up form always agree.
QVariant u32(quint32 v) { return QVariant(qint64(v)); }

} // namespace

DatabaseManager::DatabaseManager(QObject *parent)
    : QObject(parent)
{
}

// The handle is reset before removeDatabase so that no QSqlDatabase still refers to the connection
// when it is removed.
DatabaseManager::~DatabaseManager()
{
    dropModelLibrary();
    if (!m_db.isValid())
        return;
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool DatabaseManager::open(const QString &path)
{
    dropModelLibrary();
    if (m_db.isValid()) {
        // Opened before: drop the old connection so the name can be reused.
        const QString name = m_db.connectionName();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // With no connection name Qt uses its default connection, which is why the old one had to be
    // removed before adding it again.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    m_db.setDatabaseName(path);
    return m_db.open();
}

bool DatabaseManager::init()
{
    if (!m_db.isOpen())
        return false;

    QStringList required{QStringLiteral("sensors")};
    // reinit is set by any table other than sensors, or by sensors missing: a file holding sensors
    // plus one other table still runs the create, which leaves sensors as it is.
    bool reinit = false;
    {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""));
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (!required.removeOne(name))
                reinit = true;
        }
    }
    if (!required.isEmpty())
        reinit = true;

    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return false;
    // SQLite only applies auto_vacuum to a database that has no tables yet, so on an existing file
    // this setting does not change how it is stored.
    if (!q.exec(QStringLiteral("PRAGMA auto_vacuum = FULL;")))
        return false;

    if (reinit) {
        Logger::log(QString(), tr("Database reinitialization"));
        if (!q.exec(QLatin1String(kCreateSensors))) {
            Logger::log(QStringLiteral("System"), q.lastError().text());
            return false;
        }
    }

    // A failing probe means the column is missing; adding it with default 1 turns export on for
    // every existing row.
    if (!q.exec(QStringLiteral("SELECT saveExcel FROM sensors limit 1;"))) {
        // A table from a version before the export flag.
        if (!q.exec(QStringLiteral(
                "alter table sensors add column saveExcel int not null default 1;"))) {
            Logger::log(QStringLiteral("System"), q.lastError().text());
            return false;
        }
    }
    buildModelLibrary();
    return true;
}

// Rejected only when both id and param are 0 or the label is empty; updated is written as 0, and
// for an existing pair exec still succeeds though nothing changes.
bool DatabaseManager::insertSensor(const SensorDefaults &r)
{
    if ((r.id == 0 && r.param == 0) || r.label.isEmpty())
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("insert or ignore into sensors values(?,?,?,?,?,?,?,?,0,?)")))
        return false;
    q.addBindValue(u32(r.id));
    q.addBindValue(uint(r.param));
    q.addBindValue(r.label);
    q.addBindValue(r.unit);
    q.addBindValue(r.unitConversion);
    q.addBindValue(r.defaultMin);
    q.addBindValue(r.defaultMax);
    q.addBindValue(u32(r.defaultColor));
    q.addBindValue(r.saveExcel);
    return q.exec();
}

// Returns false without touching record when no row matches.
bool DatabaseManager::getSensor(quint32 id, quint8 param, SensorDefaults &record)
{
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral(
            "select label, unit, unitConversion, defaultMin, defaultMax, defaultColor, "
            "updated, saveExcel from sensors where id = ? and param = ?")))
        return false;
    q.addBindValue(u32(id));
    q.addBindValue(uint(param));
    if (!q.exec() || !q.next())
        return false;
    record.id = id;
    record.param = param;
    record.label = q.value(0).toString();
    record.unit = q.value(1).toString();
    record.unitConversion = q.value(2).toString();
    record.defaultMin = q.value(3).toDouble();
    record.defaultMax = q.value(4).toDouble();
    // Accept a colour stored signed as well as unsigned.
    record.defaultColor = quint32(q.value(5).toLongLong());
    record.updated = q.value(6).toLongLong() != 0;
    record.saveExcel = q.value(7).toLongLong() != 0;
    return true;
}

// Label and unit are not written; the row is marked updated, and exec succeeds even when no row
// matches.
bool DatabaseManager::updateSensor(const SensorDefaults &r)
{
    if (r.id == 0 || r.label.isEmpty())
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral(
            "update sensors set unitConversion=?, defaultMin=?, defaultMax=?, defaultColor=?, "
            "updated=1, saveExcel=?  where id = ? and param = ?")))
        return false;
    q.addBindValue(r.unitConversion);
    q.addBindValue(r.defaultMin);
    q.addBindValue(r.defaultMax);
    q.addBindValue(u32(r.defaultColor));
    q.addBindValue(r.saveExcel);
    q.addBindValue(u32(r.id));
    q.addBindValue(uint(r.param));
    return q.exec();
}

bool DatabaseManager::getSaveExcel(quint32 id, quint8 param, bool &flag)
{
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("select saveExcel from sensors where id = ? and param = ?")))
        return false;
    q.addBindValue(u32(id));
    q.addBindValue(uint(param));
    if (!q.exec() || !q.next())
        return false;
    flag = q.value(0).toLongLong() != 0;
    return true;
}

// Unlike insertSensor, a pair with either id or param 0 is refused.
bool DatabaseManager::setSaveExcel(quint32 id, quint8 param, bool flag)
{
    if (id == 0 || param == 0)
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral(
            "update sensors set updated=1, saveExcel=?  where id = ? and param = ?")))
        return false;
    q.addBindValue(flag);
    q.addBindValue(u32(id));
    q.addBindValue(uint(param));
    return q.exec();
}

QSqlError DatabaseManager::lastError() const
{
    return m_db.lastError();
}

bool DatabaseManager::clearSensors()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("delete from sensors"));
}

// The file name is relative, so it is resolved against the current working directory, whatever
// path open() was given.
bool DatabaseManager::removeOldFile()
{
    m_db.close();
    return QFile::remove(QStringLiteral("data.sqlite"));
}

bool DatabaseManager::checkVersion()
{
    // No schema change depends on the program version yet.
    return true;
}

// Old models are dropped first, so calling init() again replaces them; both are children of this
// object.
void DatabaseManager::buildModelLibrary()
{
    dropModelLibrary();
    m_folderTree = new TreeModel(folderTreeHeaders(), folderTreeLoader(m_db), this);
    m_modelTable = new ModelTableModel(m_db, this);
}

// Deleting a null pointer does nothing, so calling this when no models exist is harmless.
void DatabaseManager::dropModelLibrary()
{
    // The models hold the connection; they go before it is closed or removed.
    delete m_modelTable;
    m_modelTable = nullptr;
    delete m_folderTree;
    m_folderTree = nullptr;
}
