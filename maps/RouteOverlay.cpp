#include "RouteOverlay.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <limits>

namespace {

// Paint passes of every overlay of the process; a tile not painted in this
// pass or the one before is rendered again before it is shown.
int passCounter = 0;

constexpr int Far = 1 << 30;

// Half-open overlap of a tile's span with the span between two window edges.
bool overlaps(const QPair<int, int> &range, int a, int b)
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    return range.first < high && low < range.second;
}

qint64 rounded(double v)
{
    return qint64(std::llround(v));
}

} // namespace

void RouteOverlay::setTimeWindow(int start, int end)
{
    m_windowStart = start;
    m_windowEnd = end;
}

void RouteOverlay::clear()
{
    m_tiles.clear();
    m_gridWidth = -1;
    m_gridHeight = -1;
    m_columns = 0;
    m_built = false;
}

void RouteOverlay::setRoute(RouteModel *route)
{
    clear();
    m_route = route;
}

void RouteOverlay::clearAll()
{
    clear();
    m_windowStart = -1;
    m_windowEnd = -1;
    m_drawnStart = std::numeric_limits<int>::min();
    m_drawnEnd = std::numeric_limits<int>::max();
}

bool RouteOverlay::sameStyle() const
{
    const RouteModel::Style &s = m_route->style;
    return s.customLineColor == m_style.customLineColor && s.minColor == m_style.minColor
        && s.midColor == m_style.midColor && s.maxColor == m_style.maxColor && s.minValue == m_style.minValue
        && s.midValue == m_style.midValue && s.maxValue == m_style.maxValue;
}

void RouteOverlay::buildRanges(qint64 left, qint64 top)
{
    const QVector<MapsPointCombined> &points = m_route->drawnPoints();
    qint64 previous = -1;
    for (const MapsPointCombined &p : points) {
        const qint64 x = rounded(p.x + m_route->offX());
        const qint64 y = rounded(p.y + m_route->offY());
        const qint64 index = ((x - left) >> 7) + ((y - top) >> 7) * m_columns;
        RouteTile &tile = m_tiles[index];
        if (index != previous) {
            // The boundary point belongs to both tiles.
            if (previous >= 0)
                m_tiles[previous].ranges.last().second = p.time;
            tile.ranges.append(qMakePair(p.time, p.time));
            previous = index;
        }
        tile.ranges.last().second = p.time;
    }
}

void RouteOverlay::paint(QPainter *painter, int width, int height)
{
    if (!m_route)
        return;
    m_route->update(false);
    const qint64 left = qint64(m_route->minX()) + m_route->offX();
    const qint64 top = qint64(m_route->minY()) + m_route->offY();
    const qint64 right = qint64(m_route->maxX()) + m_route->offX();
    const qint64 bottom = qint64(m_route->maxY()) + m_route->offY();
    if (right < left || bottom < top)
        return;

    const qint64 gridWidth = right - left + 1;
    const qint64 gridHeight = bottom - top + 1;
    if (gridWidth != m_gridWidth || gridHeight != m_gridHeight || !sameStyle()) {
        clear();
        const qint64 columns = (gridWidth >> 7) + 1;
        const qint64 rows = (gridHeight >> 7) + 1;
        if (columns * rows > MaxTiles)
            return;
        m_columns = columns;
        m_gridWidth = gridWidth;
        m_gridHeight = gridHeight;
        ++m_grids;
    }
    m_style = m_route->style;
    if (!m_built) {
        buildRanges(left, top);
        m_built = true;
    }

    const int start = m_style.restrictRoute ? m_windowStart : -Far;
    const int end = m_style.restrictRoute ? m_windowEnd : Far - 1;
    const bool moved = start != m_drawnStart || end != m_drawnEnd;

    const qint64 firstColumn = left < 0 ? (-left) >> 7 : 0;
    const qint64 lastColumn = right < width ? (right - left) >> 7 : (width - left - 1) >> 7;
    const qint64 firstRow = top < 0 ? (-top) >> 7 : 0;
    const qint64 lastRow = bottom < height ? (bottom - top) >> 7 : (height - top - 1) >> 7;
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 column = firstColumn; column <= lastColumn; ++column) {
            auto it = m_tiles.find(column + row * m_columns);
            if (it == m_tiles.end())
                continue; // holds no point of the route: never shows anything
            RouteTile &tile = it.value();
            tile.x = left + TileSize * column;
            tile.y = top + TileSize * row;
            if (moved) {
                for (const QPair<int, int> &range : qAsConst(tile.ranges)) {
                    if (overlaps(range, m_drawnStart, start) || overlaps(range, m_drawnEnd, end)) {
                        tile.drawn = false;
                        break;
                    }
                }
            }
            if ((tile.lastPass != passCounter && tile.lastPass != passCounter - 1) || !tile.drawn)
                render(tile);
            painter->drawImage(QPoint(int(tile.x - Margin), int(tile.y - Margin)), tile.image);
            tile.lastPass = passCounter;
        }
    }
    ++passCounter;
    m_drawnStart = start;
    m_drawnEnd = end;
}

void RouteOverlay::render(RouteTile &tile)
{
    ++m_renders;
    if (tile.image.isNull())
        tile.image = QImage(TileSize + 2 * Margin, TileSize + 2 * Margin, QImage::Format_ARGB32_Premultiplied);
    tile.image.fill(Qt::transparent);
    tile.drawn = true;

    const QVector<MapsPointCombined> &points = m_route->drawnPoints();
    if (points.size() < 2)
        return;
    int from = 0;
    int to = points.size() - 1;
    if (m_style.restrictRoute) {
        from = m_windowStart < 0 ? 0 : m_route->indexAt(m_windowStart);
        if (m_windowEnd >= 0)
            to = m_route->indexAt(m_windowEnd);
    }

    QPainter painter(&tile.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    QPen pen(palette.brush(palette.currentColorGroup(), QPalette::Highlight), 2.0, Qt::SolidLine, Qt::SquareCap,
             Qt::BevelJoin);
    painter.setPen(pen);

    const double dx = double(m_route->offX()) - tile.x + Margin;
    const double dy = double(m_route->offY()) - tile.y + Margin;
    auto inside = [&](const MapsPointCombined &p) {
        const qint64 x = rounded(p.x + m_route->offX()) - tile.x;
        const qint64 y = rounded(p.y + m_route->offY()) - tile.y;
        return x >= 0 && x < TileSize && y >= 0 && y < TileSize;
    };
    // A segment is drawn when one of its ends lies in the tile: entering,
    // inside and leaving; one that only crosses the tile is not.
    bool within = from <= to && inside(points.at(from));
    for (int i = from + 1; i <= to; ++i) {
        const MapsPointCombined &a = points.at(i - 1);
        const MapsPointCombined &b = points.at(i);
        const bool draw = within || inside(b);
        within = inside(b);
        if (!draw)
            continue;
        const QPointF p1(a.x + dx, a.y + dy);
        const QPointF p2(b.x + dx, b.y + dy);
        if (m_style.customLineColor) {
            QLinearGradient gradient(p1, p2);
            gradient.setColorAt(0, a.colour);
            gradient.setColorAt(1, b.colour);
            pen.setBrush(gradient);
            painter.setPen(pen);
        }
        painter.drawLine(p1, p2);
    }
}
