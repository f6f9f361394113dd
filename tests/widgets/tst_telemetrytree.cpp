// The telemetry tree as a workspace leaf: made by the factory into a real
// container, wired to a real hub and store like the main window does; its
// drag payload, mouse handling, unit menu with the database, recording
// buttons, double click and live updates.

#include "Eventually.h"
#include "ExternalTool.h"
#include "Config.h"
#include "DatabaseManager.h"
#include "MessageLog.h"
#include "PaintedText.h"
#include "Screenshots.h"
#include "TelemetryData.h"
#include "TelemetryDrag.h"
#include "TelemetryRecords.h"
#include "Units.h"
#include "WidgetContainer.h"
#include "WidgetLogSensors.h"
#include "WidgetManager.h"

#include <QDataStream>
#include <QDrag>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 Rx = 100001;
constexpr quint32 Gps = 4294967295u;

struct DragSeen
{
    QStringList formats;
    QByteArray sensor;
    QByteArray gps;
    QString json;
    QString plain;
    QImage pixmap;
    QPoint hotSpot;
    QObject *source = nullptr;
};

// A display widget that takes double-clicked variables only while focused.
class FocusLeaf : public QWidget
{
public:
    FocusLeaf(WidgetManager *hub)
        : m_hub(hub)
    {
        hub->registerWidget(this);
        QObject::connect(hub, &WidgetManager::addSensorRequest, this, [this](const TelemetryVar *var) {
            if (m_hub->focusedWidget() == this)
                added << var;
        });
    }
    QList<const TelemetryVar *> added;

private:
    WidgetManager *m_hub;
};

QString sqlite(const QString &sql)
{
    return QString::fromUtf8(runTool(QStringLiteral("sqlite3"), {appDataLocation() + QStringLiteral("/Db"), sql})).trimmed();
}

} // namespace

class TestTelemetryTree : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<TelemetryData> m_store;
    std::unique_ptr<WidgetManager> m_hub;
    std::unique_ptr<WidgetContainer> m_container;
    WidgetLogSensors *m_tree = nullptr;
    QPushButton *m_unitButton = nullptr;
    QPushButton *m_loggingButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QList<DragSeen> m_drags;

    TelemetryDataPackage &record() { return m_store->record; }
    void publish() { emit m_store->sensorsChanged(&record().sensors()); }

    QModelIndex rowOf(quint32 id, int param = -1) const
    {
        SensorsModel &model = m_tree->sensorsModel();
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex device = model.index(i, 0);
            if (static_cast<const TelemetrySensor *>(device.internalPointer())->deviceId() != id)
                continue;
            if (param < 0)
                return device;
            for (int j = 0; j < model.rowCount(device); ++j) {
                if (model.variableAt(model.index(j, 0, device))->paramId() == param)
                    return model.index(j, 0, device);
            }
        }
        return QModelIndex();
    }

    // As a person double-clicks: press and release, then the double click.
    void doubleClick(const QModelIndex &index)
    {
        const QPoint pos = m_tree->visualRect(index).center();
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(m_tree->viewport(), Qt::LeftButton, {}, pos);
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget *viewport = m_tree->viewport();
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    // A receiver, a GPS logger and a unit whose variable has no label.
    void fillRecord()
    {
        TelemetryVar *voltage = addTestVariable(record(), Rx, "Receiver", 1, "Voltage", "V");
        addTestSamples(voltage, 1, 1, {{50, 1000}, {49, 2000}, {48, 3000}});
        TelemetryVar *height = addTestVariable(record(), Rx, "Receiver", 3, "Height", "m");
        addTestSamples(height, 1, 0, {{120, 1000}, {135, 3000}});
        TelemetryVar *latitude = addTestVariable(record(), Gps, "GPS", 200, "Latitude", "");
        latitude->appendSample(TelemetryValue::fromCoordinate(50.08, 0, 1000), true);
        TelemetryVar *clock = addTestVariable(record(), Gps, "GPS", 9, "Time", "");
        addTestSamples(clock, 5, 0, {{(14 << 16) | (5 << 8) | 9, 1000}});
        addTestVariable(record(), 7, "Servo", 7, "", "");
        publish();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(QDir().mkpath(appDataLocation()));
        QVERIFY(Config::instance()->openDatabase());
    }

    void cleanupTestCase()
    {
        delete Config::instance();
    }

    void init()
    {
        m_store = std::make_unique<TelemetryData>();
        m_hub = std::make_unique<WidgetManager>(m_store.get());
        WidgetManager::setCurrent(m_hub.get());
        // As the main window wires the store and the hub.
        connect(m_store.get(), &TelemetryData::sensorsChanged, m_hub.get(), &WidgetManager::sensorsChanged);
        connect(m_store.get(), &TelemetryData::valueAdded, m_hub.get(), &WidgetManager::valueAdded);
        connect(m_hub.get(), &WidgetManager::clearSensorsRequest, m_store.get(), &TelemetryData::clearSensors);
        connect(m_hub.get(), &WidgetManager::setLogStatusRequest, m_store.get(), &TelemetryData::setLogging);
        connect(m_hub.get(), &WidgetManager::setLoggingStoppedRequest, m_store.get(), &TelemetryData::stopLogging);
        connect(m_hub.get(), &WidgetManager::changeUnitRequest, m_store.get(), &TelemetryData::setUnit);

        m_container = std::make_unique<WidgetContainer>();
        m_container->resize(520, 320);
        m_tree = dynamic_cast<WidgetLogSensors *>(m_container->createWidget(QStringLiteral("Sensors")));
        QVERIFY(m_tree);
        m_container->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_container.get()));

        m_unitButton = m_loggingButton = m_deleteButton = nullptr;
        for (QPushButton *b : m_container->headerBar()->findChildren<QPushButton *>()) {
            if (b->toolTip() == QLatin1String("Realtime logging"))
                m_loggingButton = b;
            else if (b->toolTip() == QLatin1String("Delete sensors"))
                m_deleteButton = b;
            else
                m_unitButton = b;
        }
        QVERIFY(m_unitButton && m_loggingButton && m_deleteButton);

        m_drags.clear();
        TelemetryDrag::setRunner([this](QDrag *drag) {
            DragSeen seen;
            const QMimeData *data = drag->mimeData();
            seen.formats = data->formats();
            seen.sensor = data->data(QLatin1String(TelemetryDrag::sensorFormat));
            seen.gps = data->data(QLatin1String(TelemetryDrag::gpsFormat));
            seen.json = QString::fromUtf8(data->data(QStringLiteral("text/json")));
            seen.plain = data->text();
            seen.pixmap = drag->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            seen.hotSpot = drag->hotSpot();
            seen.source = drag->source();
            m_drags << seen;
        });
    }

    void cleanup()
    {
        TelemetryDrag::setRunner({});
        m_container.reset();
        WidgetManager::setCurrent(nullptr);
        m_hub.reset();
        m_store.reset();
    }

    void headerButtonsAndAttaching()
    {
        QVERIFY(m_unitButton->isHidden());
        QVERIFY(m_loggingButton->isCheckable());
        QCOMPARE(m_loggingButton->statusTip(), QStringLiteral("Start/stop real-time logging"));
        QCOMPARE(m_deleteButton->statusTip(), QStringLiteral("Delete sensor list"));
        QVERIFY(iconImage(m_loggingButton->icon()) == resourceImage(":/Icons/Program/Resources/play16x16.png"));
        QVERIFY(iconImage(m_deleteButton->icon()) == resourceImage(":/Icons/Program/Resources/cancel16x16.png"));

        // A tree attached to a store that is recording starts live, with
        // the record's devices expanded once it changes.
        QWidget bar;
        bar.setLayout(new QHBoxLayout);
        record().setLogging(true);
        fillRecord();
        WidgetLogSensors late;
        late.addToolButtons(&bar);
        late.attachSource(m_hub.get());
        QVERIFY(late.sensorsModel().isLive());
        QCOMPARE(late.sensorsModel().rowCount(), 3);
        QVERIFY(late.isExpanded(late.sensorsModel().index(0, 0)));
        QCOMPARE(bar.findChildren<QPushButton *>().size(), 3);
    }

    void payloadOfAVariable()
    {
        std::unique_ptr<QMimeData> gps(TelemetryDrag::mimeData(Gps, 200, true));
        QCOMPARE(gps->formats().size(), 4);
        const QByteArray bytes = QByteArray::fromHex("FFFFFFFFC8");
        QCOMPARE(gps->data("application/x-orvmansensor"), bytes);
        QCOMPARE(gps->data("application/x-orvmangps"), bytes);
        QCOMPARE(gps->data("text/json"), QByteArray(R"({"Sensor":4294967295,"Param":200})"));
        QCOMPARE(gps->text(), QStringLiteral(R"({"Sensor":4294967295,"Param":200})"));

        // Read back the way the chart and the tiles read it.
        QDataStream in(bytes);
        qint32 id = 0;
        qint8 param = 0;
        in >> id >> param;
        QCOMPARE(quint32(id), Gps);
        QCOMPARE(quint8(param), quint8(200));
        const QJsonObject json = QJsonDocument::fromJson(gps->data("text/json")).object();
        QCOMPARE(json.value("Sensor").toDouble(), 4294967295.0);
        QCOMPARE(json.value("Param").toInt(), 200);

        std::unique_ptr<QMimeData> plain(TelemetryDrag::mimeData(Rx, 1, false));
        QCOMPARE(plain->formats().size(), 3);
        QVERIFY(!plain->hasFormat("application/x-orvmangps"));
        QCOMPARE(plain->data("application/x-orvmansensor"), QByteArray::fromHex("000186A101"));
    }

    void dragStartsFromTheMouse_data()
    {
        const int d = QApplication::startDragDistance();
        QTest::addColumn<quint32>("device");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("held");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("dragged");
        const int left = Qt::LeftButton;
        // Manhattan length d, though the straight distance is shorter.
        const QPoint reach((d + 1) / 2, d / 2);
        QTest::newRow("variable, at the distance") << Rx << 1 << left << left << reach << true;
        QTest::newRow("variable, one short") << Rx << 1 << left << left << reach - QPoint(1, 0) << false;
        QTest::newRow("backwards") << Rx << 1 << left << left << -reach << true;
        QTest::newRow("device row") << Rx << -1 << left << left << QPoint(3 * d, 0) << false;
        QTest::newRow("right button") << Rx << 1 << int(Qt::RightButton) << int(Qt::RightButton) << QPoint(3 * d, 0) << false;
        QTest::newRow("button released") << Rx << 1 << left << int(Qt::NoButton) << QPoint(3 * d, 0) << false;
        QTest::newRow("GPS variable") << Gps << 200 << left << left << QPoint(0, d) << true;
    }

    void dragStartsFromTheMouse()
    {
        QFETCH(quint32, device);
        QFETCH(int, param);
        QFETCH(int, button);
        QFETCH(int, held);
        QFETCH(QPoint, move);
        QFETCH(bool, dragged);
        fillRecord();
        const QModelIndex row = rowOf(device, param);
        QVERIFY(row.isValid());
        const QPoint press = m_tree->visualRect(row).center();
        mouse(QEvent::MouseButtonPress, press, Qt::MouseButton(button), Qt::MouseButtons(button));
        QCOMPARE(m_tree->currentIndex().internalPointer(), row.internalPointer());
        mouse(QEvent::MouseMove, press + move, Qt::NoButton, Qt::MouseButtons(held));
        mouse(QEvent::MouseButtonRelease, press + move, Qt::MouseButton(button), Qt::NoButton);

        QCOMPARE(m_drags.size(), dragged ? 1 : 0);
        if (!dragged)
            return;
        const DragSeen &seen = m_drags.first();
        const bool gps = device == Gps;
        QCOMPARE(seen.formats.size(), gps ? 4 : 3);
        QCOMPARE(seen.sensor, TelemetryDrag::streamBytes(device, param));
        QCOMPARE(seen.gps, gps ? seen.sensor : QByteArray());
        QCOMPARE(seen.json, TelemetryDrag::jsonText(device, param));
        QCOMPARE(seen.plain, seen.json);
        QVERIFY(seen.pixmap == resourceImage(gps ? ":/Icons/Program/Resources/globe32x32.png"
                                                 : ":/Icons/Program/Resources/chart32x32.png"));
        QCOMPARE(seen.hotSpot, QPoint(32, 0));
        QCOMPARE(seen.source, m_tree);
    }

    void movingNeverSelectsOtherRows()
    {
        fillRecord();
        const QModelIndex voltage = rowOf(Rx, 1);
        const QModelIndex servo = rowOf(7, 7);
        const QPoint from = m_tree->visualRect(voltage).center();
        const QPoint to = m_tree->visualRect(servo).center();
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(m_drags.size(), 1);
        QCOMPARE(m_drags.first().json, TelemetryDrag::jsonText(Rx, 1));
        QCOMPARE(m_tree->currentIndex().internalPointer(), voltage.internalPointer());
        const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().internalPointer(), voltage.internalPointer());
    }

    void unitMenuStoresTheChoice()
    {
        DatabaseManager *db = Config::instance()->database;
        QVERIFY(db->clearSensors());
        SensorDefaults row;
        row.id = Rx;
        row.param = 3;
        row.label = QStringLiteral("Height");
        row.unit = QStringLiteral("m");
        QVERIFY(db->insertSensor(row));
        fillRecord();
        TelemetrySimplePair height{Rx, 3};

        m_tree->setCurrentIndex(rowOf(Rx, 3));
        QVERIFY(m_unitButton->isVisible());
        QVERIFY(m_unitButton->isEnabled());
        QCOMPARE(m_unitButton->text(), QStringLiteral("Height: 120 m"));
        QCOMPARE(m_unitButton->toolTip(), QStringLiteral("Set display unit"));
        QCOMPARE(m_unitButton->statusTip(), QStringLiteral("Value and unit"));
        auto units = [this] {
            QStringList texts;
            for (QAction *a : m_unitButton->menu()->actions())
                texts << a->text();
            return texts;
        };
        auto choose = [this](const QString &unit) {
            for (QAction *a : m_unitButton->menu()->actions()) {
                if (a->text() == unit) {
                    a->trigger();
                    return true;
                }
            }
            return false;
        };
        QCOMPARE(units(), (QStringList{"km", "ft.", "yd.", "mi."}));

        QSignalSpy resets(&m_tree->sensorsModel(), &QAbstractItemModel::modelReset);
        QSignalSpy requests(m_hub.get(), &WidgetManager::changeUnitRequest);
        QVERIFY(choose("ft."));
        QCOMPARE(requests.count(), 1);
        QCOMPARE(record().findVariableByPair(height)->displayUnit(), QStringLiteral("ft."));
        QVERIFY(resets.count() >= 1);
        QVERIFY(m_tree->isExpanded(rowOf(Rx)));
        QCOMPARE(sqlite("select unitConversion, updated from sensors where id=100001 and param=3"),
                 QStringLiteral("ft.|1"));

        // A loaded log shows kilometres; choosing the stored unit again keeps it.
        m_store->setUnit(height, QStringLiteral("km"));
        m_tree->setCurrentIndex(rowOf(Rx, 3));
        QCOMPARE(units(), (QStringList{"m", "ft.", "yd.", "mi."}));
        QVERIFY(choose("ft."));
        QCOMPARE(sqlite("select unitConversion from sensors where id=100001 and param=3"), QStringLiteral("ft."));
        QVERIFY(choose("m"));
        QCOMPARE(sqlite("select unitConversion from sensors where id=100001 and param=3"), QStringLiteral("m"));

        // The database not ready: said before each step, the call made anyway.
        Config::instance()->databaseReady = false;
        {
            MessageLog log;
            QVERIFY(choose("yd."));
            QCOMPARE(log.texts(QtCriticalMsg), (QStringList{"Database not initialized!", "Database not initialized!"}));
        }
        Config::instance()->databaseReady = true;
        QCOMPARE(sqlite("select unitConversion from sensors where id=100001 and param=3"), QStringLiteral("yd."));

        // A variable without a row: the display changes, nothing is written.
        m_tree->setCurrentIndex(rowOf(Rx, 1));
        QVERIFY(!m_unitButton->menu());
        record().findVariable(Rx, 1)->setUnit(QStringLiteral("kPa"));
        m_tree->setCurrentIndex(rowOf(Rx, 3));
        m_tree->setCurrentIndex(rowOf(Rx, 1));
        QVERIFY(choose("psi"));
        QCOMPARE(record().findVariable(Rx, 1)->displayUnit(), QStringLiteral("psi"));
        QCOMPARE(sqlite("select count(*) from sensors where id=100001 and param=1"), QStringLiteral("0"));
    }

    void unitButtonText()
    {
        fillRecord();
        // No other unit in the family: no menu, no tips, still shown.
        m_hub->mouseOverTimestampMoved(2500, true);
        QVERIFY(m_unitButton->isHidden());
        m_tree->setCurrentIndex(rowOf(Rx, 1));
        QCOMPARE(m_unitButton->text(), QStringLiteral("Voltage: 4.9 V"));
        QVERIFY(m_unitButton->isVisible());
        QVERIFY(!m_unitButton->isEnabled());
        QVERIFY(!m_unitButton->menu());
        QVERIFY(m_unitButton->toolTip().isEmpty());
        QVERIFY(m_unitButton->statusTip().isEmpty());
        QCOMPARE(m_tree->selectedVariable().deviceId, Rx);
        QCOMPARE(m_tree->selectedVariable().param, 1);

        // The cursor moves the text; after the last sample there is none.
        m_hub->mouseOverTimestampMoved(2500, false);
        QCOMPARE(m_unitButton->text(), QStringLiteral("Voltage: 4.9 V"));
        m_hub->mouseOverTimestampMoved(3001, true);
        QCOMPARE(m_unitButton->text(), QStringLiteral("Voltage: -"));
        QCOMPARE(rowOf(Rx, 1).siblingAtColumn(1).data().toString(), QString());
        QVERIFY(m_tree->isExpanded(rowOf(Rx)));

        // A record without the variable (another log) hides the button
        // until a row is chosen; the variable coming back or a device row
        // changes nothing.
        record().clear();
        publish();
        QCOMPARE(m_unitButton->text(), QString());
        QVERIFY(m_unitButton->isHidden());
        fillRecord();
        m_tree->setCurrentIndex(rowOf(Gps));
        QVERIFY(m_unitButton->isHidden());
        m_hub->mouseOverTimestampMoved(2500, true);
        QVERIFY(m_unitButton->isHidden());
        m_tree->setCurrentIndex(rowOf(Rx, 1));
        QCOMPARE(m_unitButton->text(), QStringLiteral("Voltage: 4.9 V"));
        QVERIFY(m_unitButton->isVisible());
    }

    // A value cell narrower than its coordinate cuts digits, never the
    // hemisphere letter; another value is cut at its end.
    void narrowValueCellsKeepTheHemisphere_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("longitude");
        QTest::addColumn<QString>("letter");
        QTest::newRow("N") << 89.99999 << false << "N";
        QTest::newRow("S") << -49.00001 << false << "S";
        QTest::newRow("E") << 179.99999 << true << "E";
        QTest::newRow("W") << -149.99999 << true << "W";
        QTest::newRow("not a coordinate") << 0.0 << false << "";
    }
    void narrowValueCellsKeepTheHemisphere()
    {
        QFETCH(double, degrees);
        QFETCH(bool, longitude);
        QFETCH(QString, letter);
        TelemetryVar *v = addTestVariable(record(), Gps, "GPS", 200, "Position", letter.isEmpty() ? "V" : "");
        if (letter.isEmpty())
            addTestSamples(v, 1, 3, {{123456789, 1000}});
        else
            v->appendSample(TelemetryValue::fromCoordinate(degrees, longitude ? TelemetryValue::LongitudeFlag : 0, 1000),
                            true);
        publish();
        m_hub->mouseOverTimestampMoved(1000, true);
        m_tree->expandAll();
        const QModelIndex cell = rowOf(Gps, 200).siblingAtColumn(SensorsModel::ValueColumn);
        const QString whole = cell.data().toString();
        QVERIFY2(letter.isEmpty() ? whole.endsWith(QStringLiteral(" V")) : whole.endsWith(QStringLiteral("' ") + letter),
                 qPrintable(whole));
        const QString ellipsis = QStringLiteral("\u2026");
        const int wide = m_tree->fontMetrics().horizontalAdvance(whole) + 40;
        // From where an ellipsis and a letter fit, with the cell's margins.
        const int least = m_tree->fontMetrics().horizontalAdvance(ellipsis + QStringLiteral("W")) + 10;
        int cuts = 0;
        for (int width = least; width <= wide; width += 2) {
            m_tree->setColumnWidth(SensorsModel::ValueColumn, width);
            const QString text = paintedText(m_tree->viewport(), m_tree->visualRect(cell)).text;
            const QString at = QStringLiteral("\"%1\" at %2 px").arg(text).arg(width);
            if (text == whole)
                continue;
            ++cuts;
            QVERIFY2(text.contains(ellipsis), qPrintable(at));
            const QString shown = text.section(ellipsis, 0, 0);
            const QString rest = text.section(ellipsis, 1);
            QVERIFY2(whole.startsWith(shown), qPrintable(at));
            if (letter.isEmpty())
                QVERIFY2(rest.isEmpty(), qPrintable(at));
            else
                QVERIFY2(rest == QStringLiteral("' ") + letter || rest == letter, qPrintable(at));
        }
        QVERIFY(cuts > 0);
        m_tree->setColumnWidth(SensorsModel::ValueColumn, least + 30);
        QString tag = QString::fromLatin1(QTest::currentDataTag()).toLower();
        tag.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
        QVERIFY(!saveScreenshot(m_container.get(), QStringLiteral("telemetry-tree-narrow-value-") + tag).isEmpty());
        m_tree->setColumnWidth(SensorsModel::ValueColumn, wide);
        QCOMPARE(paintedText(m_tree->viewport(), m_tree->visualRect(cell)).text, whole);
    }

    void recordingButtons()
    {
        QStringList order;
        connect(m_hub.get(), &WidgetManager::setLoggingStoppedRequest, this,
                [&](bool s) { order << QStringLiteral("stopped %1").arg(s); });
        connect(m_hub.get(), &WidgetManager::setLogStatusRequest, this,
                [&](bool s) { order << QStringLiteral("status %1").arg(s); });
        connect(m_hub.get(), &WidgetManager::clearSensorsRequest, this, [&] { order << QStringLiteral("clear"); });
        connect(m_tree, &WidgetLogSensors::loggingSet, this, [&](bool s) { order << QStringLiteral("set %1").arg(s); });

        // The hub answers loggingSet at once, before this test's receiver.
        QTest::mouseClick(m_loggingButton, Qt::LeftButton);
        QCOMPARE(order, (QStringList{"status 1", "set 1"}));
        QVERIFY(record().isLogging());
        QVERIFY(m_loggingButton->isChecked());
        QVERIFY(m_tree->sensorsModel().isLive());
        QVERIFY(iconImage(m_loggingButton->icon()) == resourceImage(":/Icons/Program/Resources/stop16x16.png"));

        order.clear();
        QTest::mouseClick(m_loggingButton, Qt::LeftButton);
        QCOMPARE(order, (QStringList{"stopped 1", "status 0", "set 0"}));
        QVERIFY(!record().isLogging());
        QVERIFY(record().isFinished());
        QVERIFY(!m_tree->sensorsModel().isLive());

        // Delete: stop, finish and clear, and the emptied record comes back.
        fillRecord();
        QCOMPARE(m_tree->sensorsModel().rowCount(), 3);
        order.clear();
        QTest::mouseClick(m_deleteButton, Qt::LeftButton);
        QCOMPARE(order, (QStringList{"status 0", "stopped 1", "clear"}));
        QVERIFY(record().isEmpty());
        QCOMPARE(m_tree->sensorsModel().rowCount(), 0);

        // The store's own state change moves the button without a click.
        order.clear();
        emit m_store->loggingStatusChanged(true);
        QVERIFY(m_loggingButton->isChecked());
        QVERIFY(iconImage(m_loggingButton->icon()) == resourceImage(":/Icons/Program/Resources/stop16x16.png"));
        emit m_store->loggingStatusChanged(false);
        QVERIFY(!m_loggingButton->isChecked());
        QVERIFY(order.isEmpty());
    }

    void doubleClickGoesToTheFocusedWidget()
    {
        fillRecord();
        FocusLeaf first(m_hub.get());
        FocusLeaf second(m_hub.get());
        m_hub->setFocusedWidget(&second);

        doubleClick(rowOf(Rx, 3));
        QCOMPARE(second.added, (QList<const TelemetryVar *>{record().findVariable(Rx, 3)}));
        QVERIFY(first.added.isEmpty());

        doubleClick(rowOf(Gps));
        QCOMPARE(second.added.size(), 1);

        m_hub->setFocusedWidget(nullptr);
        doubleClick(rowOf(Rx, 3));
        QCOMPARE(second.added.size(), 1);
        QVERIFY(first.added.isEmpty());
    }

    void liveSamplesKeepTheView()
    {
        fillRecord();
        emit m_store->loggingStatusChanged(true);
        publish();
        const QModelIndex voltage = rowOf(Rx, 1);
        m_tree->selectionModel()->setCurrentIndex(voltage, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_tree->collapse(rowOf(Gps));
        QVERIFY(m_tree->isExpanded(rowOf(Rx)));

        QSignalSpy resets(&m_tree->sensorsModel(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(&m_tree->sensorsModel(), &QAbstractItemModel::dataChanged);
        TelemetryVar *var = record().findVariable(Rx, 1);
        int sent = 0;
        QTimer feed;
        feed.setInterval(10);
        connect(&feed, &QTimer::timeout, this, [&] {
            addTestSamples(var, 1, 1, {{60 + sent, 3000 + 10 * (sent + 1)}});
            emit m_store->valueAdded(&record().sensors());
            if (++sent == 50)
                feed.stop();
        });
        feed.start();
        QTRY_COMPARE_WITH_TIMEOUT(sent, 50, kEventuallyMs);

        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 50 * 4); // the device rows and each device's variables
        QCOMPARE(m_tree->currentIndex(), voltage);
        QCOMPARE(m_tree->selectionModel()->selectedRows(), QModelIndexList{voltage});
        QVERIFY(m_tree->isExpanded(rowOf(Rx)));
        QVERIFY(!m_tree->isExpanded(rowOf(Gps)));
        QCOMPARE(voltage.siblingAtColumn(1).data().toString(), QStringLiteral("10.9 V"));
        QCOMPARE(voltage.siblingAtColumn(2).data().toString(), QStringLiteral("(53\u00D7)"));
    }

    void pictures_data() { addPictureLanguageRows(); }

    // For a person to look at: the tree with a chosen variable and its
    // unit menu.
    void pictures()
    {
        QFETCH(QString, language);
        PictureLanguage inLanguage(language);
        QVERIFY(inLanguage.isLoaded());

        WidgetContainer container;
        container.resize(560, 300);
        auto *tree = dynamic_cast<WidgetLogSensors *>(container.createWidget(QStringLiteral("Sensors")));
        QVERIFY(tree);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        fillRecord();
        addTestSamples(addTestVariable(record(), 4199400003u, "", 2, "Temperature", "\u00B0C"), 1, 1,
                       {{235, 1000}, {240, 3000}});
        publish();
        m_hub->mouseOverTimestampMoved(2000, true);
        tree->setCurrentIndex(tree->sensorsModel().index(1, 0, tree->sensorsModel().index(0, 0)));
        QTest::qWait(50);
        QVERIFY(!saveScreenshot(&container, "telemetry-tree-" + language).isEmpty());
        // The chosen row, and only it, is drawn highlighted, with its value.
        const QImage picture = container.grab().toImage();
        const QColor highlight = tree->palette().color(QPalette::Active, QPalette::Highlight);
        const auto rowColour = [&](const QModelIndex &index) {
            const QRect r = tree->visualRect(index);
            const QPoint p = tree->viewport()->mapTo(&container, QPoint(r.left() + 2, r.center().y()));
            return QColor(picture.pixel(p));
        };
        const QModelIndex chosen = tree->currentIndex();
        QCOMPARE(rowColour(chosen), highlight);
        QVERIFY(rowColour(chosen.sibling(0, 0)) != highlight);
        const QRect value = tree->visualRect(chosen.sibling(chosen.row(), 1));
        int light = 0;
        for (int x = value.left(); x < value.right(); ++x) {
            const QPoint p = tree->viewport()->mapTo(&container, QPoint(x, value.center().y()));
            light += qGray(picture.pixel(p)) > qGray(highlight.rgb()) + 60;
        }
        QVERIFY2(light > 3, "the chosen row's value is not drawn");

        QPushButton *unit = nullptr;
        for (QPushButton *b : container.headerBar()->findChildren<QPushButton *>())
            unit = unit ? unit : b;
        QVERIFY(unit && unit->menu());
        unit->menu()->popup(unit->mapToGlobal(QPoint(0, unit->height())));
        QVERIFY(QTest::qWaitForWindowExposed(unit->menu()));
        QVERIFY(!saveScreenshot(unit->menu(), "telemetry-tree-units-" + language).isEmpty());
        // The button names the chosen variable with its value; its menu
        // offers the variable's other units, not the one in use.
        QCOMPARE(unit->text(), QStringLiteral("Height: 120 m"));
        QStringList offered;
        for (QAction *a : unit->menu()->actions())
            offered << a->text();
        QVERIFY2(offered.contains(QStringLiteral("ft.")) && !offered.contains(QStringLiteral("m")),
                 qPrintable(offered.join(' ')));
        unit->menu()->close();
    }
};

QTEST_MAIN(TestTelemetryTree)
#include "tst_telemetrytree.moc"
