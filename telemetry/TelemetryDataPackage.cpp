#include "TelemetryDataPackage.h"

#include "LocaleFormat.h"
#include "Units.h"
#include "internal/SampleDecimals.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

static_assert(sizeof(TelemetryValue) == 16, "a sample must stay a 16-byte record");

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Time differences wrap like the 32-bit times they are stored in.
inline qint32 shiftTime(qint32 time, qint32 offset)
{
    return qint32(quint32(time) - quint32(offset));
}

inline double scaled(qint32 raw, int decimals)
{
    static const double divisors[4] = {1.0, 10.0, 100.0, 1000.0};
    if (decimals >= 0 && decimals < 4)
        return raw / divisors[decimals];
    return raw * std::pow(10.0, -decimals);
}

struct GpsParts {
    int degrees;
    double minutes;
};

inline GpsParts gpsParts(qint32 raw)
{
    const quint32 r = quint32(raw);
    const quint32 thousandths = r & 0xFFFF;
    const quint32 extra = (r >> 24) & 0x1F;
    return {int((r >> 16) & 0xFF), (thousandths * 32.0 + extra) / 32000.0};
}

template<typename Vec>
bool sortedByTime(const Vec& v)
{
    return std::is_sorted(v.cbegin(), v.cend(),
                          [](const auto& a, const auto& b) { return a.timestamp() < b.timestamp(); });
}

template<typename Vec>
void sortByTime(Vec& v)
{
    // Records are mostly in order already; checking first spares the copy.
    if (!sortedByTime(v))
        std::stable_sort(v.begin(), v.end(),
                         [](const auto& a, const auto& b) { return a.timestamp() < b.timestamp(); });
}

void registerMetaTypes()
{
    static const bool done = [] {
        qRegisterMetaType<TelemetryDataPackage>("TelemetryDataPackage");
        qRegisterMetaType<QVector<TelemetrySensor>>("SensorVector");
        qRegisterMetaType<TelemetrySimplePair>("TelemetrySimplePair");
        return true;
    }();
    Q_UNUSED(done)
}

} // namespace

// ---------------------------------------------------------------- value

double TelemetryValue::toDouble() const
{
    switch (m_type) {
    case 0:
    case 1:
    case 4:
    case 8:
    case 12:
        return scaled(m_raw, m_decimals);
    case 5: {
        const quint32 r = quint32(m_raw);
        if (m_decimals & DateFlag)
            return ((r >> 8) & 0xFF) + ((r >> 16) & 0x1F) / 100.0;
        return (r & 0xFF) + 60.0 * ((r >> 8) & 0xFF) + 3600.0 * ((r >> 16) & 0x1F);
    }
    case 9: {
        const GpsParts g = gpsParts(m_raw);
        const double v = g.degrees + g.minutes / 60.0;
        return (m_decimals & NegativeFlag) ? -v : v;
    }
    default:
        return 0.0;
    }
}

TelemetryValue TelemetryValue::fromCoordinate(double degrees, int flags, qint32 timestamp)
{
    const int decimals = flags | (degrees < 0 ? NegativeFlag : 0);
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    const qint64 m = qint64(std::round((a - whole) * 60.0 * 1000.0 * 32.0));
    const quint32 raw = (quint32(qint64(whole)) & 0xFF) << 16 | (quint32(m / 32) & 0xFFFF)
        | (quint32(m % 32) & 0x1F) << 24;
    return TelemetryValue(9, decimals, qint32(raw), timestamp);
}

TelemetryValue TelemetryValue::fromDate(const QDate& date, qint32 timestamp)
{
    const quint32 raw = (quint32(date.year() - 2000) & 0xFF) | quint32(date.month()) << 8
        | quint32(date.day()) << 16;
    return TelemetryValue(5, 1, qint32(raw), timestamp);
}

TelemetryValue TelemetryValue::fromTime(const QTime& time, qint32 timestamp)
{
    const quint32 raw = quint32(time.second()) | quint32(time.minute()) << 8 | quint32(time.hour()) << 16;
    return TelemetryValue(5, 0, qint32(raw), timestamp);
}

// ---------------------------------------------------------------- event

QString TelemetryEvent::text() const
{
    if (m_code != 0)
        return QCoreApplication::translate("TelemetryEvent", "Alarm code: %1")
            .arg(QChar::fromLatin1(char(m_code)));
    return m_text;
}

// ---------------------------------------------------------------- variable

bool TelemetryVar::setUnit(const QString& unit)
{
    if (unit == m_unit)
        return true;
    m_unit = unit;
    m_unitKind = 0;
    m_displayUnitIndex = 0;
    return false;
}

QString TelemetryVar::labelWithUnit() const
{
    return m_label + QStringLiteral(" \t[") + m_unit + QLatin1Char(']');
}

QString TelemetryVar::displayUnit() const
{
    return unitName(m_unit, m_displayUnitIndex);
}

bool TelemetryVar::isLatitude() const
{
    if (m_samples.isEmpty())
        return false;
    const TelemetryValue& first = m_samples.constFirst();
    return first.type() == 9 && !(first.decimals() & TelemetryValue::LongitudeFlag);
}

const TelemetryValue* TelemetryVar::minimumSample() const
{
    if (m_minIndex < 0 || m_minIndex >= m_samples.size())
        return nullptr;
    return &m_samples.at(m_minIndex);
}

const TelemetryValue* TelemetryVar::maximumSample() const
{
    if (m_maxIndex < 0 || m_maxIndex >= m_samples.size())
        return nullptr;
    return &m_samples.at(m_maxIndex);
}

double TelemetryVar::minimumValue() const
{
    const TelemetryValue* s = minimumSample();
    return s ? displayValue(*s) : 0.0;
}

double TelemetryVar::maximumValue() const
{
    const TelemetryValue* s = maximumSample();
    return s ? displayValue(*s) : 0.0;
}

double TelemetryVar::displayValue(const TelemetryValue& sample) const
{
    return convertUnit(sample.toDouble(), m_unitKind, m_displayUnitIndex);
}

void TelemetryVar::updateMinMax()
{
    const int last = m_samples.size() - 1;
    if (last >= 0) {
        const TelemetryValue* s = m_samples.constData();
        const double v = s[last].toDouble();
        if (m_maxIndex < 0)
            m_maxIndex = 0;
        else if (!(v < s[m_maxIndex].toDouble()))
            m_maxIndex = last;
        if (m_minIndex < 0)
            m_minIndex = 0;
        else if (!(v > s[m_minIndex].toDouble()))
            m_minIndex = last;
    }
    m_newData = true;
}

void TelemetryVar::recomputeMinMax()
{
    m_minIndex = m_maxIndex = -1;
    const int n = m_samples.size();
    if (n == 0)
        return;
    const TelemetryValue* s = m_samples.constData();
    double minV = s[0].toDouble(), maxV = minV;
    m_minIndex = m_maxIndex = 0;
    for (int i = 1; i < n; ++i) {
        const double v = s[i].toDouble();
        if (!(v < maxV)) {
            maxV = v;
            m_maxIndex = i;
        }
        if (!(v > minV)) {
            minV = v;
            m_minIndex = i;
        }
    }
}

int TelemetryVar::indexAtTimestamp(qint64 ms) const
{
    const int n = m_samples.size();
    if (n == 0)
        return -1;
    const TelemetryValue* s = m_samples.constData();
    if (ms > s[n - 1].timestamp())
        return -1;
    if (ms < s[0].timestamp())
        return 0;
    int low = 0, high = n - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const qint64 t = s[mid].timestamp();
        if (t == ms)
            return mid;
        if (t < ms)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return high;
}

double TelemetryVar::valueAt(double seconds, int mode, int* hint) const
{
    const int n = m_samples.size();
    if (n == 0)
        return NaN;
    const TelemetryValue* s = m_samples.constData();
    // Callers pass ms / 1000, and that times 1000 is not always the ms again
    // (32300 gives 32299.999...): a sample at exactly that time would be
    // missed. Times within a nanosecond of a whole ms count as that ms.
    double t = seconds * 1000.0;
    const double wholeMs = std::round(t);
    if (std::fabs(t - wholeMs) < 1e-6)
        t = wholeMs;
    if (t >= s[n - 1].timestamp()) {
        if (hint)
            *hint = n - 1;
        return s[n - 1].toDouble();
    }
    if (t < 0) {
        if (hint)
            *hint = 0;
        return s[0].toDouble();
    }
    // Before the first sample no step holds t: answered at once, so a walk
    // over rows that start before a late variable is not quadratic.
    if (t < s[0].timestamp()) {
        if (hint)
            *hint = 0;
        return NaN;
    }
    int i = hint ? std::max(0, *hint) : 0;
    for (; i < n - 1; ++i) {
        const double t0 = s[i].timestamp();
        const double t1 = s[i + 1].timestamp();
        if (t0 <= t && t < t1) {
            if (hint)
                *hint = i;
            switch (mode) {
            case Linear: {
                const double v0 = s[i].toDouble();
                const double v1 = s[i + 1].toDouble();
                return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
            }
            case Step:
                return s[i].toDouble();
            case StepWithGaps:
                if (t1 - t0 > 1500 && !qFuzzyCompare(t, t0))
                    return NaN;
                return s[i].toDouble();
            default:
                return NaN;
            }
        }
    }
    return NaN;
}

double TelemetryVar::displayValueAt(double seconds, int mode, int* hint) const
{
    return convertUnit(valueAt(seconds, mode, hint), m_unitKind, m_displayUnitIndex);
}

qint32 TelemetryVar::rawValueAt(double seconds) const
{
    const int n = m_samples.size();
    if (n == 0)
        return 0;
    const TelemetryValue* s = m_samples.constData();
    const double t = seconds * 1000.0;
    if (t <= 0)
        return s[0].rawValue();
    if (t >= s[n - 1].timestamp())
        return s[n - 1].rawValue();
    const TelemetryValue* it = std::lower_bound(
        s, s + n, t, [](const TelemetryValue& v, double time) { return v.timestamp() < time; });
    return it->rawValue();
}

double TelemetryVar::angleAt(double seconds) const
{
    const int n = m_samples.size();
    if (n == 0)
        return 0.0;
    const TelemetryValue* s = m_samples.constData();
    const double t = seconds * 1000.0;
    if (t <= 0)
        return s[0].toDouble();
    if (t >= s[n - 1].timestamp())
        return s[n - 1].toDouble();
    for (int i = 0; i < n - 1; ++i) {
        const double t0 = s[i].timestamp();
        const double t1 = s[i + 1].timestamp();
        if (t0 <= t && t < t1) {
            const double v0 = s[i].toDouble();
            double v1 = s[i + 1].toDouble();
            if (v1 - v0 > 180)
                v1 -= 360;
            else if (v0 - v1 > 180)
                v1 += 360;
            return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
        }
    }
    return 0.0;
}

void TelemetryVar::removeBefore(qint64 t)
{
    if (t < 0 || m_samples.isEmpty())
        return;
    if (m_samples.constLast().timestamp() < t) {
        m_samples.clear();
        m_samples.squeeze();
    } else {
        const int first = indexAtTimestamp(t);
        if (first > 0)
            m_samples.remove(0, first);
        for (TelemetryValue& v : m_samples) {
            // The sample just before t keeps its value at the new time 0.
            const qint64 shifted = qint64(v.timestamp()) - t;
            v.setTimestamp(shifted < 0 ? 0 : qint32(shifted));
        }
    }
    recomputeMinMax();
}

void TelemetryVar::removeAfter(qint64 t)
{
    if (m_samples.isEmpty() || m_samples.constLast().timestamp() < t)
        return;
    const int d = t < m_samples.constFirst().timestamp() ? 0 : indexAtTimestamp(t);
    if (d + 2 < m_samples.size())
        m_samples.resize(d + 2);
    recomputeMinMax();
}

qint32 TelemetryVar::sortAndShift(qint32 offset)
{
    m_minIndex = m_maxIndex = -1;
    if (m_samples.isEmpty())
        return 0;
    sortByTime(m_samples);
    if (offset != 0)
        for (TelemetryValue& v : m_samples)
            v.setTimestamp(shiftTime(v.timestamp(), offset));
    recomputeMinMax();
    return m_samples.constLast().timestamp();
}

// ---------------------------------------------------------------- device

const TelemetryVar* TelemetrySensor::findVariable(int param) const
{
    for (const TelemetryVar& v : m_variables)
        if (v.m_paramId == param)
            return &v;
    return nullptr;
}

TelemetryVar* TelemetrySensor::findVariable(int param)
{
    const QVector<TelemetryVar>& vars = m_variables;
    for (int i = 0, n = vars.size(); i < n; ++i)
        if (vars.at(i).m_paramId == param)
            return &m_variables[i];
    return nullptr;
}

TelemetryVar* TelemetrySensor::addVariable(const TelemetryVar& var, bool sort)
{
    m_variables.append(var);
    m_variables.last().m_deviceId = m_deviceId;
    if (!sort)
        return &m_variables.last();
    std::stable_sort(m_variables.begin(), m_variables.end(),
                     [](const TelemetryVar& a, const TelemetryVar& b) { return a.m_paramId < b.m_paramId; });
    // Stable: the new copy is the last one with its id.
    for (int i = m_variables.size() - 1; i >= 0; --i)
        if (m_variables.at(i).m_paramId == var.m_paramId)
            return &m_variables[i];
    return nullptr;
}

const TelemetryVar* TelemetrySensor::findGpsPartner(const TelemetryVar* var) const
{
    if (!var)
        return nullptr;
    const bool wantLatitude = !var->isLatitude();
    for (const TelemetryVar& v : m_variables) {
        if (v.m_paramId == var->m_paramId || v.m_samples.isEmpty())
            continue;
        if (v.m_samples.constFirst().type() == 9 && v.isLatitude() == wantLatitude)
            return &v;
    }
    return nullptr;
}

// ---------------------------------------------------------------- record

TelemetryDataPackage::TelemetryDataPackage()
{
    registerMetaTypes();
}

TelemetrySensor* TelemetryDataPackage::addSensor(const TelemetrySensor& sensor)
{
    m_sensors.append(sensor);
    return &m_sensors.last();
}

const TelemetrySensor* TelemetryDataPackage::findSensor(quint32 deviceId) const
{
    for (const TelemetrySensor& s : m_sensors)
        if (s.deviceId() == deviceId)
            return &s;
    return nullptr;
}

TelemetrySensor* TelemetryDataPackage::findSensor(quint32 deviceId)
{
    const QVector<TelemetrySensor>& sensors = m_sensors;
    for (int i = 0, n = sensors.size(); i < n; ++i)
        if (sensors.at(i).deviceId() == deviceId)
            return &m_sensors[i];
    return nullptr;
}

const TelemetryVar* TelemetryDataPackage::findVariable(quint32 deviceId, int param) const
{
    const TelemetrySensor* s = findSensor(deviceId);
    return s ? s->findVariable(int(quint8(param))) : nullptr;
}

TelemetryVar* TelemetryDataPackage::findVariable(quint32 deviceId, int param)
{
    const TelemetrySensor* found = qAsConst(*this).findSensor(deviceId);
    if (!found || !found->findVariable(int(quint8(param))))
        return nullptr;
    return findSensor(deviceId)->findVariable(int(quint8(param)));
}

const TelemetryVar* TelemetryDataPackage::findVariableByPair(const TelemetrySimplePair& pair) const
{
    const TelemetrySensor* s = findSensor(pair.deviceId);
    return s ? s->findVariable(pair.param) : nullptr;
}

TelemetryVar* TelemetryDataPackage::findVariableByPair(const TelemetrySimplePair& pair)
{
    if (!qAsConst(*this).findVariableByPair(pair))
        return nullptr;
    return findSensor(pair.deviceId)->findVariable(pair.param);
}

const TelemetrySensor* TelemetryDataPackage::sensorOfVariable(const TelemetryVar* var) const
{
    return var ? findSensor(var->deviceId()) : nullptr;
}

bool TelemetryDataPackage::isValueCurrent(quint32 deviceId, int param) const
{
    return isValueCurrent(deviceId, param, QDateTime::currentMSecsSinceEpoch());
}

bool TelemetryDataPackage::isValueCurrent(quint32 deviceId, int param, qint64 nowMs) const
{
    const TelemetryVar* v = findVariable(deviceId, param);
    if (!v)
        return false;
    return m_startMs + v->lastTimestamp() + 4000 >= nowMs;
}

void TelemetryDataPackage::clear()
{
    m_sensors.clear();
    m_events.clear();
    m_lastAlarmCode = 0;
    m_lastAlarmTime = 0;
    m_eventsChanged = false;
    m_title.clear();
    m_name.clear();
    m_description.clear();
    m_startTime = QDateTime();
    m_modified = false;
}

void TelemetryDataPackage::squeeze()
{
    // Squeezing a vector that a copy still shares would duplicate it.
    if (!m_sensors.isDetached())
        return;
    for (TelemetrySensor& s : m_sensors) {
        if (!s.variables().isDetached())
            continue;
        for (TelemetryVar& v : s.variables())
            if (v.values().isDetached() && v.values().capacity() > v.values().size())
                v.values().squeeze();
    }
    if (m_events.isDetached())
        m_events.squeeze();
}

// ---------------------------------------------------------------- free functions

qint32 sortEventsAndShift(QVector<TelemetryEvent>& events, qint32 offset)
{
    if (events.isEmpty())
        return 0;
    sortByTime(events);
    if (offset != 0)
        for (TelemetryEvent& e : events)
            e.setTimestamp(shiftTime(e.timestamp(), offset));
    return events.constLast().timestamp();
}

QString formatTelemetryValue(const TelemetryValue& sample, const TelemetryVar& var, bool withUnit)
{
    const QLocale locale;
    const quint32 r = quint32(sample.rawValue());
    switch (sample.type()) {
    case 5:
        if (sample.decimals() & TelemetryValue::DateFlag) {
            const QDate date(2000 + int(r & 0xFF), int((r >> 8) & 0xFF), int((r >> 16) & 0x1F));
            return locale.toString(date, localeDateFormat(locale));
        }
        return QTime(int((r >> 16) & 0x1F), int((r >> 8) & 0xFF), int(r & 0xFF)).toString();
    case 9: {
        const GpsParts g = gpsParts(sample.rawValue());
        static const char letters[4] = {'N', 'E', 'S', 'W'};
        return QStringLiteral("%1° %2' %3")
            .arg(g.degrees)
            .arg(locale.toString(g.minutes, 'f', 4))
            .arg(QLatin1Char(letters[sample.decimals() & 3]));
    }
    default: {
        const int decimals = boundedDecimals(sample.decimals());
        QString text = locale.toString(var.displayValue(sample), 'f', decimals);
        if (withUnit)
            text += QLatin1Char(' ') + var.displayUnit();
        return text;
    }
    }
}
