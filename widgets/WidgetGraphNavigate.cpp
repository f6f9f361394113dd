// How the chart moves through time and shares the cursor time with the
// other widgets: following live data, the shared cursor and hover time,
// panning and zooming with mouse and wheel, a curve's scale on its strip,
// and the tool tips of the markers.
#include "WidgetGraph.h"

#include "Numeric.h"

#include "TelemetryDataPackage.h"
#include "WidgetManager.h"

#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace Chart;

double WidgetGraph::plotWidth() const
{
    return width() - 90 - 50 * m_bound.size();
}

bool WidgetGraph::timeUnder(double x, double *t) const
{
    // With no room for the plot there is no time under any point.
    const double plot = plotWidth();
    if (!(plot > 0) || !(m_timeWindow > 0))
        return false;
    *t = (x - (90 + 50 * m_bound.size())) / plot * m_timeWindow + double(m_viewStart);
    return true;
}

void WidgetGraph::animate()
{
    const qint64 t = now();
    if (!m_following || m_cursorOverride) {
        m_scrolling = false;
    } else if (double(newestTimestamp()) > double(m_viewStart) + m_timeWindow * 3 * 0.25 || m_scrolling) {
        m_viewStart += t - m_lastTick;
        m_scrolling = true;
        markDirty();
        if (m_tickCounter % 10 == 0) {
            const QPoint p = pointerPosition();
            double under = 0;
            if (rect().contains(p) && timeUnder(p.x(), &under))
                emit mouseOverTimestamp(long(roundToInt64(std::trunc(under))), false);
        }
    }
    m_lastTick = t;
    ++m_tickCounter;
    if (m_dirty) {
        m_dirty = false;
        update();
    }
}

void WidgetGraph::externalTimestampMoved(long timestamp, bool overriden)
{
    m_cursorTime = qint32(qBound<long>(std::numeric_limits<qint32>::min(), timestamp, std::numeric_limits<qint32>::max()));
    m_cursorOverride = overriden;
    if (overriden) {
        const double t = double(timestamp);
        const double start = double(m_viewStart);
        if (t > start + m_timeWindow * 3 * 0.25 && double(newestTimestamp()) > start + m_timeWindow)
            m_viewStart = roundToInt64(t - m_timeWindow * 3 * 0.25);
        else if (t < start + m_timeWindow * 0.25 && m_viewStart > 0)
            m_viewStart = std::max<qint64>(0, roundToInt64(t - m_timeWindow * 0.25));
    }
    markDirty();
}

void WidgetGraph::mousePressEvent(QMouseEvent *event)
{
    if (m_manager)
        m_manager->setFocusedWidget(this);
    if (m_bound.isEmpty()) {
        event->accept();
        return;
    }
    const QPoint pos = event->pos();
    m_lastMouse = pos;
    m_dragStart = event->button() == Qt::LeftButton ? pos : QPoint(-1, -1);
    m_pressedStrip = -1;
    if (pos.y() > 16 && pos.y() < height() - 25) {
        for (int i = 0; i < m_bound.size(); ++i) {
            if (94 + 50 * i < pos.x() && pos.x() <= 135 + 50 * i) {
                m_pressedStrip = i;
                break;
            }
        }
    }
    markDirty();
}

void WidgetGraph::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bound.isEmpty()) {
        event->accept();
        return;
    }
    const QPoint start = m_dragStart;
    if (m_pressedStrip >= 0 || start.x() <= 0 || start.y() <= 0)
        return;
    const QPoint d = event->pos() - start;
    if (std::abs(d.x()) + std::abs(d.y()) > 3 || m_logging)
        return;
    const int left = 90 + 50 * m_bound.size();
    if (start.x() <= left - 1 || start.y() <= 15 || start.y() >= height() - 24)
        return;
    double t = 0;
    if (!timeUnder(start.x(), &t))
        return;
    if (m_cursorOverride) {
        const double cursorX = (double(m_cursorTime) - double(m_viewStart)) * plotWidth() / m_timeWindow + left;
        if (std::abs(cursorX - start.x()) < 2) {
            // Only this chart drops its cursor.
            m_cursorOverride = false;
            update();
            return;
        }
    }
    emit mouseOverTimestamp(long(roundToInt64(std::trunc(t))), true);
}

void WidgetGraph::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (event->buttons() & Qt::LeftButton) {
        if (m_pressedStrip < 0) {
            const double plot = plotWidth();
            if (!(plot > 0))
                return;
            m_viewStart -= roundToInt64((pos.x() - m_lastMouse.x()) / plot * m_timeWindow);
            m_lastMouse = pos;
            updateFollowing();
            update();
            return;
        }
        const TelemetryVar *var = m_pressedStrip < m_bound.size() ? m_bound.at(m_pressedStrip) : nullptr;
        if (!var || m_axesLocked)
            return;
        TelemetryProperties *p = curveOf(var);
        if (p && !p->lockY) {
            const double d = pos.y() - m_lastMouse.y();
            const double h = height() - 41;
            if (p->autoRange) {
                p->offset -= d / h * (var->maximumValue() - var->minimumValue());
            } else {
                const double shift = d / h * (p->max - p->min);
                p->min += shift;
                p->max += shift;
            }
        }
        update();
        m_lastMouse = pos;
        return;
    }

    showMarkerTip(pos);
    if (m_cursorOverride)
        return;
    const int left = 90 + 50 * m_bound.size();
    double t = 0;
    if (pos.x() > left - 1 && pos.y() > 15 && pos.y() < height() - 24 && timeUnder(pos.x(), &t)) {
        const qint64 rounded = roundToInt64(t);
        if (std::abs(rounded - qint64(m_lastHover)) > 100) {
            m_lastHover = qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), rounded,
                                                std::numeric_limits<qint32>::max()));
            emit mouseOverTimestamp(long(rounded), false);
        }
    } else if (m_lastHover != -1) {
        emit mouseOverTimestamp(-1, false);
        m_lastHover = -1;
    }
}

void WidgetGraph::showMarkerTip(const QPoint &pos)
{
    const TelemetryDataPackage *rec = record();
    if (m_showMessages && rec && !m_bound.isEmpty()) {
        const QVector<TelemetryEvent> &events = rec->events();
        const int w = m_messagePixmap.width(), h = m_messagePixmap.height();
        const int top = height() - 41 - h;
        const double end = double(m_viewStart) + m_timeWindow;
        for (int i = events.size() - 1; i >= 0; --i) {
            const TelemetryEvent &e = events.at(i);
            if (e.timestamp() < m_viewStart || double(e.timestamp()) > end)
                continue;
            const int x = roundToIntSaturated(timeToX(e.timestamp(), width()));
            if (x - w / 2 <= pos.x() && pos.x() <= x + w / 2 && top <= pos.y() && pos.y() <= top + h) {
                if (e.timestamp() != m_tipTime) {
                    QWidget *top = window();
                    const QRect area(mapTo(top, QPoint(x - w / 2, height() - 41 - h)), QSize(w, h));
                    QToolTip::showText(mapToGlobal(pos), e.text(), top, area, 5000);
                    m_tipTime = e.timestamp();
                }
                return;
            }
        }
    }
    m_tipTime = 0;
}

void WidgetGraph::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (m_bound.isEmpty())
        return;
    if (m_manager)
        m_manager->setFocusedWidget(this);
    m_wheel += event->angleDelta().y();
    if (std::abs(m_wheel) < 120)
        return;
    const bool up = m_wheel > 0;
    m_wheel = 0;
    const QPoint pos = event->position().toPoint();
    const int left = 90 + 50 * m_bound.size();
    const int h = height();

    if (pos.y() > 16 && pos.y() < h - 25 && pos.x() < left) {
        for (int i = 0; i < m_bound.size(); ++i) {
            if (pos.x() < 95 + 50 * i || pos.x() > 135 + 50 * i)
                continue;
            const TelemetryVar *var = m_bound.at(i);
            TelemetryProperties *p = curveOf(var);
            if (!p || p->lockY || m_axesLocked)
                break;
            if (p->autoRange) {
                p->autoRange = false;
                p->min = var->minimumValue() - p->offset;
                p->max = var->maximumValue() - p->offset;
                p->offset = 0;
            }
            const double span = p->max - p->min;
            const double a = span >= 0.01 ? p->min + ((h - 25) - pos.y()) / ((h - 41) / span * 0.99)
                                          : (p->max + p->min) / 2;
            if (up) {
                p->max = a + (p->max - a) / 1.5;
                p->min = a + (p->min - a) / 1.5;
            } else {
                p->max = a + (p->max - a) * 1.5;
                p->min = a + (p->min - a) * 1.5;
            }
            p->offset = 0;
            update();
            break;
        }
        return;
    }

    const double plot = plotWidth();
    if (!(plot > 0))
        return;
    const double m = (pos.x() - left) / plot * m_timeWindow;
    if (up) {
        if (m_timeWindow / 1.5 > 100) {
            m_timeWindow /= 1.5;
            m_viewStart += roundToInt64(m / 1.5 * 0.5);
        }
    } else if (m_timeWindow * 1.5 < 604800000.0) {
        m_viewStart -= roundToInt64(m * 0.5);
        m_timeWindow *= 1.5;
    }
    updateFollowing();
    update();
}
