#pragma once

// What a widget paints as text, read from its painting: the strings its
// paint events hand to the paint engine, and whether the painter's clip
// and the widget's own rectangle let each of them show whole. A widget's
// own idea of its text, or of what it would paint, misses a change in the
// painting or a style that clips.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QWidget>

#include <algorithm>

struct PaintedText
{
    QString text; // the strings drawn, in reading order
    // As the eye meets them from the left: a run drawn right to left is
    // turned round (its letters, not its layout, are in reading order).
    QString seen;
    bool whole = true; // every string inside the clip and the widget
};

namespace painted_text_detail {

struct Run
{
    QString text;
    QRectF rect; // in the widget's coordinates
    bool whole;
    bool rightToLeft;
};

class Engine : public QPaintEngine
{
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
        if (dirty & (DirtyClipRegion | DirtyClipPath)) {
            const QRegion given = (dirty & DirtyClipRegion)
                                      ? state.clipRegion()
                                      : QRegion(state.clipPath().boundingRect().toAlignedRect());
            const QRegion clip = m_transform.map(given);
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_hasClip = false;
                m_clip = QRegion();
                break;
            case Qt::ReplaceClip:
                m_hasClip = true;
                m_clip = clip;
                break;
            case Qt::IntersectClip:
                m_clip = m_hasClip ? m_clip & clip : clip;
                m_hasClip = true;
                break;
            }
            m_clipEnabled = true;
        }
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QRectF logical(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        const QRectF r = m_transform.mapRect(logical);
        // A pixel of rounding either side is not a cut.
        const QRect inner = r.adjusted(1, 1, -1, -1).toAlignedRect();
        QRegion visible(QRect(QPoint(0, 0), m_size));
        if (m_clipEnabled && m_hasClip)
            visible &= m_clip;
        const QRegion system = systemClip();
        if (!system.isEmpty())
            visible &= system;
        runs.append({item.text(), r, (QRegion(inner) - visible).isEmpty(),
                     item.renderFlags().testFlag(QTextItem::RightToLeft)});
    }

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}

    QSize m_size;
    QList<Run> runs;

private:
    QTransform m_transform;
    QRegion m_clip;
    bool m_hasClip = false;
    bool m_clipEnabled = false;
};

class Device : public QPaintDevice
{
public:
    explicit Device(QWidget *widget)
        : m_widget(widget)
    {
        m_engine.m_size = widget->size();
    }
    ~Device() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    mutable Engine m_engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmNumColors:
            return m_widget->colorCount();
        case PdmDepth:
            return m_widget->depth();
        case PdmDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
            return m_widget->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_widget->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_widget->physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QWidget *m_widget;
};

} // namespace painted_text_detail

// The text the widget paints now (its children left out), lines top to
// bottom and each line left to right; with an area, only what is painted
// within it (a view's cell, say).
inline PaintedText paintedText(QWidget *widget, const QRect &area = QRect())
{
    painted_text_detail::Device device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QList<painted_text_detail::Run> runs = device.m_engine.runs;
    if (area.isValid())
        runs.erase(std::remove_if(runs.begin(), runs.end(),
                                  [&area](const auto &run) { return !area.contains(run.rect.center().toPoint()); }),
                   runs.end());
    std::stable_sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) {
        if (qAbs(a.rect.center().y() - b.rect.center().y()) > a.rect.height() / 2)
            return a.rect.center().y() < b.rect.center().y();
        return a.rect.left() < b.rect.left();
    });
    PaintedText result;
    for (const auto &run : runs) {
        result.text += run.text;
        QString seen = run.text;
        if (run.rightToLeft)
            std::reverse(seen.begin(), seen.end());
        result.seen += seen;
        result.whole = result.whole && run.whole;
    }
    return result;
}
