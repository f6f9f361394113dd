#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

class DatabaseManager;
class TelemetryVar;
struct SensorDefaults;

// The telemetry side's access to the database table "sensors": the display
// defaults of variables new to a record, and the names that telemetry and
// log files offer ("insert or ignore"). Answers are remembered per
// (device id, param), so a running record costs no database access however
// often a unit repeats its names. GUI thread only.
class SensorTable
{
public:
    using ReadyCheck = std::function<bool()>;

    // ready tells whether the database has been opened and prepared; without
    // it a non-null database counts as ready.
    void setDatabase(DatabaseManager* database, ReadyCheck ready = {});
    DatabaseManager* database() const { return m_database; }
    bool isReady() const;

    // The row (id, param); false when it does not exist or cannot be read.
    bool find(quint32 id, quint8 param, SensorDefaults& row);
    // Whether the row exists, from memory when it was asked before.
    bool hasRow(quint32 id, quint8 param);
    // Offers a row made from telemetry or a file: no display unit, range or
    // colour, exported. A row that exists stays as it is.
    void offer(quint32 id, quint8 param, const QString& label, const QString& unit);
    // A new variable (param, label, unit) that takes its display unit from
    // the row (id, param) when there is one; otherwise the row is offered
    // with rowUnit as its unit.
    TelemetryVar makeVariable(quint32 id, int param, const QString& label, const QString& unit,
                              const QString& rowUnit);
    // Sets the variable's display unit from a row's choice.
    static void applyDisplayUnit(TelemetryVar& var, const SensorDefaults& row);

    // Forgets which rows were missing (rows may have appeared since).
    void forgetMissing();

    // While a file is read, its offers wait: a file that is refused leaves
    // nothing in the table.
    void holdOffers();
    void commitOffers();
    void dropOffers();

private:
    bool checkReady();
    // True (after the diagnostic) when the database is not usable.
    bool notReady(quint64 key);
    static quint64 key(quint32 id, quint8 param) { return quint64(id) << 8 | param; }

    DatabaseManager* m_database = nullptr;
    ReadyCheck m_ready;
    bool m_wasReady = false;
    QHash<quint64, bool> m_rows; // key -> the row exists
    QSet<quint64> m_warned;      // keys already reported while not ready
    struct Offer
    {
        quint32 id;
        quint8 param;
        QString label;
        QString unit;
    };
    bool m_holding = false;
    QVector<Offer> m_held;
    QSet<quint64> m_heldKeys;
};
