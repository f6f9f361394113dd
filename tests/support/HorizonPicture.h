#pragma once

// Where an artificial horizon's picture draws the line between sky and
// ground: the first ground pixel under the sky in every column clear of the
// aircraft mark in the middle, fitted with a straight line.

#include <QImage>
#include <QPointF>
#include <QVector>

struct HorizonLine
{
    int points = 0;        // columns where the line was found
    double slope = 0;      // screen y per x (y grows downwards)
    double atCentre = 0;   // y of the line at the picture's centre column
};

inline HorizonLine horizonLine(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    const double cx = w / 2.0;
    const auto ground = [](QRgb c) { return qRed(c) > qBlue(c) + 40; };
    const auto sky = [](QRgb c) { return qBlue(c) > qRed(c) + 60; };
    QVector<QPointF> edge;
    for (int x = 0; x < w; ++x) {
        if (qAbs(x - cx) <= w * 0.2 + 2)
            continue;
        bool sawSky = false;
        for (int y = 0; y < h; ++y) {
            const QRgb c = picture.pixel(x, y);
            if (sky(c))
                sawSky = true;
            else if (sawSky && ground(c)) {
                edge.append(QPointF(x, y - 1)); // the line is 2 px thick
                break;
            }
        }
    }
    HorizonLine line;
    line.points = edge.size();
    if (edge.size() < 2)
        return line;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const QPointF &p : edge) {
        sx += p.x() - cx;
        sy += p.y();
        sxx += (p.x() - cx) * (p.x() - cx);
        sxy += (p.x() - cx) * p.y();
    }
    const double n = edge.size();
    line.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    line.atCentre = (sy - line.slope * sx) / n;
    return line;
}
