#include "Logger.h"

#include <QDateTime>
#include <QTextStream>

Logger *Logger::current = nullptr;

namespace {
constexpr int bannerWidth = 80;
}

Logger::Logger(const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        m_error = true;
        return;
    }
    const QString rule(bannerWidth, QLatin1Char('#'));
    QString middle = QLatin1Char('#') + QString(bannerWidth - 2, QLatin1Char(' ')) + QLatin1Char('#');
    const QString s = stamp();
    middle.replace(2, s.size(), s);
    write(rule + QLatin1Char('\n') + middle + QLatin1Char('\n') + rule + QLatin1Char('\n'));
}

Logger::~Logger()
{
    if (m_file.isOpen()) {
        write(stamp() + QLatin1String(" ... ") + tr("Application exit") + QLatin1String("\n\n\n"));
        m_file.close();
    }
    // Never leave the process-wide pointer dangling.
    if (current == this)
        current = nullptr;
}

void Logger::log(const QString &source, const QString &message)
{
    Logger *l = current;
    if (!l || !l->m_file.isOpen())
        return;
    QString line = stamp();
    if (!source.isEmpty())
        line += QLatin1String(" | ") + source;
    line += QLatin1String(" ... ") + message + QLatin1Char('\n');
    l->write(line);
}

QString Logger::stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy | hh:mm:ss"));
}

void Logger::write(const QString &text)
{
    // A fresh stream per write so every line reaches the file at once:
    // a crash must not swallow the lines that led up to it.
    QTextStream out(&m_file);
    out << text;
    out.flush();
    if (out.status() != QTextStream::Ok)
        m_error = true;
}
