#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

// The application log "App.log": a few lines that matter to support
// (database trouble, firmware updates), appended across runs and never
// truncated. Ordinary diagnostics go to the Qt message log instead.
class Logger
{
    Q_DECLARE_TR_FUNCTIONS(Logger)

public:
    // Opens the file for appending and writes the start banner. When it
    // cannot be opened the whole run logs nothing.
    explicit Logger(const QString &path);
    // Writes the "Application exit" line and closes the file.
    ~Logger();

    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    // Appends "dd.MM.yyyy | hh:mm:ss[ | source] ... message". Does nothing
    // while there is no open log. GUI thread only.
    static void log(const QString &source, const QString &message);

    bool hasError() const { return m_error; }

    // The process-wide log; set by start-up after creating it.
    static Logger *current;

private:
    static QString stamp();
    void write(const QString &text);

    QFile m_file;
    bool m_error = false;
};
