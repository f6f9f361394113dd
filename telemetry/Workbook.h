#pragma once

#include <QString>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// How one cell looks. Equal formats share one style entry in the file.
struct CellFormat {
    bool bold = false;
    QString numberFormat;  // Excel number format code, e.g. "hh:mm:ss.00"; empty = General

    static CellFormat boldFont() { return CellFormat{true, QString()}; }
    static CellFormat number(const QString& code) { return CellFormat{false, code}; }
    bool operator==(const CellFormat& o) const { return bold == o.bold && numberFormat == o.numberFormat; }
};

// A one-sheet .xlsx workbook, written at save() and not before: a workbook
// that is never saved leaves no file. Rows and columns count from 1 (A1 is
// row 1, column 1).
//
// RowOrder keeps only the current row in memory (for tables of a million
// cells); rows must then be written top to bottom, and a write to a row above
// the current one fails.
class Workbook {
public:
    enum class Mode { Random, RowOrder };

    explicit Workbook(const QString& path, Mode mode = Mode::Random);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Each returns false (and keeps the reason in errorString) when the cell
    // cannot be written: outside the sheet, a text longer than a cell holds,
    // a number that is not finite, a row above the current one in RowOrder
    // mode, or a workbook already saved.
    bool writeString(int row, int column, const QString& text, const CellFormat& format = {});
    bool writeNumber(int row, int column, double value, const CellFormat& format = {});
    // A time of day or duration in milliseconds, stored as Excel's fraction of
    // a day. Durations of a day or more keep their full value.
    bool writeTime(int row, int column, qint64 ms, const CellFormat& format);

    // Writes the file: built beside the target under a temporary name and
    // renamed over it only when complete, so a failed save never damages an
    // existing file. False when the file cannot be written or when an earlier
    // cell write failed (the file is then still written, without those cells).
    bool save();

    QString errorString() const { return m_error; }
    // Whether a cell write failed (save() would write the file without it).
    bool cellRefused() const { return m_writeFailed; }
    QString path() const { return m_path; }

    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

private:
    lxw_format* format(const CellFormat& f);
    bool checkCell(int row, int column);
    void fail(const QString& reason);

    QString m_path;
    QString m_tempPath;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    Mode m_mode;
    int m_currentRow = 0;
    bool m_writeFailed = false;
    QString m_error;
    QVector<QPair<CellFormat, lxw_format*>> m_formats;
};
