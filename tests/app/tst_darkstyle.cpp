/*
 * Tests a proxy style that wraps a Fusion base: its palette for the active, inactive and disabled
 * groups, what installing it on the application does to font, palette and style sheet, that the
 * images its sheet names are compiled in and load, and the sizes the sheet gives widgets in a full
 * window. QtTest runs the slots in declaration order, and they share the application's state. The
 * missing-sheet slot records the starting font size in fontBefore and restores that font. The
 * install slot depends on both, and on no sheet having been set before it.
 */
#include "DarkStyle.h"
#include "Screenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Expected disabled colour of the text roles in the palette table, and of the application's
// disabled Text once the style is installed.
const QColor grey(127, 127, 127);

// Every widget the style sheet covers, in its states.
struct Gallery
{
    // Owns every widget below through the parent chain; the pointer fields do not own and stay
    // valid only while the Gallery lives.
    QMainWindow window;
    QMenu *viewMenu = nullptr;
    // Made the menu's active entry after the popup is shown, so the menu screenshot shows a
    // highlighted row with an icon.
    QAction *selectedAction = nullptr;
    QSplitter *split = nullptr;
    // Vertical splitter holding the tree above the table; its handle(1) is the one between them.
    QSplitter *rightSplit = nullptr;
    // The first box made (enabled, Unchecked), measured for the indicator size.
    QCheckBox *check = nullptr;
    // The "On" button of the enabled row.
    QRadioButton *radio = nullptr;
    QTreeWidget *tree = nullptr;
    QTableWidget *table = nullptr;
    QDockWidget *dock = nullptr;

    Gallery()
    {
        window.setWindowTitle(QStringLiteral("Gallery"));
        QMenuBar *bar = window.menuBar();
        bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
        viewMenu = bar->addMenu(QStringLiteral("View"));
        QAction *grid = viewMenu->addAction(QStringLiteral("Grid"));
        grid->setCheckable(true);
        grid->setChecked(true);
        viewMenu->addAction(QStringLiteral("Ruler"))->setCheckable(true);
        viewMenu->addAction(QStringLiteral("Disabled entry"))->setEnabled(false);
        selectedAction = viewMenu->addAction(window.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                             QStringLiteral("Selected entry"));
        viewMenu->addSeparator();
        // An action group is exclusive by default, so Metric and Imperial behave as a pair of
        // radio entries.
        auto *group = new QActionGroup(viewMenu);
        for (const char *name : {"Metric", "Imperial"}) {
            QAction *a = viewMenu->addAction(QString::fromLatin1(name));
            a->setCheckable(true);
            group->addAction(a);
        }
        group->actions().first()->setChecked(true);
        bar->addMenu(QStringLiteral("Help"));

        QToolBar *top = window.addToolBar(QStringLiteral("Top"));
        top->addAction(window.style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
        top->addAction(window.style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
        // Made without a parent; addToolBar reparents it into the window.
        auto *left = new QToolBar(QStringLiteral("Left"));
        left->addAction(window.style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Up"));
        window.addToolBar(Qt::LeftToolBarArea, left);

        dock = new QDockWidget(QStringLiteral("Dock"), &window);
        dock->setWidget(new QLabel(QStringLiteral("Docked pane")));
        window.addDockWidget(Qt::RightDockWidgetArea, dock);

        split = new QSplitter(Qt::Horizontal);
        auto *tabs = new QTabWidget;
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *checks = new QGroupBox(QStringLiteral("Check boxes"));
        auto *checkLayout = new QVBoxLayout(checks);
        // Six boxes: three states, each enabled and disabled; the label carries the state's
        // number, e.g. Qt::Checked in the disabled pass reads "State 2 disabled".
        for (int disabled = 0; disabled < 2; ++disabled) {
            for (Qt::CheckState state : {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}) {
                auto *box = new QCheckBox(QStringLiteral("State %1%2").arg(int(state)).arg(disabled ? " disabled" : ""));
                box->setTristate(state == Qt::PartiallyChecked);
                box->setCheckState(state);
                box->setEnabled(!disabled);
                checkLayout->addWidget(box);
                if (!check)
                    check = box;
            }
        }
        auto *radios = new QGroupBox(QStringLiteral("Radio buttons"));
        // A checkable group box draws a check box in its title, so that indicator is styled too.
        radios->setCheckable(true);
        auto *radioLayout = new QVBoxLayout(radios);
        for (int disabled = 0; disabled < 2; ++disabled) {
            // Each On/Off pair sits in its own holder because auto-exclusive radio buttons only
            // exclude siblings; both rows can then show "On" checked.
            auto *holder = new QWidget;
            auto *holderLayout = new QHBoxLayout(holder);
            auto *on = new QRadioButton(QStringLiteral("On"));
            auto *off = new QRadioButton(QStringLiteral("Off"));
            on->setChecked(true);
            holderLayout->addWidget(on);
            holderLayout->addWidget(off);
            // Disabling the holder disables both of its buttons, giving the disabled radio look.
            holder->setEnabled(!disabled);
            radioLayout->addWidget(holder);
            if (!radio)
                radio = on;
        }
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setValue(40);
        auto *sliderOff = new QSlider(Qt::Horizontal);
        sliderOff->setValue(60);
        sliderOff->setEnabled(false);
        pageLayout->addWidget(checks);
        pageLayout->addWidget(radios);
        pageLayout->addWidget(slider);
        pageLayout->addWidget(sliderOff);
        tabs->addTab(page, QStringLiteral("Controls"));
        tabs->addTab(new QWidget, QStringLiteral("Other"));
        tabs->addTab(new QWidget, QStringLiteral("Disabled"));
        // Index 2 is the "Disabled" tab.
        tabs->setTabEnabled(2, false);
        split->addWidget(tabs);

        rightSplit = new QSplitter(Qt::Vertical);
        tree = new QTreeWidget;
        tree->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Value")});
        // Four units of six sensors each; odd-numbered units are checked, and a sensor's value is
        // j * 1.5, e.g. "7.5" for Sensor 5.
        for (int i = 0; i < 4; ++i) {
            auto *parent = new QTreeWidgetItem(tree, {QStringLiteral("Unit %1").arg(i), QString()});
            parent->setCheckState(0, i % 2 ? Qt::Checked : Qt::Unchecked);
            for (int j = 0; j < 6; ++j)
                new QTreeWidgetItem(parent, {QStringLiteral("Sensor %1").arg(j), QString::number(j * 1.5)});
        }
        // Units 0 and 3 expanded and Sensor 1 of unit 0 current, so expanded branches, collapsed
        // ones and a current row are all drawn.
        tree->expandItem(tree->topLevelItem(0));
        tree->expandItem(tree->topLevelItem(3));
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        // Each cell holds r * c, e.g. row 7, column 11 shows 77.
        table = new QTableWidget(30, 12);
        table->setAlternatingRowColors(true);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 12; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r * c)));
        rightSplit->addWidget(tree);
        rightSplit->addWidget(table);
        split->addWidget(rightSplit);
        window.setCentralWidget(split);
        window.statusBar()->showMessage(QStringLiteral("Status text"));
        window.resize(900, 640);
    }
};

} // namespace

class TestDarkStyle : public QObject
{
    Q_OBJECT

    qreal fontBefore = 0;

private slots:
    // Runs first: it must not take the base away from an installed style.
    void baseStyleOutlivesEachProxy()
    {
        {
            // Scoped so this proxy is destroyed before the second one is built.
            DarkStyle first;
            // QStyleFactory gives a style the lowercase key as its object name.
            QCOMPARE(first.baseStyle()->objectName(), QStringLiteral("fusion"));
        }
        // The first proxy took the shared base with it; the next one must
        // get a live style, not the deleted one.
        DarkStyle second;
        QVERIFY(second.baseStyle());
        QCOMPARE(second.baseStyle()->objectName(), QStringLiteral("fusion"));
        // Calling into the base would fail here if the second proxy held the deleted style.
        QVERIFY(second.pixelMetric(QStyle::PM_IndicatorWidth) > 0);
    }

    // Each row gives a role, its expected colour for the Active and Inactive groups, then for the
    // Disabled group.
    void paletteTable_data()
    {
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("enabled");
        QTest::addColumn<QColor>("disabled");
        QTest::newRow("Window") << QPalette::Window << QColor(53, 53, 53) << QColor(53, 53, 53);
        QTest::newRow("WindowText") << QPalette::WindowText << QColor(Qt::white) << grey;
        QTest::newRow("Base") << QPalette::Base << QColor(42, 42, 42) << QColor(42, 42, 42);
        QTest::newRow("AlternateBase") << QPalette::AlternateBase << QColor(66, 66, 66) << QColor(66, 66, 66);
        QTest::newRow("ToolTipBase") << QPalette::ToolTipBase << QColor(Qt::white) << QColor(Qt::white);
        QTest::newRow("ToolTipText") << QPalette::ToolTipText << QColor(53, 53, 53) << QColor(53, 53, 53);
        QTest::newRow("Text") << QPalette::Text << QColor(Qt::white) << grey;
        QTest::newRow("Dark") << QPalette::Dark << QColor(35, 35, 35) << QColor(35, 35, 35);
        QTest::newRow("Shadow") << QPalette::Shadow << QColor(20, 20, 20) << QColor(20, 20, 20);
        QTest::newRow("Button") << QPalette::Button << QColor(53, 53, 53) << QColor(53, 53, 53);
        QTest::newRow("ButtonText") << QPalette::ButtonText << QColor(Qt::white) << grey;
        QTest::newRow("BrightText") << QPalette::BrightText << QColor(Qt::red) << QColor(Qt::red);
        QTest::newRow("Link") << QPalette::Link << QColor(42, 130, 218) << QColor(42, 130, 218);
        QTest::newRow("Highlight") << QPalette::Highlight << QColor(42, 130, 218) << QColor(80, 80, 80);
        QTest::newRow("HighlightedText") << QPalette::HighlightedText << QColor(Qt::white) << grey;
    }

    void paletteTable()
    {
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, enabled);
        QFETCH(QColor, disabled);
        // Unlike the first slot, the base is passed in explicitly.
        DarkStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette;
        // polish fills the palette passed in; the palette built just before starts as the
        // application's.
        style.polish(palette);
        QCOMPARE(palette.color(QPalette::Active, role), enabled);
        QCOMPARE(palette.color(QPalette::Inactive, role), enabled);
        QCOMPARE(palette.color(QPalette::Disabled, role), disabled);
        // Besides the colour, the brush must be a plain solid fill.
        QCOMPARE(palette.brush(QPalette::Active, role).style(), Qt::SolidPattern);
    }

    void missingSheetKeepsPaletteAndFont()
    {
        // Precondition: no sheet yet, so the empty sheet checked below comes from this
        // installation alone.
        QVERIFY(qApp->styleSheet().isEmpty());
        const qreal before = qApp->font().pointSizeF();
        // The record of the platform's style outlives the installation,
        // which deletes the style it replaces.
        QCOMPARE(qApp->style()->objectName(), QStringLiteral("fusion"));
        // Taken before setStyle, which deletes the replaced style; a QPointer turns null when its
        // object is deleted, so a lost record fails the QVERIFY below.
        const QPointer<QStyle> kept = DarkStyle::keepStyleInForce();
        // The sheet path names nothing, so the style installs without a sheet but still sets
        // palette and font.
        qApp->setStyle(new DarkStyle(QStringLiteral(":/darkstyle/missing.qss")));
        QVERIFY(kept);
        QCOMPARE(kept->objectName(), QStringLiteral("fusion"));
        QVERIFY(kept != qApp->style());
        // One point larger, e.g. 9 pt becomes 10 pt.
        QCOMPARE(qApp->font().pointSizeF(), before + 1);
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(53, 53, 53));
        QCOMPARE(qApp->palette().color(QPalette::Disabled, QPalette::Text), grey);
        // Back to the font of a fresh start for the next installation.
        QFont font = qApp->font();
        font.setPointSizeF(before);
        qApp->setFont(font);
        // Handed to installSetsPaletteFontAndSheet, which runs next.
        fontBefore = before;
    }

    void installSetsPaletteFontAndSheet()
    {
        // The application takes ownership of the style given to setStyle.
        qApp->setStyle(new DarkStyle);
        // Setting the sheet re-polishes the application through the style:
        // the font must still be exactly one point larger.
        QCOMPARE(qApp->font().pointSizeF(), fontBefore + 1);
        QFile sheet(DarkStyle::defaultStyleSheetPath());
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        // Read as Latin-1 so the text compares equal to the sheet the application holds.
        const QString text = QString::fromLatin1(sheet.readAll());
        QVERIFY(text.contains(QLatin1String("QScrollBar")));
        QCOMPARE(qApp->styleSheet(), text);
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(53, 53, 53));
        QCOMPARE(qApp->palette().color(QPalette::Highlight), QColor(42, 130, 218));
        QCOMPARE(qApp->palette().color(QPalette::Disabled, QPalette::Highlight), QColor(80, 80, 80));
    }

    void everyImageOfTheSheetIsCompiledIn()
    {
        QFile sheet(DarkStyle::defaultStyleSheetPath());
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(sheet.readAll());
        // Group 1 is the path inside url(...), up to the first ')'; url(:/darkstyle/x.png) yields
        // ":/darkstyle/x.png".
        QRegularExpression url(QStringLiteral("url\\((:/darkstyle/[^)]+)\\)"));
        QSet<QString> used;
        for (auto it = url.globalMatch(text); it.hasNext();)
            used.insert(it.next().captured(1));
        // The check runs both ways: every PNG in the folder must be named by the sheet, and every
        // named path, whatever its type, must load as an image.
        const QStringList icons = QDir(QStringLiteral(":/darkstyle")).entryList({QStringLiteral("*.png")});
        for (const QString &icon : icons)
            QVERIFY2(used.contains(":/darkstyle/" + icon), qPrintable(icon + " is not used"));
        for (const QString &path : used)
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }

    void sheetSizesInLayout()
    {
        Gallery g;
        g.window.show();
        // Only once the window is exposed have layouts and the sheet set the geometry measured
        // below.
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));

        QCOMPARE(g.tree->verticalScrollBar()->width(), 16);
        QCOMPARE(g.table->horizontalScrollBar()->height(), 16);
        // handle(0) of a QSplitter is never shown, so handle(1) is the first visible one.
        QCOMPARE(g.split->handle(1)->width(), 10);
        QCOMPARE(g.rightSplit->handle(1)->height(), 10);

        // The option is filled from each widget, so the rect is the one the style paints for it.
        QStyleOptionButton option;
        option.initFrom(g.check);
        QCOMPARE(g.check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, g.check).size(),
                 QSize(18, 18));
        option.initFrom(g.radio);
        QCOMPARE(g.radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, g.radio).size(),
                 QSize(18, 18));

        // The object names Qt gives a dock widget's title-bar buttons.
        for (const char *name : {"qt_dockwidget_closebutton", "qt_dockwidget_floatbutton"}) {
            auto *button = g.dock->findChild<QAbstractButton *>(QLatin1String(name));
            QVERIFY(button);
            QCOMPARE(button->size(), QSize(20, 20));
        }

        saveScreenshot(&g.window, QStringLiteral("darkstyle-gallery"));
        // Point (40, 40) of the window, turned into screen coordinates for the popup.
        g.viewMenu->popup(g.window.mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(g.viewMenu));
        g.viewMenu->setActiveAction(g.selectedAction);
        saveScreenshot(g.viewMenu, QStringLiteral("darkstyle-menu"));
        // Hidden again so the popup does not outlive the test.
        g.viewMenu->hide();
    }

    void mainWindowShowsTheWindowColour()
    {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The centre pixel falls on the empty central widget, so it shows the Window colour the
        // style sets.
        const QImage shot = window.grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(53, 53, 53));
    }
};

// QTEST_MAIN creates the QApplication that qApp, the styles and the widgets need.
QTEST_MAIN(TestDarkStyle)
#include "tst_darkstyle.moc"
