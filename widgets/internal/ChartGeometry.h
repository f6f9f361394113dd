#pragma once

// Arithmetic of the chart that needs no widget: time ticks and their
// labels, the value labels of a curve's scale, the points a curve is drawn
// with, and clipping of lines and areas to the part of the plot that shows.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

class TelemetryVar;

namespace Chart {

// Half away from zero, clamped to the type's range (NaN gives 0); the int
// one is roundToIntSaturated of common/Numeric.h.
qint64 roundToInt64(double value);
// Whether two values are equal for scaling: |a - b| x 10^12 <= min(|a|, |b|),
// two zeros included.
bool fuzzyEqual(double a, double b);

// Milliseconds between time ticks for a window of timeWindow ms.
qint64 tickStep(double timeWindow);
// Every how many ticks one is labelled, for ticks pixels apart.
int labelEvery(double pixels);
// One time tick: its distance from the view start in ms, and whether it
// carries a label.
struct TimeTick
{
    qint64 offset;
    bool labelled;
};
// The ticks of a view of timeWindow ms (> 0) from viewStart on a plot
// plotWidth pixels wide: multiples of tickStep() from the first at or after
// the view start to the window's end.
QVector<TimeTick> timeTicks(qint64 viewStart, double timeWindow, double plotWidth);
// The time label of a record time in ms: whole seconds (half away from
// zero) as [h:]mm:ss, with a leading "-" before 0.
QString timeLabel(double ms);

// Spacing and decimals of a curve's scale labels between min and max at F
// pixels per value unit (0 for a flat range).
struct ValueLabels
{
    double step = 0.1;
    int decimals = 1;
};
ValueLabels valueLabels(double min, double max, double pixelsPerUnit, bool gps);
// The first label at or below the view: a multiple of step once the curve's
// offset is taken into account.
double firstLabel(double min, double offset, double step);
// How many labels the scale loop considers at most on a plot H high: the
// labels are at least 20 px apart, so more never fit.
int labelLimit(int height);

// How a curve maps to the painter: x from the record time, y from the value.
struct CurveView
{
    qint64 viewStart = 0;
    double timeWindow = 30000; // > 0
    double left = 90;          // plot left edge L
    double plotWidth = 0;      // P
    double axisY = 0;          // A
    double min = 0;            // value at the axis line
    double scale = 0;          // pixels per value unit (F)
    double offset = 0;         // added to every value
    int width = 1;             // painter width W, for the reduction
};

// The points of one curve in view, as polylines split where samples lie
// more than 3.5 s apart.
struct Polylines
{
    QVector<QPointF> points;
    QVector<int> ends; // one past the last point of each polyline
    int reduction = 1; // samples per group (1: every sample is a point)

    void clear()
    {
        points.clear();
        ends.clear();
        reduction = 1;
    }
    int count() const { return ends.size(); }
    int begin(int i) const { return i ? ends.at(i - 1) : 0; }
    int size(int i) const { return ends.at(i) - begin(i); }
};

// First and last sample to draw for the window: the sample at or before
// the view start (one earlier when there is one) up to the first at or past
// the window's end. False when nothing is to be drawn.
bool sampleRange(const TelemetryVar &var, qint64 viewStart, double timeWindow, int *first, int *last);
// Groups of samples per point once they outnumber the painter's pixels.
int reductionStep(int samples, int width);
// Builds the polylines of the variable's samples in view. With more samples
// than pixels, each group of samples gives its lowest and its highest value
// in time order, so a single-sample spike still shows.
void buildPolylines(const TelemetryVar &var, const CurveView &view, Polylines &out);

// The area between a polyline (x never decreasing) and the line y = base,
// as polygons of at most about maxPoints points each, cut at whole-pixel x
// so that antialiased neighbours meet without a seam. A painter fills many
// small polygons far faster than one long zigzag.
void fillPieces(const QPointF *points, int count, double base, int maxPoints,
                const std::function<void(const QVector<QPointF> &)> &piece);

// Cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &rect);
// The polygon cut to the rectangle (empty when nothing is inside).
void clipPolygon(const QPointF *points, int count, const QRectF &rect, QVector<QPointF> &out);
// Whether every point lies inside the rectangle.
bool allInside(const QPointF *points, int count, const QRectF &rect);

} // namespace Chart
