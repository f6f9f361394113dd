// Moving through time on the chart and the one cursor time it shares with
// the other widgets: live scrolling on a fake clock, clicks, hover, the
// wheel, panning, a curve's strip, marker tool tips. Mouse and wheel events
// go to the real widget; the 50 ms tick is called by hand.
#include "ChartFixture.h"
#include "Eventually.h"
#include "WidgetLogSensors.h"
#include "internal/ChartGeometry.h"

#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

namespace {

QVector<QPair<qint32, qint32>> ramp(qint32 from, qint32 to, qint32 step)
{
    QVector<QPair<qint32, qint32>> s;
    for (qint32 t = from; t <= to; t += step)
        s.append({t, t / 100});
    return s;
}

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
           Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void click(QWidget *w, QPoint pos, QPoint releaseAt = QPoint(-1, -1))
{
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, releaseAt.x() < 0 ? pos : releaseAt, Qt::LeftButton, Qt::NoButton);
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void wheel(QWidget *w, QPoint pos, int delta)
{
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// The chart's time under x, as the plot maps it.
double timeAt(const WidgetGraph &chart, double x)
{
    const int n = chart.boundVariables().size();
    return (x - (90 + 50 * n)) / double(chart.width() - 90 - 50 * n) * chart.timeWindow() + double(chart.viewStart());
}

double xOf(const WidgetGraph &chart, double t)
{
    const int n = chart.boundVariables().size();
    return (t - double(chart.viewStart())) * (chart.width() - 90 - 50 * n) / chart.timeWindow() + 90 + 50 * n;
}

} // namespace

class TestChartNavigation : public QObject
{
    Q_OBJECT

private slots:
    void liveDataScrollAtTheClocksPace()
    {
        ChartFixture f;
        TelemetryVar *var = f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 18000, 200));
        f.announce();
        f.add(3, 1);
        f.chart->setView(0, 30000);
        f.chart->setLogging(true);
        QPoint pointer(-1, -1);
        f.chart->setPointerSource([&] { return pointer; });
        QSignalSpy hover(f.chart.get(), &WidgetGraph::mouseOverTimestamp);
        auto tick = [&](int n = 1) {
            for (int i = 0; i < n; ++i) {
                f.clock += 50;
                f.chart->animate();
            }
        };

        // Newest sample at 60 % of the window: nothing moves.
        tick(5);
        QCOMPARE(f.chart->viewStart(), qint64(0));

        // At 76 % the view advances by the clock's steps, and keeps going
        // without new data.
        var->appendSample(TelemetryValue(4, 0, 1, 22800), true);
        tick();
        QCOMPARE(f.chart->viewStart(), qint64(50));
        f.clock += 120;
        tick(20);
        QCOMPARE(f.chart->viewStart(), qint64(50 + 120 + 20 * 50));
        QCOMPARE(hover.count(), 0); // the pointer was outside

        // Inside the widget a hover time is raised on every tenth tick.
        pointer = QPoint(500, 200);
        tick(20);
        QCOMPARE(hover.count(), 2);
        for (const QList<QVariant> &h : hover) {
            QVERIFY(!h.at(1).toBool());
            QVERIFY(h.at(0).toLongLong() > 0);
        }

        // A fixed cursor stops the scrolling; once it is gone, data past the
        // window scroll again until following ends.
        f.chart->externalTimestampMoved(10000, true);
        const qint64 held = f.chart->viewStart();
        tick(5);
        QCOMPARE(f.chart->viewStart(), held);
        f.chart->externalTimestampMoved(-1, false);
        var->appendSample(TelemetryValue(4, 0, 1, qint32(held) + 29000), true);
        tick();
        QCOMPARE(f.chart->viewStart(), held + 50);
        f.chart->setLogging(false);
        tick(5);
        QCOMPARE(f.chart->viewStart(), held + 50);
    }

    void clicksShareOneCursor()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 60000, 100));
        f.announce();
        f.add(3, 1);
        f.chart->setView(0, 30000);
        WidgetGraph other;
        other.animationTimer()->stop();
        other.resize(600, 300);
        other.attachSource(&f.hub);
        f.hub.registerWidget(&other);
        WidgetLogSensors tree;
        tree.attachSource(&f.hub);
        f.hub.registerWidget(&tree);
        QSignalSpy relayed(&f.hub, &WidgetManager::mouseOverTimestampRequest);

        // A click raises the fixed cursor, received by every widget.
        const QPoint at(500, 200);
        click(f.chart.get(), at);
        QCOMPARE(relayed.count(), 1);
        const long t = long(std::trunc(timeAt(*f.chart, at.x())));
        QCOMPARE(relayed.at(0).at(0).toLongLong(), qint64(t));
        QVERIFY(relayed.at(0).at(1).toBool());
        QCOMPARE(f.chart->cursorTime(), t);
        QVERIFY(f.chart->cursorOverride());
        QCOMPARE(other.cursorTime(), t);
        QCOMPARE(tree.sensorsModel().getExtTimestamp(), t);

        // 2 px away moves it; within 1 px hides it in this chart only.
        const int cx = qRound(xOf(*f.chart, t));
        click(f.chart.get(), QPoint(cx + 2, 200));
        QCOMPARE(relayed.count(), 2);
        const long moved = f.chart->cursorTime();
        click(f.chart.get(), QPoint(qRound(xOf(*f.chart, moved)) + 1, 200));
        QCOMPARE(relayed.count(), 2);
        QVERIFY(!f.chart->cursorOverride());
        QVERIFY(other.cursorOverride());

        // A release more than 3 px from the press, a press outside the plot,
        // a click while recording: no cursor.
        click(f.chart.get(), QPoint(400, 200), QPoint(402, 202));
        click(f.chart.get(), QPoint(100, 200));
        f.chart->setLogging(true);
        click(f.chart.get(), QPoint(400, 200));
        QCOMPARE(relayed.count(), 2);
    }

    void anOverridingCursorPullsTheView()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 40000, 100));
        f.announce();
        f.add(3, 1);

        // At 80 %: moves only with data beyond the right edge.
        f.chart->setView(20000, 30000);
        f.chart->externalTimestampMoved(20000 + 24000, true);
        QCOMPARE(f.chart->viewStart(), qint64(20000));
        f.chart->setView(0, 30000);
        f.chart->externalTimestampMoved(24000, true);
        QCOMPARE(f.chart->viewStart(), qint64(24000 - 22500));

        // At 10 %: moves left, never below 0.
        f.chart->setView(10000, 30000);
        f.chart->externalTimestampMoved(13000, true);
        QCOMPARE(f.chart->viewStart(), qint64(13000 - 7500));
        f.chart->setView(2000, 30000);
        f.chart->externalTimestampMoved(5000, true);
        QCOMPARE(f.chart->viewStart(), qint64(0));
        // A passing hover moves nothing.
        f.chart->setView(10000, 30000);
        f.chart->externalTimestampMoved(11000, false);
        QCOMPARE(f.chart->viewStart(), qint64(10000));
    }

    void hoverRaisesTimesOutsideItsLastOne()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 60000, 100));
        f.announce();
        f.add(3, 1);
        f.chart->setView(0, 30000);
        QSignalSpy hover(f.chart.get(), &WidgetGraph::mouseOverTimestamp);

        mouse(f.chart.get(), QEvent::MouseMove, QPoint(400, 200));
        QCOMPARE(hover.count(), 1);
        QCOMPARE(hover.at(0).at(0).toLongLong(), Chart::roundToInt64(timeAt(*f.chart, 400)));
        // 1 px is 48 ms here: not raised; 3 px is.
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(401, 200));
        QCOMPARE(hover.count(), 1);
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(403, 200));
        QCOMPARE(hover.count(), 2);

        // Leaving the plot raises -1 once.
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(100, 200));
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(400, 390));
        QCOMPARE(hover.count(), 3);
        QCOMPARE(hover.at(2).at(0).toLongLong(), qint64(-1));
        // Back near time 0 (within 100 ms of -1): not raised; further in it is.
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(141, 200));
        QCOMPARE(hover.count(), 3);
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(300, 200));
        QCOMPARE(hover.count(), 4);

        // With a fixed cursor the hover raises nothing.
        f.chart->externalTimestampMoved(5000, true);
        mouse(f.chart.get(), QEvent::MouseMove, QPoint(600, 200));
        QCOMPARE(hover.count(), 4);
    }

    void wheelZoomsTimeAroundThePointer()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 60000, 100));
        f.announce();
        f.add(3, 1);
        QWidget *w = f.chart.get();
        const int right = w->width() - 1;

        // Deltas of 60 zoom every second notch; 240 zooms once.
        f.chart->setView(0, 30000);
        wheel(w, QPoint(140, 200), 60);
        QCOMPARE(f.chart->timeWindow(), 30000.0);
        wheel(w, QPoint(140, 200), 60);
        QCOMPARE(f.chart->timeWindow(), 20000.0);
        QCOMPARE(f.chart->viewStart(), qint64(0)); // at the left edge
        wheel(w, QPoint(140, 200), 240);
        QCOMPARE(f.chart->timeWindow(), 20000.0 / 1.5);
        wheel(w, QPoint(140, 200), 60);
        QCOMPARE(f.chart->timeWindow(), 20000.0 / 1.5);

        // At the right edge the time there stays.
        f.chart->setView(1000, 30000);
        const double before = timeAt(*f.chart, right);
        wheel(w, QPoint(right, 200), 120);
        QVERIFY(std::abs(timeAt(*f.chart, right) - before) <= 1);
        const double before2 = timeAt(*f.chart, right);
        wheel(w, QPoint(right, 200), -120);
        QVERIFY(std::abs(timeAt(*f.chart, right) - before2) <= 1);

        // 150 ms: refused, and the rest of the notch is gone.
        f.chart->setView(0, 150);
        wheel(w, QPoint(400, 200), 120);
        QCOMPARE(f.chart->timeWindow(), 150.0);
        wheel(w, QPoint(400, 200), 60);
        QCOMPARE(f.chart->timeWindow(), 150.0);
        // Nothing reaches seven days.
        f.chart->setView(0, 604800000.0 / 1.5);
        wheel(w, QPoint(400, 200), -120);
        QCOMPARE(f.chart->timeWindow(), 604800000.0 / 1.5);
        f.chart->setView(0, 604800000.0 / 1.5 - 1);
        wheel(w, QPoint(400, 200), -120);
        QVERIFY(f.chart->timeWindow() < 604800000.0);
    }

    void panningMovesTheViewBelowZero()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 60000, 100));
        f.announce();
        f.add(3, 1);
        f.chart->setView(0, 30000);
        // 330 px to the right on a 660 px plot: half the window back.
        drag(f.chart.get(), QPoint(300, 200), QPoint(630, 200));
        QCOMPARE(f.chart->viewStart(), qint64(-15000));
        const QVector<Chart::TimeTick> ticks = Chart::timeTicks(f.chart->viewStart(), 30000, 660);
        QVERIFY(Chart::timeLabel(double(f.chart->viewStart() + ticks.first().offset)).startsWith('-'));
        QCOMPARE(Chart::timeLabel(double(f.chart->viewStart() + ticks.first().offset)), QStringLiteral("-00:15"));
        drag(f.chart.get(), QPoint(630, 200), QPoint(300, 200));
        QCOMPARE(f.chart->viewStart(), qint64(0));
    }

    void stripsShiftAndZoomOneCurve()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 60000, 100)); // 0..600
        f.announce();
        f.add(3, 1);
        QWidget *w = f.chart.get();
        const int h = w->height();
        auto curve = [&] { return f.chart->curves().at(0); };
        QVERIFY(curve().autoRange);

        // Dragging an automatically ranged curve changes only its offset.
        const int d = 90;
        drag(w, QPoint(120, 200), QPoint(120, 200 + d));
        QVERIFY(curve().autoRange);
        QCOMPARE(curve().min, 0.0);
        const double offset = -double(d) / (h - 41) * 600;
        QVERIFY(qFuzzyCompare(curve().offset, offset));

        // A wheel step turns the shifted view into a fixed range and zooms
        // it around the pointer's value.
        const int y = 150;
        const double min = 0 - offset, max = 600 - offset;
        const double a = min + ((h - 25) - y) / ((h - 41) / (max - min) * 0.99);
        wheel(w, QPoint(120, y), 120);
        QVERIFY(!curve().autoRange);
        QCOMPARE(curve().offset, 0.0);
        QVERIFY(qFuzzyCompare(curve().max, a + (max - a) / 1.5));
        QVERIFY(qFuzzyCompare(curve().min, a + (min - a) / 1.5));

        // A fixed range moves as a whole when dragged.
        const TelemetryProperties fixed = curve();
        const int up = -120;
        drag(w, QPoint(120, 200), QPoint(120, 200 + up));
        QVERIFY(qFuzzyCompare(curve().max - curve().min, fixed.max - fixed.min));
        QVERIFY(qFuzzyCompare(curve().min, fixed.min + double(up) / (h - 41) * (fixed.max - fixed.min)));

        // lockY and an open properties dialog block both.
        for (int block = 0; block < 2; ++block) {
            TelemetryProperties p = curve();
            p.lockY = block == 0;
            f.chart->updateProperties(p);
            f.chart->setAxesLocked(block == 1);
            const TelemetryProperties held = curve();
            drag(w, QPoint(120, 200), QPoint(120, 260));
            wheel(w, QPoint(120, 200), 120);
            QCOMPARE(curve().min, held.min);
            QCOMPARE(curve().max, held.max);
        }
        f.chart->unlockAxes();
    }

    void markerToolTips()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), ramp(0, 30000, 100));
        f.record().addEvent(TelemetryEvent(3, 10000, QStringLiteral("Older"), 0, 1));
        f.record().addEvent(TelemetryEvent(3, 10010, QStringLiteral("Newer"), 0, 1));
        f.announce();
        f.add(3, 1);
        f.chart->setView(0, 30000);
        QWidget *w = f.chart.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const int x = qRound(xOf(*f.chart, 10000));
        const int y = w->height() - 41 - 16;

        mouse(w, QEvent::MouseMove, QPoint(x, y));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Newer"), kEventuallyMs);
        QToolTip::hideText();
        // Moving off forgets it: back on it, it shows again.
        mouse(w, QEvent::MouseMove, QPoint(x, 60));
        mouse(w, QEvent::MouseMove, QPoint(x, y));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Newer"), kEventuallyMs);
        QToolTip::hideText();
    }

    void noPlotNoMove()
    {
        // Eight curves on 400 px leave no plot.
        ChartFixture f;
        for (int p = 1; p <= 8; ++p)
            f.variable(3, p, QStringLiteral("V%1").arg(p), QStringLiteral("x"), ramp(0, 30000, 500));
        f.announce();
        for (int p = 1; p <= 8; ++p)
            f.add(3, p);
        f.chart->resize(400, 300);
        f.chart->setView(1000, 30000);
        QSignalSpy hover(f.chart.get(), &WidgetGraph::mouseOverTimestamp);
        drag(f.chart.get(), QPoint(300, 100), QPoint(350, 100));
        wheel(f.chart.get(), QPoint(300, 300 - 25), 120);
        QCOMPARE(f.chart->viewStart(), qint64(1000));
        QCOMPARE(f.chart->timeWindow(), 30000.0);

        f.chart->setPointerSource([] { return QPoint(200, 100); });
        f.chart->setLogging(true);
        f.record().findVariable(3, 1)->appendSample(TelemetryValue(4, 0, 1, 30900), true);
        for (int i = 0; i < 30; ++i) {
            f.clock += 50;
            f.chart->animate();
        }
        QCOMPARE(hover.count(), 0);
    }
};

QTEST_MAIN(TestChartNavigation)
#include "tst_chartnavigation.moc"
