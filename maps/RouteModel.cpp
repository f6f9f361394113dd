#include "RouteModel.h"
#include "Numeric.h"

#include "GPSMaps.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Relative comparison; values at 0 are compared absolutely.
bool nearlyEqual(double a, double b)
{
    constexpr double tolerance = 1e-12;
    if (a == b)
        return true;
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= tolerance;
    return std::abs(a - b) <= tolerance * std::max(std::abs(a), std::abs(b));
}

bool samePoint(const MapsPointCombined &a, const MapsPointCombined &b)
{
    return nearlyEqual(a.position.latitude, b.position.latitude)
        && nearlyEqual(a.position.longitude, b.position.longitude) && nearlyEqual(a.x, b.x)
        && nearlyEqual(a.y, b.y) && nearlyEqual(a.altitude, b.altitude) && a.time == b.time && a.colour == b.colour;
}

double catmullRom(double p0, double p1, double p2, double p3, double t)
{
    return 0.5
        * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t + (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

const QColor arrowPen(0x4f, 0x6c, 0xab);

} // namespace

void RouteModel::reset()
{
    m_samples.clear();
    m_fix.clear();
    m_drawn.clear();
    m_firstValid = -1;
    m_offX = 0;
    m_offY = 0;
    m_minX = m_minY = EmptyMin;
    m_maxX = m_maxY = EmptyMax;
}

void RouteModel::appendPoint(const MapsPointCombined &point)
{
    m_samples.append(point);
    m_fix.append(point.valid);
    MapsPointCombined &added = m_samples.last();
    added.colour = colourForAltitude(roundToIntSaturated(added.altitude));
    if (m_firstValid < 0 && added.valid)
        m_firstValid = m_samples.size() - 1;
}

void RouteModel::update(bool force)
{
    if (force || outOfDate())
        rebuildDrawn();
}

void RouteModel::recomputePixels(int posX, int posY, int zoom)
{
    m_firstValid = -1;
    for (int i = 0; i < m_samples.size(); ++i) {
        MapsPointCombined &p = m_samples[i];
        QPoint pixel;
        const bool fits = GPSMaps::toPixel(p.position, posX, posY, zoom, &pixel);
        if (fits) {
            p.x = pixel.x();
            p.y = pixel.y();
        }
        p.valid = m_fix.at(i) && fits;
        if (m_firstValid < 0 && p.valid)
            m_firstValid = i;
    }
    m_offX = 0;
    m_offY = 0;
    rebuildDrawn();
}

void RouteModel::recolour()
{
    for (MapsPointCombined &p : m_samples)
        p.colour = colourForAltitude(roundToIntSaturated(p.altitude));
    rebuildDrawn();
}

QColor RouteModel::blend(const QColor &from, const QColor &to, double f)
{
    const int r = roundToIntSaturated(from.red() + (to.red() - from.red()) * f);
    const int g = roundToIntSaturated(from.green() + (to.green() - from.green()) * f);
    const int b = roundToIntSaturated(from.blue() + (to.blue() - from.blue()) * f);
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return QColor();
    return QColor(r, g, b);
}

QColor RouteModel::colourForAltitude(int altitude) const
{
    // Differences in double: values near the int limits must not wrap.
    const double a = altitude;
    if (altitude < style.minValue)
        return style.minColor;
    if (altitude < style.midValue)
        return blend(style.minColor, style.midColor,
                     (a - style.minValue) / (double(style.midValue) - style.minValue));
    if (altitude >= style.maxValue)
        return style.maxColor;
    return blend(style.midColor, style.maxColor, (a - style.midValue) / (double(style.maxValue) - style.midValue));
}

bool RouteModel::outOfDate() const
{
    if (m_firstValid < 0)
        return false;
    if (m_drawn.isEmpty())
        return true;
    return !samePoint(m_drawn.first(), m_samples.at(m_firstValid));
}

void RouteModel::clearDrawn()
{
    m_drawn.clear();
    m_minX = m_minY = EmptyMin;
    m_maxX = m_maxY = EmptyMax;
}

void RouteModel::addDrawn(const MapsPointCombined &point)
{
    m_drawn.append(point);
    const auto lower = [](double v) { return int(qBound(-2147483648.0, std::floor(v), 2147483647.0)); };
    const auto upper = [](double v) { return int(qBound(-2147483648.0, std::ceil(v), 2147483647.0)); };
    m_minX = std::min(m_minX, lower(point.x));
    m_minY = std::min(m_minY, lower(point.y));
    m_maxX = std::max(m_maxX, upper(point.x));
    m_maxY = std::max(m_maxY, upper(point.y));
}

int RouteModel::previousValid(int index) const
{
    for (int i = std::min(index, int(m_samples.size())) - 1; i >= 0; --i) {
        if (m_samples.at(i).valid)
            return i;
    }
    return -1;
}

int RouteModel::nextValid(int index) const
{
    for (int i = std::max(index + 1, 0); i < m_samples.size(); ++i) {
        if (m_samples.at(i).valid)
            return i;
    }
    return -1;
}

void RouteModel::rebuildDrawn()
{
    clearDrawn();
    if (m_samples.size() < 2 || m_firstValid < 0)
        return;
    const int last = m_samples.size() - 1;
    int n = m_firstValid;
    for (;;) {
        const MapsPointCombined &from = m_samples.at(n);
        addDrawn(from);
        // The next valid point more than 2 pixels away.
        int i = -1;
        double distance = 0;
        for (int j = n + 1; j <= last; ++j) {
            const MapsPointCombined &p = m_samples.at(j);
            if (!p.valid)
                continue;
            distance = std::trunc(std::abs(p.x - from.x) + std::abs(p.y - from.y));
            if (distance > 2) {
                i = j;
                break;
            }
        }
        if (i < 0)
            break;
        const MapsPointCombined &to = m_samples.at(i);
        if (i != 1 && i != last) {
            const qint64 k = qint64(distance) / 3;
            const qint64 steps = distance > 3002 ? 1000 : k;
            if (steps > 1) {
                const int before = previousValid(n);
                const int after = nextValid(i);
                const MapsPointCombined &p0 = m_samples.at(before >= 0 ? before : n);
                const MapsPointCombined &p3 = m_samples.at(after >= 0 ? after : i);
                for (qint64 s = 1; s < steps; ++s) {
                    const double t = distance > 3002 ? s * 0.001 : double(s) / double(k);
                    MapsPointCombined q;
                    q.x = catmullRom(p0.x, from.x, to.x, p3.x, t);
                    q.y = catmullRom(p0.y, from.y, to.y, p3.y, t);
                    q.time = roundToIntSaturated(from.time + t * (double(to.time) - from.time));
                    q.altitude = from.altitude + t * (to.altitude - from.altitude);
                    q.colour = blend(from.colour, to.colour, t);
                    addDrawn(q);
                }
            }
        }
        n = i;
    }
}

int RouteModel::indexAt(int time) const
{
    if (m_drawn.isEmpty())
        return -1;
    // First point later than time; the one before it is at or before time.
    const auto later = std::upper_bound(m_drawn.cbegin(), m_drawn.cend(), time,
                                        [](int t, const MapsPointCombined &p) { return t < p.time; });
    return later == m_drawn.cbegin() ? 0 : int(later - m_drawn.cbegin()) - 1;
}

MapsPointCombined RouteModel::pointAt(int time) const
{
    const int index = indexAt(time);
    if (index < 0)
        return MapsPointCombined();
    MapsPointCombined p = m_drawn.at(index);
    p.x += m_offX;
    p.y += m_offY;
    return p;
}

double RouteModel::arrowAngle(int time, MapsPointCombined *at) const
{
    const MapsPointCombined c = pointAt(time);
    MapsPointCombined p = c;
    for (int w = 200; w <= 6400; w *= 2) {
        const MapsPointCombined q = pointAt(time - w);
        if (q.x == 0 && q.y == 0)
            break;
        if (std::abs(c.x - q.x) + std::abs(c.y - q.y) >= 10 || w == 6400) {
            p = q;
            break;
        }
    }
    if (at)
        *at = c;
    const float dy = float(-(c.y - p.y));
    return std::atan2(c.x - p.x, double(dy)) * 180.0 / M_PI;
}

void RouteModel::drawArrow(QPainter *painter, int time) const
{
    MapsPointCombined c;
    const double angle = arrowAngle(time, &c);
    if (c.x == 0 && c.y == 0)
        return;
    painter->save();
    painter->translate(c.x, c.y);
    painter->rotate(angle);
    painter->setBrush(Qt::white);
    painter->setPen(QPen(arrowPen, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPolygonF arrow({QPointF(0, -15), QPointF(-12, 12), QPointF(0, 6), QPointF(12, 12)});
    painter->drawPolygon(arrow, Qt::OddEvenFill);
    painter->restore();
}

bool RouteModel::toPixel(double x, double y, int offX, int offY, int *px, int *py)
{
    const double rx = std::round(x + offX);
    const double ry = std::round(y + offY);
    if (!(rx >= -2147483648.0 && rx <= 2147483647.0 && ry >= -2147483648.0 && ry <= 2147483647.0))
        return false;
    *px = int(rx);
    *py = int(ry);
    return true;
}
