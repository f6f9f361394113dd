// The split workspace on real containers and floating windows, offscreen:
// loading and saving container objects, splitting, changing and removing
// panes through their menus, the focus frame, and the layout document with
// its windows and the compiled-in default layout.
#include "ExternalTool.h"
#include "Config.h"
#include "Json.h"
#include "LayoutDocument.h"
#include "Screenshots.h"
#include "TestLeaves.h"
#include "WidgetContainer.h"
#include "WidgetManager.h"
#include "WidgetSplitter.h"

#include <QtTest>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidgetAction>

namespace {

// The container rules of the program's style sheet: the focused leaf's
// container shows a light top border.
const char styleSheet[] =
    "WidgetContainer { border-top: 2px solid #005ba8; padding: 2px 5px 2px 5px; margin: 0px;"
    " background: #003378; font-weight: bold; }"
    "WidgetContainer:focus { border-top: 2px solid #4EAFFF; font-weight: bold; }"
    "WidgetContainer > QLabel { margin: 5px 10px 5px 10px; padding: 5px 0px 0px 0px; color: white; font-weight: bold; }"
    "WidgetContainer > QPushButton, WidgetContainer > QWidget > QPushButton { color: white;"
    " border: 1px solid #005ba8; border-radius: 0px; background: #005ba8; font-weight: bold;"
    " padding: 4px 5px 4px 5px; margin-right: 0px; margin-top: 0px; }";

QByteArray saved(WidgetContainer &container)
{
    const QByteArray text = containerText(container);
    return text.isEmpty() ? QByteArray("writer failed") : text;
}

// Splitter sizes depend on the screen; the rest of the text does not.
QByteArray withoutSizes(const QByteArray &text)
{
    return QString::fromUtf8(text).remove(QRegularExpression(R"(,"Sizes":\[[-0-9,]*\])")).toUtf8();
}

ErrorCode loadDocument(QMainWindow &window, QByteArray text)
{
    QBuffer buffer(&text);
    Json json;
    json.read(jsonReadDevice, nullptr, &buffer, nullptr);
    return LayoutDocument::loadJson(json, &window);
}

QByteArray savedDocument(QMainWindow &window)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    LayoutDocument::saveJson(json, &window, false);
    return json.status() == JsonOk ? out : QByteArray("writer failed");
}

WidgetContainer *childAt(WidgetContainer *container, int index)
{
    return qobject_cast<WidgetContainer *>(container->splitter()->widget(index));
}

TestLeaf *leafOf(WidgetContainer *container)
{
    return dynamic_cast<TestLeaf *>(container->splitter()->studioWidgetAt(0));
}

QList<QMainWindow *> dataWindows()
{
    QList<QMainWindow *> out;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget *w : all)
        if (w->objectName() == QLatin1String("DataWindow"))
            if (auto *window = qobject_cast<QMainWindow *>(w))
                out << window;
    return out;
}

void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What a header button's popup offered.
struct MenuSeen
{
    QString title;
    QStringList entries;  // "-" for a separator
    QStringList disabled;
};

// Clicks the button, looks at the popup (keeping its picture under shot
// when named) and chooses the entry by its text, or closes the popup when
// the entry is missing or disabled.
MenuSeen useMenu(QPushButton *button, const QString &choose, const QString &shot = QString())
{
    MenuSeen seen;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *target = nullptr;
        const QList<QAction *> actions = menu->actions();
        for (QAction *a : actions) {
            if (auto *titled = qobject_cast<QWidgetAction *>(a)) {
                if (auto *label = qobject_cast<QLabel *>(titled->defaultWidget()))
                    seen.title = label->text();
                continue;
            }
            if (a->isSeparator()) {
                seen.entries << QStringLiteral("-");
                continue;
            }
            seen.entries << a->text();
            if (!a->isEnabled())
                seen.disabled << a->text();
            if (a->text() == choose)
                target = a;
        }
        if (!shot.isEmpty())
            saveScreenshot(menu, shot);
        if (target && target->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
        else
            menu->close();
    });
    button->click();
    return seen;
}

QPushButton *buttonOf(WidgetContainer *container, const char *name)
{
    return container->findChild<QPushButton *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// A shown root container filling a frame that carries the style sheet.
struct Workspace
{
    explicit Workspace(int width = 900, int height = 500)
        : root(new WidgetContainer(&frame))
    {
        frame.setStyleSheet(QLatin1String(styleSheet));
        frame.resize(width, height);
        root->setGeometry(0, 0, width, height);
        frame.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&frame); }
    // A chart, split to the right with a map through the header menu.
    void chartBesideMap()
    {
        root->createWidget(QStringLiteral("Graph"));
        useMenu(buttonOf(root, "addHorizontalButton"), QStringLiteral("GPS map"));
    }

    QWidget frame;
    WidgetContainer *root;
};

QString runJq(const QStringList &args, const QString &file)
{
    return QString::fromUtf8(runTool(QStringLiteral("jq"), QStringList(args) << file)).trimmed();
}

} // namespace

class TestWorkspace : public QObject
{
    Q_OBJECT

    WidgetManager *hub = nullptr;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerTestLeaves();
        hub = new WidgetManager(nullptr, this);
        WidgetManager::setCurrent(hub);
    }

    void cleanupTestCase()
    {
        delete Config::instance();
    }

    void cleanup()
    {
        TestLeaf::breakWriter = false;
        for (QMainWindow *window : dataWindows())
            delete window;
        deleteLaterNow();
    }

    void loadingContainerObjects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QByteArray>("savedBack"); // without "Sizes"; empty: not checked

        QTest::newRow("type in another case") << QByteArray(R"({"Type":"container","Items":[{"Type":"Graph"}]})")
            << 0 << "{H+Graph}" << QByteArray(R"({"Type":"Container","Vertical":0,"Items":[{"Type":"Graph"}]})");
        QTest::newRow("names in any case") << QByteArray(R"({"TYPE":"Container","vertical":1,"ITEMS":[{"type":"Values"}]})")
            << 0 << "{V+Values}" << QByteArray();
        QTest::newRow("no type") << QByteArray(R"({"Items":[{"Type":"Graph"}]})") << 6 << "{H+}" << QByteArray();
        QTest::newRow("leaf type") << QByteArray(R"({"Type":"Graph","Items":[{"Type":"Graph"}]})") << 6 << "{H+}" << QByteArray();
        QTest::newRow("type not a text") << QByteArray(R"({"Type":1,"Items":[{"Type":"Graph"}]})") << 6 << "{H+}" << QByteArray();
        QTest::newRow("two leaves keep the second")
            << QByteArray(R"({"Type":"Container","Items":[{"Type":"Graph","A":1},{"Type":"Maps","B":"x","C":-4}]})")
            << 0 << "{H+Maps}" << QByteArray(R"({"Type":"Container","Vertical":0,"Items":[{"Type":"Maps","B":"x","C":-4}]})");
        QTest::newRow("leaf after two containers")
            << QByteArray(R"({"Type":"Container","Items":[{"Type":"Container","Items":[{"Type":"Graph"}]},)"
                          R"({"Type":"Container","Items":[{"Type":"Maps"}]},{"Type":"Values"}]})")
            << 0 << "{H+Values}" << QByteArray();
        QTest::newRow("vertical 5 is vertical") << QByteArray(R"({"Type":"Container","Vertical":5,"Items":[{"Type":"Graph"}]})")
            << 0 << "{V+Graph}" << QByteArray(R"({"Type":"Container","Vertical":1,"Items":[{"Type":"Graph"}]})");
        QTest::newRow("a number ends the items")
            << QByteArray(R"({"Type":"Container","Items":[{"Type":"Container","Items":[{"Type":"Graph"}]},7,)"
                          R"({"Type":"Container","Items":[{"Type":"Maps"}]}]})")
            << 0 << "{H-{H+Graph}}" << QByteArray();
        QTest::newRow("items without a type text are skipped")
            << QByteArray(R"({"Type":"Container","Items":[{"Kind":"Graph"},{"Type":7},{"Type":"Maps"}]})")
            << 0 << "{H+Maps}" << QByteArray();
        QTest::newRow("empty items keep the header")
            << QByteArray(R"({"Type":"Container","Items":[]})") << 0 << "{H+}"
            << QByteArray(R"({"Type":"Container","Vertical":0,"Items":[],"Sizes":[]})");
        QTest::newRow("unknown and miscased keys give the device tree")
            << QByteArray(R"({"Type":"Container","Items":[{"Type":"graph","Keep":"me"}]})")
            << 0 << "{H+Devices}" << QByteArray(R"({"Type":"Container","Vertical":0,"Items":[{"Type":"Devices","Keep":"me"}]})");
        QTest::newRow("leaf before containers")
            << QByteArray(R"({"Type":"Container","Items":[{"Type":"Graph"},{"Type":"Container","Vertical":1,"Items":[{"Type":"Maps"}]}]})")
            << 0 << "{H-Graph,{V+Maps}}"
            << QByteArray(R"({"Type":"Container","Vertical":0,"Items":[{"Type":"Graph"},{"Type":"Container","Vertical":1,"Items":[{"Type":"Maps"}]}]})");
    }

    void loadingContainerObjects()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, result);
        QFETCH(QString, shape);
        QFETCH(QByteArray, savedBack);

        WidgetContainer container;
        // Whatever it held before goes in any case.
        container.createWidget(QStringLiteral("Sensors"));
        QCOMPARE(int(loadContainerText(container, json)), result);
        QCOMPARE(workspaceShape(&container), shape);
        if (!savedBack.isEmpty())
            QCOMPARE(savedBack.contains("Sizes") ? saved(container) : withoutSizes(saved(container)), savedBack);
    }

    void sizesAreTakenWhileIntegers()
    {
        WidgetContainer container;
        container.resize(1600, 300);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        QCOMPARE(loadContainerText(container, R"({"Type":"Container","Items":[{"Type":"Container","Items":[{"Type":"Graph"}]},)"
                                     R"({"Type":"Container","Items":[{"Type":"Maps"}]}],"Sizes":[1200,300,"x",5]})"),
                 ErrSuccess);
        const QList<int> sizes = container.splitter()->sizes();
        QCOMPARE(sizes.size(), 2);
        QVERIFY2(sizes[0] > 3 * sizes[1], qPrintable(QString::number(sizes[0]) + "/" + QString::number(sizes[1])));
    }

    void splitRightAndBelowThroughTheMenus()
    {
        Workspace pane;
        QVERIFY(pane.exposed());
        WidgetContainer *root = pane.root;

        TestLeaf *graph = dynamic_cast<TestLeaf *>(root->createWidget(QStringLiteral("Graph")));
        QVERIFY(graph);
        QTest::qWait(20);
        saveScreenshot(&pane.frame, QStringLiteral("container-with-leaf"));

        const MenuSeen right = useMenu(buttonOf(root, "addHorizontalButton"), QStringLiteral("GPS map"),
                                       QStringLiteral("menu-add-right"));
        QCOMPARE(right.title, QStringLiteral("<b>Add to the right</b>"));
        QCOMPARE(right.entries, factoryTypeNames());
        QCOMPARE(workspaceShape(root), QStringLiteral("{H-{H+Graph},{H+Maps}}"));

        WidgetContainer *left = childAt(root, 0);
        WidgetContainer *added = childAt(root, 1);
        QCOMPARE(left->parentContainer(), root);
        QCOMPARE(added->parentContainer(), root);
        // The chart moved with its title and buttons.
        QCOMPARE(leafOf(left), graph);
        QCOMPARE(left->title(), QStringLiteral("Chart"));
        QCOMPARE(graph->button->parentWidget(), left->headerBar());
        QVERIFY(graph->button->isVisibleTo(&pane.frame));
        QCOMPARE(added->title(), QStringLiteral("GPS map"));
        QVERIFY(!root->isHeaderVisible());
        QVERIFY(!buttonOf(root, "menuButton")->isVisibleTo(&pane.frame));
        QCOMPARE(hub->focusedWidget(), leafOf(added)->widget());
        QCOMPARE(withoutSizes(saved(*root)),
                 QByteArray(R"({"Type":"Container","Vertical":0,"Items":[{"Type":"Container","Vertical":0,"Items":[{"Type":"Graph"}]},)"
                            R"({"Type":"Container","Vertical":0,"Items":[{"Type":"Maps"}]}]})"));

        const MenuSeen below = useMenu(buttonOf(added, "addVerticalButton"), QStringLiteral("Actual values"));
        QCOMPARE(below.title, QStringLiteral("<b>Add below</b>"));
        QCOMPARE(below.entries, factoryTypeNames());
        QCOMPARE(workspaceShape(root), QStringLiteral("{H-{H+Graph},{V-{H+Maps},{H+Values}}}"));
        QCOMPARE(hub->focusedWidget(), leafOf(childAt(added, 1))->widget());
        QTest::qWait(50);
        saveScreenshot(&pane.frame, QStringLiteral("split-workspace"));

        // Nothing chosen: nothing changes.
        useMenu(buttonOf(left, "addVerticalButton"), QString());
        QCOMPARE(workspaceShape(root), QStringLiteral("{H-{H+Graph},{V-{H+Maps},{H+Values}}}"));
    }

    void removingPanesCollapsesTheirParents()
    {
        Workspace pane;
        QVERIFY(pane.exposed());
        WidgetContainer *root = pane.root;
        pane.chartBesideMap();
        WidgetContainer *mapsPane = childAt(root, 1);
        useMenu(buttonOf(mapsPane, "addVerticalButton"), QStringLiteral("Actual values"));
        TestLeaf *maps = leafOf(childAt(mapsPane, 0));
        QPointer<QWidget> values = leafOf(childAt(mapsPane, 1))->widget();
        QCOMPARE(hub->focusedWidget(), values.data());

        const MenuSeen menu = useMenu(buttonOf(childAt(mapsPane, 1), "menuButton"), QStringLiteral("Remove window"),
                                      QStringLiteral("menu-set-type"));
        QCOMPARE(menu.title, QStringLiteral("<b>Set window type</b>"));
        QCOMPARE(menu.entries, factoryTypeNames() << "-" << "Remove window");
        QVERIFY(menu.disabled.isEmpty());

        // The sibling's leaf, buttons and title come back into the parent.
        QCOMPARE(workspaceShape(root), QStringLiteral("{H-{H+Graph},{H+Maps}}"));
        QCOMPARE(childAt(root, 1), mapsPane);
        QCOMPARE(leafOf(mapsPane), maps);
        QCOMPARE(mapsPane->title(), QStringLiteral("GPS map"));
        QCOMPARE(maps->button->parentWidget(), mapsPane->headerBar());
        QVERIFY(maps->button->isVisibleTo(&pane.frame));
        QVERIFY(buttonOf(mapsPane, "menuButton")->isVisibleTo(&pane.frame));
        deleteLaterNow();
        QVERIFY(!values);
        QVERIFY(!hub->registeredWidgets().contains(values.data()));
        QCOMPARE(hub->focusedWidget(), nullptr);

        // Removing the left pane brings the map into the root itself.
        TestLeaf *graph = leafOf(childAt(root, 0));
        QPointer<QWidget> graphWidget = graph->widget();
        useMenu(buttonOf(childAt(root, 0), "menuButton"), QStringLiteral("Remove window"));
        QCOMPARE(workspaceShape(root), QStringLiteral("{H+Maps}"));
        QCOMPARE(leafOf(root), maps);
        QCOMPARE(root->title(), QStringLiteral("GPS map"));
        QCOMPARE(maps->button->parentWidget(), root->headerBar());
        QVERIFY(maps->button->isVisibleTo(&pane.frame));
        deleteLaterNow();
        QVERIFY(!graphWidget);

        // A root cannot be removed.
        const MenuSeen rootMenu = useMenu(buttonOf(root, "menuButton"), QStringLiteral("Remove window"));
        QCOMPARE(rootMenu.disabled, QStringList{"Remove window"});
        QCOMPARE(workspaceShape(root), QStringLiteral("{H+Maps}"));
    }

    void settingTheSameTypeGivesAFreshFocusedLeaf()
    {
        Workspace pane;
        QVERIFY(pane.exposed());
        WidgetContainer &root = *pane.root;
        QCOMPARE(loadContainerText(root, R"({"Type":"Container","Items":[{"Type":"Graph","Theme":3}]})"), ErrSuccess);
        QPointer<QWidget> old = leafOf(&root)->widget();
        QWidget other;
        hub->registerWidget(&other);
        hub->setFocusedWidget(&other);

        useMenu(buttonOf(&root, "menuButton"), QStringLiteral("Chart"));
        TestLeaf *fresh = leafOf(&root);
        QVERIFY(fresh->widget() != old.data());
        QVERIFY(fresh->members.isEmpty()); // default settings
        QCOMPARE(hub->focusedWidget(), fresh->widget());
        QCOMPARE(root.title(), QStringLiteral("Chart"));
        QCOMPARE(fresh->button->parentWidget(), root.headerBar());
        deleteLaterNow();
        QVERIFY(!old);
        QVERIFY(!hub->registeredWidgets().contains(old.data()));
        hub->unregisterWidget(&other);
    }

    void removingBesideALoadedLeafKeepsTheLeaf()
    {
        Workspace pane;
        QVERIFY(pane.exposed());
        WidgetContainer &root = *pane.root;
        QCOMPARE(loadContainerText(root, R"({"Type":"Container","Items":[{"Type":"Graph"},{"Type":"Container","Items":[{"Type":"Maps"}]}]})"),
                 ErrSuccess);
        TestLeaf *graph = leafOf(&root);
        QCOMPARE(workspaceShape(&root), QStringLiteral("{H-Graph,{H+Maps}}"));

        useMenu(buttonOf(childAt(&root, 1), "menuButton"), QStringLiteral("Remove window"));
        QCOMPARE(workspaceShape(&root), QStringLiteral("{H+Graph}"));
        QCOMPARE(leafOf(&root), graph);
        QCOMPARE(root.title(), QStringLiteral("Chart"));
        QCOMPARE(graph->button->parentWidget(), root.headerBar());
        QVERIFY(graph->button->isVisibleTo(&pane.frame));
    }

    void removingAnOnlyChildLeavesAnUsablePane()
    {
        Workspace pane;
        QVERIFY(pane.exposed());
        WidgetContainer &root = *pane.root;
        QCOMPARE(loadContainerText(root, R"({"Type":"Container","Items":[{"Type":"Container","Items":[{"Type":"Maps"}]}]})"), ErrSuccess);
        QCOMPARE(workspaceShape(&root), QStringLiteral("{H-{H+Maps}}"));
        useMenu(buttonOf(childAt(&root, 0), "menuButton"), QStringLiteral("Remove window"));
        QCOMPARE(workspaceShape(&root), QStringLiteral("{H+}"));
        QVERIFY(buttonOf(&root, "menuButton")->isVisibleTo(&pane.frame));
        // Its menu still offers the types.
        useMenu(buttonOf(&root, "menuButton"), QStringLiteral("Telemetry"));
        QCOMPARE(workspaceShape(&root), QStringLiteral("{H+Sensors}"));
    }

    void focusFrameMarksTheFocusedLeafsPane()
    {
        Workspace pane(600, 300);
        QVERIFY(pane.exposed());
        WidgetContainer *root = pane.root;
        pane.chartBesideMap();
        WidgetContainer *left = childAt(root, 0);
        WidgetContainer *right = childAt(root, 1);
        QTest::qWait(20);

        auto topBorder = [](WidgetContainer *c) { return c->grab().toImage().pixelColor(c->width() / 2, 0).name(); };
        QCOMPARE(topBorder(right), QStringLiteral("#4eafff"));
        QCOMPARE(topBorder(left), QStringLiteral("#005ba8"));
        hub->setFocusedWidget(leafOf(left)->widget());
        QCOMPARE(topBorder(left), QStringLiteral("#4eafff"));
        QCOMPARE(topBorder(right), QStringLiteral("#005ba8"));
    }

    void undockMovesAPaneIntoAFloatingWindow()
    {
        Workspace pane(800, 400);
        QVERIFY(pane.exposed());
        WidgetContainer *root = pane.root;
        pane.chartBesideMap();
        WidgetContainer *map = childAt(root, 1);
        const QSize size = map->size();

        QVERIFY(QMetaObject::invokeMethod(map, "undockWindow"));
        QCOMPARE(workspaceShape(root), QStringLiteral("{H+Graph}"));
        const QList<QMainWindow *> windows = dataWindows();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->centralWidget(), map);
        QCOMPARE(map->parentContainer(), nullptr);
        QCOMPARE(windows[0]->windowTitle(), Config::instance()->title);
        QCOMPARE(windows[0]->size(), size);
        QVERIFY(windows[0]->isVisible());
        QVERIFY(!windows[0]->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(workspaceShape(map), QStringLiteral("{H+Maps}"));
    }

    void copiedPropertiesPasteIntoAnotherPane()
    {
        WidgetContainer source;
        QCOMPARE(loadContainerText(source, R"({"Type":"Container","Vertical":1,"Items":[{"Type":"Container","Items":[{"Type":"Graph","Theme":2}]},)"
                                  R"({"Type":"Container","Items":[{"Type":"Maps"}]}]})"),
                 ErrSuccess);
        QVERIFY(QMetaObject::invokeMethod(&source, "copyProperties"));
        QVERIFY(hub->hasCopiedProperties());
        WidgetContainer target;
        target.createWidget(QStringLiteral("Values"));
        QVERIFY(QMetaObject::invokeMethod(&target, "pasteProperties"));
        QCOMPARE(workspaceShape(&target), QStringLiteral("{V-{H+Graph},{H+Maps}}"));
        QCOMPARE(withoutSizes(saved(target)), withoutSizes(saved(source)));

        // Bytes that are no object change nothing.
        hub->setCopiedProperties("[1,2]");
        QVERIFY(QMetaObject::invokeMethod(&target, "pasteProperties"));
        QCOMPARE(workspaceShape(&target), QStringLiteral("{V-{H+Graph},{H+Maps}}"));
        hub->setCopiedProperties(QByteArray());
    }

    void savingWritesVisibleFloatingWindowsOnly()
    {
        QMainWindow main;
        auto *central = new WidgetContainer(&main);
        main.setCentralWidget(central);
        central->createWidget(QStringLiteral("Graph"));

        QMainWindow *shown = LayoutDocument::newDataWindow(&main);
        auto *shownRoot = new WidgetContainer(shown);
        shown->setCentralWidget(shownRoot);
        shownRoot->createWidget(QStringLiteral("Values"));
        shown->setGeometry(120, 80, 640, 480);
        shown->show();
        QMainWindow *hidden = LayoutDocument::newDataWindow(&main);
        hidden->setCentralWidget(new WidgetContainer(hidden));
        hidden->show();
        hidden->hide();
        QMainWindow other(&main); // not a floating workspace window
        other.setCentralWidget(new WidgetContainer(&other));
        other.show();

        const QJsonObject doc = QJsonDocument::fromJson(savedDocument(main)).object();
        QCOMPARE(doc.keys().size(), 2);
        QCOMPARE(doc["Main-Container"].toObject()["Items"].toArray()[0].toObject()["Type"].toString(), QStringLiteral("Graph"));
        const QJsonArray windows = doc["Container"].toArray();
        QCOMPARE(windows.size(), 1);
        const QJsonObject window = windows[0].toObject();
        const QRect geometry = shown->geometry();
        QCOMPARE(window["Width"].toInt(), geometry.width());
        QCOMPARE(window["Height"].toInt(), geometry.height());
        QCOMPARE(window["X"].toInt(), geometry.x());
        QCOMPARE(window["Y"].toInt(), geometry.y());
        QCOMPARE(window["Container-Data"].toObject()["Items"].toArray()[0].toObject()["Type"].toString(), QStringLiteral("Values"));
    }

    void loadingOpensTheSavedWindows()
    {
        QMainWindow main;
        main.setCentralWidget(new WidgetContainer(&main));
        QPointer<QMainWindow> old = LayoutDocument::newDataWindow(&main);
        old->show();
        QPointer<QWidget> oldCentral = main.centralWidget();

        const QByteArray doc =
            R"({"main-container":{"Type":"Container","Items":[{"Type":"Sensors"}]},"Container":[)"
            R"({"X":40,"Y":60,"Width":500,"Height":300,"Container-Data":{"Type":"Container","Items":[{"Type":"Values"}]}},)"
            R"({"X":1,"Y":2,"Width":3,"Height":4},)"
            R"({"Container-Data":{"Type":"Container","Items":[{"Type":"Maps"}]}}]})";
        QCOMPARE(int(loadDocument(main, doc)), 6);
        QCOMPARE(workspaceShape(LayoutDocument::rootContainer(&main)), QStringLiteral("{H+Sensors}"));
        QVERIFY(old && old->isHidden());
        deleteLaterNow();
        QVERIFY(!old);
        QVERIFY(!oldCentral);

        // The first window opened where it was; the second has no data and
        // stays hidden; the third was never made.
        const QList<QMainWindow *> windows = dataWindows();
        QCOMPARE(windows.size(), 2);
        QMainWindow *first = windows[0]->isVisible() ? windows[0] : windows[1];
        QMainWindow *second = first == windows[0] ? windows[1] : windows[0];
        QVERIFY(first->isVisible());
        QVERIFY(second->isHidden());
        QCOMPARE(first->geometry(), QRect(40, 60, 500, 300));
        QCOMPARE(first->windowTitle(), Config::instance()->title);
        QCOMPARE(first->parentWidget(), &main);
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(workspaceShape(LayoutDocument::rootContainer(first)), QStringLiteral("{H+Values}"));
        saveScreenshot(first, QStringLiteral("floating-window"));

        // Saved again, only the visible one is written.
        const QJsonArray saved = QJsonDocument::fromJson(savedDocument(main)).object()["Container"].toArray();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].toObject()["X"].toInt(), 40);
    }

    void badDocumentsChangeNothingOrStopEarly_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("windowsReplaced");
        QTest::addColumn<QString>("central");

        QTest::newRow("syntax") << QByteArray(R"({"Main-Container":{"Type":"Container"})") << 19 << false << "{H+Graph}";
        QTest::newRow("root not an object") << QByteArray(R"([{"Main-Container":{}}])") << 19 << false << "{H+Graph}";
        QTest::newRow("empty") << QByteArray() << 19 << false << "{H+Graph}";
        QTest::newRow("main container of another type")
            << QByteArray(R"({"Main-Container":{"Type":"Graph"},"Container":[]})") << 6 << false << "{H+}";
        QTest::newRow("no main container") << QByteArray(R"({"Container":[]})") << 0 << true << "{H+Graph}";
        QTest::newRow("no windows member") << QByteArray(R"({"Main-Container":{"Type":"Container"}})") << 0 << true << "{H+}";
        QTest::newRow("a number ends the windows")
            << QByteArray(R"({"Container":[5,{"Container-Data":{"Type":"Container"}}]})") << 0 << true << "{H+Graph}";
        QTest::newRow("window data of another type")
            << QByteArray(R"({"Container":[{"Container-Data":{"Type":"Maps"}}]})") << 6 << true << "{H+Graph}";
    }

    void badDocumentsChangeNothingOrStopEarly()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, result);
        QFETCH(bool, windowsReplaced);
        QFETCH(QString, central);

        QMainWindow main;
        auto *root = new WidgetContainer(&main);
        main.setCentralWidget(root);
        root->createWidget(QStringLiteral("Graph"));
        QPointer<QMainWindow> old = LayoutDocument::newDataWindow(&main);
        old->show();

        QCOMPARE(int(loadDocument(main, doc)), result);
        deleteLaterNow();
        QCOMPARE(workspaceShape(LayoutDocument::rootContainer(&main)), central);
        QCOMPARE(old.isNull(), windowsReplaced);
        if (old)
            QVERIFY(old->isVisible());
    }

    void aFailedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Layout"));
        QMainWindow main;
        auto *root = new WidgetContainer(&main);
        main.setCentralWidget(root);
        root->createWidget(QStringLiteral("Graph"));

        QCOMPARE(LayoutDocument::saveFile(path, &main), ErrSuccess);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.startsWith(R"({"Main-Container":{"Type":"Container","Vertical":0,"Items":[{"Type":"Graph"}],"Sizes":[)"));
        QVERIFY(before.endsWith(R"(]},"Container":[]})"));

        TestLeaf::breakWriter = true;
        root->createWidget(QStringLiteral("Maps"));
        QCOMPARE(LayoutDocument::saveFile(path, &main), ErrFileRead);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Layout"});

        QCOMPARE(LayoutDocument::saveFile(dir.filePath(QStringLiteral("missing/Layout")), &main), ErrFileRead);
        QCOMPARE(LayoutDocument::loadFile(dir.filePath(QStringLiteral("absent")), &main), ErrFileOpen);
        QCOMPARE(workspaceShape(root), QStringLiteral("{H+Maps}"));
    }

    void defaultLayoutSavesBackToItsTree()
    {
        QMainWindow main;
        main.setCentralWidget(new WidgetContainer(&main));
        main.resize(1400, 700);
        QCOMPARE(LayoutDocument::loadFile(LayoutDocument::defaultLayoutPath, &main), ErrSuccess);
        WidgetContainer *root = LayoutDocument::rootContainer(&main);
        QCOMPARE(workspaceShape(root), QStringLiteral("{H-{V-{H+Sensors},{H+Devices}},{H+Graph}}"));
        // The last leaf made has the focus.
        TestLeaf *graph = leafOf(childAt(root, 1));
        QCOMPARE(hub->focusedWidget(), graph->widget());
        QCOMPARE(graph->members.size(), 3);
        main.setStyleSheet(QLatin1String(styleSheet));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        saveScreenshot(&main, QStringLiteral("default-layout"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Layout"));
        QCOMPARE(LayoutDocument::saveFile(path, &main), ErrSuccess);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(!text.contains(' ') && !text.contains('\n'), "compact");

        // Types, orientations and leaf members as in the resource.
        const QString resource = dir.filePath(QStringLiteral("default.jsn"));
        QVERIFY(QFile::copy(LayoutDocument::defaultLayoutPath, resource));
        const QStringList tree = {"-S", "-c", R"(walk(if type == "object" then del(.Sizes) else . end))"};
        const QString expected = runJq(tree, resource);
        QVERIFY2(expected.contains("ShowMessages"), qPrintable(expected));
        QCOMPARE(runJq(tree, path), expected);

        // Members in their order, a size per child.
        const QStringList order = {"-c", R"([.. | objects | select(.Type == "Container") | keys_unsorted] | unique)"};
        QCOMPARE(runJq(order, path), QStringLiteral(R"([["Type","Vertical","Items","Sizes"]])"));
        QCOMPARE(runJq(order, resource), QStringLiteral(R"([["Type","Vertical","Items","Sizes"]])"));
        QCOMPARE(runJq({"-c", "keys_unsorted"}, path), QStringLiteral(R"(["Main-Container","Container"])"));
        QCOMPARE(runJq({"-c", R"([.. | objects | select(.Type == "Graph") | keys_unsorted])"}, resource),
                 QStringLiteral(R"([["Type","ShowMessages","ShowGrid","Theme"]])"));
        QCOMPARE(runJq({"-c", R"([.. | objects | select(.Type == "Container") | (.Sizes | length) == (.Items | length)
                                 and all(.Sizes[]; type == "number" and . > 0)] | all)"}, path),
                 QStringLiteral("true"));
    }

    void headerAndMenusSpeakCzech()
    {
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs.qm")));
        QCoreApplication::installTranslator(&czech);
        auto cs = [&czech](const char *text) {
            const QString translated = czech.translate("WidgetContainer", text);
            return translated.isEmpty() ? QStringLiteral("untranslated: ") + text : translated;
        };

        Workspace pane(700, 300);
        QVERIFY(pane.exposed());
        WidgetContainer *root = pane.root;
        root->createWidget(QStringLiteral("Graph"));
        QCOMPARE(buttonOf(root, "menuButton")->toolTip(), cs("Menu"));
        QCOMPARE(buttonOf(root, "addHorizontalButton")->toolTip(), cs("Add window horizontally"));
        QCOMPARE(buttonOf(root, "addVerticalButton")->toolTip(), cs("Add window vertically"));
        QCOMPARE(useMenu(buttonOf(root, "addHorizontalButton"), QString()).title, cs("<b>Add to the right</b>"));
        const MenuSeen menu = useMenu(buttonOf(root, "menuButton"), QString(), QStringLiteral("menu-set-type-cs"));
        QCOMPARE(menu.title, cs("<b>Set window type</b>"));
        QCOMPARE(menu.entries.last(), cs("Remove window"));
        useMenu(buttonOf(root, "addVerticalButton"), QStringLiteral("GPS map"));
        const MenuSeen below = useMenu(buttonOf(childAt(root, 1), "addVerticalButton"), QString());
        QCOMPARE(below.title, cs("<b>Add below</b>"));
        QTest::qWait(20);
        saveScreenshot(&pane.frame, QStringLiteral("split-workspace-cs"));
        QCoreApplication::removeTranslator(&czech);
    }
};

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
