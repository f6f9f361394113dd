#pragma once

#include "RouteModel.h"

#include <QHash>
#include <QImage>
#include <QPair>
#include <QVector>

#include <limits>

class QPainter;

// Paints a route through cached tile images, so that a repaint of a still
// route is a few blits. The route's box is cut into 128 x 128 tiles; each
// tile knows the time spans during which the route is inside it, so a move
// of the "last seconds" window renders again only the tiles the route
// visits in the spans that changed. Panning moves the images; a change of
// the box's size or of the colours rebuilds the grid.
//
// Only tiles that hold route points are kept: a tile without points never
// shows a segment, since a segment is drawn only in the tiles of its ends.
class RouteOverlay
{
public:
    static constexpr int TileSize = 128;
    static constexpr int Margin = 1; // images are one pixel larger on each side
    static constexpr qint64 MaxTiles = 6000000;

    explicit RouteOverlay(RouteModel *route = nullptr) : m_route(route) {}

    // One pass at the route's present offsets over a widget of that size.
    void paint(QPainter *painter, int width, int height);
    // The displayed window of record times when the route is restricted.
    void setTimeWindow(int start, int end);
    // Drops every tile; the next pass builds the grid anew.
    void clear();
    // The same, and draws that route from now on.
    void setRoute(RouteModel *route);
    // clear(), and forgets both windows.
    void clearAll();

    // Tiles rendered since construction, and grids built: what a pass cost.
    int renderCount() const { return m_renders; }
    int gridCount() const { return m_grids; }
    int tileCount() const { return m_tiles.size(); }

private:
    struct RouteTile
    {
        qint64 x = 0;
        qint64 y = 0;
        QImage image;
        bool drawn = false;
        QVector<QPair<int, int>> ranges;
        int lastPass = 0;
    };

    bool sameStyle() const;
    void buildRanges(qint64 left, qint64 top);
    void render(RouteTile &tile);

    RouteModel *m_route = nullptr;
    QHash<qint64, RouteTile> m_tiles;
    qint64 m_gridWidth = -1;
    qint64 m_gridHeight = -1;
    qint64 m_columns = 0;
    bool m_built = false;
    int m_windowStart = -1;
    int m_windowEnd = -1;
    int m_drawnStart = std::numeric_limits<int>::min();
    int m_drawnEnd = std::numeric_limits<int>::max();
    RouteModel::Style m_style;
    int m_renders = 0;
    int m_grids = 0;
};
