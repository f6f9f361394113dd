#include "Workbook.h"

#include "RecordedFile.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

#include <xlsxwriter.h>

namespace {

QString tempNameFor(const QString& path)
{
    // Unique per process and workbook; nothing is created until save().
    static QAtomicInteger<quint32> counter;
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.part")
                                           .arg(info.fileName())
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(counter.fetchAndAddRelaxed(1)));
}

bool replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    QFile::remove(to);
    return QFile::rename(from, to);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

Workbook::Workbook(const QString& path, Mode mode)
    : m_path(path), m_tempPath(tempNameFor(path)), m_mode(mode)
{
    lxw_workbook_options options{};
    options.constant_memory = mode == Mode::RowOrder ? LXW_TRUE : LXW_FALSE;
    options.use_zip64 = LXW_TRUE;  // tables of a few million cells pass 4 GB uncompressed
    m_book = workbook_new_opt(QFile::encodeName(m_tempPath).constData(), &options);
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    if (!m_book || !m_sheet)
        fail(QStringLiteral("Unable to create the workbook"));
}

Workbook::~Workbook()
{
    if (m_book)
        lxw_workbook_free(m_book);
}

void Workbook::fail(const QString& reason)
{
    m_writeFailed = true;
    if (m_error.isEmpty())
        m_error = reason;
}

bool Workbook::checkCell(int row, int column)
{
    if (!m_sheet) {
        fail(QStringLiteral("The workbook is closed"));
        return false;
    }
    if (row < 1 || row > maxRows || column < 1 || column > maxColumns) {
        fail(QStringLiteral("Cell (%1, %2) lies outside the sheet").arg(row).arg(column));
        return false;
    }
    if (m_mode == Mode::RowOrder) {
        if (row < m_currentRow) {
            fail(QStringLiteral("Row %1 written after row %2").arg(row).arg(m_currentRow));
            return false;
        }
        m_currentRow = row;
    }
    return true;
}

lxw_format* Workbook::format(const CellFormat& f)
{
    if (f == CellFormat())
        return nullptr;
    for (const auto& entry : qAsConst(m_formats))
        if (entry.first == f)
            return entry.second;
    lxw_format* fmt = workbook_add_format(m_book);
    if (!fmt)
        return nullptr;
    if (f.bold)
        format_set_bold(fmt);
    if (!f.numberFormat.isEmpty())
        format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
    m_formats.append(qMakePair(f, fmt));
    return fmt;
}

bool Workbook::writeString(int row, int column, const QString& text, const CellFormat& f)
{
    if (!checkCell(row, column))
        return false;
    const lxw_error err = worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                 text.toUtf8().constData(), format(f));
    if (err != LXW_NO_ERROR) {
        fail(QStringLiteral("Cell (%1, %2): %3").arg(row).arg(column).arg(QString::fromUtf8(lxw_strerror(err))));
        return false;
    }
    return true;
}

bool Workbook::writeNumber(int row, int column, double value, const CellFormat& f)
{
    if (!checkCell(row, column))
        return false;
    // The file format has no spelling for NaN or infinity; the cell would
    // make the whole workbook unreadable.
    if (!std::isfinite(value)) {
        fail(QStringLiteral("Cell (%1, %2): not a finite number").arg(row).arg(column));
        return false;
    }
    const lxw_error err = worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, format(f));
    if (err != LXW_NO_ERROR) {
        fail(QStringLiteral("Cell (%1, %2): %3").arg(row).arg(column).arg(QString::fromUtf8(lxw_strerror(err))));
        return false;
    }
    return true;
}

bool Workbook::writeTime(int row, int column, qint64 ms, const CellFormat& f)
{
    return writeNumber(row, column, double(ms) / 86400000.0, f);
}

bool Workbook::save()
{
    if (!m_book) {
        fail(QStringLiteral("The workbook is closed"));
        return false;
    }
    const lxw_error err = workbook_close(m_book);  // frees the workbook whatever the result
    m_book = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    if (err != LXW_NO_ERROR) {
        QFile::remove(m_tempPath);
        m_error = QStringLiteral("Unable to write %1: %2").arg(QDir::toNativeSeparators(m_path),
                                                                QString::fromUtf8(lxw_strerror(err)));
        return false;
    }
    const QString clash = RecordedFile::clash(m_path);
    if (!clash.isEmpty() || !replaceFile(m_tempPath, m_path)) {
        QFile::remove(m_tempPath);
        m_error = !clash.isEmpty() ? clash : QStringLiteral("Unable to write %1").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    return !m_writeFailed;
}
