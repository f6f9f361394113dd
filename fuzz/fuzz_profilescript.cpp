// Arbitrary bytes read as a profile script: no crash, no undefined
// behaviour, one row per step, and every power step's set-point stays
// between its start and end values over its whole time.
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ProfileScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ProfileScript script =
        parseProfileScript(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (script.rows.size() != script.steps.size())
        std::abort();
    qint64 total = 0;
    for (const ProfileStep &step : script.steps) {
        if (step.type < ProfileStep::StepLogOn || step.type > ProfileStep::StepUnknown)
            std::abort();
        if (step.type == ProfileStep::StepRpm)
            total += step.param2;
        else if (step.type == ProfileStep::StepPower)
            total += step.param3;
        else if (step.type == ProfileStep::StepDelay)
            total += step.param1;
        formatDuration(step.param1);
        formatDuration(step.param2);
        if (step.type != ProfileStep::StepPower)
            continue;
        const qint64 lo = std::min<qint64>(qint64(step.param1) * 10, qint64(step.param2) * 10);
        const qint64 hi = std::max<qint64>(qint64(step.param1) * 10, qint64(step.param2) * 10);
        const qint64 full = qint64(step.param3) + PowerHoldMs;
        for (qint64 remaining : {full, full / 2, qint64(PowerHoldMs), qint64(0), -full}) {
            const qint64 v = powerSetPoint(step, remaining);
            // Clamped in single precision, and cut to int's range.
            const qint64 slack = std::max(std::llabs(lo), std::llabs(hi)) / (1 << 22) + 1;
            const qint64 low = std::min<qint64>(std::max<qint64>(lo, INT32_MIN), INT32_MAX);
            const qint64 high = std::min<qint64>(std::max<qint64>(hi, INT32_MIN), INT32_MAX);
            if (v < low - slack || v > high + slack)
                std::abort();
        }
    }
    total = std::min<qint64>(std::max<qint64>(total, INT32_MIN), INT32_MAX);
    if (script.durationMs != total)
        std::abort();
    formatDuration(script.durationMs);
    return 0;
}
