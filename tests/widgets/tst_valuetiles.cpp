// The value tiles as a workspace leaf on a real hub and store: the page and
// its signals, drops from the telemetry tree, focus and double clicks, the
// display modes and refresh, the layout keys and the menu.

#include "Eventually.h"
#include "ExternalTool.h"
#include "FakePrompts.h"
#include "Json.h"
#include "Screenshots.h"
#include "TestLeaves.h"
#include "TelemetryData.h"
#include "TelemetryDrag.h"
#include "TelemetryRecords.h"
#include "WidgetContainer.h"
#include "WidgetManager.h"
#include "WidgetValuesQuick.h"

#include <QBuffer>
#include <QMimeData>
#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 Rx = 100001;
constexpr quint32 Gps = 4294967295u;
constexpr qint64 T0 = 1700000000000LL;

using Pairs = QList<QPair<quint32, int>>;

Pairs pairsOf(const WidgetValuesQuick &tiles)
{
    Pairs out;
    for (const TelemetrySimplePair &p : tiles.savedPairs())
        out << qMakePair(p.deviceId, p.param);
    return out;
}

QStringList labelsOf(const WidgetValuesQuick &tiles)
{
    QStringList out;
    for (const TelemetryVar *v : tiles.model()->items())
        out << v->label();
    return out;
}

// The items of the page with an object name, in the tree's order.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

QList<QQuickItem *> pageItems(WidgetValuesQuick *tiles, const QString &name)
{
    QList<QQuickItem *> out;
    if (auto *root = qobject_cast<QQuickItem *>(tiles->pageRoot()))
        collect(root, name, out);
    return out;
}

QString python(const QString &script, const QByteArray &input)
{
    return QString::fromUtf8(runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script}, input)).trimmed();
}

} // namespace

class TestValueTiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TelemetryData> m_store;
    std::unique_ptr<WidgetManager> m_hub;
    std::unique_ptr<WidgetContainer> m_container;
    std::unique_ptr<FakePrompts> m_prompts;
    WidgetValuesQuick *m_tiles = nullptr;
    qint64 m_now = T0;

    TelemetryDataPackage &record() { return m_store->record; }
    void publish() { emit m_store->sensorsChanged(&record().sensors()); }
    const TelemetryVar *var(quint32 id, int param) { return record().findVariable(id, param); }

    void fillRecord()
    {
        record().setStartMs(T0);
        addTestSamples(addTestVariable(record(), Rx, "Receiver", 1, "Voltage", "V"), 1, 1,
                       {{50, 1000}, {49, 2000}, {51, 3000}});
        addTestSamples(addTestVariable(record(), Rx, "Receiver", 3, "Height", "m"), 1, 0, {{120, 1000}, {135, 3000}});
        addTestSamples(addTestVariable(record(), Gps, "GPS", 200, "Speed", "m/s"), 1, 1, {{123, 2000}});
        publish();
    }

    std::unique_ptr<WidgetContainer> newTiles(WidgetValuesQuick **tiles)
    {
        auto container = std::make_unique<WidgetContainer>();
        container->resize(420, 300);
        *tiles = dynamic_cast<WidgetValuesQuick *>(container->createWidget(QStringLiteral("Values")));
        container->show();
        return container;
    }

    void dropText(QWidget *target, QMimeData *data, Qt::DropAction *accepted = nullptr)
    {
        const QPoint pos(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        if (accepted)
            *accepted = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init()
    {
        m_prompts = std::make_unique<FakePrompts>();
        m_store = std::make_unique<TelemetryData>();
        m_now = T0 + 3000;
        m_store->setClock([this] { return m_now; });
        m_hub = std::make_unique<WidgetManager>(m_store.get());
        WidgetManager::setCurrent(m_hub.get());
        connect(m_store.get(), &TelemetryData::sensorsChanged, m_hub.get(), &WidgetManager::sensorsChanged);
        m_container = newTiles(&m_tiles);
        QVERIFY(m_tiles);
        QVERIFY(QTest::qWaitForWindowExposed(m_container.get()));
        QVERIFY(m_tiles->pageRoot());
        fillRecord();
    }

    void cleanup()
    {
        m_container.reset();
        WidgetManager::setCurrent(nullptr);
        m_hub.reset();
        m_store.reset();
        m_prompts.reset();
        WidgetValuesQuick::setPageUrl(QUrl());
    }

    void pageSignalsReachTheWidget()
    {
        QObject *root = m_tiles->pageRoot();
        QCOMPARE(m_tiles->model(), m_tiles->rootContext()->contextProperty("dataModel").value<QObject *>());
        m_hub->setFocusedWidget(nullptr);

        // The page passes the device id as a signed number.
        QVERIFY(QMetaObject::invokeMethod(root, "sensorDropped", Q_ARG(int, -1), Q_ARG(int, 200)));
        QCOMPARE(labelsOf(*m_tiles), QStringList{"Speed"});
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Gps, 200}}));
        QCOMPARE(m_hub->focusedWidget(), m_tiles);

        m_hub->setFocusedWidget(nullptr);
        QVERIFY(QMetaObject::invokeMethod(root, "setFocus"));
        QCOMPARE(m_hub->focusedWidget(), m_tiles);

        QVERIFY(QMetaObject::invokeMethod(root, "popupMenu", Q_ARG(int, -1)));
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls[0].buttonTexts, QStringList{"Remove all"});

        QVERIFY(QMetaObject::invokeMethod(root, "removeSensor", Q_ARG(int, 0)));
        QVERIFY(m_tiles->model()->items().isEmpty());
        QVERIFY(m_tiles->savedPairs().isEmpty());
    }

    void tilesShowTheRolesAndTheHintGoes()
    {
        QQuickItem *hint = pageItems(m_tiles, "hintBar").value(0);
        QVERIFY(hint);
        QCOMPARE(hint->opacity(), 1.0);
        QCOMPARE(pageItems(m_tiles, "hintText").value(0)->property("text").toString(),
                 QStringLiteral("Drag sensor param here"));

        m_hub->addSensorToActiveWidget(var(Rx, 1));
        // At once the first time.
        QCOMPARE(hint->opacity(), 0.0);
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        QTRY_COMPARE_WITH_TIMEOUT(pageItems(m_tiles, "tile").size(), 2, kEventuallyMs);
        QStringList headings, values, ranges;
        for (QQuickItem *i : pageItems(m_tiles, "heading"))
            headings << i->property("text").toString();
        for (QQuickItem *i : pageItems(m_tiles, "valueText"))
            values << i->property("text").toString();
        for (QQuickItem *i : pageItems(m_tiles, "rangeText"))
            ranges << i->property("text").toString();
        QCOMPARE(headings, (QStringList{"Receiver: Voltage", "Receiver: Height"}));
        QCOMPARE(values, (QStringList{"<b>5.0 V</b>", "<b>120 m</b>"}));
        QCOMPARE(ranges, (QStringList{"4.9 V ... 5.1 V", "120 m ... 135 m"}));

        // Back when none remain, then fading with the next tile.
        QVERIFY(QMetaObject::invokeMethod(m_tiles->pageRoot(), "removeSensor", Q_ARG(int, -1)));
        QCOMPARE(hint->opacity(), 1.0);
        QVERIFY(hint->isVisible());
        m_hub->addSensorToActiveWidget(var(Rx, 1));
        QVERIFY(hint->opacity() > 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(hint->opacity(), 0.0, kEventuallyMs);
        QVERIFY(!hint->isVisible());
    }

    void dropsFromTheTree()
    {
        m_hub->setFocusedWidget(nullptr);
        std::unique_ptr<QMimeData> speed(TelemetryDrag::mimeData(Gps, 200, false));
        Qt::DropAction action = Qt::IgnoreAction;
        dropText(m_tiles, speed.get(), &action);
        QCOMPARE(action, Qt::CopyAction);
        QCOMPARE(m_hub->focusedWidget(), m_tiles);
        std::unique_ptr<QMimeData> voltage(TelemetryDrag::mimeData(Rx, 1, false));
        dropText(m_tiles, voltage.get());
        QCOMPARE(labelsOf(*m_tiles), (QStringList{"Speed", "Voltage"}));

        // Dropped again: moves to the end with its pair.
        dropText(m_tiles, speed.get());
        QCOMPARE(labelsOf(*m_tiles), (QStringList{"Voltage", "Speed"}));
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Rx, 1}, {Gps, 200}}));

        // Text without both members, or a pair the record lacks: nothing.
        for (const QByteArray &text : {QByteArray(R"({"Sensor":100001})"), QByteArray(R"({"Param":3})"),
                                       QByteArray("not json"), QByteArray(R"({"Sensor":100001,"Param":99})")}) {
            QMimeData data;
            data.setData(QStringLiteral("text/json"), text);
            dropText(m_tiles, &data);
            QCOMPARE(labelsOf(*m_tiles), (QStringList{"Voltage", "Speed"}));
            QCOMPARE(pairsOf(*m_tiles).size(), 2);
        }
    }

    void doubleClickGoesToTheFocusedTiles()
    {
        WidgetValuesQuick *other = nullptr;
        std::unique_ptr<WidgetContainer> second = newTiles(&other);
        QVERIFY(other);
        QCOMPARE(m_hub->focusedWidget(), other);
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        QCOMPARE(labelsOf(*other), QStringList{"Height"});
        QVERIFY(labelsOf(*m_tiles).isEmpty());

        m_hub->setFocusedWidget(m_tiles);
        m_hub->addSensorToActiveWidget(var(Rx, 1));
        m_hub->addSensorToActiveWidget(nullptr);
        QCOMPARE(labelsOf(*m_tiles), QStringList{"Voltage"});
        QCOMPARE(labelsOf(*other), QStringList{"Height"});
    }

    void displayModes()
    {
        m_hub->addSensorToActiveWidget(var(Rx, 1));
        const QModelIndex tile = m_tiles->model()->index(0);
        auto value = [&] { return tile.data(SensorModel::ValueRole).toString(); };
        QVERIFY(!m_tiles->isLogging());
        QCOMPARE(value(), QStringLiteral("5.0 V")); // the cursor at 0: the first sample

        m_hub->logStatusChanged(true);
        QVERIFY(m_tiles->isLogging());
        m_now = T0 + 3000 + 4000;
        QCOMPARE(value(), QStringLiteral("5.1 V"));
        m_now += 1;
        QCOMPARE(value(), QStringLiteral("-"));
        m_now = T0 + 3000;

        // Hovering leaves live tiles alone; its end keeps them live.
        m_hub->mouseOverTimestampMoved(1000, false);
        QVERIFY(m_tiles->isLogging());
        QCOMPARE(value(), QStringLiteral("5.1 V"));
        m_hub->mouseOverTimestampMoved(-1, false);
        QVERIFY(m_tiles->isLogging());
        QCOMPARE(m_tiles->model()->cursorTime(), -1);

        // A fixed cursor takes them over, and only logging brings them back.
        m_hub->mouseOverTimestampMoved(2000, true);
        QVERIFY(!m_tiles->isLogging());
        QCOMPARE(value(), QStringLiteral("4.9 V"));
        m_hub->mouseOverTimestampMoved(1000, false);
        QCOMPARE(value(), QStringLiteral("5.0 V"));
        m_tiles->setLogStatus(false);
        QVERIFY(!m_tiles->isLogging());
        emit m_store->loggingStatusChanged(true);
        QVERIFY(m_tiles->isLogging());
    }

    void refreshWhileLiveOnly()
    {
        SensorModel *model = m_tiles->model();
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        m_tiles->setLogStatus(true);
        QTest::qWait(2 * WidgetValuesQuick::RefreshMs);
        QCOMPARE(changes.count(), 0); // no rows

        m_hub->addSensorToActiveWidget(var(Rx, 1));
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        changes.clear();
        QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 2, kEventuallyMs);
        for (const QList<QVariant> &args : changes) {
            QCOMPARE(args[0].toModelIndex().row(), 0);
            QCOMPARE(args[1].toModelIndex().row(), 1);
            QCOMPARE(args[2].value<QVector<int>>(),
                     (QVector<int>{SensorModel::ValueRole, SensorModel::MinimumRole, SensorModel::MaximumRole}));
        }

        m_tiles->setLogStatus(false);
        changes.clear();
        QTest::qWait(2 * WidgetValuesQuick::RefreshMs);
        QCOMPARE(changes.count(), 0);
    }

    void liveRangeFollowsNewSamples()
    {
        // A tile made before the samples came (a saved layout, a new
        // recording) shows the range seen so far, not the one it began with.
        m_tiles->setLogStatus(true);
        m_hub->addSensorToActiveWidget(var(Rx, 1));
        QTRY_COMPARE_WITH_TIMEOUT(pageItems(m_tiles, "rangeText").size(), 1, kEventuallyMs);
        QQuickItem *range = pageItems(m_tiles, "rangeText").value(0);
        QCOMPARE(range->property("text").toString(), QStringLiteral("4.9 V ... 5.1 V"));

        m_now = T0 + 4000;
        addTestSamples(record().findVariable(Rx, 1), 1, 1, {{62, 3500}, {40, 4000}});
        QTRY_COMPARE_WITH_TIMEOUT(range->property("text").toString(), QStringLiteral("4.0 V ... 6.2 V"), kEventuallyMs);
        QCOMPARE(pageItems(m_tiles, "valueText").value(0)->property("text").toString(), QStringLiteral("<b>4.0 V</b>"));
    }

    void tilesFollowTheRecord()
    {
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        m_hub->addSensorToActiveWidget(var(Gps, 200));
        m_hub->clearSensorsRequest();
        record().clear();
        publish();
        QVERIFY(m_tiles->model()->items().isEmpty());
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Rx, 3}, {Gps, 200}}));
        addTestVariable(record(), Gps, "GPS", 200, "Speed", "m/s");
        publish();
        QCOMPARE(labelsOf(*m_tiles), QStringList{"Speed"});
    }

    void layoutKeys()
    {
        m_hub->addSensorToActiveWidget(var(Gps, 200));
        m_hub->addSensorToActiveWidget(var(Rx, 1));
        const QByteArray saved = layoutObject(*m_tiles, false);
        QCOMPARE(python("import json,sys; print(json.load(sys.stdin)['Sensors'])", saved),
                 QStringLiteral("[[-1, 200], [100001, 1]]"));
        QCOMPARE(layoutObject(*m_tiles, true), QByteArray("{}"));

        WidgetValuesQuick *other = nullptr;
        std::unique_ptr<WidgetContainer> second = newTiles(&other);
        QCOMPARE(loadLayoutObject(*other, saved), ErrSuccess);
        QCOMPARE(pairsOf(*other), (Pairs{{Gps, 200}, {Rx, 1}}));
        QCOMPARE(labelsOf(*other), (QStringList{"Speed", "Voltage"}));
        QCOMPARE(layoutObject(*other, false), saved);

        // Entries without two integers are skipped; anything else ends the list.
        std::unique_ptr<WidgetContainer> third = newTiles(&other);
        QCOMPARE(loadLayoutObject(*other, R"({"sensors":[[100001,3],[1,"x"],[2],[],[7,9,1],5,[100001,1]]})"), ErrSuccess);
        QCOMPARE(pairsOf(*other), (Pairs{{Rx, 3}, {7, 9}}));
        QCOMPARE(labelsOf(*other), QStringList{"Height"});
        QCOMPARE(loadLayoutObject(*other, R"({"Other":1})"), ErrSuccess);
        QCOMPARE(pairsOf(*other).size(), 2);
    }

    void menuOfTheTiles()
    {
        m_hub->addSensorToActiveWidget(var(Rx, 1));
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        QTRY_COMPARE_WITH_TIMEOUT(pageItems(m_tiles, "tile").size(), 2, kEventuallyMs);
        QQuickItem *second = pageItems(m_tiles, "tile").value(1);
        const QPoint onTile = second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint();
        QTest::mouseClick(m_tiles, Qt::RightButton, {}, onTile);
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls[0].kind, FakePrompts::Menu);
        QCOMPARE(m_prompts->calls[0].buttonTexts, (QStringList{"Remove \"Height\"", "Remove all"}));

        m_prompts->calls.clear();
        QTest::mouseClick(m_tiles, Qt::RightButton, {}, QPoint(m_tiles->width() / 2, m_tiles->height() - 10));
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls[0].buttonTexts, QStringList{"Remove all"});

        m_prompts->menuAnswers << 0;
        QTest::mouseClick(m_tiles, Qt::RightButton, {}, onTile);
        QCOMPARE(labelsOf(*m_tiles), QStringList{"Voltage"});
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Rx, 1}}));

        // Telemetry rebuilds the tiles while the menu is open: the entry's
        // tile is another variable by then and stays.
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        m_prompts->onCall = [this](const FakePrompts::Call &) {
            m_tiles->model()->move(0, 1);
            publish();
        };
        m_prompts->menuAnswers << 0;
        QVERIFY(QMetaObject::invokeMethod(m_tiles->pageRoot(), "popupMenu", Q_ARG(int, 0)));
        QCOMPARE(labelsOf(*m_tiles), (QStringList{"Height", "Voltage"}));
        m_prompts->onCall = nullptr;

        m_prompts->menuAnswers << 1;
        QVERIFY(QMetaObject::invokeMethod(m_tiles->pageRoot(), "popupMenu", Q_ARG(int, 0)));
        QVERIFY(m_tiles->model()->items().isEmpty());
        QVERIFY(m_tiles->savedPairs().isEmpty());
    }

    void swappedTilesKeepTheirPairs()
    {
        for (const auto &p : Pairs{{Rx, 1}, {Rx, 3}, {Gps, 200}})
            m_hub->addSensorToActiveWidget(var(p.first, p.second));
        QVERIFY(m_tiles->model()->move(0, 2));
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Gps, 200}, {Rx, 3}, {Rx, 1}}));
        QVERIFY(m_tiles->model()->move(1, 0));
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Rx, 3}, {Gps, 200}, {Rx, 1}}));
        QCOMPARE(labelsOf(*m_tiles), (QStringList{"Height", "Speed", "Voltage"}));

        // A tile dragged on the page over its neighbour takes its place.
        QTRY_COMPARE_WITH_TIMEOUT(pageItems(m_tiles, "tile").size(), 3, kEventuallyMs);
        auto centre = [this](int row) {
            for (QQuickItem *tile : pageItems(m_tiles, "tile")) {
                if (tile->property("tileIndex").toInt() == row)
                    return tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
            }
            return QPoint();
        };
        const QPoint from = centre(0);
        const QPoint to = centre(1);
        auto send = [this](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, pos, m_tiles->mapToGlobal(pos), button, held, Qt::NoModifier);
            QApplication::sendEvent(m_tiles, &event);
            QTest::qWait(20);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 10, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(labelsOf(*m_tiles), (QStringList{"Speed", "Height", "Voltage"}));
        QCOMPARE(pairsOf(*m_tiles), (Pairs{{Gps, 200}, {Rx, 3}, {Rx, 1}}));
    }

    void brokenPage()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath("Broken.qml");
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("import QtQuick 2.9\nRectangle { width: \n");
        f.close();
        WidgetValuesQuick::setPageUrl(QUrl::fromLocalFile(page));
        m_prompts->calls.clear();

        WidgetValuesQuick *broken = nullptr;
        std::unique_ptr<WidgetContainer> container = newTiles(&broken);
        QVERIFY(broken);
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls[0].icon, QMessageBox::Critical);
        QCOMPARE(m_prompts->calls[0].title, QStringLiteral("Display error"));
        QCOMPARE(m_prompts->calls[0].text, QStringLiteral("Error encountered while loading graphics"));
        QVERIFY(!broken->pageRoot());

        // Still a usable cell: it takes variables and keeps them.
        m_hub->addSensorToActiveWidget(var(Rx, 3));
        QCOMPARE(labelsOf(*broken), QStringList{"Height"});
        QVERIFY(layoutObject(*broken, false).contains("[[100001,3]]"));
    }

    void pictures_data() { addPictureLanguageRows(); }

    // For a person to look at: three tiles, one of them without a value,
    // and an empty widget with its hint.
    void pictures()
    {
        QFETCH(QString, language);
        PictureLanguage inLanguage(language);
        QVERIFY(inLanguage.isLoaded());

        WidgetValuesQuick *tiles = nullptr;
        std::unique_ptr<WidgetContainer> container = newTiles(&tiles);
        QVERIFY(QTest::qWaitForWindowExposed(container.get()));
        QTest::qWait(100);
        QVERIFY(!saveScreenshot(container.get(), "value-tiles-empty-" + language).isEmpty());
        QWidget *header = container->headerBar();
        const int top = header->mapTo(container.get(), QPoint(0, header->height())).y();
        QCOMPARE(tileBands(container->grab().toImage(), top).size(), 0);

        for (const auto &p : Pairs{{Rx, 1}, {Gps, 200}, {Rx, 3}})
            m_hub->addSensorToActiveWidget(var(p.first, p.second));
        m_hub->mouseOverTimestampMoved(2500, true);
        // Three tiles one below the other, each with its texts drawn in it.
        const auto tilesWithText = [&] {
            const QImage picture = container->grab().toImage();
            const QVector<QPair<int, int>> bands = tileBands(picture, top);
            int withText = 0;
            for (const QPair<int, int> &band : bands) {
                int dark = 0;
                for (int y = band.first; y < band.second; ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        dark += qGray(picture.pixel(x, y)) < 100;
                withText += dark > 50;
            }
            return QString::number(withText) + '/' + QString::number(bands.size());
        };
        QTRY_COMPARE_WITH_TIMEOUT(tilesWithText(), QStringLiteral("3/3"), kEventuallyMs);
        QVERIFY(!saveScreenshot(container.get(), "value-tiles-" + language).isEmpty());
    }

private:
    // The tiles seen down a column near the left edge, below the header:
    // runs of at least 40 rows of one colour that is not the pane's
    // background (the colour at the bottom, below the three tiles).
    static QVector<QPair<int, int>> tileBands(const QImage &picture, int top)
    {
        QVector<QPair<int, int>> bands;
        const int x = 20;
        const QRgb background = picture.pixel(x, picture.height() - 2);
        int start = top;
        for (int y = top + 1; y <= picture.height(); ++y) {
            if (y < picture.height() && picture.pixel(x, y) == picture.pixel(x, start))
                continue;
            if (y - start >= 40 && picture.pixel(x, start) != background)
                bands.append({start, y});
            start = y;
        }
        return bands;
    }
};

QTEST_MAIN(TestValueTiles)
#include "tst_valuetiles.moc"
