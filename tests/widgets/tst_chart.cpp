// The chart: curves added by drop and double click with their defaults from
// a real SQLite file, header buttons and menus, the layout keys read back
// by python3, and the drawing checked on the pixels of a QImage at places
// computed from the geometry (White theme, 1 px tolerance).
#include "ChartFixture.h"
#include "FakePrompts.h"
#include "MessageLog.h"
#include "Screenshots.h"
#include "internal/ChartGeometry.h"

#include <QProcess>
#include <QTranslator>
#include <QStandardPaths>
#include <QLabel>
#include <QWidgetAction>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

bool isRed(QRgb c)
{
    return qRed(c) - qGreen(c) > 60 && qRed(c) - qBlue(c) > 60;
}
bool isBlack(QRgb c)
{
    return qGray(c) < 160 && !isRed(c);
}
bool isBlue(QRgb c)
{
    return qBlue(c) - qRed(c) > 60;
}
bool isWhite(QRgb c)
{
    return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250;
}

// Centres of the runs of matching pixels down column x.
QVector<double> runsDown(const QImage &img, int x, const std::function<bool(QRgb)> &match)
{
    QVector<double> centres;
    int start = -1;
    for (int y = 0; y <= img.height(); ++y) {
        const bool hit = y < img.height() && match(img.pixel(x, y));
        if (hit && start < 0)
            start = y;
        if (!hit && start >= 0) {
            centres << (start + y - 1) / 2.0;
            start = -1;
        }
    }
    return centres;
}

// Length of the longest run of matching pixels along row y.
int longestRunAlong(const QImage &img, int y, const std::function<bool(QRgb)> &match)
{
    int best = 0, run = 0;
    for (int x = 0; x < img.width(); ++x) {
        run = match(img.pixel(x, y)) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

bool anyIn(const QImage &img, const QRect &area, const std::function<bool(QRgb)> &match)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.rect().contains(x, y) && match(img.pixel(x, y)))
                return true;
    return false;
}

QVector<QPair<qint32, qint32>> constant(qint32 value, qint32 from, qint32 to, qint32 step)
{
    QVector<QPair<qint32, qint32>> s;
    for (qint32 t = from; t <= to; t += step)
        s.append({t, value});
    return s;
}

// Changes the curve of (id, param) through the slot the properties dialog uses.
void editCurve(WidgetGraph &chart, quint32 id, int param, const std::function<void(TelemetryProperties &)> &edit)
{
    for (TelemetryProperties p : chart.curves()) {
        if (p.deviceId == id && p.param == param) {
            edit(p);
            chart.updateProperties(p);
            return;
        }
    }
    QFAIL("no such curve");
}

void fixedRange(WidgetGraph &chart, quint32 id, int param, double min, double max, QColor color = Qt::red)
{
    editCurve(chart, id, param, [&](TelemetryProperties &p) {
        p.autoRange = false;
        p.min = min;
        p.max = max;
        p.color = color;
    });
}

QString python()
{
    // The Debian interpreter, whatever else is first on the path.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace

class TestChart : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ curves

    void dropAddsTheVariableTheTreeDragged()
    {
        ChartFixture f;
        f.variable(1000, 1, QStringLiteral("Voltage"), QStringLiteral("V"), constant(120, 0, 5000, 100), 1);
        f.variable(4294967295u, 200, QStringLiteral("Altitude"), QStringLiteral("m"), constant(7, 0, 1000, 100));
        f.announce();
        QWidget other;
        f.hub.registerWidget(&other);
        f.hub.setFocusedWidget(&other);

        // Not the tree's format: refused.
        QVERIFY(!f.drop(sensorPayload(1000, 1), QStringLiteral("text/plain")));
        QVERIFY(f.chart->curves().isEmpty());

        // Bytes that name nothing the record holds, or too few: accepted,
        // nothing added.
        f.drop(QByteArray());
        QVERIFY(f.chart->curves().isEmpty());
        for (const QByteArray &bytes : {sensorPayload(1000, 1).left(4), sensorPayload(1000, 2), sensorPayload(77, 1)}) {
            QVERIFY2(f.drop(bytes), bytes.toHex().constData());
            QVERIFY(f.chart->curves().isEmpty());
        }
        QCOMPARE(f.hub.focusedWidget(), f.chart.get());

        QVERIFY(f.drop(sensorPayload(1000, 1)));
        // Id and parameter travel signed: -1 and -56 are 4294967295 and 200.
        QVERIFY(f.drop(sensorPayload(-1, qint8(-56))));
        QCOMPARE(f.chart->curves().size(), 2);
        QCOMPARE(f.chart->curves().at(1).deviceId, 4294967295u);
        QCOMPARE(f.chart->curves().at(1).param, 200);
        QCOMPARE(f.chart->boundVariables().at(1), f.record().findVariable(4294967295u, 200));

        // Dropped again: moved to the end with fresh properties.
        fixedRange(*f.chart, 1000, 1, 3, 4, Qt::black);
        QVERIFY(f.drop(sensorPayload(1000, 1)));
        QCOMPARE(f.chart->curves().size(), 2);
        QCOMPARE(f.chart->curves().at(1).deviceId, 1000u);
        QVERIFY(f.chart->curves().at(1).autoRange);
        QCOMPARE(f.chart->boundVariables().at(1)->label(), QStringLiteral("Voltage"));
    }

    void doubleClickInTheTreeAddsOnlyToTheFocusedChart()
    {
        ChartFixture f;
        const TelemetryVar *var = f.variable(1000, 1, QStringLiteral("Voltage"), QStringLiteral("V"));
        f.announce();
        QWidget other;
        f.hub.registerWidget(&other);
        f.hub.setFocusedWidget(&other);
        f.hub.addSensorToActiveWidget(var);
        QVERIFY(f.chart->curves().isEmpty());
        f.hub.setFocusedWidget(f.chart.get());
        f.hub.addSensorToActiveWidget(var);
        QCOMPARE(f.chart->boundVariables(), QVector<const TelemetryVar *>{var});
    }

    void firstCurveShowsItsWholeRecordNeverLess()
    {
        ChartFixture f;
        f.variable(1, 1, QStringLiteral("Long"), QStringLiteral("s"), constant(1, 0, 60000, 1000));
        f.variable(1, 2, QStringLiteral("Short"), QStringLiteral("s"), constant(1, 0, 1000, 1000));
        f.announce();
        f.chart->setView(5000, 10000);
        f.add(1, 1);
        QCOMPARE(f.chart->viewStart(), qint64(0));
        QCOMPARE(f.chart->timeWindow(), 60000.0);
        f.chart->setView(5000, 10000);
        f.add(1, 2); // not the first: the view stays
        QCOMPARE(f.chart->viewStart(), qint64(5000));

        // A record shorter than the window keeps the window.
        f.headerButtons()[2]->click(); // remove all
        f.chart->setView(0, 30000);
        f.add(1, 2);
        QCOMPARE(f.chart->timeWindow(), 30000.0);
    }

    void storedDefaultsComeFromTheSensorTable()
    {
        ChartFixture f;
        auto store = [&](quint32 id, quint8 param, double min, double max, quint32 rgb, const QString &unit, bool changed) {
            SensorDefaults row;
            row.id = id;
            row.param = param;
            row.label = QStringLiteral("x");
            row.unit = QStringLiteral("km/h");
            QVERIFY(f.db.insertSensor(row));
            row.defaultMin = min;
            row.defaultMax = max;
            row.defaultColor = rgb;
            row.unitConversion = unit;
            if (changed)
                QVERIFY(f.db.updateSensor(row));
        };
        store(10, 1, 10, 20, 0x123456, QStringLiteral("mph"), true);
        store(10, 2, 0, 0, 0xabcdef, QString(), true);
        store(10, 3, 50, -50, 0x010203, QString(), true);
        store(10, 4, 10, 20, 0x123456, QStringLiteral("mph"), false);
        for (int p = 1; p <= 5; ++p)
            f.variable(10, p, QStringLiteral("V%1").arg(p), QStringLiteral("km/h"), constant(p, 0, 100, 10));
        f.announce();
        for (int p = 1; p <= 5; ++p)
            f.add(10, p);
        const QList<TelemetryProperties> &c = f.chart->curves();
        QCOMPARE(c.size(), 5);

        QCOMPARE(c[0].color, QColor(0x12, 0x34, 0x56));
        QVERIFY(!c[0].autoRange);
        QCOMPARE(c[0].min, 10.0);
        QCOMPARE(c[0].max, 20.0);
        // min 0, max 0: the colour, but the automatic range.
        QCOMPARE(c[1].color, QColor(0xab, 0xcd, 0xef));
        QVERIFY(c[1].autoRange);
        // Stored upside down: the same band the right way round.
        QVERIFY(!c[2].autoRange);
        QCOMPARE(c[2].min, -50.0);
        QCOMPARE(c[2].max, 50.0);
        // A row the user never changed, and no row: the defaults.
        QVERIFY(c[3].autoRange);
        QCOMPARE(c[3].color, QColor(Qt::red)); // the first two colours in use are stored ones
        QCOMPARE(c[4].color, QColor(Qt::green));

        // The database not ready: said so, and the row still asked for.
        MessageLog log;
        f.dbReady = false;
        f.add(10, 1);
        QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("Database not initialized!")));
        QCOMPARE(f.chart->curves().constLast().color, QColor(0x12, 0x34, 0x56));
    }

    void displayUnitChosenAloneKeepsTheDefaultColour()
    {
        // A display unit picked in the telemetry tree is stored alone: the
        // row is marked as changed but holds no colour (0) and no range.
        // Its curve is not black, yet shows the chosen unit.
        ChartFixture f;
        SensorDefaults row;
        row.id = 11;
        row.param = 1;
        row.label = QStringLiteral("Alt");
        row.unit = QStringLiteral("m");
        QVERIFY(f.db.insertSensor(row));
        row.unitConversion = QStringLiteral("ft.");
        QVERIFY(f.db.updateSensor(row));
        f.variable(11, 1, QStringLiteral("Alt"), QStringLiteral("m"), constant(1, 0, 100, 10));
        f.announce();
        f.add(11, 1);
        const TelemetryProperties &c = f.chart->curves().constLast();
        QCOMPARE(c.color, QColor(Qt::red));
        QCOMPARE(c.displayUnit, QStringLiteral("ft."));
        QVERIFY(c.autoRange);
    }

    void defaultColoursSkipThoseOfTheLastEightCurves()
    {
        ChartFixture f;
        const QList<QColor> eight = {Qt::red,        Qt::green,   Qt::blue,    Qt::cyan,
                                     Qt::magenta,    Qt::darkYellow, Qt::darkRed, Qt::darkGreen};
        for (int p = 0; p < 9; ++p)
            f.variable(5, p, QStringLiteral("V%1").arg(p), QStringLiteral("x"));
        f.announce();
        for (int p = 0; p < 8; ++p) {
            f.add(5, p);
            QCOMPARE(f.chart->curves().constLast().color, eight[p]);
        }
        QCOMPARE(f.chart->defaultCurveColor(), QColor(Qt::darkBlue));

        // Nine curves: the first no longer counts, so its colour is free.
        f.add(5, 8);
        QCOMPARE(f.chart->curves().constLast().color, QColor(Qt::darkBlue));
        editCurve(*f.chart, 5, 0, [](TelemetryProperties &p) { p.color = Qt::darkCyan; });
        f.add(5, 0); // moves to the end: now red, green... are the last eight but one
        QCOMPARE(f.chart->curves().constLast().color, QColor(Qt::red));
    }

    void defaultRangeRules_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<bool>("autoRange");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        const QString deg = QStringLiteral("\u00B0");
        QTest::newRow("A1") << "A1" << "V" << 4 << 0 << false << 0.0 << 9.0;
        QTest::newRow("A2 before %") << "A2" << "%" << 4 << 0 << false << 0.0 << 9.0;
        QTest::newRow("a1 is another label") << "a1" << "V" << 4 << 0 << true << 0.0 << 0.0;
        QTest::newRow("percent") << "Throttle" << "%" << 4 << 0 << false << 0.0 << 100.0;
        QTest::newRow("angle below 0") << "Roll" << deg << 4 << -5 << false << -180.0 << 180.0;
        QTest::newRow("angle from 0") << "Heading" << deg << 4 << 5 << false << 0.0 << 360.0;
        QTest::newRow("GPS degrees") << "Latitude" << deg << 9 << 5 << true << 0.0 << 0.0;
        QTest::newRow("anything else") << "Speed" << "km/h" << 4 << 0 << true << 0.0 << 0.0;
    }

    void defaultRangeRules()
    {
        QFETCH(QString, label);
        QFETCH(QString, unit);
        QFETCH(int, type);
        QFETCH(int, lowest);
        ChartFixture f;
        f.variable(7, 1, label, unit, {{0, lowest}, {100, 20}}, 0, type);
        f.announce();
        f.add(7, 1);
        const TelemetryProperties &p = f.chart->curves().at(0);
        QTEST(p.autoRange, "autoRange");
        QTEST(p.min, "min");
        QTEST(p.max, "max");
    }

    // ---------------------------------------------------- buttons, menus

    void headerButtonsFollowTheBoundVariables()
    {
        ChartFixture f;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"));
        f.variable(3, 2, QStringLiteral("RPM"), QStringLiteral("x"));
        f.announce();
        f.add(3, 1);
        f.add(3, 2);
        QList<QPushButton *> buttons = f.headerButtons();
        QStringList tips;
        for (QPushButton *b : buttons)
            tips << b->toolTip();
        QCOMPARE(tips, (QStringList{"Properties \"Temp\"", "Properties \"RPM\"", "Remove all", "Export image...",
                                    "Show time grid", "Reset view", "Set theme"}));
        QCOMPARE(buttons[3]->statusTip(), QStringLiteral("Export image to a file"));
        QCOMPARE(buttons[6]->statusTip(), QStringLiteral("Set theme & background"));
        QVERIFY(buttons[4]->isCheckable() && buttons[4]->isChecked());
        // The curve's colour inside a white outline.
        const QImage icon = buttons[1]->icon().pixmap(16, 16).toImage();
        QCOMPARE(QColor(icon.pixel(8, 8)), QColor(Qt::green));
        QCOMPARE(QColor(icon.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(icon.pixel(15, 9)), QColor(Qt::white));

        buttons[4]->click();
        QVERIFY(!f.chart->showsGrid());
        QCOMPARE(chartLayoutText(*f.chart, true), QByteArray(R"({"ShowGrid":0,"Theme":2})"));

        // Removing all takes the curves and their buttons.
        buttons[2]->click();
        QVERIFY(f.chart->curves().isEmpty() && f.chart->boundVariables().isEmpty());
        QCOMPARE(f.headerButtons().size(), 5);
    }

    void curveMenuActsOnItsOwnCurve()
    {
        ChartFixture f;
        FakePrompts prompts;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), {{0, 5}, {1000, 6}}, 1);
        f.variable(3, 2, QStringLiteral("RPM"), QStringLiteral("x"), {{0, 500}, {1000, 900}});
        f.announce();
        f.add(3, 1);
        f.add(3, 2);
        auto choose = [&](const QString &text) {
            prompts.menuAnswer = [text](QMenu *menu) -> QAction * {
                for (QAction *a : menu->actions())
                    if (a->text() == text)
                        return a;
                return nullptr;
            };
        };

        // The menu: the variable's name as a header, then three entries.
        QStringList seen;
        prompts.menuAnswer = [&](QMenu *menu) -> QAction * {
            for (QAction *a : menu->actions()) {
                if (auto *w = qobject_cast<QWidgetAction *>(a))
                    seen << static_cast<QLabel *>(w->defaultWidget())->text();
                else
                    seen << a->text() + (a->isChecked() ? "*" : "");
            }
            return nullptr;
        };
        f.headerButtons()[1]->click();
        QCOMPARE(seen, (QStringList{"<b>RPM</b>", "Properties...", "Auto zoom*", "Remove"}));

        // Auto zoom off on a range narrower than 0.1 takes the variable's.
        choose(QStringLiteral("Auto zoom"));
        f.headerButtons()[0]->click();
        const TelemetryProperties &temp = f.chart->curves().at(0);
        QVERIFY(!temp.autoRange);
        QCOMPARE(temp.min, 0.5);
        QCOMPARE(temp.max, 0.6);

        // Remove from the menu of the first button: that button goes while
        // its click is still being handled.
        choose(QStringLiteral("Remove"));
        f.clickButton(0);
        QCOMPARE(f.chart->curves().size(), 1);
        QCOMPARE(f.chart->curves().at(0).param, 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.headerButtons().size(), 6);

        // Theme menu.
        choose(QStringLiteral("Black"));
        f.headerButtons()[5]->click();
        QCOMPARE(f.chart->theme(), int(WidgetGraph::Black));
        QCOMPARE(prompts.calls.size(), 4);
    }

    void recordChangedWhileTheMenuIsOpen()
    {
        ChartFixture f;
        FakePrompts prompts;
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), {{0, 5}, {1000, 6}});
        f.variable(3, 2, QStringLiteral("RPM"), QStringLiteral("x"), {{0, 500}, {1000, 900}});
        f.announce();
        f.add(3, 1);
        f.add(3, 2);

        // The first variable leaves the record while its menu is open: its
        // place now holds RPM, which "Remove" must not touch.
        prompts.menuAnswer = [&](QMenu *menu) -> QAction * {
            f.record().findSensor(3)->variables().removeFirst();
            f.announce();
            return menu->actions().at(3);
        };
        f.clickButton(0);
        QCOMPARE(f.chart->curves().size(), 2);
        QCOMPARE(f.chart->boundVariables().size(), 1);
        QCOMPARE(f.chart->boundVariables().at(0)->label(), QStringLiteral("RPM"));

        // The record emptied: the action names nothing any more.
        f.variable(3, 1, QStringLiteral("Temp"), QStringLiteral("x"), {{0, 5}, {1000, 6}});
        f.announce();
        prompts.menuAnswer = [&](QMenu *menu) -> QAction * {
            f.record().clear();
            f.announce();
            return menu->actions().at(2);
        };
        f.clickButton(1);
        QVERIFY(f.chart->curves().at(0).autoRange);
        QVERIFY(f.chart->curves().at(1).autoRange);
        QCOMPARE(f.headerButtons().size(), 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void looksInThemesAndLanguages()
    {
        ChartFixture f;
        FakePrompts prompts;
        f.device(41994, QStringLiteral("Motor"));
        QVector<QPair<qint32, qint32>> temp, rpm, volts;
        for (int t = 0; t <= 300000; t += 200) {
            temp.append({t, 200 + int(800 * std::sin(t / 60000.0)) + (t / 200 % 7) * 9});
            rpm.append({t, 80000 + int(40000 * std::sin(t / 23000.0)) + (t / 200 % 5) * 900});
            if (t < 120000 || t > 150000)
                volts.append({t, 740 + int(6 * std::sin(t / 17000.0)) + (t / 200 % 3)});
        }
        f.variable(41994, 1, QStringLiteral("Temperature"), QStringLiteral("\u00B0C"), temp, 1);
        f.variable(41994, 2, QStringLiteral("RPM"), QStringLiteral("rpm"), rpm);
        f.device(16, QStringLiteral("Receiver"));
        f.variable(16, 1, QStringLiteral("Voltage"), QStringLiteral("V"), volts, 2);
        f.record().addEvent(TelemetryEvent(16, 60000, QStringLiteral("Signal weak"), 0, 1));
        f.record().addEvent(TelemetryEvent(200000, quint8('E')));
        f.announce();
        f.add(41994, 1);
        f.add(41994, 2);
        f.add(16, 1);
        fixedRange(*f.chart, 41994, 1, 0, 100, Qt::red);
        editCurve(*f.chart, 41994, 1, [](TelemetryProperties &p) { p.fillChart = true; p.showGrid = true; });
        f.chart->setView(0, 300000);
        f.chart->externalTimestampMoved(180000, true);
        for (int theme : {WidgetGraph::White, WidgetGraph::Black, WidgetGraph::Gray}) {
            f.chart->applyTheme(theme);
            const QImage img = f.image(900, 400);
            QCOMPARE(QColor(img.pixel(899, 0)), f.chart->backgroundColor());
            saveScreenshot(img, QStringLiteral("chart-theme-%1").arg(theme));
        }

        // The menus, in English and in Czech.
        QStringList seen;
        QString shot;
        prompts.menuAnswer = [&](QMenu *menu) -> QAction * {
            seen.clear();
            for (QAction *a : menu->actions()) {
                if (auto *w = qobject_cast<QWidgetAction *>(a))
                    seen << static_cast<QLabel *>(w->defaultWidget())->text();
                else
                    seen << a->text();
            }
            menu->adjustSize();
            saveScreenshot(menu, shot);
            return nullptr;
        };
        shot = QStringLiteral("chart-curve-menu");
        f.headerButtons()[0]->click();
        QCOMPARE(seen, (QStringList{"<b>Temperature</b>", "Properties...", "Auto zoom", "Remove"}));
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs.qm")));
        QCoreApplication::installTranslator(&czech);
        auto cs = [&czech](const char *text) {
            const QString translated = czech.translate("WidgetGraph", text);
            return translated.isEmpty() ? QStringLiteral("untranslated: ") + text : translated;
        };
        shot = QStringLiteral("chart-curve-menu-cs");
        f.headerButtons()[0]->click();
        QCOMPARE(seen, (QStringList{"<b>Temperature</b>", cs("Properties..."), cs("Auto zoom"), cs("Remove")}));
        shot = QStringLiteral("chart-theme-menu-cs");
        f.headerButtons()[7]->click();
        QCOMPARE(seen, (QStringList{cs("<b>%1</b>").arg(cs("Theme")), cs("White"), cs("Black"), cs("Gray")}));
        f.chart->addToolButtons(nullptr);
        QCOMPARE(f.headerButtons()[3]->toolTip(), cs("Remove all"));
        QCOMPARE(f.headerButtons()[0]->toolTip(), cs("Properties \"%1\"").arg("Temperature"));
        QCoreApplication::removeTranslator(&czech);
    }

    // ------------------------------------------------------------ layout

    void layoutKeepsCurvesOfVariablesTheRecordLacks()
    {
        ChartFixture f;
        QVERIFY(loadChartLayout(*f.chart, R"({"Type":"Graph","ShowGrid":0,"Theme":1,"TimeWindow":7200,"TimeFrom":55,
            "Sensors":[[555,3,0,1,1,-1250,1250,-65536,9,1,300,25],[1,"x"],[556],[557,4],7,[558,5]]})"));
        QCOMPARE(f.chart->theme(), int(WidgetGraph::Black));
        QVERIFY(!f.chart->showsGrid());
        QCOMPARE(f.chart->timeWindow(), 7200000.0);
        QCOMPARE(f.chart->viewStart(), qint64(0));
        // Elements without both integers are skipped; a non-array ends the list.
        QCOMPARE(f.chart->curves().size(), 2);
        const TelemetryProperties &p = f.chart->curves().at(0);
        QVERIFY(!p.autoRange && p.lockY && p.showGrid && p.fillChart);
        QCOMPARE(p.min, -12.5);
        QCOMPARE(p.max, 12.5);
        QCOMPARE(p.color, QColor(255, 0, 0));
        QCOMPARE(int(p.alpha), 300 & 0xFF);
        QCOMPARE(p.lineWidth, 2.5);
        QVERIFY(f.chart->curves().at(1).autoRange);
        QCOMPARE(f.chart->curves().at(1).lineWidth, 2.0);
        QVERIFY(f.chart->boundVariables().isEmpty());
        QCOMPARE(f.headerButtons().size(), 5);

        // The variable arrives: its button and curve appear.
        f.variable(555, 3, QStringLiteral("Late"), QStringLiteral("x"), constant(1, 0, 100, 10));
        f.announce();
        QCOMPARE(f.chart->boundVariables().size(), 1);
        QCOMPARE(f.headerButtons().size(), 6);
        QVERIFY(chartLayoutText(*f.chart).contains("[557,4,1,0,0,0,0,"));
    }

    void layoutAsPythonReadsIt()
    {
        ChartFixture f;
        f.variable(4294967295u, 200, QStringLiteral("A"), QStringLiteral("x"), constant(1, 0, 100, 10));
        f.variable(2, 1, QStringLiteral("B"), QStringLiteral("x"), constant(1, 0, 100, 10));
        f.announce();
        f.add(4294967295u, 200);
        f.add(2, 1);
        editCurve(*f.chart, 4294967295u, 200, [](TelemetryProperties &p) {
            p.color = QColor(1, 2, 3, 10);
            p.autoRange = false;
            p.min = -0.125;
            p.max = 0.125;
            p.alpha = 77;
            p.lineWidth = 1.25;
            p.fillChart = true;
        });
        editCurve(*f.chart, 2, 1, [](TelemetryProperties &p) {
            // Zoomed beyond what 32 bits hold once multiplied by 100.
            p.min = -3e9;
            p.max = 1e300;
        });
        QVERIFY(loadChartLayout(*f.chart, chartLayoutText(*f.chart)));
        f.chart->setView(-5000, 7200000);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chart.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(chartLayoutText(*f.chart));
        out.close();
        QProcess py;
        py.start(python(), {QStringLiteral("-c"), QStringLiteral(R"(import json,sys
d = json.load(open(sys.argv[1]))
print(d["TimeWindow"], d["TimeFrom"], d["ShowGrid"], d["Theme"])
for s in d["Sensors"]: print(" ".join(str(v) for v in s))
)"), path});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QStringList lines = QString::fromLatin1(py.readAllStandardOutput()).trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("3600 0 1 2"));
        // Colour with alpha 255 whatever alpha it had, as a signed number.
        const qint32 rgb = qint32(0xFF010203u);
        QCOMPARE(lines[1], QStringLiteral("-1 200 0 0 0 -13 13 %1 0 1 77 13").arg(rgb));
        QCOMPARE(lines[2], QStringLiteral("2 1 1 0 0 -2147483648 2147483647 %1 0 0 128 20")
                               .arg(qint32(QColor(Qt::green).rgb())));
    }

    // ------------------------------------------------------- geometry

    void timeTicksAndTheirLabels_data()
    {
        QTest::addColumn<qint64>("viewStart");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("plot");
        QTest::addColumn<QList<qint64>>("labelled"); // record times

        QTest::newRow("30 s on 300 px: 5 s ticks, all labelled")
            << qint64(0) << 30000.0 << 300.0 << QList<qint64>{0, 5000, 10000, 15000, 20000, 25000, 30000};
        QTest::newRow("30 s on 100 px: every 5th") << qint64(0) << 30000.0 << 100.0 << QList<qint64>{0, 25000};
        QTest::newRow("20 s on 150 px: every 10th") << qint64(500) << 20000.0 << 150.0 << QList<qint64>{10000, 20000};
        QTest::newRow("first tick at the hour") << qint64(3599600) << 30000.0 << 300.0
                                                << QList<qint64>{3600000, 3605000, 3610000, 3615000, 3620000, 3625000};
        QTest::newRow("before 0") << qint64(-7000) << 20000.0 << 1000.0
                                  << QList<qint64>{-7000, -6000, -5000, -4000, -3000, -2000, -1000, 0, 1000, 2000, 3000,
                                                   4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000};
        QTest::newRow("above 8 h: a fifteenth") << qint64(0) << 30000000.0 << 300.0
                                                << QList<qint64>{0, 4000000, 8000000, 12000000, 16000000, 20000000,
                                                                 24000000, 28000000};
    }

    void timeTicksAndTheirLabels()
    {
        QFETCH(qint64, viewStart);
        QFETCH(double, window);
        QFETCH(double, plot);
        QList<qint64> labelled;
        for (const Chart::TimeTick &t : Chart::timeTicks(viewStart, window, plot))
            if (t.labelled)
                labelled << viewStart + t.offset;
        QTEST(labelled, "labelled");
    }

    void timeLabels()
    {
        QCOMPARE(Chart::timeLabel(307000), QStringLiteral("05:07"));
        QCOMPARE(Chart::timeLabel(3907000), QStringLiteral("1:05:07"));
        QCOMPARE(Chart::timeLabel(-5000), QStringLiteral("-00:05"));
        QCOMPARE(Chart::timeLabel(3600000), QStringLiteral("1:00:00"));
        QCOMPARE(Chart::timeLabel(-499), QStringLiteral("00:00"));
        QCOMPARE(Chart::timeLabel(1500), QStringLiteral("00:02"));
        QCOMPARE(Chart::timeLabel(-1500), QStringLiteral("-00:02"));
        QCOMPARE(Chart::timeLabel(360000000), QStringLiteral("100:00:00"));
    }

    void scaleLabels_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("gps");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("0..100 on 300 px") << 0.0 << 100.0 << 300 << false << 10.0 << 1;
        QTest::newRow("4.9..5.1 on 300 px") << 4.9 << 5.1 << 300 << false << 0.02 << 2;
        QTest::newRow("0..10000 on 300 px") << 0.0 << 10000.0 << 300 << false << 1000.0 << 0;
        QTest::newRow("GPS 0.01 degree") << 50.0 << 50.01 << 300 << true << 0.001 << 3;
        QTest::newRow("flat") << 5.0 << 5.0 << 300 << false << 0.01 << 2;
    }

    void scaleLabels()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, height);
        QFETCH(bool, gps);
        const double scale = Chart::fuzzyEqual(min, max) ? 0 : (height - 41) / (max - min) * 0.99;
        const Chart::ValueLabels l = Chart::valueLabels(min, max, scale, gps);
        QVERIFY(std::abs(l.step - [&] { QFETCH(double, step); return step; }()) < 1e-9);
        QTEST(l.decimals, "decimals");
    }

    void axisStripsAndScaleSitWhereTheGeometrySays()
    {
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("Level"), QStringLiteral("%"), constant(50, 0, 30000, 500));
        f.variable(1, 2, QStringLiteral("Other"), QStringLiteral("x"), constant(3, 0, 30000, 500));
        f.announce();
        f.add(1, 1);
        fixedRange(*f.chart, 1, 1, 0, 100, Qt::red);
        const int W = 640, H = 300, A = H - 25;

        for (int n : {1, 2}) {
            if (n == 2) {
                f.add(1, 2);
                fixedRange(*f.chart, 1, 2, 0, 10, Qt::blue);
            }
            f.chart->setView(0, 30000);
            const QImage img = f.image(W, H);
            saveScreenshot(img, QStringLiteral("chart-scales-%1").arg(n));
            const int L = 90 + 50 * n;
            // Time axis: from x 85 + 50 n to the right edge.
            // Drawn over the bottom scale tick, so dark rather than black.
            auto dark = [](QRgb c) {
                const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
                return qGray(c) < 140 && hi - lo < 100;
            };
            int firstBlack = -1;
            for (int x = 0; x < W && firstBlack < 0; ++x)
                if (dark(img.pixel(x, A)) || dark(img.pixel(x, A - 1)))
                    firstBlack = x;
            QVERIFY2(std::abs(firstBlack - (85 + 50 * n)) <= 1, qPrintable(QString::number(firstBlack)));
            for (int x = L + 1; x < W - 1; x += 7)
                QVERIFY(isBlack(img.pixel(x, A)) || isBlack(img.pixel(x, A - 1)));
            // Strips at 135 + 50 i.
            for (int i = 0; i < n; ++i) {
                auto mine = i == 0 ? isRed : isBlue;
                QVERIFY(mine(img.pixel(135 + 50 * i, 60)) || mine(img.pixel(134 + 50 * i, 60)));
                QVERIFY(!mine(img.pixel(131 + 50 * i, 60)) && !mine(img.pixel(139 + 50 * i, 60)));
            }
            // The constant 50 at A - (50 - 0) x F.
            const double F = (H - 41) / 100.0 * 0.99;
            const QVector<double> curve = runsDown(img, L + 100, isRed);
            QCOMPARE(curve.size(), 1);
            QVERIFY2(std::abs(curve[0] - (A - 50 * F)) <= 1, qPrintable(QString::number(curve[0])));
            // Eleven scale ticks 0..100 at A - k x 10 x F.
            const QVector<double> ticks = runsDown(img, 133, isRed);
            QCOMPARE(ticks.size(), 11);
            for (int k = 0; k <= 10; ++k)
                QVERIFY2(std::abs(ticks[10 - k] - std::round(A - k * 10 * F)) <= 1, qPrintable(QString::number(k)));
        }
    }

    void curvesStayInsideThePlot()
    {
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        QVector<QPair<qint32, qint32>> zigzag;
        for (int t = 0; t <= 30000; t += 250)
            zigzag.append({t, (t / 250) % 2 ? 150 : -50});
        f.variable(1, 1, QStringLiteral("Wild"), QStringLiteral("x"), zigzag);
        f.announce();
        f.add(1, 1);
        fixedRange(*f.chart, 1, 1, 0, 100, Qt::red);
        editCurve(*f.chart, 1, 1, [](TelemetryProperties &p) { p.fillChart = true; p.lineWidth = 6; });
        // Part of the window before time 0 and after the data.
        f.chart->setView(-3000, 40000);
        const int W = 500, H = 260, L = 140;
        const QImage img = f.image(W, H);
        QVERIFY(anyIn(img, QRect(L, 12, W - L, H - 37), isRed));
        QVERIFY(!anyIn(img, QRect(L - 1, 0, 1, H), isRed));
        QVERIFY(!anyIn(img, QRect(L, H - 25, W - L, 25), isRed));
        QVERIFY(!anyIn(img, QRect(L, 0, W - L, 12), isRed));
    }

    void gapsBreakTheCurve()
    {
        // Points: 3.6 s apart two one-point polylines, 3.5 s apart one line.
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("Gap"), QStringLiteral("x"), {{1000, 5}, {4600, 5}});
        f.variable(1, 2, QStringLiteral("Joined"), QStringLiteral("x"), {{1000, 5}, {4500, 5}});
        const TelemetryVar *gap = f.record().findVariable(1, 1);
        const TelemetryVar *joined = f.record().findVariable(1, 2);
        Chart::CurveView view;
        view.timeWindow = 10000;
        view.plotWidth = 500;
        view.width = 640;
        view.axisY = 100;
        Chart::Polylines lines;
        Chart::buildPolylines(*gap, view, lines);
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.size(0), 1);
        QCOMPARE(lines.size(1), 1);
        Chart::buildPolylines(*joined, view, lines);
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.size(0), 2);

        // Drawn: two rings joined by a faded dash; one solid line.
        f.announce();
        for (int param : {1, 2}) {
            f.add(1, param);
            fixedRange(*f.chart, 1, param, 0, 10, Qt::red);
            f.chart->setView(0, 10000);
            const QImage img = f.image(640, 300);
            const int L = 140, A = 275;
            const double y = A - 5 * (259 / 10.0 * 0.99);
            const double x1 = L + 1000 * 500 / 10000.0, x2 = L + (param == 1 ? 4600 : 4500) * 500 / 10000.0;
            bool solid = true, faded = false;
            for (int x = int(x1) + 6; x < int(x2) - 6; ++x) {
                const QRgb c = img.pixel(x, int(std::round(y)));
                solid = solid && isRed(c);
                faded = faded || (!isWhite(c) && !isRed(c));
            }
            if (param == 1) {
                QVERIFY(!solid && faded);
                // A ring: its line, not its centre.
                QVERIFY(isRed(img.pixel(int(x1) + 3, int(std::round(y)))) || isRed(img.pixel(int(x1) + 4, int(std::round(y)))));
                QVERIFY(!isRed(img.pixel(int(std::round(x1)), int(std::round(y)))));
            } else {
                QVERIFY(solid);
            }
            f.chart->removeSensor(); // no sender: nothing
            QCOMPARE(f.chart->curves().size(), 1);
            f.headerButtons()[1]->click(); // remove all
        }
    }

    void reductionKeepsSpikes()
    {
        ChartFixture f;
        // 100000 samples in view (and the first after it) on 1000 px.
        QVector<QPair<qint32, qint32>> samples;
        for (int i = 0; i <= 100000; ++i)
            samples.append({i * 10, i == 54321 ? 1000 : (i % 7)});
        const TelemetryVar *var = f.variable(1, 1, QStringLiteral("Noise"), QStringLiteral("x"), samples);
        Chart::CurveView view;
        view.timeWindow = 999995;
        view.plotWidth = 860;
        view.width = 1000;
        view.axisY = 500;
        view.scale = 1;
        Chart::Polylines lines;
        Chart::buildPolylines(*var, view, lines);
        QCOMPARE(lines.reduction, 200);
        QCOMPARE(lines.count(), 1);
        QVERIFY(lines.points.size() <= 1002);
        double top = 1e9;
        for (const QPointF &p : lines.points)
            top = std::min(top, p.y());
        QCOMPARE(top, 500.0 - 1000);

        // Samples of another scale inside a group compare by value, not by
        // their raw integers: 4500 (no decimals) tops 5.000 (raw 5000).
        samples.clear();
        for (int i = 0; i < 10000; ++i)
            samples.append({i * 10, 5000});
        TelemetryVar *mixed = f.variable(2, 1, QStringLiteral("Mixed"), QStringLiteral("x"), samples, 3);
        mixed->values()[4321] = TelemetryValue(4, 0, 4500, 43210);
        mixed->values()[4322] = TelemetryValue(4, 3, 4000, 43220);
        mixed->values()[6789] = TelemetryValue(4, 2, -300, 67890);
        view.timeWindow = 100000;
        view.width = 100;
        Chart::buildPolylines(*mixed, view, lines);
        QCOMPARE(lines.reduction, 199);
        double high = 1e9, low = -1e9;
        for (const QPointF &p : lines.points) {
            high = std::min(high, p.y());
            low = std::max(low, p.y());
        }
        QCOMPARE(high, 500.0 - 4500);
        QCOMPARE(low, 500.0 + 3);
        view.width = 1000;

        // Extremes gathered just before a gap of 5 s stay with the curve
        // before it.
        samples.clear();
        for (int i = 0; i < 100000; ++i)
            samples.append({i * 10, i == 99999 ? 900 : (i % 5)});
        for (int i = 0; i < 100000; ++i)
            samples.append({1005000 + i * 10, i == 99999 ? -1000 : (i % 5)});
        const TelemetryVar *gapped = f.variable(1, 2, QStringLiteral("Gap"), QStringLiteral("x"), samples);
        view.timeWindow = 2005000;
        Chart::buildPolylines(*gapped, view, lines);
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.reduction, 399);
        QCOMPARE(lines.points.at(lines.ends.at(0) - 1).y(), 500.0 - 900);
        QCOMPARE(lines.points.constLast().y(), 500.0 + 1000);
    }

    void filledAreaInPiecesMatchesOneFill()
    {
        // Qt's own fill of the whole polygon is the reference.
        QVector<QPointF> line;
        for (int i = 0; i < 400; ++i)
            line.append(QPointF(20 + i * 0.9 + (i % 3 == 2 ? 0.3 : 0), 150 + ((i * 37) % 23 - 11) * 4 + (i % 2 ? 30 : -30)));
        line.append(QPointF(line.constLast().x(), 20)); // a vertical step at the end
        QVector<QPointF> whole{QPointF(line.constFirst().x(), 250)};
        whole += line;
        whole.append(QPointF(line.constLast().x(), 250));
        auto paint = [](const std::function<void(QPainter &)> &draw) {
            QImage img(420, 300, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 0, 0, 128));
            draw(p);
            return img;
        };
        const QImage one = paint([&](QPainter &p) { p.drawPolygon(whole.constData(), whole.size(), Qt::OddEvenFill); });
        int pieces = 0;
        const QImage many = paint([&](QPainter &p) {
            Chart::fillPieces(line.constData(), line.size(), 250, 16, [&](const QVector<QPointF> &piece) {
                ++pieces;
                p.drawPolygon(piece.constData(), piece.size(), Qt::OddEvenFill);
            });
        });
        QVERIFY(pieces > 20);
        int worst = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = many.pixel(x, y);
                worst = std::max({worst, qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    void flatAndDegenerateViewsStillDraw()
    {
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("Flat"), QStringLiteral("x"), constant(5, 0, 30000, 100));
        f.announce();
        f.add(1, 1);
        fixedRange(*f.chart, 1, 1, 5, 5, Qt::red);
        f.chart->setView(0, 30000);
        const QImage img = f.image(640, 300);
        // Every point on the axis line, and one scale label.
        const QVector<double> curve = runsDown(img, 300, isRed);
        QCOMPARE(curve.size(), 1);
        QVERIFY(std::abs(curve[0] - 274.5) <= 1.5);
        QCOMPARE(runsDown(img, 133, isRed).size(), 1);

        // Constant value with the automatic range: widened by one step.
        editCurve(*f.chart, 1, 1, [](TelemetryProperties &p) { p.autoRange = true; });
        const QImage autoImg = f.image(640, 300);
        QVERIFY(std::abs(runsDown(autoImg, 300, isRed).value(0) - (275 - 1 * (259 / 2.0 * 0.99))) <= 1);

        // Ranges and sizes that leave no room: each still returns.
        QVERIFY(loadChartLayout(*f.chart, R"({"Sensors":[[1,1,0,0,1,10000,-10000,-65536,0,1,128,20]]})"));
        QCOMPARE(f.chart->curves().at(0).min, -100.0);
        f.image(640, 300);
        f.image(640, 30);
        f.image(640, 1);
        for (int p = 2; p <= 8; ++p) {
            f.variable(1, p, QStringLiteral("V%1").arg(p), QStringLiteral("x"), constant(p, 0, 30000, 100));
            f.announce();
            f.add(1, p);
        }
        QCOMPARE(f.chart->boundVariables().size(), 8);
        f.image(400, 300); // plot width below 0
        f.chart->setView(0, 0);
        f.image(400, 300);
        QCOMPARE(f.chart->timeWindow(), 30000.0);
    }

    void markersKeepApartAndShowTheirLetter()
    {
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("V"), QStringLiteral("x"), constant(5, 0, 100000, 1000));
        f.announce();
        f.add(1, 1);
        // 1 px is 100 ms: L 140, plot 1000 px, window 100 s. Markers are
        // measured along the bottom of the alarm triangle, below its letter.
        const int W = 1140, H = 300, top = H - 41 - 32;
        auto isOrange = [](QRgb c) { return qRed(c) - qBlue(c) > 100 && qGreen(c) > 40; };
        auto markerWidth = [&](qint32 second) {
            f.record().events().clear();
            f.record().addEvent(TelemetryEvent(1, 50000, QStringLiteral("one"), 0, 2));
            f.record().addEvent(TelemetryEvent(1, second, QStringLiteral("two"), 0, 2));
            f.chart->setView(0, 100000);
            return longestRunAlong(f.image(W, H), top + 28, isOrange);
        };
        const int one = markerWidth(50400);
        const int two = markerWidth(50500);
        QVERIFY2(one >= 27 && one <= 31, qPrintable(QString::number(one)));
        QCOMPARE(two, one + 5);
        // A message of kind 0 or 1: the message picture, no triangle.
        f.record().events().clear();
        f.record().addEvent(TelemetryEvent(1, 50000, QStringLiteral("note"), 0, 1));
        QVERIFY(!anyIn(f.image(W, H), QRect(600, top, 80, 32), isOrange));
        QVERIFY(anyIn(f.image(W, H), QRect(600, top, 80, 32), isBlue));

        // Alarm codes: a digit shows itself, anything but a letter or digit "!".
        auto alarm = [&](char code) {
            f.record().events().clear();
            f.record().addEvent(TelemetryEvent(50000, quint8(code)));
            return f.image(W, H);
        };
        const QImage bang = alarm('!');
        QCOMPARE(alarm('#'), bang);
        QVERIFY(alarm('7') != bang);
        QVERIFY(alarm('7') != alarm('8'));
        // Kind 2 is "W" as an alarm "W".
        f.record().events().clear();
        f.record().addEvent(TelemetryEvent(1, 50000, QStringLiteral("warn"), 0, 2));
        QCOMPARE(f.image(W, H), alarm('W'));
        // Markers off: nothing there.
        f.chart->setShowMessages(false);
        QVERIFY(!anyIn(f.image(W, H), QRect(600, top, 80, 32), isOrange));
    }

    void newestEventTextFadesOnlyWhileRecording()
    {
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("V"), QStringLiteral("x"), constant(5, 0, 100000, 1000));
        f.announce();
        f.add(1, 1);
        const int W = 1140, H = 300, top = H - 41 - 32;
        // The newest event at 60 s (x 740), later at 70 s (x 840): its text
        // right of the marker.
        QRect text(740 + 32, top, 200, 32);
        auto textShown = [&](const QImage &img) { return anyIn(img, text, isBlack); };

        // A replay: never.
        f.record().addEvent(TelemetryEvent(1, 60000, QStringLiteral("Engine hot"), 0, 1));
        f.chart->setView(0, 100000);
        QVERIFY(!textShown(f.image(W, H)));
        QVERIFY(!textShown(f.image(W, H)));

        // Live: a new event shows its text, which fades away after 50 repaints.
        f.chart->setLogging(true);
        f.record().events().clear();
        f.record().addEvent(TelemetryEvent(1, 50000, QStringLiteral("Older"), 0, 1));
        f.record().addEvent(TelemetryEvent(1, 70000, QStringLiteral("Engine hot"), 0, 1));
        text.translate(100, 0);
        int shown = 0;
        QVERIFY(textShown(f.image(W, H)));
        QVERIFY(f.chart->isDirty());
        for (int i = 1; i < 60; ++i) {
            if (textShown(f.image(W, H)))
                ++shown;
        }
        QVERIFY2(shown >= 35 && shown <= 50, qPrintable(QString::number(shown)));
        QVERIFY(!textShown(f.image(W, H)));
    }

    void cursorAndHoverLine()
    {
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("V"), QStringLiteral("x"), constant(5, 0, 100000, 1000));
        f.announce();
        f.add(1, 1);
        f.chart->setView(0, 100000);
        const int W = 1140, H = 300;
        auto grey = [](QRgb c) {
            return qRed(c) < 235 && qRed(c) > 100 && qAbs(qRed(c) - qGreen(c)) < 8 && qAbs(qGreen(c) - qBlue(c)) < 8;
        };
        f.chart->setShowGrid(false);
        // A fixed cursor at 35 s: x 490, and its mark below the axis; left
        // out of an export.
        f.chart->externalTimestampMoved(35000, true);
        QVERIFY(anyIn(f.image(W, H), QRect(489, 20, 4, 40), grey));
        QVERIFY(anyIn(f.image(W, H), QRect(486, H - 8, 10, 6), grey));
        QVERIFY(!anyIn(f.image(W, H, true), QRect(489, 20, 4, 40), grey));
        QVERIFY(!anyIn(f.image(W, H, true), QRect(486, H - 8, 10, 6), grey));
        // A passing hover: the line under the mouse, inside the plot only.
        f.chart->externalTimestampMoved(20000, false);
        f.chart->setPointerSource([] { return QPoint(700, 100); });
        QVERIFY(anyIn(f.image(W, H), QRect(699, 20, 4, 40), grey));
        QVERIFY(!anyIn(f.image(W, H), QRect(489, 20, 4, 40), grey));
        f.chart->setPointerSource([] { return QPoint(100, 100); });
        QVERIFY(!anyIn(f.image(W, H), QRect(99, 20, 4, 40), grey));
    }

    // The selection band: the cursor colour at half opacity from the start
    // x (-1: no selection was started) up to the column left of the mouse,
    // from y 16 to 10 px above the bottom; only while the mouse is over the
    // plot, and never in an export.
    void selectionBand_data()
    {
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<bool>("isExport");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("over the plot") << QPoint(400, 100) << false << true;
        QTest::newRow("export") << QPoint(400, 100) << true << false;
        QTest::newRow("over the scales") << QPoint(120, 100) << false << false;
        QTest::newRow("below the axis") << QPoint(400, 280) << false << false;
    }

    void selectionBand()
    {
        QFETCH(QPoint, mouse);
        QFETCH(bool, isExport);
        QFETCH(bool, drawn);
        ChartFixture f;
        f.chart->applyTheme(WidgetGraph::White);
        f.variable(1, 1, QStringLiteral("V"), QStringLiteral("x"), constant(5, 0, 100000, 1000));
        f.announce();
        f.add(1, 1); // the plot starts at x 140
        QCOMPARE(f.chart->selectionStartX(), -1);
        f.chart->setPointerSource([mouse] { return mouse; });
        const int W = 600, H = 300;
        QImage image(W, H, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            f.chart->drawSelectionBand(&painter, W, H, isExport);
        }
        // White under half of the White theme's cursor grey (0xaa).
        const QColor band(0xd4, 0xd4, 0xd4);
        const auto isBand = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return qAbs(c.red() - band.red()) <= 2 && qAbs(c.green() - band.green()) <= 2
                   && qAbs(c.blue() - band.blue()) <= 2;
        };
        QCOMPARE(isBand(0, 16), drawn);
        QCOMPARE(isBand(mouse.x() - 1, H - 10), drawn);
        QVERIFY(!isBand(mouse.x(), 100));
        QVERIFY(!isBand(10, 15));
        QVERIFY(!isBand(10, H - 9));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
