#pragma once

// Runs an independent program (sqlite3, jq, python3 ...) as an oracle that
// shares no code with ours. The time limit is generous: under a loaded,
// sanitised test run a short limit turned a slow start into a failed check.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Its standard output, or "<program failed: ...>" when it does not start,
// does not finish, or exits with an error.
inline QByteArray runTool(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(60000))
        return "<" + program.toUtf8() + " failed: not started>";
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "<" + program.toUtf8() + " failed: " + p.readAllStandardError() + ">";
    return p.readAllStandardOutput();
}
