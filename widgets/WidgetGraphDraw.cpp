// Everything the chart draws, on any painter: the screen's OpenGL surface
// and exported images alike.
#include "WidgetGraph.h"

#include "Numeric.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Chart;

namespace {

// Polylines with more points than this are stroked segment by segment: a
// wide antialiased pen over one long zigzag path costs the raster engine
// far more than the same segments one by one.
constexpr int polylineLimit = 64;
// Likewise the area under a curve is filled in pieces of this many points.
constexpr int fillPieceSize = 16;

// A curve's colour made darker and mostly transparent (alpha 50 of 255), used for the curve's
// value grid lines and for the dashed connectors between its polylines.
QColor faded(const QColor &color)
{
    QColor c = color.darker(120);
    c.setAlpha(50);
    return c;
}

} // namespace

// Maps a record time to a widget x. The left 90 px plus 50 px per bound curve hold the value
// strips, and the rest spans m_timeWindow ms from m_viewStart. Example: width 1000 with two curves
// puts the plot at x 190 and makes it 810 px wide, so a time 15000 ms after the start with a 30000
// ms window lands at 190 + 405 = 595. Times outside the view give an x left of the plot or beyond
// width.
double WidgetGraph::timeToX(double t, int width) const
{
    const int n = m_bound.size();
    const double plot = width - 90 - 50 * n;
    return (t - double(m_viewStart)) * plot / m_timeWindow + 90 + 50 * n;
}

// Passes each tick of timeTicks for the current view to draw, as an offset from m_viewStart plus
// whether it carries a label; labelledOnly drops the unlabelled ones. With no curves there are no
// ticks, so an empty chart has no grid and no time axis.
void WidgetGraph::forEachTimeTick(int width, const std::function<void(qint64, bool)> &draw, bool labelledOnly) const
{
    if (m_bound.isEmpty())
        return;
    const double plot = width - 90 - 50 * m_bound.size();
    for (const TimeTick &tick : timeTicks(m_viewStart, m_timeWindow, plot)) {
        if (tick.labelled || !labelledOnly)
            draw(tick.offset, tick.labelled);
    }
}

// The drawing order sets what lies on top: grid under curves, curves under the axis, cursor and
// event markers last. A window that is zero, negative or NaN is reset to 30000 ms here, since
// every x mapping divides by it.
void WidgetGraph::render(QPainter *painter, int width, int height, bool isExport)
{
    if (!(m_timeWindow > 0))
        m_timeWindow = 30000;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (m_showGrid)
        drawTimeGrid(painter, width, height);
    drawCurves(painter, width, height);
    drawTimeAxis(painter, width, height);
    if (!isExport)
        drawCursor(painter, width, height);
    drawMarkers(painter, width, height);
}

// Dashed vertical grid lines at every tick, labelled or not, from just above the time axis to the
// top of the plot.
void WidgetGraph::drawTimeGrid(QPainter *painter, int width, int height)
{
    painter->setClipping(false);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(m_gridColor, 1, Qt::DashLine));
    forEachTimeTick(
        width,
        [&](qint64 offset, bool) {
            const double x = timeToX(double(m_viewStart + offset), width);
            painter->drawLine(QPointF(x, height - 28), QPointF(x, 16));
        },
        false);
}

// For each bound curve in order, draws the device name when the device differs from the previous
// curve's, then the curve's label and unit, its value strip with labels, and the curve itself.
// Text rows step down 20 px each from y = 20, so the headings stack in the left margin.
void WidgetGraph::drawCurves(QPainter *painter, int width, int height)
{
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferAntialias);
    const TelemetryDataPackage *rec = record();
    const int axis = height - 25;
    double y = 20;
    quint32 previousDevice = 0;

    for (int i = 0; i < m_bound.size(); ++i) {
        const TelemetryVar &var = *m_bound.at(i);
        // A variable without its own properties is drawn with default-constructed ones.
        TelemetryProperties p;
        if (const TelemetryProperties *own = curveOf(&var))
            p = *own;
        painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

        font.setWeight(QFont::Bold);
        painter->setFont(font);
        // previousDevice starts at 0, so a first curve on device 0 gets no heading.
        if (var.deviceId() != previousDevice) {
            if (const TelemetrySensor *sensor = rec ? rec->findSensor(var.deviceId()) : nullptr) {
                painter->setClipping(false);
                painter->setPen(m_textColor);
                painter->drawText(QPointF(5, y + 5), sensor->name());
                y += 20;
            }
        }
        previousDevice = var.deviceId();

        QPen pen(QBrush(p.color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->setClipping(false);
        painter->drawText(QPointF(10, y), QStringLiteral("%1 [%2]").arg(var.label(), var.displayUnit()));
        y += 20;

        // The range and its scale.
        double min = p.min, max = p.max;
        // Auto range takes the variable's own min and max. When the span is at most two units of
        // its last decimal, it widens by one unit each way: with 1 decimal and min = max = 5 the
        // range becomes 4.9 to 5.1, so a flat curve still gets a usable scale.
        if (p.autoRange) {
            min = var.minimumValue();
            max = var.maximumValue();
            const double unit = std::pow(10.0, -var.decimals());
            if (max - min <= 2 * unit) {
                min -= unit;
                max += unit;
            }
        }
        // Pixels per value unit: 99% of the height between the top margin and the axis, divided by
        // the range. Height 441 with a range of 0..100 gives 400 / 100 * 0.99 = 3.96. Equal min
        // and max leave the scale at 0, which flattens the curve onto the axis.
        double scale = 0;
        if (!fuzzyEqual(min, max))
            scale = (height - 41) / (max - min) * 0.99;

        const ValueLabels labels = valueLabels(min, max, scale, var.dataType() == 9);
        // Each curve owns a vertical strip line at x = 135 + 50 i, with ticks 3 px either side and
        // labels right-aligned in the 46 px to its left.
        const double strip = 135 + 50 * i;
        painter->drawLine(QPointF(strip, 16), QPointF(strip, axis));
        font.setWeight(QFont::Normal);
        painter->setFont(font);

        const int limit = labelLimit(height);
        const double first = firstLabel(min, p.offset, labels.step);
        if (std::isfinite(first) && std::isfinite(labels.step)) {
            QPen gridPen(faded(p.color), 1, Qt::DashLine);
            // Labels run upward from the first one, and each y comes from the value minus min plus
            // the curve's offset. The loop stops at the first label above the plot top (K < 16, or
            // NaN) and skips labels that would fall below the axis. With a zero scale it draws at
            // most one label, since all would share the same y.
            for (int k = 0; k < limit; ++k) {
                // 0.0 turns a negative zero into a plain one.
                const double v = first + k * labels.step + 0.0;
                const double K = std::round(axis - (v - min + p.offset) * scale);
                if (!(K >= 16))
                    break;
                if (K < height - 24) {
                    painter->setPen(pen);
                    painter->drawLine(QPointF(132 + 50 * i, K), QPointF(138 + 50 * i, K));
                    painter->drawText(QRectF(82 + 50 * i, K - 10, 46, 19), Qt::AlignRight | Qt::AlignVCenter,
                                      QString::number(v, 'f', labels.decimals));
                    if (p.showGrid) {
                        painter->setPen(gridPen);
                        // The curve's own horizontal grid reaches from the plot's left edge to the
                        // right border.
                        painter->drawLine(QPointF(90 + 50 * m_bound.size(), K), QPointF(width - 1, K));
                    }
                }
                if (scale == 0)
                    break;
            }
        }

        drawCurve(painter, var, p, min, scale, width, height);
    }
}

// Draws one variable's samples, split by buildPolylines into separate polylines and clipped to the
// plot rect. Gaps between polylines are bridged by faded dashed connectors, and the inner ends of
// each piece get 3 px circles so breaks stay visible. A piece of a single point is drawn only as a
// circle.
void WidgetGraph::drawCurve(QPainter *painter, const TelemetryVar &var, const TelemetryProperties &p, double min,
                            double scale, int width, int height)
{
    const int n = m_bound.size();
    const int left = 90 + 50 * n;
    QPen pen(QBrush(p.color), p.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    const QRect clip(QPoint(left, 12), QPoint(width - 1, height - 26));
    // The clip is set before the empty check, so an empty plot returns with the plot clip already
    // in place and draws nothing.
    painter->setClipRect(clip);
    painter->setClipping(true);
    if (clip.isEmpty())
        return;

    CurveView view;
    view.viewStart = m_viewStart;
    view.timeWindow = m_timeWindow;
    view.left = left;
    view.plotWidth = width - 90 - 50 * n;
    view.axisY = height - 25;
    view.min = min;
    view.scale = scale;
    view.offset = p.offset;
    view.width = width;
    // The member buffer is reused across curves and repaints, so it need not be reallocated for
    // every frame.
    Polylines &lines = m_polylines;
    buildPolylines(var, view, lines);
    const int count = lines.count();
    if (!count)
        return;

    // Lines are cut to a little more than the clip, so nothing far outside
    // reaches the painter (a dash pattern along millions of pixels, or
    // coordinates beyond what the rasteriser takes).
    const double margin = std::min(std::abs(p.lineWidth), 1e4) + 8;
    const QRectF reach = QRectF(clip).adjusted(-margin, -margin, margin, margin);
    const QPointF *pts = lines.points.constData();

    QPen connector = pen;
    connector.setStyle(Qt::DashLine);
    connector.setColor(faded(p.color));
    painter->setPen(connector);
    // Connector k joins the last point of polyline k to the first point of polyline k+1. It is
    // drawn only when clipSegment keeps part of it inside the reach.
    for (int k = 0; k + 1 < count; ++k) {
        QPointF a = pts[lines.ends.at(k) - 1], b = pts[lines.begin(k + 1)];
        if (clipSegment(a, b, reach))
            painter->drawLine(a, b);
    }
    painter->setPen(pen);

    QVector<QLineF> segments;
    QVector<QPointF> area;
    QColor fill = p.color;
    fill.setAlpha(p.alpha);
    for (int k = 0; k < count; ++k) {
        const QPointF *poly = pts + lines.begin(k);
        const int size = lines.size(k);
        painter->setBrush(Qt::NoBrush);
        if (size == 1) {
            if (reach.contains(poly[0]))
                painter->drawEllipse(poly[0], 3, 3);
            continue;
        }
        // The first polyline's start and the last polyline's end get no circle, because they are
        // the ends of the data rather than breaks.
        if (k > 0 && reach.contains(poly[0]))
            painter->drawEllipse(poly[0], 3, 3);
        if (k + 1 < count && reach.contains(poly[size - 1]))
            painter->drawEllipse(poly[size - 1], 3, 3);
        // A short polyline lying wholly inside the reach goes out in one call. Any other is cut
        // into clipped segments, which also keeps long paths away from the costly wide-pen stroke.
        if (size <= polylineLimit && allInside(poly, size, reach)) {
            painter->drawPolyline(poly, size);
        } else {
            segments.clear();
            for (int j = 0; j + 1 < size; ++j) {
                QPointF a = poly[j], b = poly[j + 1];
                if (clipSegment(a, b, reach))
                    segments.append(QLineF(a, b));
            }
            painter->drawLines(segments);
        }
        // The area between the polyline and the axis at height - 25 is filled, without outline, in
        // pieces of fillPieceSize points using the curve colour at p.alpha. Pieces that cross the
        // reach are first clipped into the reused area buffer. The pen is then restored for the
        // next polyline.
        if (p.fillChart) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            fillPieces(poly, size, height - 25, fillPieceSize, [&](const QVector<QPointF> &piece) {
                if (allInside(piece.constData(), piece.size(), reach)) {
                    painter->drawPolygon(piece.constData(), piece.size(), Qt::OddEvenFill);
                } else {
                    clipPolygon(piece.constData(), piece.size(), reach, area);
                    painter->drawPolygon(area.constData(), area.size(), Qt::OddEvenFill);
                }
            });
            painter->setPen(pen);
        }
    }
}

// Draws a horizontal axis line that starts 5 px left of the plot, a 6 px tick at every time tick,
// and a centred time label under each labelled tick.
void WidgetGraph::drawTimeAxis(QPainter *painter, int width, int height)
{
    if (m_bound.isEmpty())
        return;
    const int axis = height - 25;
    painter->setClipping(false);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(m_textColor, 1));
    painter->drawLine(QPointF(85 + 50 * m_bound.size(), axis), QPointF(width - 1, axis));
    const QFontMetricsF metrics(painter->font());
    forEachTimeTick(
        width,
        [&](qint64 offset, bool labelled) {
            const qint64 t = m_viewStart + offset;
            // x is rounded so tick marks fall on whole pixels.
            const double x = double(roundToIntSaturated(timeToX(double(t), width)));
            painter->drawLine(QPointF(x, axis - 3), QPointF(x, axis + 3));
            if (labelled) {
                const QString text = timeLabel(double(t));
                painter->drawText(QPointF(x - metrics.horizontalAdvance(text) / 2, axis + metrics.height() / 2 + 8),
                                  text);
            }
        },
        false);
}

// With an override, the shared cursor time is drawn as a dashed line with its pixmap below the
// axis, but only when it falls strictly inside the plot; the local mouse line is then not drawn.
// Without one, a dotted line follows the pointer while it is over the plot.
void WidgetGraph::drawCursor(QPainter *painter, int width, int height)
{
    const int left = 90 + 50 * m_bound.size();
    const int axis = height - 25;
    painter->setClipping(false);
    painter->setBrush(Qt::NoBrush);
    if (m_cursorOverride) {
        const int x = roundToIntSaturated(timeToX(m_cursorTime, width));
        if (x > left && x < width && !m_bound.isEmpty()) {
            painter->setPen(QPen(m_cursorColor, 1.5, Qt::DashLine));
            painter->drawLine(QPointF(x + 1, 16), QPointF(x + 1, axis));
            painter->drawPixmap(x - m_cursorPixmap.width() / 2 + 1, height - 9, m_cursorPixmap);
        }
        return;
    }
    const QPoint mouse = pointerPosition();
    if (mouse.x() > left && mouse.x() < width && mouse.y() > 16 && mouse.y() < axis) {
        painter->setPen(QPen(m_cursorColor, 2, Qt::DotLine));
        painter->drawLine(QPointF(mouse.x() + 1, 16), QPointF(mouse.x() + 1, axis));
    }
}

void WidgetGraph::drawSelectionBand(QPainter *painter, int width, int height, bool isExport)
{
    if (isExport)
        return;
    const int left = 90 + 50 * m_bound.size();
    const int axis = height - 25;
    const QPoint mouse = pointerPosition();
    if (mouse.x() > left && mouse.x() < width && mouse.y() > 16 && mouse.y() < axis
        && m_selectionStartX < mouse.x()) {
        QColor band = m_cursorColor;
        band.setAlpha(128);
        // The band ends 1 px left of the mouse and reaches down to 10 px above the bottom, below
        // the time axis.
        painter->fillRect(QRect(QPoint(m_selectionStartX, 16), QPoint(mouse.x() - 1, height - 10)), band);
    }
}

void WidgetGraph::drawMarkers(QPainter *painter, int width, int height)
{
    const TelemetryDataPackage *rec = record();
    if (!m_showMessages || m_bound.isEmpty() || !rec)
        return;
    const int left = 90 + 50 * m_bound.size();
    painter->setClipRect(QRect(QPoint(left, 12), QPoint(width - 1, height - 26)));
    painter->setClipping(true);
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.4);
    else
        font.setPixelSize(std::max(1, roundToIntSaturated(font.pixelSize() * 1.4)));
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const double top = height - 41 - m_messagePixmap.height();
    const double end = double(m_viewStart) + m_timeWindow;

    const QVector<TelemetryEvent> &events = rec->events();
    int lastX = 0;
    for (int i = 0; i < events.size(); ++i) {
        const TelemetryEvent &e = events.at(i);
        if (e.timestamp() < m_viewStart || double(e.timestamp()) > end)
            continue;
        const int x = roundToIntSaturated(timeToX(e.timestamp(), width));
        // An event within 4 px of the last drawn one is skipped, so dense events do not overlap;
        // lastX starts at 0.
        if (std::abs(qint64(lastX) - x) <= 4)
            continue;
        QString letter;
        if (e.isAlarm()) {
            const char c = char(e.code());
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            letter = QString(QLatin1Char(plain ? c : '!'));
        } else if (e.kind() == 0 || e.kind() == 1) {
            painter->drawPixmap(QPointF(x - m_messagePixmap.width() / 2, top), m_messagePixmap);
        } else if (e.kind() == 2) {
            letter = QStringLiteral("W");
        } else if (e.kind() == 3 || e.kind() == 4) {
            letter = QStringLiteral("E");
        } else {
            letter = QStringLiteral("!");
        }
        if (!letter.isEmpty()) {
            painter->drawPixmap(QPointF(x - m_alarmPixmap.width() / 2, top), m_alarmPixmap);
            painter->drawText(QPointF(x - metrics.horizontalAdvance(letter) / 2,
                                      top + m_alarmPixmap.height() - metrics.height() / 3),
                              letter);
        }
        lastX = x;

        // Only the last event in the list shows its text, and only when it was not skipped above.
        if (i != events.size() - 1)
            continue;
        // The newest event's text shows for a while when it arrives live.
        if (e.timestamp() != m_newestEventTime) {
            m_newestEventTime = e.timestamp();
            if (!m_logging) {
                m_fadeCounter = 0;
                continue;
            }
            m_fadeCounter = 490;
        } else if (m_fadeCounter <= 0) {
            continue;
        } else {
            m_fadeCounter -= 10;
        }
        markDirty();
        QPen pen = painter->pen();
        pen.setColor(QColor(0, 0, 0, qBound(0, int(m_fadeCounter), 255)));
        painter->setPen(pen);
        painter->drawText(QPointF(x + m_messagePixmap.width(), top + m_messagePixmap.height() - metrics.height() / 3),
                          e.text());
    }
    // Restores the application font for later drawing on the same painter.
    painter->setFont(QApplication::font());
}
