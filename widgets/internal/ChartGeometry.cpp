#include "internal/ChartGeometry.h"

#include "TelemetryDataPackage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Chart {

qint64 roundToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; anything from there on does not fit.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(std::round(value));
}

bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

qint64 tickStep(double timeWindow)
{
    static const struct
    {
        double upTo;
        qint64 step;
    } steps[] = {
        {20000, 1000},     {60000, 5000},     {120000, 10000},    {240000, 20000},     {480000, 40000},
        {960000, 60000},   {3600000, 120000}, {14400000, 300000}, {28800000, 1200000},
    };
    for (const auto &s : steps) {
        if (timeWindow <= s.upTo)
            return s.step;
    }
    return std::max<qint64>(1, roundToInt64(timeWindow / 15));
}

int labelEvery(double pixels)
{
    if (pixels < 10)
        return 10;
    if (pixels < 20)
        return 5;
    if (pixels < 40)
        return 2;
    return 1;
}

QVector<TimeTick> timeTicks(qint64 viewStart, double timeWindow, double plotWidth)
{
    QVector<TimeTick> ticks;
    if (!(timeWindow > 0))
        return ticks;
    const qint64 step = tickStep(timeWindow);
    const int every = labelEvery(double(step) * plotWidth / timeWindow);
    qint64 n = viewStart / step;
    if (n * step < viewStart)
        ++n;
    for (;; ++n) {
        const qint64 offset = n * step - viewStart;
        if (double(offset) > timeWindow)
            break;
        ticks.append({offset, n % every == 0});
    }
    return ticks;
}

QString timeLabel(double ms)
{
    const qint64 t = roundToInt64(ms / 1000);
    // The magnitude as unsigned, so the most negative time has one too.
    const quint64 a = t < 0 ? 0 - quint64(t) : quint64(t);
    QString text;
    if (t < 0)
        text += QLatin1Char('-');
    const quint64 hours = a / 3600;
    if (hours)
        text += QString::number(hours) + QLatin1Char(':');
    text += QStringLiteral("%1:%2").arg(a / 60 % 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
    return text;
}

ValueLabels valueLabels(double min, double max, double pixelsPerUnit, bool gps)
{
    double step = gps ? 0.001 : 0.1;
    // Ends at infinity at the latest; a NaN range never enters.
    while (step < (max - min) / 4 && std::isfinite(step))
        step *= 10;
    const double fine = step / 10;
    ValueLabels labels;
    labels.step = fine;
    if (pixelsPerUnit > 0) {
        // The smallest whole multiple of the fine step that leaves 20 px
        // between labels; the quotient may be a hair above a whole number.
        double k = std::max(1.0, std::ceil(20 / (pixelsPerUnit * fine)));
        if (k > 1 && (k - 1) * fine * pixelsPerUnit >= 20)
            k -= 1;
        labels.step = k * fine;
    }
    const double s = labels.step;
    labels.decimals = s < 0.01 ? 3 : (s < 1 ? 2 : (s <= 10 ? 1 : 0));
    return labels;
}

double firstLabel(double min, double offset, double step)
{
    return min - std::fmod(min - offset, step) - offset;
}

int labelLimit(int height)
{
    return (height - 41) / 20 + 2;
}

bool sampleRange(const TelemetryVar &var, qint64 viewStart, double timeWindow, int *first, int *last)
{
    int start = var.indexAtTimestamp(viewStart);
    if (start < 0)
        return false;
    if (start > 0)
        --start;
    const QVector<TelemetryValue> &samples = var.values();
    const double endTime = double(viewStart) + timeWindow;
    const TelemetryValue *begin = samples.constData();
    const TelemetryValue *it = std::lower_bound(begin + start, begin + samples.size(), endTime,
                                                [](const TelemetryValue &v, double t) { return v.timestamp() < t; });
    int end = int(it - begin);
    if (end >= samples.size())
        end = samples.size() - 1;
    if (end <= 0)
        return false;
    *first = start;
    *last = end;
    return true;
}

int reductionStep(int samples, int width)
{
    if (width <= 0 || samples <= width)
        return 1;
    return std::max(1, int(qint64(samples) * 2 / width));
}

namespace {

// Display values of samples. Unit conversions are linear, so plain scaled
// numbers (nearly every sample) skip the variable's general path.
class Values
{
public:
    explicit Values(const TelemetryVar &var)
        : m_var(var)
    {
        m_offset = var.displayValue(TelemetryValue(4, 0, 0, 0));
        m_factor = var.displayValue(TelemetryValue(4, 0, 1, 0)) - m_offset;
    }

    static bool plain(const TelemetryValue &s)
    {
        const int type = s.type();
        return unsigned(s.decimals()) < 4 && (type == 0 || type == 1 || type == 4 || type == 8 || type == 12);
    }

    double display(const TelemetryValue &s) const
    {
        static const double divisors[4] = {1.0, 10.0, 100.0, 1000.0};
        if (plain(s))
            return m_offset + m_factor * (s.rawValue() / divisors[s.decimals()]);
        return m_var.displayValue(s);
    }

    // A value in the variable's own unit that orders samples as their
    // display values do (or exactly the other way round); cheaper than
    // display(), for finding the extremes of a group.
    static double order(const TelemetryValue &s)
    {
        static const double factors[4] = {1.0, 0.1, 0.01, 0.001};
        return plain(s) ? s.rawValue() * factors[s.decimals()] : s.toDouble();
    }

private:
    const TelemetryVar &m_var;
    double m_offset = 0;
    double m_factor = 1;
};

// Collects points and polylines; a group of samples keeps its extremes.
class Builder
{
public:
    Builder(const TelemetryVar &var, const CurveView &view, Polylines &out)
        : m_values(var), m_samples(var.values().constData()), m_view(view), m_out(out),
          m_xScale(view.plotWidth / view.timeWindow)
    {
    }

    // The point of sample i.
    void add(int i)
    {
        const double v = m_values.display(m_samples[i]) + m_view.offset;
        // A range zoomed to almost nothing puts values at enormous heights;
        // so far out the lines are vertical anyway, and the clipping below
        // needs finite numbers.
        const double y = m_view.axisY - (v - m_view.min) * m_view.scale;
        if (std::isnan(y))
            return;
        const double t = double(qint64(m_samples[i].timestamp()) - m_view.viewStart);
        m_out.points.append(QPointF(t * m_xScale + m_view.left, qBound(-1e12, y, 1e12)));
    }

    // Ends the polyline being built; an empty one is not kept.
    void closePolyline()
    {
        if (m_out.points.size() > (m_out.ends.isEmpty() ? 0 : m_out.ends.constLast()))
            m_out.ends.append(m_out.points.size());
    }

    void track(int i)
    {
        const TelemetryValue &x = m_samples[i];
        if (!m_group) {
            m_group = true;
            m_hi = m_lo = i;
            // Samples of one kind and scale compare by their raw integers,
            // the usual case and the cheapest.
            m_raw = Values::plain(x);
            m_type = x.type();
            m_decimals = x.decimals();
            m_hiRaw = m_loRaw = x.rawValue();
            m_hiValue = m_loValue = Values::order(x);
            return;
        }
        if (m_raw && x.type() == m_type && x.decimals() == m_decimals) {
            const qint32 raw = x.rawValue();
            if (raw > m_hiRaw) {
                m_hi = i;
                m_hiRaw = raw;
            }
            if (raw < m_loRaw) {
                m_lo = i;
                m_loRaw = raw;
            }
            return;
        }
        if (m_raw) {
            m_raw = false;
            m_hiValue = Values::order(m_samples[m_hi]);
            m_loValue = Values::order(m_samples[m_lo]);
        }
        const double v = Values::order(x);
        if (v > m_hiValue) {
            m_hi = i;
            m_hiValue = v;
        }
        if (v < m_loValue) {
            m_lo = i;
            m_loValue = v;
        }
    }

    // The group's two extreme samples in time order, or its one.
    void closeGroup()
    {
        if (!m_group)
            return;
        m_group = false;
        add(std::min(m_hi, m_lo));
        if (m_hi != m_lo)
            add(std::max(m_hi, m_lo));
    }

private:
    const Values m_values;
    const TelemetryValue *const m_samples;
    const CurveView &m_view;
    Polylines &m_out;
    const double m_xScale;
    bool m_group = false;
    int m_hi = 0, m_lo = 0;
    bool m_raw = false;
    int m_type = 0, m_decimals = 0;
    qint32 m_hiRaw = 0, m_loRaw = 0;
    double m_hiValue = 0, m_loValue = 0;
};

} // namespace

void buildPolylines(const TelemetryVar &var, const CurveView &view, Polylines &out)
{
    out.clear();
    int first = 0, last = 0;
    if (!(view.timeWindow > 0) || !sampleRange(var, view.viewStart, view.timeWindow, &first, &last))
        return;
    const int r = reductionStep(last - first, view.width);
    out.reduction = r;
    out.points.reserve(r > 1 ? (last - first) / r * 2 + 4 : last - first + 1);

    Builder b(var, view, out);
    const TelemetryValue *s = var.values().constData();
    // The first sample counts as a gap when it lies more than 3.5 s into
    // the view.
    qint64 previous = view.viewStart;
    int counter = r - 1;
    for (int i = first; i <= last; ++i) {
        const qint64 t = s[i].timestamp();
        if (t - previous > 3500) {
            // The samples gathered before the gap still belong to the
            // curve before it.
            b.closeGroup();
            b.closePolyline();
            counter = 0;
        }
        previous = t;
        if (r == 1) {
            b.add(i);
            continue;
        }
        b.track(i);
        if (counter == 0 || i == last)
            b.closeGroup();
        if (++counter == r)
            counter = 0;
    }
    b.closePolyline();
}

void fillPieces(const QPointF *points, int count, double base, int maxPoints,
                const std::function<void(const QVector<QPointF> &)> &piece)
{
    if (count < 2)
        return;
    QVector<QPointF> poly;
    poly.reserve(maxPoints + 8);
    QPointF start = points[0];
    int j = 1;
    while (j < count) {
        poly.clear();
        poly.append(QPointF(start.x(), base));
        poly.append(start);
        int taken = 0;
        for (; j < count; ++j) {
            const QPointF &prev = points[j - 1];
            const QPointF &cur = points[j];
            if (taken >= maxPoints && j + 1 < count) {
                // Cut at the first whole x from the previous point on.
                const double x = std::ceil(prev.x());
                if (x == prev.x() && taken > 0) {
                    start = prev;
                    break;
                }
                if (x > prev.x() && x < cur.x()) {
                    const double u = (x - prev.x()) / (cur.x() - prev.x());
                    start = QPointF(x, prev.y() + u * (cur.y() - prev.y()));
                    poly.append(start);
                    break;
                }
            }
            poly.append(cur);
            ++taken;
        }
        if (j >= count)
            start = points[count - 1];
        poly.append(QPointF(poly.constLast().x(), base));
        piece(poly);
    }
}

bool clipSegment(QPointF &a, QPointF &b, const QRectF &rect)
{
    // Liang-Barsky: the part of a + u (b - a), 0 <= u <= 1, inside.
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double u0 = 0, u1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (std::isnan(q[k]) || std::isnan(p[k]))
            return false;
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double u = q[k] / p[k];
        if (p[k] < 0) {
            if (u > u1)
                return false;
            u0 = std::max(u0, u);
        } else {
            if (u < u0)
                return false;
            u1 = std::min(u1, u);
        }
    }
    const QPointF start = a;
    if (u1 < 1)
        b = QPointF(start.x() + u1 * dx, start.y() + u1 * dy);
    if (u0 > 0)
        a = QPointF(start.x() + u0 * dx, start.y() + u0 * dy);
    return true;
}

namespace {

// One pass of Sutherland-Hodgman against the half-plane where inside(p).
template<class Inside, class Cross>
void clipEdge(const QVector<QPointF> &in, QVector<QPointF> &out, Inside inside, Cross cross)
{
    out.clear();
    const int n = in.size();
    for (int i = 0; i < n; ++i) {
        const QPointF &cur = in.at(i);
        const QPointF &prev = in.at((i + n - 1) % n);
        const bool curIn = inside(cur), prevIn = inside(prev);
        if (curIn) {
            if (!prevIn)
                out.append(cross(prev, cur));
            out.append(cur);
        } else if (prevIn) {
            out.append(cross(prev, cur));
        }
    }
}

QPointF atX(const QPointF &a, const QPointF &b, double x)
{
    const double u = (x - a.x()) / (b.x() - a.x());
    return QPointF(x, a.y() + u * (b.y() - a.y()));
}

QPointF atY(const QPointF &a, const QPointF &b, double y)
{
    const double u = (y - a.y()) / (b.y() - a.y());
    return QPointF(a.x() + u * (b.x() - a.x()), y);
}

} // namespace

void clipPolygon(const QPointF *points, int count, const QRectF &rect, QVector<QPointF> &out)
{
    QVector<QPointF> a;
    a.reserve(count + 8);
    for (int i = 0; i < count; ++i) {
        if (!std::isnan(points[i].x()) && !std::isnan(points[i].y()))
            a.append(points[i]);
    }
    QVector<QPointF> b;
    b.reserve(a.size() + 8);
    const double l = rect.left(), r = rect.right(), t = rect.top(), bo = rect.bottom();
    clipEdge(a, b, [l](const QPointF &p) { return p.x() >= l; }, [l](const QPointF &p, const QPointF &q) { return atX(p, q, l); });
    clipEdge(b, a, [r](const QPointF &p) { return p.x() <= r; }, [r](const QPointF &p, const QPointF &q) { return atX(p, q, r); });
    clipEdge(a, b, [t](const QPointF &p) { return p.y() >= t; }, [t](const QPointF &p, const QPointF &q) { return atY(p, q, t); });
    clipEdge(b, out, [bo](const QPointF &p) { return p.y() <= bo; }, [bo](const QPointF &p, const QPointF &q) { return atY(p, q, bo); });
}

bool allInside(const QPointF *points, int count, const QRectF &rect)
{
    const double l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();
    for (int i = 0; i < count; ++i) {
        const double x = points[i].x(), y = points[i].y();
        if (!(x >= l && x <= r && y >= t && y <= b))
            return false;
    }
    return true;
}

} // namespace Chart
