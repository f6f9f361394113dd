// The curve properties dialog as the chart opens it from the curve menu:
// edits reach the chart at once, Cancel and every other way of closing put
// things back, OK keeps the defaults in a real SQLite file that sqlite3
// reads back, and the display unit goes through the real telemetry store.
#include "ChartFixture.h"
#include "Eventually.h"
#include "ExternalTool.h"
#include "FakePrompts.h"
#include "Screenshots.h"
#include "Units.h"
#include "WidgetGraphProperties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Each step adds one sample, with values from `from` up to `to` and times 100 ms apart starting at
// 0. So ramp(100, 400, 10) gives 31 samples at times 0 to 3000 ms, and ramp(50, 50, 1) gives the
// single sample {0, 50}.
QVector<QPair<qint32, qint32>> ramp(qint32 from, qint32 to, qint32 step)
{
    QVector<QPair<qint32, qint32>> s;
    // The value and the time advance separately. The value moves by `step` and the time by a fixed
    // 100, so the time span depends only on how many values fit between `from` and `to`.
    for (qint32 v = from, t = 0; v <= to; v += step, t += 100)
        s.append({t, v});
    return s;
}

// A chart over a real store: "Speed" (m/s, 10.0 .. 40.0, a row in the
// sensor table) and "Level" (a unit without alternatives, constant 50).
struct PropertiesFixture : ChartFixture
{
    // Answers the menus the chart pops up. open() sets its menuAnswer before each header click.
    FakePrompts prompts;

    // Both sensor rows are inserted before the variables are announced, and the curves are added
    // as Speed first, then Level. curve(0) and open(0) rely on that order.
    PropertiesFixture()
    {
        // The dialog's unit combo reaches the store only through this connection. Without it,
        // TelemetryVar::displayUnit would never change, and okKeepsDefaultsThatNewCurvesStartWith
        // would fail.
        QObject::connect(&hub, &WidgetManager::changeUnitRequest, &store, &TelemetryData::setUnit);
        for (auto [param, label, unit] : {std::tuple<int, const char *, const char *>{1, "Speed", "m/s"},
                                          {2, "Level", "x"}}) {
            SensorDefaults row;
            // Both rows share id 1000. The param column tells them apart, and row() selects on it.
            row.id = 1000;
            row.param = quint8(param);
            row.label = QString::fromLatin1(label);
            row.unit = QString::fromLatin1(unit);
            db.insertSensor(row);
        }
        variable(1000, 1, QStringLiteral("Speed"), QStringLiteral("m/s"), ramp(100, 400, 10), 1);
        variable(1000, 2, QStringLiteral("Level"), QStringLiteral("x"), ramp(50, 50, 1));
        announce();
        add(1000, 1);
        add(1000, 2);
    }

    // "Properties..." of the curve menu of header button i.
    WidgetGraphProperties *open(int i)
    {
        // Always picks the second action of whatever menu appears. This depends on "Properties..."
        // being at index 1 in the curve menu.
        prompts.menuAnswer = [](QMenu *menu) { return menu->actions().at(1); };
        headerButtons().at(i)->click();
        // The chart keeps a single dialog, so opening it for another curve returns the same
        // object.
        return chart->propertiesDialog();
    }

    // A reference into the chart's curve list. It is re-read after every change rather than kept
    // as a copy.
    const TelemetryProperties &curve(int i) const { return chart->curves().at(i); }

    QByteArray row(int param)
    {
        // The sqlite3 command-line tool prints the selected columns joined by '|'. For example,
        // after OK with colour 0x123456 the row reads "1193046|12.5|20.0|mph|1", since 0x123456 is
        // 1193046.
        return runTool(QStringLiteral("sqlite3"),
                       {dir.filePath(QStringLiteral("Db")),
                        QStringLiteral("select defaultColor, defaultMin, defaultMax, unitConversion, updated "
                                       "from sensors where id = 1000 and param = %1")
                            .arg(param)})
            .trimmed();
    }
};

template <typename T>
T *control(QWidget *dialog, const char *name)
{
    // Controls are found by object name. A missing one aborts the whole test run through qFatal
    // instead of failing a single check.
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

class TestChartProperties : public QObject
{
    Q_OBJECT

private slots:
    void editsKeepTheRangeApartAndReachTheChart()
    {
        PropertiesFixture f;
        // Alpha is set to 51 before opening, so Cancel can be seen to restore that value rather
        // than a default.
        editCurveAlpha(f, 0, 51);
        WidgetGraphProperties *d = f.open(0);
        QVERIFY(d && d->isVisible());
        // While the dialog is open the chart's axes stay locked. Every way of closing must release
        // them.
        QVERIFY(f.chart->axesLocked());
        QCOMPARE(d->windowTitle(), QStringLiteral("Chart properties: Speed"));
        auto *min = control<QDoubleSpinBox>(d, "min");
        auto *max = control<QDoubleSpinBox>(d, "max");
        auto *autoRange = control<QCheckBox>(d, "autoRange");
        auto *transparency = control<QDoubleSpinBox>(d, "transparency");

        // An automatic range shows the variable's actual extremes, locked.
        QCOMPARE(min->value(), 10.0);
        QCOMPARE(max->value(), 40.0);
        QVERIFY(!min->isEnabled() && !max->isEnabled());
        // Transparency shows alpha as a percentage: 51 / 255 is 0.2, which reads as 20. It stays
        // disabled until fill is on.
        QCOMPARE(transparency->value(), 20.0);
        QVERIFY(!transparency->isEnabled());

        // Switching the automatic range off applies at once. It fixes the range at the extremes
        // shown, 10 and 40.
        autoRange->setChecked(false);
        QVERIFY(min->isEnabled() && max->isEnabled());
        QVERIFY(!f.curve(0).autoRange);
        QCOMPARE(f.curve(0).max, 40.0);

        // Typed too close: exactly 0.1 away from the other bound.
        max->setValue(10.05);
        // Bounds are kept at least 0.1 apart. Max 10.05 against min 10 is pushed up to 10.1. Then
        // min 10.08 against max 10.1 is pushed down to 10.0.
        QVERIFY(qFuzzyCompare(f.curve(0).max, 10.1));
        QCOMPARE(max->value(), 10.1);
        min->setValue(10.08);
        QVERIFY(qFuzzyCompare(f.curve(0).min, 10.0));
        QCOMPARE(min->value(), 10.0);
        min->setValue(-3);
        QCOMPARE(f.curve(0).min, -3.0);

        control<QCheckBox>(d, "fill")->setChecked(true);
        QVERIFY(transparency->isEnabled());
        transparency->setValue(50);
        // Back from a percentage: 50 % of 255 is 127.5, stored as 128.
        QCOMPARE(int(f.curve(0).alpha), 128);
        QVERIFY(f.curve(0).fillChart);

        // Cancel: all back.
        d->reject();
        // Cancel restores every value from when the dialog opened, including the alpha of 51.
        QVERIFY(!f.chart->axesLocked());
        QVERIFY(f.curve(0).autoRange);
        QCOMPARE(int(f.curve(0).alpha), 51);
        QVERIFY(!f.curve(0).fillChart);

        // The same dialog for the next curve. A constant variable: switching
        // the automatic range off widens the range to 0.1. Alpha 128 reads
        // as 50 %; a unit without alternatives has no unit row.
        editCurveAlpha(f, 1, 128);
        QCOMPARE(f.open(1), d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Chart properties: Level"));
        // Alpha 128 reads as 50 %, because 128 / 255 rounds to 50.
        QCOMPARE(transparency->value(), 50.0);
        QVERIFY(control<QComboBox>(d, "unit")->isHidden());
        QVERIFY(control<QLabel>(d, "unitLabel")->isHidden());
        QCOMPARE(min->value(), 50.0);
        QCOMPARE(max->value(), 50.0);
        autoRange->setChecked(false);
        QCOMPARE(f.curve(1).min, 50.0);
        // For the constant variable min and max are both 50. Fixing the range pushes max to 50.1,
        // keeping the 0.1 gap.
        QVERIFY(qFuzzyCompare(f.curve(1).max, 50.1));
        QCOMPARE(max->value(), 50.1);
        d->accept();
        QVERIFY(!f.curve(1).autoRange);

        // Back to a unit with alternatives: the row shows again.
        f.open(0);
        // The unit row is hidden and shown again for each curve, not only once.
        QVERIFY(!control<QComboBox>(d, "unit")->isHidden());
        d->reject();
    }

    void everyWayOfClosingUnlocksTheAxes_data()
    {
        QTest::addColumn<int>("way");
        // Each row's number selects a branch of the switch below.
        QTest::newRow("OK") << 0;
        QTest::newRow("Cancel button") << 1;
        QTest::newRow("window closed") << 2;
        QTest::newRow("Escape") << 3;
    }

    void everyWayOfClosingUnlocksTheAxes()
    {
        QFETCH(int, way);
        PropertiesFixture f;
        WidgetGraphProperties *d = f.open(0);
        control<QCheckBox>(d, "grid")->setChecked(true);
        QVERIFY(f.curve(0).showGrid);
        QVERIFY(f.chart->axesLocked());
        auto buttons = d->findChild<QDialogButtonBox *>();
        switch (way) {
        case 0: buttons->button(QDialogButtonBox::Ok)->click(); break;
        case 1: buttons->button(QDialogButtonBox::Cancel)->click(); break;
        case 2: d->close(); break;
        case 3: QTest::keyClick(d, Qt::Key_Escape); break;
        }
        QVERIFY(!d->isVisible());
        QVERIFY(!f.chart->axesLocked());
        // All four ways close the dialog and unlock the axes. Only OK keeps the grid edit.
        QCOMPARE(f.curve(0).showGrid, way == 0);
    }

    void colourDialogPreviewsAndItsCancelRestores()
    {
        PropertiesFixture f;
        const QColor start = f.curve(0).color;
        WidgetGraphProperties *d = f.open(0);
        control<QPushButton>(d, "color")->click();
        auto *colors = d->findChild<QColorDialog *>();
        QVERIFY(colors && colors->isVisible());
        // The colour dialog starts at the curve's current colour.
        QCOMPARE(colors->currentColor(), start);

        colors->setCurrentColor(Qt::blue);
        // Previews reach the curve asynchronously, so the check retries until kEventuallyMs.
        QTRY_COMPARE_WITH_TIMEOUT(f.curve(0).color, QColor(Qt::blue), kEventuallyMs);
        colors->reject();
        // Rejecting only the colour dialog puts back the colour it started with.
        QCOMPARE(f.curve(0).color, start);

        control<QPushButton>(d, "color")->click();
        colors->setCurrentColor(Qt::darkCyan);
        colors->accept();
        QTRY_COMPARE_WITH_TIMEOUT(f.curve(0).color, QColor(Qt::darkCyan), kEventuallyMs);

        // A preview still on its way when OK is pressed reaches no curve.
        control<QPushButton>(d, "color")->click();
        colors->setCurrentColor(Qt::yellow);
        // The yellow preview is still pending when the properties dialog is accepted.
        d->accept();
        QCOMPARE(f.curve(0).color, QColor(Qt::darkCyan));
        // Registering the type lets the spy's QVariant arguments be read back as
        // TelemetryProperties.
        qRegisterMetaType<TelemetryProperties>();
        QSignalSpy late(d, &WidgetGraphProperties::propertiesChanged);
        QTRY_VERIFY_WITH_TIMEOUT(!late.isEmpty(), kEventuallyMs);
        for (const QList<QVariant> &args : late)
            QCOMPARE(args.at(0).value<TelemetryProperties>().deviceId, 0u);
        QCOMPARE(f.curve(0).color, QColor(Qt::darkCyan));
        QCOMPARE(f.curve(1).color, QColor(Qt::green));
        colors->reject();
    }

    void okKeepsDefaultsThatNewCurvesStartWith()
    {
        PropertiesFixture f;
        const TelemetryVar *speed = f.record().findVariable(1000, 1);
        WidgetGraphProperties *d = f.open(0);
        auto *unit = control<QComboBox>(d, "unit");
        QVERIFY(!unit->isHidden());
        QStringList items;
        for (int i = 0; i < unit->count(); ++i)
            items << unit->itemText(i);
        // The combo lists exactly the alternatives for m/s, in the order unitNames gives them.
        QCOMPARE(items, unitNames(QStringLiteral("m/s")));
        QCOMPARE(unit->currentText(), QStringLiteral("m/s"));

        // The unit changes in the store at once; Cancel changes it back.
        unit->setCurrentText(QStringLiteral("mph"));
        QCOMPARE(speed->displayUnit(), QStringLiteral("mph"));
        QCOMPARE(f.curve(0).displayUnit, QStringLiteral("mph"));
        d->reject();
        QCOMPARE(speed->displayUnit(), QStringLiteral("m/s"));
        QCOMPARE(f.curve(0).displayUnit, QStringLiteral("m/s"));
        // After Cancel the row's last column, updated, is still 0.
        QVERIFY(f.row(1).endsWith("|0"));

        // OK keeps colour, fixed range and unit.
        f.open(0);
        control<QCheckBox>(d, "autoRange")->setChecked(false);
        control<QDoubleSpinBox>(d, "max")->setValue(20);
        control<QDoubleSpinBox>(d, "min")->setValue(12.5);
        d->setColor(QColor(0x12, 0x34, 0x56));
        unit->setCurrentText(QStringLiteral("mph"));
        d->accept();
        // OK writes the colour, both bounds, the unit and updated = 1.
        QCOMPARE(f.row(1), QByteArray("1193046|12.5|20.0|mph|1"));
        QCOMPARE(speed->displayUnit(), QStringLiteral("mph"));

        // OK again without a change: still kept.
        f.open(0);
        QCOMPARE(unit->currentText(), QStringLiteral("mph"));
        d->accept();
        // Accepting with no edit leaves the stored row as it was.
        QCOMPARE(f.row(1), QByteArray("1193046|12.5|20.0|mph|1"));

        // A new curve of the variable starts with them.
        f.headerButtons()[2]->click(); // remove all
        f.add(1000, 1);
        const TelemetryProperties &c = f.curve(0);
        QCOMPARE(c.color, QColor(0x12, 0x34, 0x56));
        QVERIFY(!c.autoRange);
        QCOMPARE(c.min, 12.5);
        QCOMPARE(c.max, 20.0);
        QCOMPARE(c.displayUnit, QStringLiteral("mph"));

        // An automatic range is kept as 0 and 0.
        f.open(0);
        control<QCheckBox>(d, "autoRange")->setChecked(true);
        d->accept();
        // An automatic range is stored as min 0 and max 0.
        QCOMPARE(f.row(1), QByteArray("1193046|0.0|0.0|mph|1"));
    }

    void looksInEnglishAndCzech_data() { addPictureLanguageRows(); }

    void looksInEnglishAndCzech()
    {
        QFETCH(QString, language);
        // Loads the translations for this row's language. isLoaded is checked before the dialog is
        // built.
        PictureLanguage words(language);
        QVERIFY(words.isLoaded());
        PropertiesFixture f;
        WidgetGraphProperties *d = f.open(0);
        control<QCheckBox>(d, "fill")->setChecked(true);
        d->adjustSize();
        QVERIFY(!saveScreenshot(d, QStringLiteral("chart-properties-") + language).isEmpty());
        // The expected title is looked up in the same translation context the dialog uses. In
        // Czech it must not begin with "Chart", which shows that the translation really applied.
        const QString title = QCoreApplication::translate("WidgetGraphProperties", "Chart properties: %1");
        QCOMPARE(d->windowTitle(), title.arg(QStringLiteral("Speed")));
        if (language == QLatin1String("cs"))
            QVERIFY(!title.startsWith(QLatin1String("Chart")));
        d->reject();
    }

private:
    static void editCurveAlpha(PropertiesFixture &f, int i, int alpha)
    {
        // Changes only alpha and goes through updateProperties, so the next open reads the new
        // value from the curve.
        TelemetryProperties p = f.curve(i);
        p.alpha = quint8(alpha);
        f.chart->updateProperties(p);
    }
};

QTEST_MAIN(TestChartProperties)
#include "tst_chartproperties.moc"
