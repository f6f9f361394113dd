#pragma once

#include "MapsPointCombined.h"

#include <QColor>
#include <QVector>

class QPainter;

// The flown route of a map: one sample point per longitude sample and the
// drawn route derived from them, a polyline through the valid points that
// skips points closer than three pixels and fills longer gaps with
// Catmull-Rom points about every three pixels. Pixel positions are widget
// pixels of the moment they were computed; the offsets say how far the
// view has moved since.
class RouteModel
{
public:
    static constexpr int EmptyMin = (1 << 30) - 1;
    static constexpr int EmptyMax = -(1 << 30);

    struct Style
    {
        bool restrictRoute = false;
        bool customLineColor = false;
        int restrictedTime = 20000;
        QColor minColor = Qt::red;
        int minValue = 0;
        QColor midColor = Qt::green;
        int midValue = 0;
        QColor maxColor = Qt::blue;
        int maxValue = 0;
    };

    // Both point lists empty, no first valid point, offsets 0, box empty.
    void reset();
    // Appends a sample point with the colour of its altitude.
    void appendPoint(const MapsPointCombined &point);
    // Rebuilds the drawn points when forced or out of date.
    void update(bool force);
    // Pixel positions of the sample points at another view or zoom; a
    // point whose pixel does not fit loses its valid flag.
    void recomputePixels(int posX, int posY, int zoom);
    // Colours from the altitudes again (after a change of style).
    void recolour();
    // The drawn point at a time (the last one before it, else the first),
    // offsets added; all zero with an invalid colour when nothing is drawn.
    MapsPointCombined pointAt(int time) const;
    // Index of that drawn point; -1 when nothing is drawn.
    int indexAt(int time) const;
    QColor colourForAltitude(int altitude) const;
    // Index of the valid sample point before or after index; -1 for none.
    int previousValid(int index) const;
    int nextValid(int index) const;
    // Empties the drawn points only.
    void clearDrawn();

    // Moves the route with the view.
    void addOffset(int dx, int dy)
    {
        m_offX += dx;
        m_offY += dy;
    }
    int offX() const { return m_offX; }
    int offY() const { return m_offY; }
    void setOffsets(int x, int y)
    {
        m_offX = x;
        m_offY = y;
    }

    Style style;

    const QVector<MapsPointCombined> &samplePoints() const { return m_samples; }
    const QVector<MapsPointCombined> &drawnPoints() const { return m_drawn; }
    int firstValidIndex() const { return m_firstValid; }
    int minX() const { return m_minX; }
    int minY() const { return m_minY; }
    int maxX() const { return m_maxX; }
    int maxY() const { return m_maxY; }

    // The position arrow at the time, pointing along the last movement.
    void drawArrow(QPainter *painter, int time) const;
    // Its angle in degrees clockwise from straight up (180: not moved).
    double arrowAngle(int time, MapsPointCombined *at = nullptr) const;

    // Whole-pixel position of a point with the offsets; false when it
    // does not fit an int.
    static bool toPixel(double x, double y, int offX, int offY, int *px, int *py);

private:
    bool outOfDate() const;
    void rebuildDrawn();
    void addDrawn(const MapsPointCombined &point);
    static QColor blend(const QColor &from, const QColor &to, double f);

    QVector<MapsPointCombined> m_samples;
    // Validity from the data, before the pixel check of the zoom.
    QVector<bool> m_fix;
    QVector<MapsPointCombined> m_drawn;
    int m_firstValid = -1;
    int m_minX = EmptyMin;
    int m_minY = EmptyMin;
    int m_maxX = EmptyMax;
    int m_maxY = EmptyMax;
    int m_offX = 0;
    int m_offY = 0;
};
