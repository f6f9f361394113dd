#pragma once

#include "SensorDefaults.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>

class ModelTableModel;
class TreeModel;

// Owner of the program's SQLite database (Qt's default connection). Its
// table "sensors" keeps the display defaults of every telemetry variable
// seen so far. All calls belong to the GUI thread.
class DatabaseManager : public QObject
{
    Q_OBJECT

public:
    explicit DatabaseManager(QObject *parent = nullptr);
    ~DatabaseManager() override;

    // Adds the default SQLite connection for the file at path and opens it.
    bool open(const QString &path);
    // Creates or migrates the schema; false when the database is unusable.
    bool init();

    // Insert or ignore: an existing row keeps the user's choices.
    bool insertSensor(const SensorDefaults &record);
    // Leaves record untouched when the key has no row.
    bool getSensor(quint32 id, quint8 param, SensorDefaults &record);
    // Stores the user's choices (display unit, range, colour, export flag).
    bool updateSensor(const SensorDefaults &record);
    bool getSaveExcel(quint32 id, quint8 param, bool &flag);
    bool setSaveExcel(quint32 id, quint8 param, bool flag);

    QSqlError lastError() const;
    bool clearSensors();
    // Closes the connection and deletes the file "data.sqlite" of the
    // current working folder, left behind by old versions.
    bool removeOldFile();
    bool checkVersion();

    // The connection itself, for the model library's models.
    QSqlDatabase database() const { return m_db; }

    // The model library's model list and folder tree, built by init() as
    // children of the manager; null until then.
    ModelTableModel *modelTable() const { return m_modelTable; }
    TreeModel *folderTree() const { return m_folderTree; }

private:
    void buildModelLibrary();
    void dropModelLibrary();

    QSqlDatabase m_db;
    ModelTableModel *m_modelTable = nullptr;
    TreeModel *m_folderTree = nullptr;
};
