#include "TableExport.h"

#include "WholeFile.h"
#include "Workbook.h"
#include "internal/SampleDecimals.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <memory>

namespace {

struct Column
{
    TelemetrySimplePair pair;
    int hint = 0;
};

QVector<Column> columnsOf(const TableExport::Options &options)
{
    QVector<Column> columns;
    columns.reserve(options.columns.size());
    for (const TelemetrySimplePair &pair : options.columns)
        columns.append(Column{pair, 0});
    return columns;
}

QString headerOf(const TelemetryVar *var)
{
    return var ? QStringLiteral("%1 [%2]").arg(var->label(), var->displayUnit()) : QString();
}

// A header field as RFC 4180 quotes fields, with ';' between them. Labels
// come from units and files: a separator, quote or line break inside one
// must not make columns of its own, and a text a spreadsheet would compute
// ("=", "+", "-", "@" first) stays text behind an apostrophe.
QString csvField(const QString &text)
{
    static const QString formulaStart = QStringLiteral("=+-@");
    const bool formula = !text.isEmpty() && formulaStart.contains(text.at(0));
    if (!formula && !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (formula)
        quoted.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Times, dates and positions carry flag bits where others carry decimals.
// Whatever a record holds, a cell gets no more digits than a file may give.
int csvDecimals(const TelemetryVar &var)
{
    const int type = var.dataType();
    if (type == 5 || type == 9)
        return 6;
    return boundedDecimals(var.decimals());
}

} // namespace

double TableExport::valueAt(const TelemetryVar &var, qint64 t, int &hint)
{
    // The hint only walks forward: after a cut or a new record it may lie
    // past t or past the end, and the walk starts again from the beginning.
    const QVector<TelemetryValue> &samples = var.values();
    if (hint < 0 || hint >= samples.size() || samples.at(hint).timestamp() > t)
        hint = 0;
    return var.displayValueAt(double(t) / 1000.0, TelemetryVar::Step, &hint);
}

TableExport::Result TableExport::writeCsv(const TelemetryDataPackage &record, const Options &options,
                                          const QString &path, const Progress &progress)
{
    Result result;
    // A file is written beside the target under a temporary name and takes
    // its place only when complete: a cancel or a write error leaves what
    // was there. A device or a pipe is written in place, as there is
    // nothing to keep and a rename would put a plain file in its stead.
    const QFileInfo target(path);
    std::unique_ptr<QFileDevice> out;
    if (target.exists() && !target.isFile() && !target.isDir())
        out = std::make_unique<QFile>(path);
    else
        out = std::make_unique<QSaveFile>(path);
    QFileDevice &file = *out;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = file.errorString();
        return result;
    }

    QVector<Column> columns = columnsOf(options);
    QString header = csvField(tr("Time"));
    for (const Column &c : qAsConst(columns))
        header += QLatin1Char(';') + csvField(headerOf(record.findVariableByPair(c.pair)));
    header += QLatin1Char('\n');
    QByteArray line = header.toUtf8();
    bool written = file.write(line) == line.size();

    const QString timeFormat = tr("H:mm:ss.zzz");
    const qint64 period = qMax(options.period, 100);
    for (qint64 t = options.start; written && t <= options.end; t += period) {
        const qint64 elapsed = t - options.start;
        if (progress && !progress(elapsed)) {
            result.cancelled = true;
            break;
        }
        line = QTime::fromMSecsSinceStartOfDay(int(elapsed)).toString(timeFormat).toUtf8();
        for (Column &c : columns) {
            line += ';';
            if (const TelemetryVar *var = record.findVariableByPair(c.pair)) {
                const double v = valueAt(*var, t, c.hint);
                if (!std::isnan(v))
                    line += QByteArray::number(v, 'f', csvDecimals(*var));
            }
        }
        line += '\n';
        written = file.write(line) == line.size();
        if (written)
            ++result.rows;
    }
    if (result.cancelled)
        return result; // a save file not committed goes with its object
    // A full disk shows at the latest when the last buffer goes out.
    if (auto *save = qobject_cast<QSaveFile *>(&file)) {
        written = written && commitWhole(*save);
    } else {
        written = written && file.flush();
        file.close();
    }
    if (!written || file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

TableExport::Result TableExport::writeWorkbook(const TelemetryDataPackage &record, const Options &options,
                                               const QString &path, const Progress &progress)
{
    Result result;
    QVector<Column> columns = columnsOf(options);

    // Rows go out top to bottom, so the writer keeps only one in memory.
    Workbook book(path, Workbook::Mode::RowOrder);
    const CellFormat bold = CellFormat::boldFont();
    const CellFormat time = CellFormat::number(QStringLiteral("hh:mm:ss.00"));
    for (int i = 0; i < columns.size(); ++i) {
        const quint32 device = columns.at(i).pair.deviceId;
        if (i == 0 || device != columns.at(i - 1).pair.deviceId) {
            if (const TelemetrySensor *sensor = record.findSensor(device))
                book.writeString(1, i + 2, sensor->name(), bold);
        }
    }
    book.writeString(2, 1, tr("Time"), bold);
    for (int i = 0; i < columns.size(); ++i)
        book.writeString(2, i + 2, headerOf(record.findVariableByPair(columns.at(i).pair)), bold);

    const qint64 period = qMax(options.period, 100);
    int row = 3;
    // Once a cell is refused the export has failed: no row is worth more.
    for (qint64 t = options.start; t <= options.end && !book.cellRefused(); t += period, ++row) {
        if (row > Workbook::maxRows) {
            result.truncated = true;
            break;
        }
        const qint64 elapsed = t - options.start;
        if (progress && !progress(elapsed)) {
            result.cancelled = true;
            return result; // nothing saved, no file
        }
        book.writeTime(row, 1, elapsed, time);
        for (int i = 0; i < columns.size(); ++i) {
            Column &c = columns[i];
            if (const TelemetryVar *var = record.findVariableByPair(c.pair)) {
                const double v = valueAt(*var, t, c.hint);
                if (!std::isnan(v))
                    book.writeNumber(row, i + 2, v);
            }
        }
        ++result.rows;
    }
    // A table that misses a cell is a failed export, and a failed export
    // leaves no file: an earlier one of that name stays as it was.
    if (book.cellRefused()) {
        result.error = book.errorString();
        return result;
    }
    result.ok = book.save();
    if (!result.ok)
        result.error = book.errorString();
    return result;
}
