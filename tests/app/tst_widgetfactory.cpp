// The widget factory's look-ups and the calls a container makes on a new
// leaf, with test leaves registered under the six keys.
#include "TestLeaves.h"
#include "WidgetContainer.h"
#include "WidgetDeviceConfigInternal.h"
#include "WidgetDeviceTree.h"
#include "WidgetFactory.h"
#include "WidgetGraph.h"
#include "WidgetLogSensors.h"
#include "WidgetManager.h"
#include "WidgetMaps.h"
#include "WidgetSplitter.h"
#include "WidgetValuesQuick.h"

#include <QtTest>


class TestWidgetFactory : public QObject
{
    Q_OBJECT

    WidgetManager *hub = nullptr;
    // The factory as the program has it, before the test leaves join.
    QVector<IWidgetCreator *> programCreators;

private slots:
    void initTestCase()
    {
        programCreators = WidgetFactory::instance().creators();
        registerTestLeaves();
        hub = new WidgetManager(nullptr, this);
        WidgetManager::setCurrent(hub);
    }

    // The program's own six types, in the order of every menu that lists
    // them, each making its own class.
    void programTypesInOrder()
    {
        QCOMPARE(programCreators.size(), 6);
        QStringList keys, names;
        for (IWidgetCreator *c : programCreators) {
            keys << c->key();
            names << c->name();
            QVERIFY2(!c->icon().isNull(), qPrintable(c->key()));
        }
        QCOMPARE(keys, (QStringList{"Graph", "Maps", "Sensors", "Devices", "Values", "DevConfig"}));
        QCOMPARE(names, (QStringList{"Chart", "GPS map", "Telemetry", "Devices", "Actual values", "Device Config"}));
        QVERIFY(dynamic_cast<WidgetFactory::Creator<WidgetGraph> *>(programCreators[0]));
        QVERIFY(dynamic_cast<WidgetFactory::Creator<WidgetMaps> *>(programCreators[1]));
        QVERIFY(dynamic_cast<WidgetFactory::Creator<WidgetLogSensors> *>(programCreators[2]));
        QVERIFY(dynamic_cast<WidgetFactory::Creator<WidgetDeviceTree> *>(programCreators[3]));
        QVERIFY(dynamic_cast<WidgetFactory::Creator<WidgetValuesQuick> *>(programCreators[4]));
        QVERIFY(dynamic_cast<WidgetFactory::Creator<WidgetDeviceConfigInternal> *>(programCreators[5]));
    }

    void keysFindTheirCreatorOthersTheDeviceTree()
    {
        IWidgetCreator *graph = WidgetFactory::creator(QStringLiteral("Graph"));
        QVERIFY(graph);
        QCOMPARE(graph->key(), QStringLiteral("Graph"));
        QCOMPARE(graph->name(), QStringLiteral("Chart"));
        IWidgetCreator *devices = WidgetFactory::creator(QStringLiteral("Devices"));
        QVERIFY(devices);
        QCOMPARE(devices->key(), QStringLiteral("Devices"));
        for (const char *key : {"graph", "GRAPH", "Unknown", "", "Container"})
            QVERIFY2(WidgetFactory::creator(QString::fromLatin1(key)) == devices, key);

        // The registered types close the list, in the program's order.
        const QVector<IWidgetCreator *> &all = WidgetFactory::instance().creators();
        QVERIFY(all.size() >= 6);
        QStringList lastKeys;
        for (int i = all.size() - 6; i < all.size(); ++i)
            lastKeys << all[i]->key();
        QCOMPARE(lastKeys, (QStringList{"Graph", "Maps", "Sensors", "Devices", "Values", "DevConfig"}));
    }

    void createdLeafIsTheWidgetItsInterfaceNames()
    {
        QWidget parent;
        ILeafWidget *leaf = WidgetFactory::creator(QStringLiteral("Values"))->create(&parent);
        QVERIFY(leaf);
        QWidget *widget = leaf->widget();
        QCOMPARE(static_cast<void *>(widget), static_cast<void *>(dynamic_cast<TestLeaf *>(leaf)));
        QCOMPARE(widget->parentWidget(), &parent);
        const ILeafWidget *constLeaf = leaf;
        QCOMPARE(constLeaf->widget(), widget);
        QVERIFY(static_cast<void *>(leaf) != static_cast<void *>(widget));

        // The container answers a cast by the interface's name.
        WidgetContainer container;
        IStudioWidget *node = qobject_cast<IStudioWidget *>(static_cast<QObject *>(&container));
        QVERIFY(node);
        QCOMPARE(node->widget(), &container);
    }

    void containerCallsLeafInOrder()
    {
        WidgetContainer container;
        QCOMPARE(loadContainerText(container, R"({"Type":"Container","Items":[{"Type":"Graph","Theme":2}]})"), ErrSuccess);
        auto *leaf = dynamic_cast<TestLeaf *>(container.splitter()->studioWidgetAt(0));
        QVERIFY(leaf);
        QCOMPARE(leaf->calls, (QStringList{"create", "addToolButtons", "attachSource", "loadProperties"}));
        QCOMPARE(leaf->manager, hub);
        QCOMPARE(leaf->widget()->parentWidget(), container.splitter());
        QCOMPARE(leaf->button->parentWidget(), container.headerBar());
        QCOMPARE(container.title(), QStringLiteral("Chart"));

        // Chosen from a menu there is nothing to load.
        auto *fresh = dynamic_cast<TestLeaf *>(container.createWidget(QStringLiteral("Maps")));
        QVERIFY(fresh);
        QCOMPARE(fresh->calls, (QStringList{"create", "addToolButtons", "attachSource"}));
    }

    // Last: it changes the process's factory for good.
    void keyRegisteredTwiceMapsToTheLater()
    {
        WidgetFactory &factory = WidgetFactory::instance();
        const int before = factory.creators().size();
        IWidgetCreator *first = WidgetFactory::creator(QStringLiteral("Graph"));
        auto *later = new WidgetFactory::Creator<TestLeaf>(QStringLiteral("Graph"), QStringLiteral("Chart 2"), QIcon());
        factory.registerCreator(later);
        QCOMPARE(WidgetFactory::creator(QStringLiteral("Graph")), later);
        QCOMPARE(factory.creators().size(), before + 1);
        QVERIFY(factory.creators().contains(first));

        WidgetContainer container;
        container.createWidget(QStringLiteral("Graph"));
        QCOMPARE(container.title(), QStringLiteral("Chart 2"));
    }
};

QTEST_MAIN(TestWidgetFactory)
#include "tst_widgetfactory.moc"
