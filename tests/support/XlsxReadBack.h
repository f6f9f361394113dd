#pragma once

// Reads an .xlsx file back with an independent reader (python3-openpyxl),
// so tests check what a spreadsheet program would see, not what our writer
// believes it wrote.

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariant>

struct XlsxCell {
    QVariant value;      // QString, double, or for time-formatted cells the time in ms (qint64)
    bool bold = false;
    QString numberFormat;
};

struct XlsxSheet {
    bool ok = false;
    QString error;
    QString sheetName;
    int maxRow = 0;
    int maxColumn = 0;
    QHash<QString, XlsxCell> cells;  // by reference, "A1"
    bool has(const QString& ref) const { return cells.contains(ref); }
    XlsxCell at(const QString& ref) const { return cells.value(ref); }
};

inline XlsxSheet readXlsxBack(const QString& path)
{
    static const char* script = R"PY(
import sys, json, datetime
from openpyxl import load_workbook
from openpyxl.utils.datetime import to_excel
wb = load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"sheet": ws.title, "maxRow": ws.max_row, "maxColumn": ws.max_column, "cells": {}}
for row in ws.iter_rows():
    for c in row:
        v = c.value
        if v is None:
            continue
        kind = "n"
        if isinstance(v, datetime.time):
            v = ((v.hour * 60 + v.minute) * 60 + v.second) * 1000 + v.microsecond / 1000.0
            kind = "t"
        elif isinstance(v, datetime.timedelta):
            v = v.total_seconds() * 1000.0
            kind = "t"
        elif isinstance(v, datetime.datetime):
            v = to_excel(v) * 86400000.0
            kind = "t"
        elif isinstance(v, str):
            kind = "s"
        out["cells"][c.coordinate] = {"v": v, "k": kind, "b": bool(c.font.b), "f": c.number_format}
print(json.dumps(out))
)PY";
    XlsxSheet sheet;
    // The Debian interpreter: it is the one that has python3-openpyxl.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                               : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        sheet.error = QString::fromUtf8(p.readAllStandardError());
        return sheet;
    }
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    sheet.sheetName = root.value(QStringLiteral("sheet")).toString();
    sheet.maxRow = root.value(QStringLiteral("maxRow")).toInt();
    sheet.maxColumn = root.value(QStringLiteral("maxColumn")).toInt();
    const QJsonObject cells = root.value(QStringLiteral("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        XlsxCell cell;
        const QString kind = c.value(QStringLiteral("k")).toString();
        if (kind == QLatin1String("s"))
            cell.value = c.value(QStringLiteral("v")).toString();
        else if (kind == QLatin1String("t"))
            cell.value = qint64(qRound64(c.value(QStringLiteral("v")).toDouble()));
        else
            cell.value = c.value(QStringLiteral("v")).toDouble();
        cell.bold = c.value(QStringLiteral("b")).toBool();
        cell.numberFormat = c.value(QStringLiteral("f")).toString();
        sheet.cells.insert(it.key(), cell);
    }
    sheet.ok = true;
    return sheet;
}
