// The header of every pane shows the buttons its leaf always has, whole,
// in view and within reach of the mouse, however many curves a chart holds
// or however long the value on the telemetry tree's unit button, at every
// width the pane can have and in English and Czech. The buttons that grow
// with the data give way in their own place, and at least one of them is
// always in view: the unit button elides the variable's name and keeps the
// value whole, curve buttons leave the row and scroll under the mouse
// wheel. The pane's title gives way too, and the main window keeps its
// size. Nothing the data holds (a value, a unit a log file states, a row
// being chosen) moves a pane or widens the window, and the first window a
// new user sees shows every pane title whole. What a button or a title
// shows is read from what it paints, in the program's own style.
#include "Config.h"
#include "DarkStyle.h"
#include "FakePrompts.h"
#include "ILeafWidget.h"
#include "MainWindow.h"
#include "PaintedText.h"
#include "Screenshots.h"
#include "TelemetryRecords.h"
#include "WidgetContainer.h"
#include "WidgetGraph.h"
#include "WidgetLogSensors.h"
#include "WidgetManager.h"
#include "WidgetSplitter.h"
#include "internal/ValueButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

constexpr quint32 Unit = 0x1001A401;

WidgetContainer *paneOf(QWidget *leaf)
{
    for (QWidget *w = leaf; w; w = w->parentWidget()) {
        if (auto *container = qobject_cast<WidgetContainer *>(w))
            return container;
    }
    return nullptr;
}

WidgetSplitter *rootSplitter(MainWindow &w)
{
    return w.centralContainer()->findChild<WidgetSplitter *>(QString(), Qt::FindDirectChildrenOnly);
}

bool isElastic(QWidget *button)
{
    return button->property(ILeafWidget::ElasticHeaderButton).toBool();
}

// The buttons of a pane's header bar as its row holds them (buttons of an
// earlier row may still wait for their deletion), in row order.
QList<QPushButton *> rowButtons(WidgetContainer *pane)
{
    QList<QPushButton *> buttons;
    QLayout *row = pane->headerBar()->layout();
    for (int i = 0; i < row->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(row->itemAt(i)->widget()))
            buttons << button;
    }
    return buttons;
}

// The buttons a leaf always shows: those the leaf did not mark as growing
// with the data, and that it does not hide.
QList<QPushButton *> fixedButtons(WidgetContainer *pane)
{
    QList<QPushButton *> fixed;
    for (QPushButton *button : rowButtons(pane)) {
        if (!isElastic(button) && !button->isHidden())
            fixed << button;
    }
    return fixed;
}

QRect rectIn(QWidget *widget, QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

bool isShown(QWidget *button)
{
    return button->isVisible() && !button->geometry().isEmpty();
}

// What a person needs of a pane's header: each button the leaf always
// shows is whole inside the visible header bar, and a click on it reaches
// it; no shown button covers another or leaves the bar. Empty when so,
// otherwise what is wrong.
QString headerProblems(WidgetContainer *pane)
{
    QStringList problems;
    QWidget *bar = pane->headerBar();
    const QRect barRect = rectIn(bar, pane);
    if (!bar->isVisible() || !pane->rect().contains(barRect))
        problems << QStringLiteral("header bar out of view");
    QList<QWidget *> shown;
    for (QPushButton *button : pane->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (isShown(button))
            shown << button; // the pane's own menu and split buttons
    }
    for (QPushButton *button : rowButtons(pane)) {
        if (isShown(button))
            shown << button;
    }
    const auto name = [](QWidget *button) { return button->toolTip() + QLatin1Char(' ') + button->objectName(); };
    for (QPushButton *button : fixedButtons(pane)) {
        const QRect r = rectIn(button, pane);
        if (!isShown(button) || !barRect.contains(r)) {
            problems << name(button) + QStringLiteral(" not whole in the bar");
            continue;
        }
        QWidget *window = pane->window();
        if (window->childAt(button->mapTo(window, button->rect().center())) != button)
            problems << name(button) + QStringLiteral(" not reached by a click");
    }
    for (int i = 0; i < shown.size(); ++i) {
        const QRect r = rectIn(shown[i], pane);
        if (shown[i]->parentWidget() == bar && !barRect.contains(r))
            problems << name(shown[i]) + QStringLiteral(" leaves the bar");
        for (int j = i + 1; j < shown.size(); ++j) {
            if (r.intersects(rectIn(shown[j], pane)))
                problems << name(shown[i]) + QStringLiteral(" covers ") + name(shown[j]);
        }
    }
    return problems.join(QStringLiteral("; "));
}

QStringList toolTips(const QList<QPushButton *> &buttons)
{
    QStringList tips;
    for (QPushButton *button : buttons)
        tips << button->toolTip();
    return tips;
}

// The tree's unit button: its only button with a text.
QPushButton *unitButton(WidgetContainer *pane)
{
    for (QPushButton *button : rowButtons(pane)) {
        if (!button->text().isEmpty())
            return button;
    }
    return nullptr;
}

// Marks that only set the direction of a part paint nothing.
QString visible(const QString &text)
{
    QString shown;
    for (QChar c : text) {
        if (c.category() != QChar::Other_Format)
            shown += c;
    }
    return shown;
}

// Empty when the unit button paints its value whole after the variable's
// name, after an elided start of it, or alone (the name given way with its
// colon); or, where a value may be cut, its number whole and the rest cut
// at the end with an ellipsis; and nothing of it cut by the clip. Else what
// is wrong.
QString valueProblems(QPushButton *unit, const QString &value, bool mayCut = false)
{
    const PaintedText painted = paintedText(unit);
    const QString text = visible(painted.text);
    if (!painted.whole)
        return QStringLiteral("\"%1\" cut by the clip").arg(text);
    // Read from the left as painted, the number follows the colon, or
    // starts the text when the name has given way: a name's letters or
    // marks that run right to left leave the value as it is.
    const QString number = value.section(QLatin1Char(' '), 0, 0);
    const QString seen = visible(painted.seen);
    if (!seen.contains(QStringLiteral(": ") + number) && !seen.startsWith(number))
        return QStringLiteral("the value reads \"%1\" from the left").arg(seen);
    const QString ellipsis = QStringLiteral("\u2026");
    const QString whole = unit->text();
    if (!whole.endsWith(QStringLiteral(": ") + value))
        return QStringLiteral("the button holds \"%1\"").arg(whole);
    const QString name = visible(whole.left(whole.size() - value.size() - 2));
    if (text == name + QStringLiteral(": ") + value || text == value)
        return QString();
    if (text.endsWith(QStringLiteral(": ") + value)) {
        const QString shownName = text.left(text.size() - value.size() - 2);
        if (shownName.endsWith(ellipsis) && name.startsWith(shownName.chopped(1)))
            return QString();
        return QStringLiteral("name painted as \"%1\"").arg(shownName);
    }
    if (mayCut && text.endsWith(ellipsis) && value.startsWith(text.chopped(1)) && text.startsWith(number))
        return QString();
    return QStringLiteral("painted \"%1\"").arg(text);
}

// The pane's title label.
QLabel *titleOf(WidgetContainer *pane)
{
    for (QLabel *label : pane->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->text() == pane->title())
            return label;
    }
    return nullptr;
}

// Empty when the pane's title is painted whole, or, where it may give way,
// its start with an ellipsis; nothing of it cut by the clip.
QString titleProblems(WidgetContainer *pane, bool mayGiveWay)
{
    QLabel *label = titleOf(pane);
    if (!label || !label->isVisible())
        return QStringLiteral("no title in view");
    const PaintedText painted = paintedText(label);
    const QString title = pane->title();
    if (!painted.whole)
        return QStringLiteral("\"%1\" of \"%2\" cut by the clip").arg(painted.text, title);
    if (painted.text == title)
        return QString();
    if (mayGiveWay && painted.text.endsWith(QStringLiteral("\u2026")) && title.startsWith(painted.text.chopped(1)))
        return QString();
    return QStringLiteral("\"%1\" painted as \"%2\"").arg(title, painted.text);
}

// The sizes of every splitter of the window's workspace.
QList<QList<int>> paneSizes(MainWindow &w)
{
    QList<QList<int>> sizes;
    for (WidgetSplitter *splitter : w.centralContainer()->findChildren<WidgetSplitter *>())
        sizes << splitter->sizes();
    return sizes;
}

void wheel(QWidget *bar, int delta)
{
    const QPoint at(bar->width() / 2, bar->height() / 2);
    QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(bar, &event);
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

    // The window shown at its size, with the record filled.
    static bool showWithRecord(MainWindow &w, const QSize &size)
    {
        w.resize(size);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
        fillRecord(w);
        return true;
    }

    static void addEveryCurve(MainWindow &w, WidgetGraph *chart)
    {
        WidgetManager *hub = w.widgetManager();
        hub->setFocusedWidget(chart);
        for (int p = 1; p <= 20; ++p)
            hub->addSensorToActiveWidget(w.telemetryData()->record.findVariable(Unit, p));
        QCOMPARE(chart->boundVariables().size(), 20);
    }

    // The last row, whose value is the longest.
    static void chooseLastRow(WidgetLogSensors *tree)
    {
        const QModelIndex device = tree->model()->index(0, 0);
        tree->setCurrentIndex(tree->model()->index(19, 0, device));
    }

    // The default layout's chart gets every variable as a curve, then a
    // tree row is chosen.
    static void fillHeaders(MainWindow &w)
    {
        auto *chart = w.findChild<WidgetGraph *>();
        auto *tree = w.findChild<WidgetLogSensors *>();
        QVERIFY(chart && tree);
        addEveryCurve(w, chart);
        chooseLastRow(tree);
        settle(w);
    }

    // Layout requests climb one level of the workspace per round.
    static void settle(MainWindow &w)
    {
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            w.layout()->activate();
        }
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        Config::instance()->loaded = true;
        // As the program shows itself.
        QApplication::setStyle(new DarkStyle);
    }

    void cleanupTestCase() { delete Config::instance(); }

    void init() { m_prompts = new FakePrompts; }

    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
    }

    // Curves added to a chart do not raise its pane's minimum beyond the
    // room of one curve button and the marks of those out of view, and the
    // window keeps its width when the tree's value comes.
    void windowKeepsItsWidth()
    {
        MainWindow w;
        QVERIFY(showWithRecord(w, QSize(1000, 600)));
        auto *chart = w.findChild<WidgetGraph *>();
        WidgetManager *hub = w.widgetManager();
        hub->setFocusedWidget(chart);
        for (int p = 1; p <= 2; ++p)
            hub->addSensorToActiveWidget(w.telemetryData()->record.findVariable(Unit, p));
        settle(w);
        const int minimum = w.centralWidget()->minimumSizeHint().width();
        QVERIFY2(minimum <= 1000, qPrintable(QString::number(minimum)));
        const QList<int> sizes = rootSplitter(w)->sizes();

        for (int p = 3; p <= 20; ++p)
            hub->addSensorToActiveWidget(w.telemetryData()->record.findVariable(Unit, p));
        QCOMPARE(chart->boundVariables().size(), 20);
        settle(w);
        QCOMPARE(w.centralWidget()->minimumSizeHint().width(), minimum);

        chooseLastRow(w.findChild<WidgetLogSensors *>());
        settle(w);
        QPushButton *unit = unitButton(paneOf(w.findChild<WidgetLogSensors *>()));
        QVERIFY(unit && isShown(unit));
        QVERIFY(unit->text().startsWith(QStringLiteral("Exhaust gas temperature 20: ")));
        const QString problems = valueProblems(unit, QStringLiteral("125.4 °C"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QCOMPARE(w.width(), 1000);
        // The panes stay where they were under the pointer.
        QCOMPARE(rootSplitter(w)->sizes(), sizes);
    }

    // A row chosen in the telemetry tree, its value changing and another
    // row chosen, with the default layout and with each pane of the root
    // at its least, in English and Czech, with a usual value and with a
    // unit of 120 characters that a log file states: no pane moves, the
    // window keeps its size, and the unit button paints the value whole,
    // or its number whole and the rest cut with an ellipsis. The pane
    // titles read whole, or their start with an ellipsis.
    void choosingARowMovesNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("longUnit");
        for (const char *language : {"en", "cs"}) {
            for (const char *layout : {"default", "tree least", "chart least"}) {
                for (bool longUnit : {false, true})
                    QTest::addRow("%s, %s, %s", language, layout, longUnit ? "long unit" : "usual value")
                        << QString::fromLatin1(language) << QString::fromLatin1(layout) << longUnit;
            }
        }
    }

    void choosingARowMovesNothing()
    {
        QFETCH(QString, language);
        QFETCH(QString, layout);
        QFETCH(bool, longUnit);
        PictureLanguage texts(language);
        QVERIFY(texts.isLoaded());
        const QString unitText = QStringLiteral("of exhaust gas as read by the second probe, ").repeated(3).left(120);
        QCOMPARE(unitText.size(), 120);
        MainWindow w;
        w.resize(1000, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (longUnit) {
            const QString path = m_home.filePath(QStringLiteral("long-unit.log"));
            QFile log(path);
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write(QStringLiteral("# Long unit\n"
                                     "000000000;0000100001;0;Receiver; \n"
                                     "000000000;0000100001;1;Voltage;V\n"
                                     "000000000;0000100001;2;Exhaust gas temperature;%1\n"
                                     "000000001;0000100001;1;1;1;51;2;1;1;1254\n"
                                     "000001001;0000100001;1;1;1;50;2;1;1;-813\n")
                          .arg(unitText)
                          .toUtf8());
            log.close();
            w.openLogFile(path);
            const TelemetryVar *var = w.telemetryData()->record.findVariable(0x10001, 2);
            QVERIFY(var);
            QCOMPARE(var->unit(), unitText);
        } else {
            fillRecord(w);
        }
        WidgetLogSensors *tree = w.findChild<WidgetLogSensors *>();
        WidgetSplitter *root = rootSplitter(w);
        const int total = root->sizes().value(0) + root->sizes().value(1);
        if (layout == QLatin1String("tree least"))
            root->setSizes({0, total});
        if (layout == QLatin1String("chart least"))
            root->setSizes({total, 0});
        settle(w);
        const QList<QList<int>> sizes = paneSizes(w);
        const int longRow = longUnit ? 1 : 19;
        const auto check = [&](const QString &when, int chosen) -> QString {
            settle(w);
            if (paneSizes(w) != sizes || w.size() != QSize(1000, 600))
                return when + QStringLiteral(": the panes or the window moved");
            QPushButton *unit = unitButton(paneOf(tree));
            if (!unit || !isShown(unit))
                return when + QStringLiteral(": the unit button out of view");
            const QModelIndex row = tree->model()->index(chosen, 1, tree->model()->index(0, 0));
            QString problems = valueProblems(unit, row.data().toString(), longUnit);
            for (WidgetContainer *pane : w.findChildren<WidgetContainer *>()) {
                if (pane->isHeaderVisible() && pane->isVisible())
                    problems += titleProblems(pane, true);
            }
            return problems.isEmpty() ? QString() : when + QStringLiteral(": ") + problems;
        };

        tree->setCurrentIndex(tree->model()->index(longRow, 0, tree->model()->index(0, 0)));
        QString problems = check(QStringLiteral("row chosen"), longRow);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        if (layout == QLatin1String("default") && longUnit) {
            QVERIFY(!saveScreenshot(&w, QStringLiteral("mainwindow-long-unit-1000x600-") + language).isEmpty());
        }
        // The value changes under the cursor; then the value of a short row.
        if (!longUnit) {
            TelemetryVar *var = w.telemetryData()->record.findVariable(Unit, 20);
            addTestSamples(var, 4, 1, {{99999, 2000}});
        }
        const TelemetryVar *changing =
            longUnit ? w.telemetryData()->record.findVariable(0x10001, 2) : w.telemetryData()->record.findVariable(Unit, 20);
        w.widgetManager()->mouseOverTimestampMoved(changing->values().constLast().timestamp(), true);
        problems = check(QStringLiteral("value changed"), longRow);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        problems = check(QStringLiteral("short row chosen"), 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        tree->setCurrentIndex(tree->model()->index(longRow, 0, tree->model()->index(0, 0)));
        problems = check(QStringLiteral("row chosen again"), longRow);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // Curves come to the chart, the first and then the others: one of
        // them in view, and nothing moves.
        auto *chart = w.findChild<WidgetGraph *>();
        WidgetManager *hub = w.widgetManager();
        hub->setFocusedWidget(chart);
        const TelemetrySensor &device = w.telemetryData()->record.sensors().constFirst();
        for (int i = 0; i < device.variables().size(); ++i) {
            hub->addSensorToActiveWidget(&device.variables().at(i));
            problems = check(QStringLiteral("curve %1 added").arg(i + 1), longRow);
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            bool curveShown = false;
            for (QPushButton *button : rowButtons(paneOf(chart)))
                curveShown = curveShown || (isElastic(button) && isShown(button));
            QVERIFY2(curveShown, qPrintable(QStringLiteral("no curve in view with %1").arg(i + 1)));
        }
        hub->setFocusedWidget(tree);
    }

    // The unit button alone, in the program's style, at every width from its
    // least to its whole text, with a menu of units and without: the name
    // gives way with an ellipsis or with its colon, the value stays whole,
    // or a long one keeps its number and is cut with an ellipsis; the least
    // is the same whatever it shows.
    void unitButtonAtEveryWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("withMenu");
        const QString name = QStringLiteral("Exhaust gas temperature 20");
        const QString longValue = QStringLiteral("125.4 ") + QStringLiteral("of exhaust gas ").repeated(8);
        for (bool withMenu : {false, true}) {
            QTest::addRow("usual value%s", withMenu ? ", menu" : "") << name << QStringLiteral("125.4 °C") << withMenu;
            QTest::addRow("long unit%s", withMenu ? ", menu" : "") << name << longValue << withMenu;
            // A log file's unit may hold tabs: the button shows them as spaces.
            QTest::addRow("unit with tabs%s", withMenu ? ", menu" : "")
                << name << QStringLiteral("125.4 of\texhaust\tgas\tas\tread\tby\tthe\tprobe") << withMenu;
            // A name a file states in right-to-left letters, or with a
            // direction override it never ends.
            QTest::addRow("right-to-left name%s", withMenu ? ", menu" : "")
                << QStringLiteral("Teplota \u05D7\u05D5\u05DD") << QStringLiteral("220.5 °C") << withMenu;
            QTest::addRow("name with an override%s", withMenu ? ", menu" : "")
                << QStringLiteral("\u202EExhaust gas temperature") << QStringLiteral("120.5 °C") << withMenu;
            QTest::addRow("name with isolates%s", withMenu ? ", menu" : "")
                << QStringLiteral("\u2067\u2067\u202EExhaust gas temperature") << QStringLiteral("120.5 °C") << withMenu;
        }
    }

    void unitButtonAtEveryWidth()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, withMenu);
        QWidget bar;
        auto *button = new ValueButton(&bar);
        QMenu menu;
        menu.addAction(QStringLiteral("°F"));
        if (withMenu)
            button->setMenu(&menu);
        bar.resize(2000, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const int least = button->minimumSizeHint().width();
        button->setNameAndValue(name, value);
        QCOMPARE(button->minimumSizeHint().width(), least);
        const bool longValue = value.size() > 20;
        const QString shown = QString(value).replace(QLatin1Char('\t'), QLatin1Char(' '));
        for (int width = least; width <= button->sizeHint().width() + 3; ++width) {
            button->setGeometry(0, 0, width, button->sizeHint().height());
            const QString problems = valueProblems(button, shown, longValue);
            QVERIFY2(problems.isEmpty(), qPrintable(problems + QStringLiteral(" at %1 px").arg(width)));
        }
    }

    // A coordinate on the unit button at every width from its least (what
    // the first window gives it) to its whole text, with a menu of units and
    // without: read whole, or with its digits cut by an ellipsis, it never
    // loses its hemisphere letter, without which it names another place.
    void coordinateKeepsItsHemisphere_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("withMenu");
        for (bool withMenu : {false, true}) {
            const char *menu = withMenu ? ", menu" : "";
            QTest::addRow("N%s", menu) << QStringLiteral("89° 59.9999' N") << withMenu;
            QTest::addRow("S%s", menu) << QStringLiteral("49° 0.0001' S") << withMenu;
            QTest::addRow("E%s", menu) << QStringLiteral("179° 59.9999' E") << withMenu;
            QTest::addRow("W%s", menu) << QStringLiteral("149° 59.9999' W") << withMenu;
            QTest::addRow("W, decimal comma%s", menu) << QStringLiteral("149° 59,9999' W") << withMenu;
        }
    }

    void coordinateKeepsItsHemisphere()
    {
        QFETCH(QString, value);
        QFETCH(bool, withMenu);
        QWidget bar;
        auto *button = new ValueButton(&bar);
        QMenu menu;
        menu.addAction(QStringLiteral("°"));
        if (withMenu)
            button->setMenu(&menu);
        bar.resize(2000, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        button->setNameAndValue(QStringLiteral("Longitude"), value);
        const QString ellipsis = QStringLiteral("\u2026");
        const QString digits = value.section(QLatin1Char('\''), 0, 0);
        const QString letter = value.right(1);
        const int least = button->minimumSizeHint().width();
        bool cutAtLeast = false;
        for (int width = least; width <= button->sizeHint().width(); ++width) {
            button->setGeometry(0, 0, width, button->sizeHint().height());
            const PaintedText painted = paintedText(button);
            const QString text = visible(painted.text);
            const QString at = QStringLiteral("\"%1\" at %2 px").arg(text).arg(width);
            QVERIFY2(painted.whole, qPrintable(at + QStringLiteral(" cut by the clip")));
            if (text == value || text.endsWith(QStringLiteral(": ") + value))
                continue;
            // The degrees and what digits fit, then the letter.
            const QString shown = text.section(ellipsis, 0, 0);
            const QString rest = text.section(ellipsis, 1);
            QVERIFY2(text.contains(ellipsis) && !shown.isEmpty() && digits.startsWith(shown)
                         && (rest == QStringLiteral("' ") + letter || rest == letter),
                     qPrintable(at));
            cutAtLeast = cutAtLeast || width == least;
        }
        // Where the first window leaves the button, the value is cut.
        QVERIFY(cutAtLeast);
        button->setGeometry(0, 0, least, button->sizeHint().height());
        QString tag = QString::fromLatin1(QTest::currentDataTag()).toLower();
        tag.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
        QVERIFY(!saveScreenshot(button, QStringLiteral("unit-button-coordinate-") + tag).isEmpty());
    }

    // A value change costs the unit button the same however long the name:
    // the name is measured when it comes, not at every value. Measured at
    // every change, a name of 300,000 characters cost seconds a value; the
    // bound lies far above what twenty changes cost now.
    void valueChangeCostIgnoresTheName()
    {
        QWidget bar;
        auto *row = new QHBoxLayout(&bar);
        auto *button = new ValueButton(&bar);
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed); // as the tree's
        row->addWidget(button);
        bar.resize(800, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QString name(300000, QLatin1Char('x'));
        button->setNameAndValue(name, QStringLiteral("0.5 V"));
        row->activate();
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i <= 20; ++i) {
            const QString value = QString::number(i * 997.5) + QStringLiteral(" V");
            button->setNameAndValue(name, value);
            row->activate();
            const QString text = visible(paintedText(button).text);
            QVERIFY2(text.endsWith(QStringLiteral("\u2026: ") + value), qPrintable(text.right(40)));
        }
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }

    // The first window a new user sees (no configuration, no layout yet), in
    // English and Czech: every pane's title is painted whole beside the
    // buttons of its header.
    void firstStartShowsEveryTitle_data() { addPictureLanguageRows(); }

    void firstStartShowsEveryTitle()
    {
        QFETCH(QString, language);
        PictureLanguage texts(language);
        QVERIFY(texts.isLoaded());
        QFile::remove(layoutFilePath());
        Config::instance()->loaded = false;
        const auto configured = qScopeGuard([] { Config::instance()->loaded = true; });
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        settle(w);
        // As the program first opens it, wider where the titles need it.
        QCOMPARE(w.height(), 447);
        QVERIFY(w.width() >= 741);
        QVERIFY(w.frameGeometry().width() <= w.screen()->availableGeometry().width());
        int leaves = 0;
        for (WidgetContainer *pane : w.findChildren<WidgetContainer *>()) {
            if (!pane->isHeaderVisible() || !pane->isVisible())
                continue;
            ++leaves;
            QString problems = titleProblems(pane, false) + headerProblems(pane);
            QVERIFY2(problems.isEmpty(), qPrintable(pane->title() + QStringLiteral(": ") + problems));
        }
        QCOMPARE(leaves, 3);
        QVERIFY(!saveScreenshot(&w, QStringLiteral("mainwindow-first-start-") + language).isEmpty());

        // A record comes, a row is chosen and a curve added: the titles
        // stay whole where the screen leaves the room. The off-screen
        // platform's one screen (800 px) leaves less than they need, and the
        // window took its width; a usual one (1366 px) leaves enough. As the
        // first start there does, the window widens as far as the titles
        // need and its layout is fitted again.
        WidgetContainer *root = w.centralContainer();
        const int wanted = w.width() + root->wholeHeaderWidth(true) - root->width();
        QVERIFY(wanted + w.frameGeometry().width() - w.width() < 1366);
        if (wanted > w.width()) {
            w.resize(wanted, w.height());
            w.layout()->activate();
            root->giveHeadersRoom();
            settle(w);
        }
        const QSize size = w.size();
        fillRecord(w);
        chooseLastRow(w.findChild<WidgetLogSensors *>());
        w.widgetManager()->setFocusedWidget(w.findChild<WidgetGraph *>());
        w.widgetManager()->addSensorToActiveWidget(w.telemetryData()->record.findVariable(Unit, 1));
        settle(w);
        QCOMPARE(w.size(), size);
        for (WidgetContainer *pane : w.findChildren<WidgetContainer *>()) {
            if (pane->isHeaderVisible() && pane->isVisible()) {
                const QString problems = titleProblems(pane, false);
                QVERIFY2(problems.isEmpty(), qPrintable(pane->title() + QStringLiteral(" with a value: ") + problems));
            }
        }
        QVERIFY(!saveScreenshot(&w, QStringLiteral("mainwindow-first-start-row-chosen-") + language).isEmpty());
    }

    // Every leaf that puts buttons in its header, in the upper left pane
    // of the default layout, as wide as it comes in a 1400 x 900 window and
    // as narrow as the splitter lets it be: the buttons the leaf always
    // shows are the ones listed, and they stay whole, in view and within
    // reach; the window keeps its width.
    void fixedButtonsStayInView_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("narrowest");
        QTest::addColumn<QStringList>("fixed"); // tool tips, in row order
        const QStringList chart{"Remove all", "Export image...", "Show time grid", "Reset view", "Set theme"};
        const QStringList tree{"Realtime logging", "Delete sensors"};
        const QStringList map{"Set center", "Zoom IN", "Zoom OUT", "Export to KML...", "Set map type", "Properties"};
        const QStringList devices{"Refresh sensor list"};
        for (bool narrowest : {false, true}) {
            const char *width = narrowest ? ", narrowest" : "";
            QTest::addRow("chart with 20 curves%s", width) << "Graph" << narrowest << chart;
            QTest::addRow("telemetry tree with a long value%s", width) << "Sensors" << narrowest << tree;
            QTest::addRow("map%s", width) << "Maps" << narrowest << map;
            QTest::addRow("device tree%s", width) << "Devices" << narrowest << devices;
            QTest::addRow("value tiles%s", width) << "Values" << narrowest << QStringList();
            QTest::addRow("device configuration%s", width) << "DevConfig" << narrowest << QStringList();
        }
    }

    void fixedButtonsStayInView()
    {
        QFETCH(QString, type);
        QFETCH(bool, narrowest);
        QFETCH(QStringList, fixed);
        MainWindow w;
        QVERIFY(showWithRecord(w, QSize(1400, 900)));
        WidgetContainer *pane = paneOf(w.findChild<WidgetLogSensors *>());
        QVERIFY(pane);
        ILeafWidget *leaf = pane->createWidget(type);
        QVERIFY(leaf);
        if (auto *chart = qobject_cast<WidgetGraph *>(leaf->widget()))
            addEveryCurve(w, chart);
        if (auto *tree = qobject_cast<WidgetLogSensors *>(leaf->widget()))
            chooseLastRow(tree);
        if (narrowest)
            rootSplitter(w)->setSizes({0, 100000});
        settle(w);

        QCOMPARE(toolTips(fixedButtons(pane)), fixed);
        const QString problems = headerProblems(pane);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QCOMPARE(w.width(), 1400);
        if (type == QLatin1String("Sensors")) {
            // The name gives way in its own place, the value stays whole.
            QPushButton *unit = unitButton(pane);
            QVERIFY(unit && isShown(unit));
            QVERIFY(unit->width() < unit->sizeHint().width());
            const QString problems = valueProblems(unit, QStringLiteral("125.4 °C"));
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        if (type == QLatin1String("Graph") && !narrowest) {
            // Some curves are in view, from the first; the others wait.
            const QList<QPushButton *> row = rowButtons(pane);
            QVERIFY(isShown(row.first()));
            QVERIFY(!isShown(row.at(19)));
        }
    }

    // Every leaf in the upper left pane of the default layout, at every
    // width from the pane's minimum on, in English and Czech: the fixed
    // buttons whole and in reach, at least one growing button in view and
    // each of them brought into view by the wheel, the tree's value painted
    // whole.
    void everyWidthFromTheMinimum_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("type");
        for (const char *language : {"en", "cs"}) {
            for (const char *type : {"Graph", "Sensors", "Maps", "Devices", "Values", "DevConfig"})
                QTest::addRow("%s %s", language, type) << QString::fromLatin1(language) << QString::fromLatin1(type);
        }
    }

    void everyWidthFromTheMinimum()
    {
        QFETCH(QString, language);
        QFETCH(QString, type);
        PictureLanguage texts(language);
        QVERIFY(texts.isLoaded());
        MainWindow w;
        QVERIFY(showWithRecord(w, QSize(1400, 900)));
        WidgetContainer *pane = paneOf(w.findChild<WidgetLogSensors *>());
        QVERIFY(pane);
        ILeafWidget *leaf = pane->createWidget(type);
        QVERIFY(leaf);
        // The title in the language in use, whichever came first.
        const QHash<QString, const char *> names{{"Graph", "Chart"},     {"Sensors", "Telemetry"},
                                                 {"Maps", "GPS map"},    {"Devices", "Devices"},
                                                 {"Values", "Actual values"}, {"DevConfig", "Device Config"}};
        const QString title = QCoreApplication::translate("WidgetFactory", names.value(type));
        QCOMPARE(pane->title(), title);
        QCOMPARE(title == QLatin1String(names.value(type)), language == QLatin1String("en"));
        if (auto *chart = qobject_cast<WidgetGraph *>(leaf->widget()))
            addEveryCurve(w, chart);
        if (auto *tree = qobject_cast<WidgetLogSensors *>(leaf->widget()))
            chooseLastRow(tree);
        const QString value = language == QLatin1String("cs") ? QStringLiteral("125,4 °C") : QStringLiteral("125.4 °C");
        WidgetSplitter *root = rootSplitter(w);
        const int total = root->sizes().value(0) + root->sizes().value(1);
        root->setSizes({0, total});
        settle(w);
        const int least = pane->width();
        QVERIFY(least > 0);
        int checked = 0;
        for (int width = least; width <= least + 500; width += 7) {
            root->setSizes({width, total - width});
            settle(w);
            if (pane->width() != width)
                break; // the chart beside it at its own minimum
            ++checked;
            const QString at = QStringLiteral(" at %1 px").arg(width);
            QString problems = headerProblems(pane) + titleProblems(pane, true);
            QVERIFY2(problems.isEmpty(), qPrintable(problems + at));
            QList<QPushButton *> growing;
            for (QPushButton *button : rowButtons(pane)) {
                if (isElastic(button) && !button->isHidden())
                    growing << button;
            }
            if (type == QLatin1String("Graph"))
                QCOMPARE(growing.size(), 20);
            if (type == QLatin1String("Sensors")) {
                QCOMPARE(growing.size(), 1);
                QVERIFY2(isShown(growing.first()), qPrintable(QStringLiteral("unit button out of view") + at));
                problems = valueProblems(growing.first(), value);
                QVERIFY2(problems.isEmpty(), qPrintable(problems + at));
            }
            if (growing.isEmpty())
                continue;
            // The wheel down to the last and back: each one in view on the
            // way, never none.
            QSet<QPushButton *> seen;
            for (int notch = 0; notch <= growing.size(); ++notch) {
                int shown = 0;
                for (QPushButton *button : growing) {
                    if (isShown(button)) {
                        seen.insert(button);
                        ++shown;
                    }
                }
                QVERIFY2(shown > 0, qPrintable(QStringLiteral("no growing button in view") + at));
                // Those out of view are marked on their side.
                int firstShown = -1, lastShown = -1;
                for (int k = 0; k < growing.size(); ++k) {
                    if (isShown(growing[k])) {
                        if (firstShown < 0)
                            firstShown = k;
                        lastShown = k;
                    }
                }
                QCOMPARE(pane->headerBar()->property("hiddenBefore").toBool(), firstShown > 0);
                QCOMPARE(pane->headerBar()->property("hiddenAfter").toBool(), lastShown < growing.size() - 1);
                problems = headerProblems(pane);
                QVERIFY2(problems.isEmpty(), qPrintable(problems + at));
                wheel(pane->headerBar(), -120);
            }
            QVERIFY2(seen.size() == growing.size(), qPrintable(QStringLiteral("%1 of %2 reached").arg(seen.size()).arg(growing.size()) + at));
            for (int notch = 0; notch <= growing.size(); ++notch)
                wheel(pane->headerBar(), 120);
        }
        QVERIFY(checked > 20);
        QCOMPARE(w.size(), QSize(1400, 900));
    }

    // The curve buttons that do not fit leave the row; the wheel over the
    // header brings the last of them into view and back, and the chart's
    // own buttons never move.
    void curvesScrollUnderTheWheel()
    {
        MainWindow w;
        QVERIFY(showWithRecord(w, QSize(1000, 600)));
        fillHeaders(w);
        WidgetContainer *pane = paneOf(w.findChild<WidgetGraph *>());
        QWidget *bar = pane->headerBar();
        const QList<QPushButton *> row = rowButtons(pane);
        QCOMPARE(row.size(), 25);
        QPushButton *first = row.first();
        QPushButton *last = row.at(19);
        QCOMPARE(first->objectName(), QStringLiteral("chartCurveButton"));
        QCOMPARE(last->objectName(), QStringLiteral("chartCurveButton"));
        QCOMPARE(row.last()->objectName(), QStringLiteral("chartTheme"));
        QVERIFY(isShown(first));
        QVERIFY(!isShown(last));
        QCOMPARE(first->x(), 0);
        QList<QRect> fixedPlaces;
        for (QPushButton *button : fixedButtons(pane))
            fixedPlaces << button->geometry();
        QCOMPARE(fixedPlaces.size(), 5);
        const auto fixedStay = [&] {
            QList<QRect> now;
            for (QPushButton *button : fixedButtons(pane))
                now << button->geometry();
            return now == fixedPlaces;
        };
        QString problems = headerProblems(pane);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // Down: one curve further per notch, up to the last; no further.
        wheel(bar, -120);
        QVERIFY(!isShown(first));
        QVERIFY(isShown(row.at(1)));
        for (int i = 0; i < 40; ++i)
            wheel(bar, -120);
        QVERIFY(isShown(last));
        QVERIFY(!isShown(first));
        QVERIFY(fixedStay());
        problems = headerProblems(pane);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        // Half notches of a fine wheel add up.
        for (int i = 0; i < 40; ++i) {
            wheel(bar, 60);
            wheel(bar, 60);
        }
        QVERIFY(isShown(first));
        QVERIFY(!isShown(last));
        QCOMPARE(first->x(), 0);
        QVERIFY(fixedStay());

        // A pane wide enough for the whole row shows it all.
        rootSplitter(w)->setSizes({0, 100000});
        w.resize(2600, 600);
        settle(w);
        for (QPushButton *button : row)
            QVERIFY(isShown(button));
        problems = headerProblems(pane);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The default layout filled as a user fills it, in English and Czech,
    // in a large window and a small one: every pane's header shows what it
    // must, and the curves that do not fit scroll into view.
    void pictures_data() { addPictureLanguageRows(); }

    void pictures()
    {
        QFETCH(QString, language);
        PictureLanguage texts(language);
        QVERIFY(texts.isLoaded());
        for (const QSize &size : {QSize(1400, 900), QSize(1000, 600)}) {
            MainWindow w;
            QVERIFY(showWithRecord(w, size));
            fillHeaders(w);
            int leaves = 0;
            for (WidgetContainer *pane : w.findChildren<WidgetContainer *>()) {
                if (!pane->isHeaderVisible() || !pane->isVisible())
                    continue;
                ++leaves;
                const QString problems = headerProblems(pane);
                QVERIFY2(problems.isEmpty(), qPrintable(pane->title() + QStringLiteral(": ") + problems));
            }
            QCOMPARE(leaves, 3);
            QCOMPARE(w.size(), size);
            const QString name = QStringLiteral("mainwindow-full-headers-%1x%2-%3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(language);
            QVERIFY(!saveScreenshot(&w, name).isEmpty());
            // The value whole, the name elided.
            QPushButton *unit = unitButton(paneOf(w.findChild<WidgetLogSensors *>()));
            QVERIFY(unit && isShown(unit) && unit->width() < unit->sizeHint().width());
            const QString problems = valueProblems(unit, language == QLatin1String("cs") ? QStringLiteral("125,4 °C")
                                                                                           : QStringLiteral("125.4 °C"));
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            WidgetContainer *chart = paneOf(w.findChild<WidgetGraph *>());
            if (!isShown(rowButtons(chart).at(19))) {
                for (int i = 0; i < 20; ++i)
                    wheel(chart->headerBar(), -120);
                const QString problems = headerProblems(chart);
                QVERIFY2(problems.isEmpty(), qPrintable(problems));
                QVERIFY(!saveScreenshot(&w, name + QStringLiteral("-scrolled")).isEmpty());
            }
        }
    }
};

QTEST_MAIN(TestHeaderWidth)
#include "tst_headerwidth.moc"
