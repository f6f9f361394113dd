#pragma once

// Chosen variables of a record sampled at a fixed period into a table: a
// CSV text file or a one-sheet workbook. Plain code without an event loop of
// its own; the caller's progress callback may run one.

#include "TelemetryDataPackage.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <functional>

class TableExport
{
    Q_DECLARE_TR_FUNCTIONS(TableExport)

public:
    struct Options
    {
        QVector<TelemetrySimplePair> columns; // left to right
        qint64 start = 0;                     // record time of the first row, ms
        qint64 end = 0;                       // no row lies after it
        int period = 100;                     // ms; less than 100 counts as 100
    };

    // Called before each row with its time since start; false cancels. It
    // may run the event loop, where telemetry, a load or a close can change
    // or empty the record: nothing of the record is held across the call,
    // each row looks its variables up again (one gone leaves empty cells).
    using Progress = std::function<bool(qint64 elapsed)>;

    struct Result
    {
        bool ok = false;
        bool cancelled = false;
        bool truncated = false; // the workbook's last row was reached first
        int rows = 0;           // data rows written
        QString error;
    };

    // Header "Time;label [unit];...", then one line per row: the time since
    // start as "H:mm:ss.zzz" and each value (6 decimals for times, dates and
    // positions, the variable's own decimals otherwise, at most 9; nothing
    // when the variable has no sample yet). UTF-8 without byte-order mark.
    // The file appears only when the whole table is written: a cancelled or
    // failed export leaves an earlier file of that name as it was.
    static Result writeCsv(const TelemetryDataPackage &record, const Options &options, const QString &path,
                           const Progress &progress = {});

    // Row 1 the device names above the first column of each device, row 2
    // "Time" and "label [unit]" (both rows bold), then one row per time: the
    // time since start as a time value "hh:mm:ss.00" and the values as
    // numbers (no cell without a sample). The file appears only when the
    // whole table is saved; a cancelled export leaves none (and an earlier
    // file of that name as it was).
    static Result writeWorkbook(const TelemetryDataPackage &record, const Options &options, const QString &path,
                                const Progress &progress = {});

    // The value of var at record time t (ms) in its display unit: the newest
    // sample at or before t, NaN before the first. hint keeps the walk short
    // over rising times and restarts by itself when the samples changed.
    static double valueAt(const TelemetryVar &var, qint64 t, int &hint);
};
