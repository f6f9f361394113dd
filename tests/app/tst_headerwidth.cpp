// The main window keeps its size while the leaves fill their headers: curve
// buttons on the chart's header and the value on the telemetry tree's unit
// button never raise a pane's minimum width; a row that does not fit is cut
// and scrolls under the mouse wheel.
#include "Config.h"
#include "FakePrompts.h"
#include "MainWindow.h"
#include "Screenshots.h"
#include "TelemetryRecords.h"
#include "WidgetContainer.h"
#include "WidgetGraph.h"
#include "WidgetLogSensors.h"
#include "WidgetManager.h"
#include "WidgetSplitter.h"

#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

constexpr quint32 Unit = 0x1001A401;

QWidget *headerBarOf(QWidget *leaf)
{
    for (QWidget *w = leaf; w; w = w->parentWidget()) {
        if (auto *container = qobject_cast<WidgetContainer *>(w))
            return container->headerBar();
    }
    return nullptr;
}

QList<int> rootSizes(MainWindow &w)
{
    return w.centralContainer()->findChild<WidgetSplitter *>(QString(), Qt::FindDirectChildrenOnly)->sizes();
}

} // namespace

class TestHeaderWidth : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FakePrompts *m_prompts = nullptr;

    // Twenty variables with long labels, each with a sample.
    static void fillRecord(MainWindow &w)
    {
        TelemetryDataPackage &record = w.telemetryData()->record;
        for (int p = 1; p <= 20; ++p) {
            TelemetryVar *var = addTestVariable(record, Unit, QStringLiteral("Kor6"), p,
                                                QStringLiteral("Exhaust gas temperature %1").arg(p),
                                                QStringLiteral("°C"));
            addTestSamples(var, 4, 1, {{1234 + p, 1000}});
        }
        record.setLastTimestamp(1000);
        emit w.telemetryData()->sensorsChanged(&record.sensors());
    }

    // The window at 1000 x 600, shown, with the record filled.
    static bool showWithRecord(MainWindow &w)
    {
        w.resize(1000, 600);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        fillRecord(w);
        return true;
    }

    // The chart gets every variable as a curve, then a tree row is chosen.
    static void fillHeaders(MainWindow &w)
    {
        auto *chart = w.findChild<WidgetGraph *>();
        auto *tree = w.findChild<WidgetLogSensors *>();
        QVERIFY(chart && tree);
        WidgetManager *hub = w.widgetManager();
        hub->setFocusedWidget(chart);
        for (int p = 1; p <= 20; ++p)
            hub->addSensorToActiveWidget(w.telemetryData()->record.findVariable(Unit, p));
        QCOMPARE(chart->boundVariables().size(), 20);
        const QModelIndex device = tree->model()->index(0, 0);
        tree->setCurrentIndex(tree->model()->index(19, 0, device));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        Config::instance()->loaded = true;
    }

    void cleanupTestCase() { delete Config::instance(); }

    void init() { m_prompts = new FakePrompts; }

    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
    }

    void windowKeepsItsWidth()
    {
        MainWindow w;
        QVERIFY(showWithRecord(w));
        QCoreApplication::processEvents();
        w.layout()->activate();
        const int minimum = w.centralWidget()->minimumSizeHint().width();
        QVERIFY2(minimum <= 1000, qPrintable(QString::number(minimum)));
        const QList<int> sizes = rootSizes(w);

        fillHeaders(w);
        auto *tree = w.findChild<WidgetLogSensors *>();
        // The unit button: the one of the tree's buttons with a text.
        QPushButton *unitButton = nullptr;
        for (QPushButton *b : headerBarOf(tree)->findChildren<QPushButton *>()) {
            if (!b->text().isEmpty())
                unitButton = b;
        }
        QVERIFY(unitButton && unitButton->isVisible());
        QVERIFY(unitButton->text().startsWith(QStringLiteral("Exhaust gas temperature 20: ")));

        // The window applies its new minimum once its layout runs.
        w.layout()->activate();
        QCoreApplication::processEvents();
        QCOMPARE(w.centralWidget()->minimumSizeHint().width(), minimum);
        QCOMPARE(w.width(), 1000);
        // The panes stay where they were under the pointer.
        QCOMPARE(rootSizes(w), sizes);
    }

    // A row wider than its pane is cut at the right; the wheel brings the
    // last button into view, and back.
    void rowScrollsUnderTheWheel()
    {
        MainWindow w;
        QVERIFY(showWithRecord(w));
        fillHeaders(w);
        QWidget *bar = headerBarOf(w.findChild<WidgetGraph *>());
        // Buttons of earlier rows may still wait for their deletion: the
        // row is what the layout holds.
        QLayout *row = bar->layout();
        QWidget *first = row->itemAt(0)->widget();
        QWidget *theme = row->itemAt(row->count() - 1)->widget();
        QVERIFY(first && theme);
        QCOMPARE(first->objectName(), QStringLiteral("chartCurveButton"));
        QCOMPARE(theme->objectName(), QStringLiteral("chartTheme"));
        const auto inView = [bar](QWidget *button) {
            return bar->rect().contains(button->geometry());
        };
        QVERIFY(!inView(theme));
        QVERIFY(inView(first));

        const auto wheel = [bar](int delta) {
            const QPoint at(bar->width() / 2, bar->height() / 2);
            QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(bar, &event);
        };
        // Scrolling stops at either end of the row.
        for (int i = 0; i < 60; ++i)
            wheel(-120);
        QVERIFY(inView(theme));
        QVERIFY(!inView(first));
        QCOMPARE(theme->geometry().right(), bar->rect().right() - 5); // the row's right margin
        for (int i = 0; i < 60; ++i)
            wheel(120);
        QVERIFY(inView(first));
        QVERIFY(!inView(theme));
        QCOMPARE(first->x(), 0);
    }

    void pictures_data() { addPictureLanguageRows(); }

    void pictures()
    {
        QFETCH(QString, language);
        PictureLanguage texts(language);
        QVERIFY(texts.isLoaded());
        MainWindow w;
        QVERIFY(showWithRecord(w));
        fillHeaders(w);
        QVERIFY(!saveScreenshot(&w, QStringLiteral("mainwindow-full-headers-") + language).isEmpty());
    }
};

QTEST_MAIN(TestHeaderWidth)
#include "tst_headerwidth.moc"
