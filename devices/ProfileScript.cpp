#include "ProfileScript.h"

#include "Numeric.h"
#include "Windows1250.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

QString rowText(const char *text)
{
    return QCoreApplication::translate("DeviceProfiler", text);
}

// A number field as QString::toInt reads it; false leaves the default.
bool numberField(const QStringList &fields, int index, int &out)
{
    if (index >= fields.size())
        return false;
    bool ok = false;
    const int v = fields[index].toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

QString utf8UpToZero(const QByteArray &line)
{
    const char *zero = static_cast<const char *>(std::memchr(line.constData(), 0, size_t(line.size())));
    return QString::fromUtf8(line.constData(), zero ? int(zero - line.constData()) : line.size());
}

// One command line into a step and its row; false for an unknown word.
bool makeStep(const QStringList &fields, ProfileStep &step, QString &row, qint64 &timeMs)
{
    const QString &word = fields[0];
    const int n = fields.size();
    timeMs = 0;
    if (word == QLatin1String("log_on")) {
        step.type = ProfileStep::StepLogOn;
        step.param1 = 1000;
        if (n < 2) {
            step.type = ProfileStep::StepUnknown;
            return true;
        }
        step.value = fields[1];
        numberField(fields, 2, step.param1);
        int exportFlag = 0;
        if (numberField(fields, 3, exportFlag) && exportFlag != 0)
            step.param2 = 1;
        row = rowText(QT_TRANSLATE_NOOP("DeviceProfiler", "Start logging (interval %2ms)")).arg(step.param1);
    } else if (word == QLatin1String("log_off")) {
        step.type = ProfileStep::StepLogOff;
        int number = 0;
        if (numberField(fields, 1, number))
            step.value = number;
        row = rowText(QT_TRANSLATE_NOOP("DeviceProfiler", "Stop logging"));
    } else if (word == QLatin1String("rpm")) {
        step.type = ProfileStep::StepRpm;
        step.param1 = 1000;
        step.param2 = 1000;
        if (n < 3 || !numberField(fields, 1, step.param1)) {
            step.type = ProfileStep::StepUnknown;
            return true;
        }
        numberField(fields, 2, step.param2);
        timeMs = step.param2;
        row = rowText(QT_TRANSLATE_NOOP("DeviceProfiler", "Constant %1Rpm for %2"))
                  .arg(QString::number(step.param1), formatDuration(step.param2));
    } else if (word == QLatin1String("power")) {
        step.type = ProfileStep::StepPower;
        step.param3 = 1000;
        if (n < 4 || !numberField(fields, 1, step.param1)) {
            step.type = ProfileStep::StepUnknown;
            return true;
        }
        numberField(fields, 2, step.param2);
        numberField(fields, 3, step.param3);
        timeMs = step.param3;
        row = rowText(QT_TRANSLATE_NOOP("DeviceProfiler", "Power set from %1% to %2% for %3"))
                  .arg(QString::number(step.param1), QString::number(step.param2), formatDuration(step.param3));
    } else if (word == QLatin1String("delay")) {
        step.type = ProfileStep::StepDelay;
        step.param1 = 1000;
        if (n < 2 || !numberField(fields, 1, step.param1)) {
            step.type = ProfileStep::StepUnknown;
            return true;
        }
        timeMs = step.param1;
        row = rowText(QT_TRANSLATE_NOOP("DeviceProfiler", "Delay %2")).arg(formatDuration(step.param1));
    } else if (word == QLatin1String("comment")) {
        step.type = ProfileStep::StepComment;
        step.value = n >= 2 ? fields[1].trimmed() : QStringLiteral("??");
        row = QStringLiteral("<b>%1</b>").arg(step.value.toString());
    } else if (word == QLatin1String("set")) {
        step.type = ProfileStep::StepSet;
        if (n >= 2)
            step.value = fields[1].trimmed();
        if (n < 3 || !numberField(fields, 2, step.param1)) {
            step.type = ProfileStep::StepUnknown;
            return true;
        }
        row = QStringLiteral("%1 = %2").arg(step.value.toString(), QString::number(step.param1));
    } else {
        return false;
    }
    return true;
}

} // namespace

int powerSetPoint(const ProfileStep &step, qint64 remainingMs)
{
    const double from = double(step.param1) * 10.0;
    const double to = double(step.param2) * 10.0;
    const double v = to + double(remainingMs - PowerHoldMs) * (from - to) / double(step.param3);
    // A step of no time gives NaN or an infinity: clampFloat takes both.
    const float clamped = clampFloat(float(v), float(std::min(from, to)), float(std::max(from, to)));
    return truncToIntSaturated(double(clamped));
}

QString formatDuration(qint64 ms)
{
    const qint64 h = ms / 3600000;
    const qint64 m = (ms / 60000) % 60;
    const qint64 s = (ms / 1000) % 60;
    if (ms >= 3600000)
        return QStringLiteral("%1h %2min").arg(h).arg(m);
    if (m > 0)
        return QStringLiteral("%1min %2s").arg(m).arg(s);
    if (s > 9)
        return QStringLiteral("%1s").arg(s);
    return QStringLiteral("%1s").arg(QString::number(double(s) + double(ms % 1000) / 1000.0, 'g', 3));
}

ProfileScript parseProfileScript(const QByteArray &bytes)
{
    ProfileScript script;
    qint64 duration = 0;
    int lineNo = 0;
    // Editors that save UTF-8 may put a byte-order mark first; left in, it
    // would hide the name line's "#" or the first command word.
    int pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size()) {
        int nl = bytes.indexOf('\n', pos);
        const int next = nl < 0 ? bytes.size() : nl + 1;
        if (nl < 0)
            nl = bytes.size();
        // The line end goes before splitting, so a bare word on any line
        // is the word alone.
        int end = nl;
        if (end > pos && bytes[end - 1] == '\r')
            --end;
        const QByteArray line = bytes.mid(pos, end - pos);
        pos = next;
        ++lineNo;

        if (line.startsWith('#')) {
            // Later "#" lines are notes for whoever reads the file: they make
            // no step, so the highlighted row is always the running step.
            if (lineNo == 1)
                script.name = utf8UpToZero(line.mid(1)).trimmed();
            continue;
        }
        const QStringList fields = decodeWindows1250(line).split(QLatin1Char(';'));
        ProfileStep step;
        QString row;
        qint64 timeMs = 0;
        if (!makeStep(fields, step, row, timeMs))
            continue;
        if (step.type == ProfileStep::StepUnknown) {
            row = rowText(QT_TRANSLATE_NOOP("DeviceProfiler", "Unknown command"));
            timeMs = 0;
        }
        duration += timeMs;
        script.steps.append(step);
        script.rows.append(row);
    }
    // Many long steps must not wrap round into a negative total.
    if (duration > std::numeric_limits<int>::max())
        duration = std::numeric_limits<int>::max();
    if (duration < std::numeric_limits<int>::min())
        duration = std::numeric_limits<int>::min();
    script.durationMs = int(duration);
    return script;
}
