// The dial on a real hub and store: the scale its page derives, the value
// it shows (newest, under the cursor, empty), drops, the menu, the layout
// keys and the properties dialog; and a window with a dial and a horizon
// for a person to look at.

#include "FakePrompts.h"
#include "HorizonPicture.h"
#include "Json.h"
#include "Screenshots.h"
#include "TestLeaves.h"
#include "TelemetryData.h"
#include "TelemetryRecords.h"
#include "WidgetDial.h"
#include "WidgetHorizon.h"
#include "WidgetManager.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPushButton>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtMath>
#include <QtTest>

#include <cmath>

#include <functional>
#include <memory>

namespace {

// Receiver device id used by most tests; it fits in a signed int, so the page and the layout carry
// it unchanged.
constexpr quint32 Rx = 100001;
// Largest quint32; cast to int it becomes -1, the id drop() hands the page and the "Sensor" value
// the layout writes for it (see layoutKeys).
constexpr quint32 Gps = 4294967295u;

// Finds a named descendant item of the page; null when the root is not a QQuickItem or has no item
// of that name.
QQuickItem *pageItem(QObject *root, const QString &name)
{
    auto *item = qobject_cast<QQuickItem *>(root);
    return item ? item->findChild<QQuickItem *>(name) : nullptr;
}

// Reads a page property as a double; a property the page lacks gives an invalid QVariant and so 0.
double prop(QObject *root, const char *name)
{
    return root->property(name).toDouble();
}

// Runs step on the next modal dialog of type T once it is up.
template<class T>
void whenModal(std::function<void(T *)> step)
{
    // A zero timer runs the step from the event queue, which the dialog's own modal loop processes
    // once it is open; calling the step at once would find no modal widget yet. Callers must
    // register it before the call that opens the dialog.
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        step(dialog);
    });
}

} // namespace

// Every test gets a fresh store, hub and shown dial from init(), with the record already filled,
// and cleanup() drops them again.
class TestDial : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePrompts> m_prompts;
    std::unique_ptr<TelemetryData> m_store;
    std::unique_ptr<WidgetManager> m_hub;
    std::unique_ptr<WidgetDial> m_dial;

    TelemetryDataPackage &record() { return m_store->record; }
    // Null when the record has no variable for that device and parameter.
    const TelemetryVar *var(quint32 id, int param) { return record().findVariable(id, param); }
    // Null when the page failed to load, as in brokenPage.
    QObject *root() { return m_dial->pageRoot(); }

    // Two variables with samples at 1, 2 and 3 s and at 1 and 2.5 s; the receiver's raw 50, 49, 51
    // read back as 5.0, 4.9 and 5.1 V in the tests, the GPS altitudes as 120 and 135 m unscaled.
    void fillRecord()
    {
        addTestSamples(addTestVariable(record(), Rx, "Receiver", 1, "Voltage", "V"), 1, 1,
                       {{50, 1000}, {49, 2000}, {51, 3000}});
        addTestSamples(addTestVariable(record(), Gps, "GPS", 6, "Altitude", "m"), 1, 0,
                       {{120, 1000}, {135, 2500}});
        // Through the connection made in init() the hub passes the change on to the attached
        // dials.
        emit m_store->sensorsChanged(&record().sensors());
    }

    // Sized and attached to the hub but not shown; the caller owns it.
    std::unique_ptr<WidgetDial> newDial()
    {
        auto dial = std::make_unique<WidgetDial>();
        dial->resize(300, 300);
        dial->attachSource(m_hub.get());
        return dial;
    }

    // Binds the dial the way a drop from the sensor tree does, by calling the page's own handler.
    void drop(quint32 id, int param)
    {
        // The page carries the device id as a signed number.
        QVERIFY(QMetaObject::invokeMethod(root(), "sensorDropped", Q_ARG(int, int(id)), Q_ARG(int, param)));
    }

    // Sets the four inputs from which the page derives realMin, realMax, realStep and
    // realDecimals, which the scale tests read afterwards.
    void setScale(double min, double max, const QString &unit, bool autoRange)
    {
        root()->setProperty("unit", unit);
        root()->setProperty("autoRange", autoRange);
        root()->setProperty("max", max);
        root()->setProperty("min", min);
    }

private slots:
    // A fixed default locale keeps number formatting and parsing in the page and the spin boxes
    // the same on every machine.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The fake prompts come before the dial so any message or menu it raises is recorded; the
    // store-to-hub connection must exist before fillRecord() emits, and the dial is exposed first
    // so its page root exists when the sensors arrive.
    void init()
    {
        m_prompts = std::make_unique<FakePrompts>();
        m_store = std::make_unique<TelemetryData>();
        m_hub = std::make_unique<WidgetManager>(m_store.get());
        connect(m_store.get(), &TelemetryData::sensorsChanged, m_hub.get(), &WidgetManager::sensorsChanged);
        m_dial = newDial();
        m_dial->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dial.get()));
        QVERIFY(root());
        fillRecord();
    }

    // Torn down in reverse of init(): the dial is attached to the hub and the hub was built on the
    // store. Clearing the page URL undoes brokenPage for the tests after it.
    void cleanup()
    {
        m_dial.reset();
        m_hub.reset();
        m_store.reset();
        m_prompts.reset();
        WidgetDial::setPageUrl(QUrl());
    }

    // With autoRange a range across zero becomes symmetric, -3.2..1.5 giving -4..4, while by hand
    // the sides stay apart, -4..2; a degree unit gets the whole turn 0..360 in steps of 10;
    // 0.2..0.73 V becomes 0..0.8 with steps of 0.01 and one decimal.
    void scale_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("autoRange");
        QTest::addColumn<double>("realMin");
        QTest::addColumn<double>("realMax");
        QTest::addColumn<double>("realStep");
        QTest::addColumn<int>("realDecimals");
        QTest::newRow("around zero: symmetric") << -3.2 << 1.5 << "V" << true << -4.0 << 4.0 << 0.1 << 0;
        QTest::newRow("positive: from zero") << 2.0 << 57.0 << "m" << true << 0.0 << 60.0 << 1.0 << 0;
        QTest::newRow("degrees: whole turn") << 10.0 << 35.0 << "°" << true << 0.0 << 360.0 << 10.0 << 0;
        QTest::newRow("negative: to zero") << -47.0 << -3.0 << "m" << true << -50.0 << 0.0 << 1.0 << 0;
        QTest::newRow("small: tenths") << 0.2 << 0.73 << "V" << true << 0.0 << 0.8 << 0.01 << 1;
        QTest::newRow("manual: rounded out") << 5.0 << 25.0 << "m" << false << 0.0 << 30.0 << 1.0 << 0;
        QTest::newRow("manual: below zero") << -3.2 << 1.5 << "m" << false << -4.0 << 2.0 << 0.1 << 0;
    }

    // Derived bounds come from floating arithmetic, so they are compared within 1e-9 and the
    // message shows the value the page gave.
    void scale()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, unit);
        QFETCH(bool, autoRange);
        setScale(min, max, unit, autoRange);
        QFETCH(double, realMin);
        QFETCH(double, realMax);
        QFETCH(double, realStep);
        QFETCH(int, realDecimals);
        QVERIFY2(qAbs(prop(root(), "realMin") - realMin) < 1e-9, qPrintable(root()->property("realMin").toString()));
        QVERIFY2(qAbs(prop(root(), "realMax") - realMax) < 1e-9, qPrintable(root()->property("realMax").toString()));
        QVERIFY2(qAbs(prop(root(), "realStep") - realStep) < 1e-9, qPrintable(root()->property("realStep").toString()));
        QCOMPARE(root()->property("realDecimals").toInt(), realDecimals);
    }

    // Scale 0..60 from 2..57 m. The needle sweeps -130 to 130 degrees: 30 is the middle at 0, the
    // ends 0 and 60 give -130 and 130, and values past the ends are held near them, 1000 giving
    // 133 and -1000 giving -130.
    void scaleKeptAndNeedle()
    {
        setScale(2, 57, "m", true);
        // A maximum not above the minimum keeps the scale it had.
        root()->setProperty("min", 70.0);
        QCOMPARE(prop(root(), "realMin"), 0.0);
        QCOMPARE(prop(root(), "realMax"), 60.0);
        root()->setProperty("min", 2.0);

        const QVector<QPair<double, double>> needle{{30, 0}, {0, -130}, {60, 130}, {1000, 133}, {-1000, -130}};
        for (const auto &n : needle) {
            root()->setProperty("value", n.first);
            QCOMPARE(prop(root(), "needleAngle"), n.second);
        }
        // With the maximum equal to the minimum the needle stands at 0 whatever the value.
        root()->setProperty("max", 2.0);
        QCOMPARE(prop(root(), "needleAngle"), 0.0);
    }

    // A first drop binds the pair, hides the hint bar without animation and fills name, unit and
    // range from the variable: GPS altitude spans 120..135 m and its newest sample is 135.
    void newestValueAndDrop()
    {
        QQuickItem *hint = pageItem(root(), "hintBar");
        QVERIFY(hint);
        QCOMPARE(hint->opacity(), 1.0);
        drop(Gps, 6);
        QCOMPARE(m_dial->boundPair(), (TelemetrySimplePair{Gps, 6}));
        QCOMPARE(m_dial->variable(), var(Gps, 6));
        QCOMPARE(root()->property("sensorLoaded").toBool(), true);
        QCOMPARE(hint->opacity(), 0.0); // at once the first time
        QCOMPARE(root()->property("name").toString(), QStringLiteral("Altitude"));
        QCOMPARE(root()->property("unit").toString(), QStringLiteral("m"));
        QCOMPARE(prop(root(), "min"), 120.0);
        QCOMPARE(prop(root(), "max"), 135.0);
        QCOMPARE(prop(root(), "value"), 135.0);

        // Rebinding replaces name and value; the receiver's newest sample, at 3 s, reads 5.1 V.
        drop(Rx, 1);
        QCOMPARE(root()->property("name").toString(), QStringLiteral("Voltage"));
        QCOMPARE(prop(root(), "value"), 5.1);
        // New samples move the needle while the newest value is shown.
        TelemetryVar *voltage = record().findVariable(Rx, 1);
        // The raw 47 at 4 s is 4.7 V, below the earlier 4.9, so the automatic minimum follows it
        // down.
        voltage->appendSample(TelemetryValue(1, 1, 47, 4000), true);
        emit m_hub->valueAddedRequest(&record().sensors());
        QCOMPARE(prop(root(), "value"), 4.7);
        QCOMPARE(prop(root(), "min"), 4.7);
    }

    void valueUnderTheCursor()
    {
        drop(Rx, 1);
        // Between the samples of 1 s (5.0 V) and 2 s (4.9 V), off whole
        // seconds: a straight line between them.
        const long t = 1250;
        // t = 1250 is a quarter of the way, so 5.0 - 0.1 × 0.25 = 4.975 V.
        const double expected = 5.0 + (4.9 - 5.0) * (t - 1000) / 1000.0;

        // With the newest value only an overriding move is followed, until
        // the next samples come.
        emit m_hub->mouseOverTimestampRequest(t, false);
        // A hover that does not override leaves the newest value, 5.1, in place.
        QCOMPARE(prop(root(), "value"), 5.1);
        emit m_hub->mouseOverTimestampRequest(t, true);
        QVERIFY(qAbs(prop(root(), "value") - expected) < 1e-9);
        // The next arrival of samples puts the newest value back.
        emit m_hub->valueAddedRequest(&record().sensors());
        QCOMPARE(prop(root(), "value"), 5.1);

        // "Values under cursor" from the menu: every move is followed.
        m_prompts->menuAnswers << 1;
        QVERIFY(QMetaObject::invokeMethod(root(), "popupMenu"));
        QCOMPARE(m_prompts->calls.last().buttonTexts,
                 (QStringList{"Latest values", "Values under cursor", "Properties...", "Remove sensor"}));
        QVERIFY(!m_dial->properties().latestValues);
        emit m_hub->mouseOverTimestampRequest(t, false);
        QVERIFY(qAbs(prop(root(), "value") - expected) < 1e-9);
        // In this mode new samples do not pull the value back to the newest.
        emit m_hub->valueAddedRequest(&record().sensors());
        QVERIFY(qAbs(prop(root(), "value") - expected) < 1e-9);

        m_prompts->menuAnswers << 0;
        QVERIFY(QMetaObject::invokeMethod(root(), "popupMenu"));
        QVERIFY(m_dial->properties().latestValues);
    }

    void emptyStateAndRemoval()
    {
        // A pair the record does not have: zero, or the manual range's middle.
        drop(Rx, 77);
        // The page still counts as loaded though no variable was found.
        QVERIFY(!m_dial->variable());
        QCOMPARE(root()->property("sensorLoaded").toBool(), true);
        QCOMPARE(prop(root(), "value"), 0.0);
        QCOMPARE(prop(root(), "max"), 0.0);
        // setProperties takes autoRange, latestValues, minimum and maximum in that order; a manual
        // 2..8 range with no variable puts the value at its middle, (2 + 8) / 2 = 5.
        m_dial->setProperties({false, true, 2.0, 8.0});
        QCOMPARE(prop(root(), "min"), 2.0);
        QCOMPARE(prop(root(), "max"), 8.0);
        QCOMPARE(prop(root(), "value"), 5.0);
        QCOMPARE(root()->property("autoRange").toBool(), false);

        drop(Rx, 1);
        // Entry 3 is "Remove sensor": the pair is cleared, the page counts as unloaded and the
        // hint bar is back.
        m_prompts->menuAnswers << 3;
        QVERIFY(QMetaObject::invokeMethod(root(), "popupMenu"));
        QCOMPARE(m_dial->boundPair(), TelemetrySimplePair());
        QVERIFY(!m_dial->variable());
        QCOMPARE(root()->property("sensorLoaded").toBool(), false);
        QCOMPARE(pageItem(root(), "hintBar")->opacity(), 1.0);
        // Nothing follows the cursor any more.
        root()->setProperty("value", 1.0);
        // The value set by hand survives an overriding cursor move, since no variable is bound.
        emit m_hub->mouseOverTimestampRequest(1500, true);
        QCOMPARE(prop(root(), "value"), 1.0);
    }

    void layoutKeys()
    {
        drop(Gps, 6);
        m_dial->setProperties({false, false, -0.125, 0.125});
        const QByteArray bytes = layoutObject(*m_dial);
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(object.value("Sensor").toInt(), -1);
        QCOMPARE(object.value("Param").toInt(), 6);
        // "Props" holds autoRange, the minimum and the maximum times 100 rounded to integers, and
        // latestValues: -0.125 and 0.125 become -13 and 13.
        QCOMPARE(object.value("Props").toArray(), (QJsonArray{0, -13, 13, 0}));

        auto other = newDial();
        QCOMPARE(loadLayoutObject(*other, bytes), ErrSuccess);
        QCOMPARE(other->boundPair(), (TelemetrySimplePair{Gps, 6}));
        QCOMPARE(other->variable(), var(Gps, 6));
        QCOMPARE(other->properties().autoRange, false);
        QCOMPARE(other->properties().latestValues, false);
        // Loading divides by 100, so the bounds come back as -0.13 and 0.13, not the -0.125 and
        // 0.125 that were set.
        QCOMPARE(other->properties().minimum, -0.13);
        QCOMPARE(other->properties().maximum, 0.13);
        QCOMPARE(other->pageRoot()->property("sensorLoaded").toBool(), true);
        QCOMPARE(other->pageRoot()->property("firstLoad").toBool(), false);
        // Writing again gives the same bytes, so a second round trip loses nothing further.
        QCOMPARE(layoutObject(*other), bytes);

        // Bounds beyond the file's integers are kept as the nearest one.
        other->setProperties({false, true, -1e12, 1e12});
        // ±1e12 times 100 is past the 32-bit range, so they come out as its limits, and
        // latestValues true writes 1.
        QCOMPARE(QJsonDocument::fromJson(layoutObject(*other)).object().value("Props").toArray(),
                 (QJsonArray{0, -2147483647 - 1, 2147483647, 1}));

        // Without "Param" nothing changes; an export writes nothing.
        QCOMPARE(loadLayoutObject(*other, R"({"Sensor":100001,"Props":[1,0,0,1]})"), ErrSuccess);
        // The "Sensor" and "Props" given are ignored along with the missing "Param": the GPS
        // binding and manual range stay.
        QCOMPARE(other->boundPair(), (TelemetrySimplePair{Gps, 6}));
        QCOMPARE(other->properties().autoRange, false);
        // With the second argument true the written object is empty.
        QCOMPARE(QJsonDocument::fromJson(layoutObject(*other, true)).object(), QJsonObject());
    }

    void brokenPage()
    {
        QTemporaryDir dir;
        // A page URL to a file in a fresh empty directory makes the page fail to load while the
        // dial is constructed.
        WidgetDial::setPageUrl(QUrl::fromLocalFile(dir.filePath("missing.qml")));
        m_prompts->calls.clear();
        WidgetDial dial;
        QVERIFY(!dial.pageRoot());
        // Exactly one prompt, with the title and text checked below.
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls[0].title, QStringLiteral("Display error"));
        QCOMPARE(m_prompts->calls[0].text, QStringLiteral("Error encountered while loading graphics"));
        // Without a page nothing is written, nothing breaks.
        dial.attachSource(m_hub.get());
        // With no page root the dial still takes a hub and an update request; the test only needs
        // these calls to return.
        emit m_hub->updateSensorsRequest(&record().sensors());
    }

    void dialogRanges()
    {
        // Manual 0 to 10: a minimum typed within 0.1 of the maximum stops there.
        WidgetDialProperties manual({false, true, 0.0, 10.0});
        QSignalSpy changes(&manual, &WidgetDialProperties::propertiesChanged);
        auto *min = manual.findChild<QDoubleSpinBox *>("minimum");
        auto *max = manual.findChild<QDoubleSpinBox *>("maximum");
        QVERIFY(min && max && min->isEnabled());
        // The minimum can rise to at most the maximum less 0.1: 9.95 becomes 10.0 - 0.1 = 9.9, the
        // box shows the adjusted value and one change is signalled.
        min->setValue(9.95);
        QCOMPARE(manual.properties().minimum, 9.9);
        QCOMPARE(min->value(), 9.9);
        QCOMPARE(changes.size(), 1);
        // Likewise the maximum may not fall below the minimum plus 0.1, here 9.9 + 0.1 = 10.0, so
        // 5.0 is turned into 10.0.
        max->setValue(5.0);
        QCOMPARE(manual.properties().maximum, 10.0);
        QCOMPARE(max->value(), 10.0);

        // Switching to manual widens a range of 0.1 or less.
        WidgetDialProperties narrow({true, true, 3.0, 3.05});
        // With autoRange on, the bound boxes are disabled.
        auto *check = narrow.findChild<QCheckBox *>("autoRange");
        QVERIFY(check->isChecked());
        QVERIFY(!narrow.findChild<QDoubleSpinBox *>("maximum")->isEnabled());
        // Unchecking keeps the minimum 3.0 and moves the maximum to 3.0 + 0.1 = 3.1, enabling the
        // boxes.
        check->setChecked(false);
        QCOMPARE(narrow.properties().maximum, 3.1);
        QCOMPARE(narrow.findChild<QDoubleSpinBox *>("maximum")->value(), 3.1);
        QVERIFY(narrow.findChild<QDoubleSpinBox *>("maximum")->isEnabled());
    }

    void dialogCancelRestores()
    {
        drop(Rx, 1);
        bool followed = false;
        // Registered before the menu call, since opening the properties dialog blocks in its modal
        // loop; the step edits the dialog there and records whether the edits reached the dial
        // while it was open.
        whenModal<WidgetDialProperties>([this, &followed](WidgetDialProperties *dialog) {
            QCOMPARE(dialog->parentWidget(), m_dial->window());
            // Automatic range: the variable's extremes were copied in.
            QCOMPARE(dialog->findChild<QDoubleSpinBox *>("minimum")->value(), 4.9);
            QCOMPARE(dialog->findChild<QDoubleSpinBox *>("maximum")->value(), 5.1);
            dialog->findChild<QCheckBox *>("autoRange")->setChecked(false);
            dialog->findChild<QDoubleSpinBox *>("maximum")->setValue(20.0);
            // Edits apply to the dial and its page at once, before any button is pressed.
            followed = !m_dial->properties().autoRange && m_dial->properties().maximum == 20.0
                && prop(root(), "max") == 20.0;
            dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        // Entry 2 is "Properties...".
        m_prompts->menuAnswers << 2;
        QVERIFY(QMetaObject::invokeMethod(root(), "popupMenu"));
        QVERIFY(followed);
        // After Cancel the automatic range and its 4.9..5.1 bounds are back on both the dial and
        // the page.
        QCOMPARE(m_dial->properties().autoRange, true);
        QCOMPARE(m_dial->properties().minimum, 4.9);
        QCOMPARE(m_dial->properties().maximum, 5.1);
        QCOMPARE(prop(root(), "max"), 5.1);

        // The second round accepts with Ok, so the manual minimum of 1.0 stays and the page's
        // derived minimum matches it.
        whenModal<WidgetDialProperties>([](WidgetDialProperties *dialog) {
            dialog->findChild<QCheckBox *>("autoRange")->setChecked(false);
            dialog->findChild<QDoubleSpinBox *>("minimum")->setValue(1.0);
            dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        m_prompts->menuAnswers << 2;
        QVERIFY(QMetaObject::invokeMethod(root(), "popupMenu"));
        QCOMPARE(m_dial->properties().autoRange, false);
        QCOMPARE(prop(root(), "min"), 1.0);
        QCOMPARE(prop(root(), "realMin"), 1.0);
    }

    // Puts a second dial and a horizon side by side fed by the same hub, checks the horizon
    // picture and saves screenshots, then repeats empty widgets and dialogs in English and Czech.
    void screenshots()
    {
        drop(Rx, 1);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Dial and horizon"));
        auto *row = new QHBoxLayout(&window);
        // Released because the layout reparents the dial to the window, which then deletes it.
        auto *dial = newDial().release();
        auto *horizon = new WidgetHorizon;
        horizon->attachSource(m_hub.get());
        row->addWidget(dial);
        row->addWidget(horizon);
        window.resize(640, 320);
        // Roll 25 degrees and pitch 10 at 2 s on two more receiver parameters; the sensorsChanged
        // that follows lets the hub and both widgets see them.
        addTestSamples(addTestVariable(record(), Rx, "Receiver", 20, "Roll", "°"), 1, 0, {{0, 0}, {25, 2000}});
        addTestSamples(addTestVariable(record(), Rx, "Receiver", 21, "Pitch", "°"), 1, 0, {{0, 0}, {10, 2000}});
        emit m_store->sensorsChanged(&record().sensors());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Bound after the window is exposed so the new dial's page exists.
        QVERIFY(QMetaObject::invokeMethod(dial->pageRoot(), "sensorDropped", Q_ARG(int, int(Rx)), Q_ARG(int, 1)));
        QCOMPARE(loadLayoutObject(*horizon, R"({"RollSensor":[100001,20],"PitchSensor":[100001,21]})"), ErrSuccess);
        // An overriding cursor at 2 s shows 25 and 10 degrees on the horizon and the receiver's
        // 4.9 V on the dial.
        emit m_hub->mouseOverTimestampRequest(2000, true);
        QTest::qWait(1500); // the needle's spring settles
        QVERIFY(!saveScreenshot(&window, "dial-horizon-en").isEmpty());
        // The horizon shows the record's 25 degrees of right bank and 10 of
        // nose up: the line falls to the left and lies below the centre.
        const QImage picture = horizon->grabFramebuffer();
        // At least 20 edge points are needed for the fitted slope and centre crossing to mean
        // anything.
        const HorizonLine line = horizonLine(picture);
        QVERIFY2(line.points >= 20, qPrintable(QString::number(line.points)));
        const double bank = qDegreesToRadians(25.0);
        // tan(-25°) ≈ -0.466, checked to within 0.05.
        QVERIFY2(qAbs(line.slope - std::tan(-bank)) < 0.05, qPrintable(QString::number(line.slope)));
        const double pixelsPerDegree = qMin(picture.width(), picture.height()) / 2.0 / 90.0;
        // The vertical offset at the centre column times cos(bank) is the distance across the
        // banked line, which should be 10 degrees' worth within 3 pixels.
        const double across = (line.atCentre - picture.height() / 2.0) * std::cos(bank);
        QVERIFY2(qAbs(across - 10 * pixelsPerDegree) < 3.0, qPrintable(QString::number(across)));

        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            PictureLanguage texts(language);
            QVERIFY(texts.isLoaded());
            QTranslator toolkit;
            // The toolkit translation is installed only for Czech and only when it loads, so the
            // pass still runs without it.
            if (language == QLatin1String("cs")
                && toolkit.load(QStringLiteral("qt_cs"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(&toolkit);
            WidgetDial empty;
            empty.resize(300, 300);
            empty.show();
            QVERIFY(QTest::qWaitForWindowExposed(&empty));
            // The hint text equals the English text exactly when the English pass runs.
            QCOMPARE(pageItem(empty.pageRoot(), "hintText")->property("text").toString() == "Drag sensor param here",
                     language == QLatin1String("en"));
            QVERIFY(!saveScreenshot(&empty, "dial-empty-" + language).isEmpty());
            WidgetDialProperties dialog({false, true, 0.0, 10.0});
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(!saveScreenshot(&dialog, "dial-properties-" + language).isEmpty());
            WidgetHorizonProperties choice;
            choice.setTelemetryData(m_store.get());
            choice.fill(horizon->rollPair(), horizon->pitchPair());
            choice.show();
            QVERIFY(QTest::qWaitForWindowExposed(&choice));
            QVERIFY(!saveScreenshot(&choice, "horizon-properties-" + language).isEmpty());
            // Removed at the end of each pass so Czech toolkit strings do not reach later passes;
            // for English it was never installed and removal does nothing.
            QCoreApplication::removeTranslator(&toolkit);
        }
    }
};

QTEST_MAIN(TestDial)
#include "tst_dial.moc"
