// The main window at the end of the device road, against the real serial
// worker of Config and simulated units on a pty: the port's state and a
// load's progress in the status bar, serial errors with their choice, the
// units' telemetry and list reaching the hub, and the windows a unit gets
// when it is chosen in the device tree.
#include "Config.h"
#include "DeviceFixtures.h"
#include "DeviceModel.h"
#include "DialogDeviceFtp.h"
#include "Eventually.h"
#include "FakePrompts.h"
#include "MainWindow.h"
#include "Screenshots.h"
#include "SerialComboBox.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "SimCatalogue.h"
#include "Translations.h"
#include "UnitSimulator.h"
#include "WidgetContainer.h"
#include "WidgetDeviceTree.h"
#include "WidgetDeviceConfigInternal.h"
#include "WidgetExBusConfig.h"
#include "WidgetExBusParams.h"
#include "WidgetLogSensors.h"
#include "WidgetManager.h"
#include "platform/SerialPortInfoSource.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QPointer>
#include <QProgressBar>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

const quint32 unitSerial = 0x1001A401;

Device kor6()
{
    Device d = testUnit("Kor6", 0xEA89, 1, 0x0104);
    d.id = unitSerial;
    d.state = DeviceStateOnline;
    return d;
}

QImage connectionImage(const char *name)
{
    return QPixmap(QStringLiteral(":/Icons/Program/Resources/") + QLatin1String(name)).toImage();
}

} // namespace

class TestDeviceWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    unitsim::UnitSimulator m_sim;
    FakeSerialPortInfoSource m_ports;
    FakePrompts *m_prompts = nullptr;

    static QLabel *connectionIcon(MainWindow &w)
    {
        // The right-most permanent widget of the status bar.
        QLabel *icon = nullptr;
        for (QLabel *label : w.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            icon = label;
        return icon;
    }

    static bool showsConnected(MainWindow &w, bool connected)
    {
        QLabel *icon = connectionIcon(w);
        const QString tip = connected ? QStringLiteral("Serial port connected") : QStringLiteral("Serial port closed");
        const QImage image = connectionImage(connected ? "nm_adhoc.png" : "nm_no_connection.png");
        return icon && icon->toolTip() == tip && icon->pixmap(Qt::ReturnByValue).toImage() == image;
    }

    static SerialParameters *link() { return Config::instance()->serialLink->parameters(); }

    // Picks the simulator's port in the status bar's selector, as a user
    // would with the keyboard.
    void choosePort(MainWindow &w)
    {
        auto *selector = w.findChild<SerialComboBox *>();
        selector->fillPortsInfo();
        QCOMPARE(selector->itemText(1), m_sim.portName());
        selector->setCurrentIndex(0);
        QTest::keyClick(selector, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(link()->isOpen(), kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(showsConnected(w, true), kEventuallyMs);
    }

    // The simulated unit in any list the hub relayed.
    static bool findUnit(const QSignalSpy &lists, Device *found = nullptr, int state = -1)
    {
        for (const QList<QVariant> &list : lists) {
            for (const Device &d : list.first().value<Vector<Device>>()) {
                if (d.id == unitSerial && (state < 0 || d.state == state)) {
                    if (found)
                        *found = d;
                    return true;
                }
            }
        }
        return false;
    }

    static void closePort()
    {
        Config::instance()->setSerialPort(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!link()->isOpen(), kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(link()->portName().isEmpty(), kEventuallyMs);
    }

    static void setLanguage(const char *option)
    {
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QByteArray program("orvmanager"), language(option);
        char *argv[] = {program.data(), language.data()};
        setupTranslations(qApp, 2, argv);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        setLanguage("-len");
        QVERIFY(m_sim.start());
        unitsim::UnitConfig unit;
        unit.serial = unitSerial;
        unit.hardwareId = 0xEA89;
        unit.name = "Kor6";
        unit.features = 0x04; // stores files
        QVERIFY(m_sim.addUnit(unit));
        m_sim.withUnit(unitSerial, [](unitsim::SimUnit &u) { u.files.addFile("flight01.log", "# Flight 1\n"); });
        SerialPortDescription port;
        port.portName = m_sim.portName();
        port.description = QStringLiteral("simulated units");
        m_ports.setPorts({port});
        setSerialPortInfoSource(&m_ports);
    }

    void cleanupTestCase()
    {
        delete Config::instance(); // the link's thread stops
        setSerialPortInfoSource(nullptr);
    }

    void init() { m_prompts = new FakePrompts; }

    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
        Config::instance()->portFixed = false;
        closePort();
    }

    // As at start-up (this test makes the Config): no port, no box; the
    // window asks for the units to be discovered again.
    void startWithoutAPort()
    {
        Config::instance();
        MainWindow w;
        QSignalSpy lists(w.widgetManager(), &WidgetManager::deviceAddedRequest);
        QVERIFY(showsConnected(w, false));
        QTRY_VERIFY_WITH_TIMEOUT(!lists.isEmpty(), kEventuallyMs);
        QCOMPARE(lists.first().first().value<Vector<Device>>().count(), uint16_t(0));
        QTest::qWait(10 * SerialPortWrapper::TickMs);
        QVERIFY2(m_prompts->calls.isEmpty(), qPrintable(m_prompts->texts().join('\n')));
    }

    void telemetryAndUnitsReachTheHub()
    {
        MainWindow w;
        WidgetManager *hub = w.widgetManager();
        QSignalSpy sensors(hub, &WidgetManager::updateSensorsRequest);
        QSignalSpy values(hub, &WidgetManager::valueAddedRequest);
        QSignalSpy lists(hub, &WidgetManager::deviceAddedRequest);
        choosePort(w);
        // Samples are kept while recording.
        w.findChild<QAction *>(QStringLiteral("actionStartRecord"))->trigger();

        // The simulated unit names itself and a voltage of 12.0 V, then 12.1 V.
        const TelemetryDataPackage &record = w.telemetryData()->record;
        QTRY_VERIFY_WITH_TIMEOUT(record.findVariable(unitSerial, 1) && !record.findVariable(unitSerial, 1)->values().isEmpty(), kEventuallyMs);
        const TelemetryVar *voltage = record.findVariable(unitSerial, 1);
        QCOMPARE(voltage->label(), QStringLiteral("Voltage"));
        const double v = voltage->values().constFirst().toDouble();
        QVERIFY2(qFuzzyCompare(v, 12.0) || qFuzzyCompare(v, 12.1), qPrintable(QString::number(v)));
        QVERIFY(!sensors.isEmpty());
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.last().first().value<const QVector<TelemetrySensor> *>(), &record.sensors());

        QTRY_VERIFY_WITH_TIMEOUT(findUnit(lists), kEventuallyMs);

        // The tree's refresh empties the list; the unit comes back.
        lists.clear();
        hub->sensorsReset();
        QTRY_VERIFY_WITH_TIMEOUT(!lists.isEmpty(), kEventuallyMs);
        QCOMPARE(lists.first().first().value<Vector<Device>>().count(), uint16_t(0));
        QTRY_VERIFY_WITH_TIMEOUT(findUnit(lists), kEventuallyMs);
        saveScreenshot(w.statusBar(), QStringLiteral("status-connected"));
    }

    // Unplugged: the link's own text with the choice to reconnect (the same
    // port, also when "-com" fixed it) or to close the port.
    void serialErrorChoices_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("reconnect") << false << 0 << true;
        QTest::newRow("reconnect fixed port") << true << 0 << true;
        QTest::newRow("close") << false << 1 << false;
        QTest::newRow("close fixed port") << true << 1 << false;
        QTest::newRow("box closed") << false << -1 << false;
    }

    void serialErrorChoices()
    {
        QFETCH(bool, fixed);
        QFETCH(int, answer);
        QFETCH(bool, reopened);
        MainWindow w;
        choosePort(w);
        Config::instance()->portFixed = fixed;

        QString linkText;
        bool closedWhenAsked = false;
        m_prompts->choiceAnswers.enqueue(answer);
        m_prompts->onCall = [&](const FakePrompts::Call &) {
            linkText = link()->errorString();
            closedWhenAsked = showsConnected(w, false);
            QVERIFY(m_sim.replug());
        };
        m_sim.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 1, kEventuallyMs);
        const FakePrompts::Call &box = m_prompts->calls.first();
        QCOMPARE(box.kind, FakePrompts::Choice);
        QCOMPARE(box.title, QStringLiteral("Critical Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.startsWith("<b>Serial port error:</b><br>"), qPrintable(box.text));
        QCOMPARE(box.text, linkText);
        QCOMPARE(box.buttonTexts, (QStringList{"Reconnect", "Close"}));
        QCOMPARE(box.escapeIndex, 1); // Escape and the title bar act as Close
        QCOMPARE(box.parent, nullptr);
        QVERIFY(closedWhenAsked);

        if (reopened) {
            QTRY_VERIFY_WITH_TIMEOUT(showsConnected(w, true), kEventuallyMs);
            QCOMPARE(link()->portName(), m_sim.portName());
        } else {
            QTest::qWait(10 * SerialPortWrapper::TickMs);
            QVERIFY(showsConnected(w, false));
            QVERIFY(!link()->isOpen());
            // Close forgets the port; a box ended any other way leaves it named.
            QCOMPARE(link()->portName().isEmpty(), answer == 1);
        }
        QCOMPARE(m_prompts->calls.size(), 1);
    }

    void progressOfALoad()
    {
        MainWindow w;
        auto *bar = w.findChild<QProgressBar *>();
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->width(), 200);
        // Sent by the link in its own thread, as a parameter load does.
        const QVector<QPair<int, bool>> steps{{99, true}, {100, false}, {0, true}, {101, false}, {40, true}};
        for (const auto &step : steps) {
            QMetaObject::invokeMethod(Config::instance()->serialLink, "setPercentageLoaded", Qt::QueuedConnection,
                                      Q_ARG(int, step.first));
            QTRY_COMPARE_WITH_TIMEOUT(bar->isHidden(), !step.second, kEventuallyMs);
            if (step.first <= 100)
                QCOMPARE(bar->value(), step.first);
        }
        saveScreenshot(w.statusBar(), QStringLiteral("status-progress"));
    }

    // A unit chosen in the tree: code 2 opens its file browser, which lists
    // what the simulated unit stores; units of another type code get nothing.
    void fileBrowserOfAUnit()
    {
        MainWindow w;
        QSignalSpy lists(w.widgetManager(), &WidgetManager::deviceAddedRequest);
        choosePort(w);
        Device unit;
        QTRY_VERIFY_WITH_TIMEOUT(findUnit(lists, &unit, DeviceStateOnline), kEventuallyMs);

        Device other = unit;
        other.devType = 3;
        w.widgetManager()->deviceActivated(other, 2);
        QVERIFY(w.findChildren<DialogDeviceFtp *>().isEmpty());

        w.widgetManager()->deviceActivated(unit, 2);
        QCOMPARE(w.findChildren<DialogDeviceFtp *>().size(), 1);
        DialogDeviceFtp *browser = w.findChild<DialogDeviceFtp *>();
        QCOMPARE(browser->parentWidget(), &w);
        QCOMPARE(browser->windowModality(), Qt::ApplicationModal);
        QVERIFY(browser->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(browser->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(browser->entries().size(), 1, kEventuallyMs);
        QCOMPARE(QByteArray(browser->entries().first().name.text()), QByteArray("flight01.log"));

        // Each request opens one more; closing deletes it.
        w.widgetManager()->deviceActivated(unit, 2);
        QCOMPARE(w.findChildren<DialogDeviceFtp *>().size(), 2);
        for (DialogDeviceFtp *d : w.findChildren<DialogDeviceFtp *>())
            d->close();
        QTRY_VERIFY_WITH_TIMEOUT(w.findChildren<DialogDeviceFtp *>().isEmpty(), kEventuallyMs);
    }

    // Codes 1 and 2 open a window on every request, any other code the
    // configuration page, of which the program has one at most (also when
    // it is embedded in the workspace). Units of another type code get
    // nothing.
    void windowsOfAUnit()
    {
        MainWindow w;
        WidgetManager *hub = w.widgetManager();
        const Device unit = kor6();
        Device foreign = unit;
        foreign.devType = 3;
        for (int code : {0, 1, 2, 7})
            hub->deviceActivated(foreign, code);
        QVERIFY(w.findChildren<WidgetExBusParams *>().isEmpty());
        QVERIFY(w.findChildren<DialogDeviceFtp *>().isEmpty());
        QVERIFY(!WidgetExBusConfig::instanceOpen());

        auto isModalWindowOf = [&](QWidget *window) {
            return window->parentWidget() == &w && window->isWindow() && window->isVisible()
                   && window->windowModality() == Qt::ApplicationModal && window->testAttribute(Qt::WA_DeleteOnClose);
        };
        hub->deviceActivated(unit, 1);
        hub->deviceActivated(unit, 1);
        const QList<WidgetExBusParams *> tables = w.findChildren<WidgetExBusParams *>();
        QCOMPARE(tables.size(), 2);
        for (WidgetExBusParams *table : tables) {
            QVERIFY(isModalWindowOf(table));
            QCOMPARE(table->settings().deviceId, unitSerial);
            table->close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.findChildren<WidgetExBusParams *>().isEmpty(), kEventuallyMs);

        hub->deviceActivated(unit, 0);
        QPointer<WidgetExBusConfig> page = WidgetExBusConfig::instance();
        QVERIFY(page);
        QVERIFY(isModalWindowOf(page));
        QCOMPARE(page->device().id, unitSerial);
        hub->deviceActivated(unit, 7);
        QCOMPARE(w.findChildren<WidgetExBusConfig *>().size(), 1);
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        hub->deviceActivated(unit, 7);
        page = WidgetExBusConfig::instance();
        QVERIFY(page);
        QCOMPARE(page->parentWidget(), &w);
        saveScreenshot(page, QStringLiteral("device-page-from-main-window"));
        delete page;

        // A page embedded in the workspace holds the place.
        QWidget dock;
        QPointer<WidgetExBusConfig> embedded =
            WidgetExBusConfig::create(unit, Config::instance()->serialLink, &dock, true);
        QVERIFY(embedded);
        hub->deviceActivated(unit, 0);
        QVERIFY(w.findChildren<WidgetExBusConfig *>().isEmpty());
        QCOMPARE(WidgetExBusConfig::instance(), embedded.data());
        delete embedded;
        hub->deviceActivated(unit, 0);
        QCOMPARE(w.findChildren<WidgetExBusConfig *>().size(), 1);
        delete WidgetExBusConfig::instance();
        QVERIFY(m_prompts->calls.isEmpty());
    }

    // A configuration dock in the workspace while a page is open in a
    // window shows its notice. Once the window is closed, activating a unit
    // reaches the main window first (it connected first): it opens a new
    // window page, and the dock keeps its notice.
    void dockKeepsItsNoticeWhenTheMainWindowOpensThePage()
    {
        MainWindow w;
        WidgetManager *hub = w.widgetManager();
        QPointer<WidgetExBusConfig> window = WidgetExBusConfig::create(kor6(), Config::instance()->serialLink, &w, false);
        QVERIFY(window);
        WidgetDeviceConfigInternal dock;
        dock.attachSource(hub);
        QLabel *notice = dock.findChild<QLabel *>(QStringLiteral("noticeLabel"));
        QVERIFY(notice);
        QVERIFY(!dock.page());
        QVERIFY(!notice->isHidden());
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!window, kEventuallyMs);

        hub->deviceActivated(kor6(), 0);
        QPointer<WidgetExBusConfig> page = WidgetExBusConfig::instance();
        QVERIFY(page);
        QCOMPARE(page->parentWidget(), &w);
        QVERIFY(page->isWindow());
        QCOMPARE(page->device().id, unitSerial);
        QVERIFY(!dock.page());
        QVERIFY(!notice->isHidden());
        QVERIFY(notice->text().contains(QStringLiteral("Only a single configuration window")));
        delete page;
        QVERIFY(m_prompts->calls.isEmpty());
    }

    // An open page shows whether the workspace is logging, and a profile on
    // the page switches logging, names the log file and stops it for the
    // store and every leaf.
    void pageAndLogging()
    {
        MainWindow w;
        TelemetryData *store = w.telemetryData();
        WidgetManager *hub = w.widgetManager();
        hub->logStatusChanged(true);
        hub->deviceActivated(kor6(), 0);
        QPointer<WidgetExBusConfig> page = WidgetExBusConfig::instance();
        QVERIFY(page);
        DeviceModel *model = page->model();
        QVERIFY(model->logging()); // taken from the store when attached

        hub->logStatusChanged(false); // from the workspace
        QVERIFY(!store->record.isLogging());
        QVERIFY(!model->logging());

        QSignalSpy leaves(hub, &WidgetManager::setLogStatusRequest);
        QSignalSpy stopped(hub, &WidgetManager::setLoggingStoppedRequest);
        model->setLogStatus(true); // from the page
        QVERIFY(store->record.isLogging());
        QCOMPARE(leaves.size(), 1);
        QCOMPARE(leaves.first().first().toBool(), true);

        const QString logFile = m_home.filePath(QStringLiteral("profile.log"));
        emit model->setLogFile(logFile, 200, false);
        QCOMPARE(store->logFileName(), logFile);
        QCOMPARE(store->loggingPeriod(), 200);
        QVERIFY(store->isLogOutputOpen());

        emit model->stopLogging(true);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.first().first().toBool(), true);
        QVERIFY(store->record.isFinished());

        // A unit's alarm text reaches the page's message line.
        emit store->statusChanged(QStringLiteral("Low voltage"));
        QCOMPARE(model->message(), QStringLiteral("Low voltage"));
        delete page;
    }

    // The configuration dock added to the right of the device tree of the
    // default layout, as a user adds it, in English and Czech, in a large
    // and a small window: the workspace gives the dock what its page needs,
    // so every tool-bar button and the value of every row of the unit's
    // home page are in view, and the window keeps its size. The dock takes
    // its width, not the height of the telemetry pane above.
    void dockBesideTheDeviceTree_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *language : {"en", "cs"}) {
            for (const QSize &size : {QSize(1400, 900), QSize(1000, 600)})
                QTest::addRow("%s %dx%d", language, size.width(), size.height())
                    << QString::fromLatin1(language) << size;
        }
    }

    void dockBesideTheDeviceTree()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // The unit with the registers of its kind, so that its page loads.
        m_sim.withUnit(unitSerial, [](unitsim::SimUnit &u) { defineRegisters(u, *catalogueRecord("Kor6")); });
        setLanguage(language == QLatin1String("cs") ? "-lcs" : "-len");
        MainWindow w;
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy lists(w.widgetManager(), &WidgetManager::deviceAddedRequest);
        Config::instance()->setSerialPort(m_sim.portName());
        QTRY_VERIFY_WITH_TIMEOUT(link()->isOpen(), kEventuallyMs);
        Device unit;
        QTRY_VERIFY_WITH_TIMEOUT(findUnit(lists, &unit, DeviceStateOnline), kEventuallyMs);

        WidgetContainer *devices = nullptr;
        for (QWidget *p = w.findChild<WidgetDeviceTree *>(); p && !devices; p = p->parentWidget())
            devices = qobject_cast<WidgetContainer *>(p);
        QVERIFY(devices);
        QWidget *telemetry = w.findChild<WidgetLogSensors *>();
        QVERIFY(telemetry);
        const int telemetryHeight = telemetry->height();
        // "Add to the right", "Device Config".
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->data().toString() == QLatin1String("DevConfig"))
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            if (menu->isVisible())
                menu->close();
        });
        devices->findChild<QPushButton *>(QStringLiteral("addHorizontalButton"), Qt::FindDirectChildrenOnly)->click();
        auto *dock = w.findChild<WidgetDeviceConfigInternal *>();
        QVERIFY(dock && dock->page());
        w.widgetManager()->deviceActivated(unit, 0);
        WidgetExBusConfig *page = dock->page();
        QCOMPARE(page->device().id, unitSerial);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);

        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const auto find = [&](const QString &name) {
            QList<QQuickItem *> found;
            QList<QQuickItem *> todo{page->rootObject()};
            while (!todo.isEmpty()) {
                QQuickItem *item = todo.takeFirst();
                if (item->objectName().startsWith(name) && item->isVisible())
                    found << item;
                todo << item->childItems();
            }
            return found;
        };
        // Empty when the page shows what it must, else what is wrong.
        const auto fault = [&]() -> QString {
            if (page->width() < page->minimumWidth())
                return QStringLiteral("page %1 px wide").arg(page->width());
            if (!w.rect().contains(QRect(page->mapTo(&w, QPoint(0, 0)), page->size())))
                return QStringLiteral("page out of the window");
            const QRectF pageRect(QPointF(0, 0), QSizeF(page->size()));
            for (const char *button : {"refreshButton", "importButton", "exportButton", "rebootButton", "resetButton",
                                       "nameLabel"}) {
                const QList<QQuickItem *> items = find(QLatin1String(button));
                if (items.isEmpty() || !pageRect.contains(sceneRect(items.first())))
                    return QString::fromLatin1(button) + QStringLiteral(" out of view");
            }
            if (find(QStringLiteral("nameLabel")).first()->property("truncated").toBool())
                return QStringLiteral("name cut");
            const QList<QQuickItem *> values = find(QStringLiteral("value_"));
            if (values.size() < 3)
                return QStringLiteral("values missing");
            for (QQuickItem *value : values) {
                const QRectF r = sceneRect(value);
                if (r.left() < -0.5 || r.right() > pageRect.right() + 0.5)
                    return value->objectName() + QStringLiteral(" out of view");
            }
            return QString();
        };
        QString wrong;
        QVERIFY2(QTest::qWaitFor([&] { return (wrong = fault()).isEmpty(); }, kEventuallyMs), qPrintable(wrong));
        QCOMPARE(w.size(), size);
        QCOMPARE(telemetry->height(), telemetryHeight);
        QVERIFY(!saveScreenshot(&w, QStringLiteral("devconfig-dock-beside-devices-%1x%2-%3")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(language))
                     .isEmpty());
        setLanguage("-len");
    }

    void czechStatusBar()
    {
        setLanguage("-lcs");
        {
            MainWindow w;
            QLabel *icon = connectionIcon(w);
            QCOMPARE(icon->toolTip(), QStringLiteral("Sériový port uzavřen"));
            w.serialPercentageChanged(40);
            w.serialStatusChanged(true);
            QCOMPARE(icon->toolTip(), QStringLiteral("Sériový port připojen"));
            w.resize(741, 447);
            saveScreenshot(&w, QStringLiteral("main-window-cs"));
        }
        setLanguage("-len");
    }
};

QTEST_MAIN(TestDeviceWindows)
#include "tst_devicewindows.moc"
