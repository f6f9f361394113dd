// The device tree and the configuration dock: against the stand-in link and
// a real signal hub with a stand-in for the main window's side, and end to
// end against simulated units on a pty.
#include "Eventually.h"
#include "WidgetDeviceConfigInternal.h"
#include "WidgetDeviceTree.h"

#include "Config.h"
#include "DeviceFixtures.h"
#include "DeviceModel.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "HomePageInterceptor.h"
#include "JsonDump.h"
#include "LayoutDocument.h"
#include "LinkHarness.h"
#include "Screenshots.h"
#include "TelemetryData.h"
#include "WidgetContainer.h"
#include "WidgetExBusConfig.h"
#include "WidgetFactory.h"
#include "WidgetManager.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QQuickItem>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace unitsim;

namespace {

// Minimal QML home page: only a root ScrollablePage named "testHome". initTestCase writes it to
// the temporary directory and hands its URL to the HomePageInterceptor, which gives pages opened
// by these tests a small, known root for findItemNamed to search.
const char *const standInHome = R"(
import QtQuick 2.15
import "qrc:/Qml"
ScrollablePage { id: root; objectName: "testHome"; title: "Stand-in" }
)";

// Builds an online test unit. testUnit supplies the name, hardware id and firmware, and this sets
// the id, parent id and feature bits. A parent of 0 makes the unit top-level: treeOfTheBus expects
// exactly the hub and the nameless unit at the top.
Device unit(uint32_t id, const char *name, uint16_t hw, uint16_t firmware, uint32_t parent = 0, uint8_t features = 0)
{
    Device d = testUnit(name, hw, 1, firmware);
    d.id = id;
    d.parentId = parent;
    d.features = features;
    d.state = DeviceStateOnline;
    return d;
}

// The pane a leaf shows in: its splitter's container.
WidgetContainer *paneOf(QWidget *leaf)
{
    // Precondition: the leaf must sit exactly two levels below its WidgetContainer, as leaf, then
    // splitter, then container. qobject_cast returns null if the grandparent is some other widget.
    return qobject_cast<WidgetContainer *>(leaf->parentWidget()->parentWidget());
}

// In the hub's row the low 16 bits (0x0002) come first and the high 16 bits (0x0001) second, each
// in decimal, giving "[00002:00001]".
const uint32_t kHub = 0x00010002;
const uint32_t kChildA = 0x6002A402;
const uint32_t kChildB = 0x6003A403;

// A hub (a Kor6 that stores files) with two units behind it, an extension
// port entry, a unit behind an unlisted parent and a nameless one.
Vector<Device> busList()
{
    // Order matters: the hub comes first, so topLevelItem(0) is the hub and topLevelItem(1) is the
    // nameless unit.
    Vector<Device> list;
    list.append(unit(kHub, "Kor6", 0xEA89, 0x0105, 0, 0x04));
    list.append(unit(kChildA, "ESC-130", 0xEAA0, 0x0202, kHub));
    // Extension-port entry with id 0 under the hub. It never becomes a visible child: the hub
    // keeps childCount 2 with ESC-130 and Mystery only.
    Device port = unit(0, "", 0, 0, kHub);
    port.state = DeviceStateExtensionPort;
    list.append(port);
    // Feature bit 0x04 without a known hardware record: a files button, but no configure button.
    list.append(unit(kChildB, "Mystery", 0x1234, 0x0100, kHub, 0x04));
    // Its parent id is not in the list, so the tree leaves it out and itemOf returns null.
    list.append(unit(0x6004A404, "Orphan", 0xEA89, 0x0105, 0x7777A477));
    // Has no name and no parent, so it is top-level and treeOfTheBus expects it to be labelled
    // "Device".
    list.append(unit(0x6005A405, "", 0xEA02, 0xEA02));
    return list;
}

QTreeWidgetItem *itemOf(QTreeWidget *tree, uint32_t id)
{
    // Walks every item at every depth. Each item is compared by the Device stored under
    // Qt::UserRole in column 0, and the first match is returned. Null means the unit is not shown
    // at all.
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).value<Device>().id == id)
            return *it;
    }
    return nullptr;
}

QWidget *rowOf(QTreeWidget *tree, uint32_t id)
{
    QTreeWidgetItem *item = itemOf(tree, id);
    // Column 1 holds the row widget with the info label and the buttons. Null when the unit has no
    // item.
    return item ? tree->itemWidget(item, 1) : nullptr;
}

QPushButton *buttonOf(QTreeWidget *tree, uint32_t id, const char *name)
{
    QWidget *row = rowOf(tree, id);
    // findChild searches the row recursively by object name. Null means the row never made that
    // button, which differs from a button that exists but is hidden.
    return row ? row->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
}

QImage imageOf(const QIcon &icon)
{
    // QIcon has no content equality, so icons are compared by rendering both at 16x16 and
    // comparing the images.
    return icon.pixmap(16, 16).toImage();
}

// What the main window does with the hub's requests, as far as the tree
// and the dock need it.
struct MainStandIn : QObject
{
    // One entry per activateDeviceRequest from the hub: the unit's id and the request code.
    QVector<QPair<uint32_t, int>> activations;
    MainStandIn(WidgetManager &hub, QObject *link)
    {
        // String-based connect because the link is only known here as a QObject. The link's device
        // lists reach the hub's deviceAdded slot.
        connect(link, SIGNAL(deviceAdded(Vector<Device>)), &hub, SLOT(deviceAdded(Vector<Device>)));
        connect(&hub, &WidgetManager::activateDeviceRequest, this,
                [this](Device d, int code) { activations.append({d.id, code}); });
        // Queued, so resetDevices reaches the link on a later event-loop pass. Tests therefore use
        // link.waitFor rather than checking the call at once.
        connect(&hub, &WidgetManager::resetSensorsRequest, this,
                [link] { QMetaObject::invokeMethod(link, "resetDevices", Qt::QueuedConnection); });
    }
};

} // namespace

class TestWidgetDeviceTree : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by the test case. cleanupTestCase first unsets it from WidgetExBusConfig and only then
    // deletes it.
    HomePageInterceptor *m_interceptor = nullptr;

private slots:
    void initTestCase()
    {
        // Redirects QStandardPaths to test locations, so settings written during the run stay out
        // of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        const QString path = m_dir.filePath(QStringLiteral("Home.qml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(standInHome);
        file.close();
        m_interceptor = new HomePageInterceptor(QUrl::fromLocalFile(path));
        // Installed once for the whole run; every page these tests open resolves its home through
        // it.
        WidgetExBusConfig::setUrlInterceptor(m_interceptor);
    }
    void cleanupTestCase()
    {
        // Unset before the delete, so no later page can reach the freed interceptor.
        WidgetExBusConfig::setUrlInterceptor(nullptr);
        delete m_interceptor;
        // The link is cleared before the Config singleton itself is deleted.
        Config::instance()->setLinkObject(nullptr);
        delete Config::instance();
    }
    void cleanup()
    {
        // Runs after each test: the link is cleared, the updater factory is reset to its default,
        // and no configuration page may remain open. Otherwise a leftover page would change the
        // next test's dock behaviour.
        Config::instance()->setLinkObject(nullptr);
        WidgetDeviceTree::setUpdaterFactory(nullptr);
        QVERIFY(!WidgetExBusConfig::instanceOpen());
    }

    void treeOfTheBus()
    {
        FakeLink link;
        // The tree finds the link through Config: state changes reach it in lostUnitsAtAnyDepth
        // with no other connection. So the link is set before the tree is built.
        Config::instance()->setLinkObject(&link);
        WidgetDeviceTree tree;
        tree.updateItems(busList());

        // Only two roots: the hub and the nameless unit. The orphan is dropped, and the port entry
        // and both children sit under the hub.
        QCOMPARE(tree.topLevelItemCount(), 2);
        QTreeWidgetItem *hub = tree.topLevelItem(0);
        QCOMPARE(hub->text(0), QStringLiteral("Kor6"));
        QCOMPARE(hub->childCount(), 2);
        QVERIFY(hub->isExpanded());
        QCOMPARE(hub->child(0)->text(0), QStringLiteral("ESC-130"));
        QCOMPARE(hub->child(1)->text(0), QStringLiteral("Mystery"));
        QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("Device"));
        QVERIFY(!itemOf(&tree, 0x6004A404)); // parent not listed
        QCOMPARE(tree.headerItem()->text(0), QStringLiteral("Device"));
        QCOMPARE(tree.headerItem()->text(1), QStringLiteral("Info"));

        // Worked example: kHub 0x00010002 shows as [00002:00001], firmware 0x0105 as " 1.05" and
        // hardware 0xEA89 as "EA.89".
        QCOMPARE(rowOf(&tree, kHub)->findChild<QLabel *>()->text(),
                 QStringLiteral("ID: [00002:00001], Version  1.05, HW EA.89"));
        // 0x6005A405 splits into low 0xA405 = 41989 and high 0x6005 = 24581. Its firmware 0xEA02
        // shows as "EA.02", not in the " 1.05" form.
        QCOMPARE(rowOf(&tree, 0x6005A405)->findChild<QLabel *>()->text(),
                 QStringLiteral("ID: [41989:24581], Version EA.02, HW EA.02"));

        // Which buttons each row shows.
        auto shown = [&](uint32_t id, const char *name) {
            QPushButton *b = buttonOf(&tree, id, name);
            return b && !b->isHidden();
        };
        // Only the hub row shows an update button; both children keep it hidden.
        QVERIFY(shown(kHub, "updateButton"));
        QVERIFY(!shown(kChildA, "updateButton"));
        QVERIFY(!shown(kChildB, "updateButton"));
        QVERIFY(shown(kHub, "filesButton"));
        // kChildA, with no feature bits, has no files button at all, while kChildB with bit 0x04
        // shows one.
        QVERIFY(!buttonOf(&tree, kChildA, "filesButton"));
        QVERIFY(shown(kChildB, "filesButton"));
        QVERIFY(shown(kHub, "configureButton"));
        QVERIFY(shown(kChildA, "configureButton"));
        QVERIFY(!shown(kChildB, "configureButton")); // no record for its hardware id
        for (uint32_t id : {kHub, kChildA, kChildB})
            QVERIFY(!shown(id, "editButton"));
        // An online unit gets the firmware icon; lost units switch to the cancel icon below.
        QCOMPARE(imageOf(hub->icon(0)), imageOf(QIcon(":/Icons/Program/Resources/li-fw16x16.png")));

        // A new list replaces every row; an empty one leaves none.
        Vector<Device> lost;
        Device gone = unit(kHub, "Kor6", 0xEA89, 0x0105);
        gone.state = DeviceStateLost;
        lost.append(gone);
        // The new list replaces every row rather than merging: only the lost hub remains.
        tree.updateItems(lost);
        QCOMPARE(tree.topLevelItemCount(), 1);
        // A lost unit's row widget is disabled and its icon becomes the cancel image.
        QVERIFY(!rowOf(&tree, kHub)->isEnabled());
        QCOMPARE(imageOf(tree.topLevelItem(0)->icon(0)), imageOf(QIcon(":/Icons/Program/Resources/cancel16x16.png")));
        // An empty list clears the tree completely.
        tree.updateItems(Vector<Device>());
        QCOMPARE(tree.topLevelItemCount(), 0);
    }

    void lostUnitsAtAnyDepth()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        WidgetDeviceTree tree;
        // Counts deviceActivated, which openProperties emits only for a usable unit.
        QSignalSpy activated(&tree, &WidgetDeviceTree::deviceActivated);
        tree.updateItems(busList());
        const QImage lost = imageOf(QIcon(":/Icons/Program/Resources/cancel16x16.png"));
        const QImage online = imageOf(QIcon(":/Icons/Program/Resources/li-fw16x16.png"));

        // A state change for a child one level down alters only that item. The hub above it and
        // its sibling stay enabled and online.
        link.emitDeviceState(int(kChildA), DeviceStateLost);
        link.flush();
        QCOMPARE(imageOf(itemOf(&tree, kChildA)->icon(0)), lost);
        QVERIFY(!rowOf(&tree, kChildA)->isEnabled());
        QCOMPARE(imageOf(itemOf(&tree, kHub)->icon(0)), online);
        QVERIFY(rowOf(&tree, kHub)->isEnabled());
        QVERIFY(rowOf(&tree, kChildB)->isEnabled());
        // A lost unit does not open.
        tree.setCurrentItem(itemOf(&tree, kChildA));
        tree.openProperties();
        // A lost current item emits nothing.
        QCOMPARE(activated.size(), 0);

        link.emitDeviceState(int(kChildA), DeviceStateOnline);
        link.flush();
        QCOMPARE(imageOf(itemOf(&tree, kChildA)->icon(0)), online);
        QVERIFY(rowOf(&tree, kChildA)->isEnabled());
        tree.setCurrentItem(itemOf(&tree, kChildA));
        tree.openProperties();
        QCOMPARE(activated.size(), 1);
        // Once the unit is back online, openProperties emits once with code 0.
        QCOMPARE(activated[0][1].toInt(), 0);
    }

    void buttonsReachTheMainWindow()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        TelemetryData store;
        WidgetManager hub(&store);
        // Wires the link's device lists into the hub and turns the hub's requests into recorded
        // activations and queued link resets.
        MainStandIn main(hub, &link);
        WidgetDeviceTree tree;
        tree.attachSource(&hub);
        // Attaching the tree makes the hub ask for a reset. This first call carries false; the
        // header button's later call carries no argument.
        QVERIFY(link.waitFor("resetDevices"));
        QCOMPARE(link.callsTo("resetDevices").first().args, QVariantList{false});

        link.emitDevices(busList());
        link.flush();
        QCOMPARE(tree.topLevelItemCount(), 2);
        tree.setCurrentItem(itemOf(&tree, kHub));
        // Clicking a row's button first makes that row current, then asks for activation.
        buttonOf(&tree, kChildA, "configureButton")->click();
        QCOMPARE(tree.currentItem(), itemOf(&tree, kChildA));
        buttonOf(&tree, kChildB, "filesButton")->click();
        QCOMPARE(tree.currentItem(), itemOf(&tree, kChildB));
        // Configure gives code 0 and files gives code 2, in click order.
        QCOMPARE(main.activations, (QVector<QPair<uint32_t, int>>{{kChildA, 0}, {kChildB, 2}}));

        // Files only for units that store them.
        tree.setCurrentItem(itemOf(&tree, kChildA));
        // viewFiles on kChildA, which stores no files, adds nothing. openParams adds one
        // activation with code 1, so the count goes from 2 to 3.
        tree.viewFiles();
        tree.openParams();
        QCOMPARE(main.activations.size(), 3);
        QCOMPARE(main.activations.last(), (QPair<uint32_t, int>{kChildA, 1}));

        // The header button: the tree empties and the link rediscovers.
        QWidget bar;
        bar.setLayout(new QHBoxLayout);
        // The tree adds its buttons to the bar's layout. The only QPushButton found there is
        // refresh, which shows an icon with tooltip and status tip and no text.
        tree.addToolButtons(&bar);
        auto *refresh = bar.findChild<QPushButton *>();
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh sensor list"));
        QCOMPARE(refresh->statusTip(), QStringLiteral("Refresh sensor list"));
        QVERIFY(refresh->text().isEmpty());
        refresh->click();
        // The tree empties at once, before the link has answered the reset.
        QCOMPARE(tree.topLevelItemCount(), 0);
        QVERIFY(link.waitFor("resetDevices", 2));
        QCOMPARE(link.callsTo("resetDevices").last().args, QVariantList());

        // A second tree makes the link announce its list again; both show it.
        WidgetDeviceTree second;
        second.attachSource(&hub);
        // Each tree attached to the hub triggers one more reset, here the third. The list
        // announced afterwards reaches both trees.
        QVERIFY(link.waitFor("resetDevices", 3));
        link.emitDevices(busList());
        link.flush();
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(second.topLevelItemCount(), 2);
    }

    void updateRebootsAndOpensTheUpdater()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        int made = 0;
        QWidget *madeFor = nullptr;
        // Replaces the updater dialog. It counts calls, records the parent and accepts on the
        // first event-loop pass, so no user input is needed.
        WidgetDeviceTree::setUpdaterFactory([&](QWidget *parent) {
            ++made;
            madeFor = parent;
            auto *dialog = new QDialog(parent);
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return dialog;
        });
        QWidget window;
        auto *tree = new WidgetDeviceTree(&window);
        tree->updateItems(busList());
        QElapsedTimer clock;
        clock.start();
        buttonOf(tree, kHub, "updateButton")->click();
        QVERIFY(link.waitFor("ExBusDeviceRebootCommand"));
        // The reboot carries the hub's id and the value 170.
        QCOMPARE(link.callsTo("ExBusDeviceRebootCommand").first().args, (QVariantList{uint(kHub), 170}));
        QTRY_COMPARE_WITH_TIMEOUT(made, 1, kEventuallyMs);
        // A second after the reboot; coarse timers may fire up to 5% early.
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        // The dialog's parent is the tree's window, not the tree itself.
        QCOMPARE(madeFor, &window);

        // A tree destroyed before the second runs out opens nothing.
        buttonOf(tree, kHub, "updateButton")->click();
        // Deleted while the one-second delay still runs. The 1300 ms wait outlasts that delay: the
        // reboot is still sent (count 2), but no second dialog is made.
        delete tree;
        QTest::qWait(1300);
        QCOMPARE(made, 1);
        QCOMPARE(link.count("ExBusDeviceRebootCommand"), 2);
    }

    void factoryMakesTheDeviceWidgets()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        // Creators are looked up by key. Note that the dock's key "DevConfig" differs from its
        // display name "Device Config".
        IWidgetCreator *devices = WidgetFactory::creator(QStringLiteral("Devices"));
        IWidgetCreator *config = WidgetFactory::creator(QStringLiteral("DevConfig"));
        QCOMPARE(devices->key(), QStringLiteral("Devices"));
        QCOMPARE(devices->name(), QStringLiteral("Devices"));
        QCOMPARE(config->key(), QStringLiteral("DevConfig"));
        QCOMPARE(config->name(), QStringLiteral("Device Config"));
        QVERIFY(!devices->icon().isNull());
        QVERIFY(!config->icon().isNull());
        QWidget parent;
        ILeafWidget *tree = devices->create(&parent);
        ILeafWidget *dock = config->create(&parent);
        QVERIFY(qobject_cast<WidgetDeviceTree *>(tree->widget()));
        QVERIFY(qobject_cast<WidgetDeviceConfigInternal *>(dock->widget()));
        // create parents the leaf's widget to the given widget.
        QCOMPARE(tree->widget()->parentWidget(), &parent);
    }

    void dockShowsTheActivatedUnit()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        TelemetryData store;
        WidgetManager hub(&store);
        // Heap-allocated, so the test can delete it at the end and then check that the single page
        // is gone.
        auto *dock = new WidgetDeviceConfigInternal;
        dock->resize(640, 480);
        dock->attachSource(&hub);
        dock->show();
        // With no other page open, attaching gives the dock an inline page that shows "N/A", and
        // the notice stays hidden.
        QVERIFY(dock->page());
        QVERIFY(dock->findChild<QLabel *>("noticeLabel")->isHidden());
        QVERIFY(dock->page()->isInline());
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("N/A"));
        QVERIFY(link.waitFor("setActiveDevice"));

        const Device kor6 = unit(kHub, "Kor6", 0xEA89, 0x0105);
        // Code 0 for a known type loads the unit into the page and makes the link's active device
        // the hub, the second setActiveDevice call.
        hub.deviceActivated(kor6, 0);
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("Kor6"));
        QVERIFY(link.waitFor("setActiveDevice", 2));
        QCOMPARE(link.callsTo("setActiveDevice").last().args[0].value<DeviceSettings>().deviceId, kHub);

        // Other codes and other device types change nothing.
        const Device esc = unit(kChildA, "ESC-130", 0xEAA0, 0x0202, kHub);
        // Codes 1 and 2, and devType 2 with code 0, leave the page and the link untouched:
        // setActiveDevice stays at 2 calls.
        hub.deviceActivated(esc, 1);
        hub.deviceActivated(esc, 2);
        Device typed = esc;
        typed.devType = 2;
        hub.deviceActivated(typed, 0);
        link.flush();
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("Kor6"));
        QCOMPARE(link.count("setActiveDevice"), 2);

        // A second unit replaces the first on the same page.
        WidgetExBusConfig *page = dock->page();
        // The dock keeps the same page object and only swaps the unit on it.
        hub.deviceActivated(esc, 0);
        QCOMPARE(dock->page(), page);
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("ESC-130"));
        QVERIFY(link.waitFor("setActiveDevice", 3));

        // Another unit lost, or a unit back online: nothing. This unit lost:
        // dropped, and the link serves nothing.
        link.emitDeviceState(int(kHub), DeviceStateLost);
        link.emitDeviceState(int(kChildA), DeviceStateOnline);
        link.flush();
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("ESC-130"));
        link.emitDeviceState(int(kChildA), DeviceStateLost);
        link.flush();
        // Dropping the unit sets the link's active device id to 0, the page shows "N/A", and the
        // QML shows its "deviceNotSet" item.
        QVERIFY(link.waitFor("setActiveDevice", 4));
        QCOMPARE(link.callsTo("setActiveDevice").last().args[0].value<DeviceSettings>().deviceId, 0u);
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("N/A"));
        QVERIFY(findItemNamed(dock->page(), "deviceNotSet"));

        // Removing the dock frees the single page.
        delete dock;
        QVERIFY(!WidgetExBusConfig::instanceOpen());
    }

    void dockNoticeWhileAWindowPageExists()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        TelemetryData store;
        WidgetManager hub(&store);
        // A window page exists before the dock attaches, so the dock makes no page and shows the
        // single-window notice instead.
        QPointer<WidgetExBusConfig> window = WidgetExBusConfig::create(unit(kHub, "Kor6", 0xEA89, 0x0105), &link,
                                                                       nullptr, false);
        WidgetDeviceConfigInternal dock;
        dock.attachSource(&hub);
        QVERIFY(!dock.page());
        QVERIFY(!dock.findChild<QLabel *>("noticeLabel")->isHidden());
        QVERIFY(dock.findChild<QLabel *>("noticeLabel")->text().contains("Only a single configuration window"));
        window->close();
        // close frees the window later; the QPointer turns null once it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!window, kEventuallyMs);
        // With no page anywhere, an activation gives the dock one.
        hub.deviceActivated(unit(kChildA, "ESC-130", 0xEAA0, 0x0202), 0);
        QVERIFY(dock.page());
        QVERIFY(dock.findChild<QLabel *>("noticeLabel")->isHidden());
        QCOMPARE(dock.page()->model()->deviceName(), QStringLiteral("ESC-130"));
        // A status from the store reaches the page model's message through the hub.
        emit store.statusChanged(QStringLiteral("Alarm"));
        QCOMPARE(dock.page()->model()->message(), QStringLiteral("Alarm"));
    }

    // A new dock works at once, though the dock it replaces is deleted only
    // later: "Device Config" chosen again for its pane, a layout loaded while
    // the old dock is shown nested in the main window or in a floating
    // window, a layout whose dock is in a floating window, and a pane that
    // loads its contents over nested panes.
    void newDockWorksAtOnce_data()
    {
        // When true, the old dock lives in the floating window's root container instead of the
        // main window's.
        QTest::addColumn<bool>("oldFloats"); // the old dock in a floating window
        QTest::addColumn<QString>("replacement");
        // Pane JSON used by the rows: one container holding only the dock, or only the device
        // tree.
        const QByteArray dockPane = R"({"Type":"Container","Items":[{"Type":"DevConfig"}]})";
        const QByteArray treePane = R"({"Type":"Container","Items":[{"Type":"Devices"}]})";
        QTest::newRow("chosen again") << false << "chosen again";
        // A full layout whose main container is a dock pane and which has no floating windows.
        QTest::newRow("layout, main window") << false
                                             << QString(R"({"Main-Container":)" + dockPane + R"(,"Container":[]})");
        QTest::newRow("layout, floating window")
            << true << QString(R"({"Main-Container":)" + dockPane + R"(,"Container":[]})");
        // The main container gets a tree pane; the dock goes into one floating window with
        // position, size and its own container data.
        QTest::newRow("layout with the dock floating")
            << false
            << QString(R"({"Main-Container":)" + treePane + R"(,"Container":[{"X":10,"Y":10,"Width":300,)"
                       + R"("Height":200,"Container-Data":)" + dockPane + "}]}");
        // The "pane " prefix marks JSON loaded straight into the root container instead of through
        // LayoutDocument.
        QTest::newRow("pane loaded") << false << QString("pane " + dockPane);
    }

    void newDockWorksAtOnce()
    {
        QFETCH(bool, oldFloats);
        QFETCH(QString, replacement);
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        TelemetryData store;
        WidgetManager hub(&store);
        // The current hub is swapped for this test's hub and restored at the end.
        WidgetManager *before = WidgetManager::current();
        WidgetManager::setCurrent(&hub);

        QMainWindow main;
        auto *root = new WidgetContainer(&main);
        main.setCentralWidget(root);
        // A floating data window owned by the main window, with its own root container.
        QMainWindow *floating = LayoutDocument::newDataWindow(&main);
        floating->setCentralWidget(new WidgetContainer(floating));
        // The old dock, a pane below the root beside a device tree.
        WidgetContainer *home = oldFloats ? LayoutDocument::rootContainer(floating) : root;
        Json json;
        // The root holds two nested panes: the dock first, then a device tree.
        QCOMPARE(jsonReadBytes(json, R"({"Type":"Container","Items":[)"
                                     R"({"Type":"Container","Items":[{"Type":"DevConfig"}]},)"
                                     R"({"Type":"Container","Items":[{"Type":"Devices"}]}]})"),
                 0);
        QCOMPARE(home->loadProperties(JsonValue::toObject(json.root())), ErrSuccess);
        main.show();
        floating->show();
        // A QPointer, so the old dock's later deletion shows as null.
        const QPointer<WidgetDeviceConfigInternal> old = home->findChild<WidgetDeviceConfigInternal *>();
        QVERIFY(old && old->page());

        Json document;
        // Choosing "DevConfig" again for the old dock's own pane, found through paneOf.
        if (replacement == QLatin1String("chosen again")) {
            QVERIFY(paneOf(old)->createWidget(QStringLiteral("DevConfig")));
        } else if (replacement.startsWith(QLatin1String("pane "))) {
            QCOMPARE(jsonReadBytes(document, replacement.mid(5).toUtf8()), 0);
            QCOMPARE(root->loadProperties(JsonValue::toObject(document.root())), ErrSuccess);
        } else {
            QCOMPARE(jsonReadBytes(document, replacement.toUtf8()), 0);
            QCOMPARE(LayoutDocument::loadJson(document, &main), ErrSuccess);
        }
        QVERIFY(old); // not yet deleted
        WidgetDeviceConfigInternal *dock = nullptr;
        // Searches every top-level window for a dock that is not the old one. Hidden windows are
        // skipped, so only a shown replacement counts.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            for (auto *found : window->findChildren<WidgetDeviceConfigInternal *>()) {
                if (found != old && !window->isHidden())
                    dock = found;
            }
        }
        QVERIFY(dock);
        QVERIFY(dock->page());
        QVERIFY(dock->findChild<QLabel *>("noticeLabel")->isHidden());
        // The new dock serves activations while the old one still exists; the old one must then be
        // deleted within kEventuallyMs.
        hub.deviceActivated(unit(kHub, "Kor6", 0xEA89, 0x0105), 0);
        QCOMPARE(dock->page()->model()->deviceName(), QStringLiteral("Kor6"));
        QTRY_VERIFY_WITH_TIMEOUT(!old, kEventuallyMs);
        QVERIFY(dock->page());
        WidgetManager::setCurrent(before);
    }

    void screenshots()
    {
        FakeLink link;
        Config::instance()->setLinkObject(&link);
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        // Runs in English, then in Czech. The translator is installed only for the second pass and
        // removed after the loop.
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            if (language == QLatin1String("cs"))
                QCoreApplication::installTranslator(&czech);
            {
                WidgetDeviceTree tree;
                tree.resize(640, 220);
                tree.updateItems(busList());
                tree.show();
                // One unit is marked lost, so the image shows a disabled row and the cancel icon.
                link.emitDeviceState(int(kChildB), DeviceStateLost);
                link.flush();
                QVERIFY(!saveScreenshot(&tree, "devicetree-" + language).isEmpty());
            }
            {
                // An open window page makes the dock, attached to no hub, show its notice in the
                // image.
                QPointer<WidgetExBusConfig> window = WidgetExBusConfig::create(
                    unit(kHub, "Kor6", 0xEA89, 0x0105), &link, nullptr, false);
                WidgetDeviceConfigInternal dock;
                dock.resize(400, 200);
                dock.attachSource(nullptr);
                dock.show();
                QVERIFY(!saveScreenshot(&dock, "deviceconfigdock-notice-" + language).isEmpty());
                // The window page is freed before the next pass, so each language starts with no
                // open page.
                delete window;
            }
        }
        QCoreApplication::removeTranslator(&czech);
    }

    // The real worker with a simulated hub and two units behind it.
    void endToEnd()
    {
        LinkHarness link;
        UnitConfig hubConfig;
        hubConfig.serial = 0x6001A401;
        hubConfig.hardwareId = 0xEA89;
        hubConfig.name = "Kor6";
        hubConfig.versionMajor = 1;
        hubConfig.versionMinor = 2;
        // The hub gets two extension ports; unit a is attached at port 1 and unit b at port 2.
        hubConfig.extensionPorts = 2;
        hubConfig.features = 0x04;
        hubConfig.telemetry = false;
        UnitConfig a = hubConfig;
        a.serial = 0x6002A402;
        a.hardwareId = 0xEAA0;
        a.name = "ESC-130";
        a.versionMajor = 2;
        a.extensionPorts = 0;
        a.features = 0;
        UnitConfig b = a;
        b.serial = 0x6003A403;
        b.hardwareId = 0xEA8F;
        b.name = "Brenavo";
        QVERIFY(link.sim.addUnit(hubConfig));
        // Each unit is added with its parent's serial and a port number.
        QVERIFY(link.sim.addUnit(a, hubConfig.serial, 1));
        QVERIFY(link.sim.addUnit(b, hubConfig.serial, 2));
        QVERIFY(link.start());
        Config::instance()->setLinkObject(link.worker);

        TelemetryData store;
        WidgetManager hub(&store);
        // Typed connect, since the worker's type is known here.
        connect(link.worker, &SerialPortWrapper::deviceAdded, &hub, &WidgetManager::deviceAdded);
        WidgetDeviceTree tree;
        tree.resize(640, 200);
        tree.attachSource(&hub);
        tree.show();
        // The simulated port is opened only after the tree is attached, so discovery results reach
        // it.
        link.openSimPort();
        // Waits until both children appear: one root, "Kor6", with two children.
        QTRY_VERIFY_WITH_TIMEOUT(itemOf(&tree, a.serial) && itemOf(&tree, b.serial), kEventuallyMs);
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("Kor6"));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 2);
        // Rows can appear before the unit reports online, so enabling is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(&tree, a.serial)->isEnabled(), kEventuallyMs);
        saveScreenshot(&tree, QStringLiteral("devicetree-simulated"));

        // Unplugged: the unit turns lost; plugged in again: back.
        link.sim.setFailure(FailureMode::Silence, a.serial);
        QTRY_VERIFY_WITH_TIMEOUT(itemOf(&tree, a.serial) && !rowOf(&tree, a.serial)->isEnabled(), kEventuallyMs);
        QVERIFY(rowOf(&tree, b.serial)->isEnabled());
        link.sim.setFailure(FailureMode::None, a.serial);
        QTRY_VERIFY_WITH_TIMEOUT(itemOf(&tree, a.serial) && rowOf(&tree, a.serial)->isEnabled(), kEventuallyMs);

        // Update: the hub is asked to reboot into its bootloader.
        buttonOf(&tree, hubConfig.serial, "updateButton")->click();
        int reboots = 0;
        // withUnit's result and the reboot count both gate the wait; the first reboot must record
        // level 170.
        QTRY_VERIFY_WITH_TIMEOUT(
            link.sim.withUnit(hubConfig.serial, [&](SimUnit &u) { reboots = u.registers.reboots.size(); })
                && reboots > 0, kEventuallyMs);
        link.sim.withUnit(hubConfig.serial,
                          [](SimUnit &u) { QCOMPARE(u.registers.reboots[0].level, quint8(170)); });
        // The link is cleared here, before the harness is destroyed at the end of the test.
        Config::instance()->setLinkObject(nullptr);
    }

private:
    // Breadth-first search of the page's QML items by object name, starting at the root. Null
    // items are skipped; false means no item at any depth has that name.
    static bool findItemNamed(WidgetExBusConfig *page, const char *name)
    {
        QList<QQuickItem *> todo{page->rootObject()};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeFirst();
            if (!item)
                continue;
            if (item->objectName() == QLatin1String(name))
                return true;
            todo.append(item->childItems());
        }
        return false;
    }
};

// One QApplication-based test runner for this class.
QTEST_MAIN(TestWidgetDeviceTree)
#include "tst_widgetdevicetree.moc"
