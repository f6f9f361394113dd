// The artificial horizon on a real hub and store: cursor moves, live values
// while fresh, the properties dialog and drops, and the layout keys.

#include "Eventually.h"
#include "HorizonPicture.h"
#include "Json.h"
#include "TelemetryData.h"
#include "TelemetryDrag.h"
#include "TelemetryRecords.h"
#include "TestLeaves.h"
#include "WidgetHorizon.h"
#include "WidgetManager.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtMath>
#include <QtTest>

#include <cmath>

#include <memory>

namespace {

// IMU device id; the layout strings write it as 270346, its decimal form.
constexpr quint32 Imu = 0x4200A;
// Largest quint32, which the layouts write as -1.
constexpr quint32 Gps = 4294967295u;
// Record start in milliseconds; the fake clock returns times past it, and the sample timestamps
// count from it.
constexpr qint64 T0 = 1700000000000LL;

// Lists a combo box's texts, writing "-" for entries without item data, so a whole list can be
// compared at once.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << (combo->itemData(i).isValid() ? combo->itemText(i) : QStringLiteral("-"));
    return out;
}

} // namespace

// Each test starts from init()'s filled record, a store clock 3 s past T0 and a shown horizon,
// unbound until the test loads a layout.
class TestHorizon : public QObject
{
    Q_OBJECT

    std::unique_ptr<TelemetryData> m_store;
    std::unique_ptr<WidgetManager> m_hub;
    std::unique_ptr<WidgetHorizon> m_horizon;
    // What the store's clock returns; tests move it to age the samples.
    qint64 m_now = T0;

    TelemetryDataPackage &record() { return m_store->record; }
    QObject *root() { return m_horizon->pageRoot(); }
    double roll() { return root()->property("rollDeg").toDouble(); }
    double pitch() { return root()->property("pitchDeg").toDouble(); }

    // The properties dialog the widget opens as its own child; null when none exists.
    WidgetHorizonProperties *openDialog()
    {
        return m_horizon->findChild<WidgetHorizonProperties *>();
    }

    void press(QDialog *dialog, QDialogButtonBox::StandardButton button)
    {
        dialog->findChild<QDialogButtonBox *>()->button(button)->click();
    }

private slots:
    // The fake clock is set before anything reads time, and the connection before the first
    // sensorsChanged so the hub hears of the record.
    void init()
    {
        m_store = std::make_unique<TelemetryData>();
        m_now = T0 + 3000;
        m_store->setClock([this] { return m_now; });
        m_hub = std::make_unique<WidgetManager>(m_store.get());
        connect(m_store.get(), &TelemetryData::sensorsChanged, m_hub.get(), &WidgetManager::sensorsChanged);
        m_horizon = std::make_unique<WidgetHorizon>();
        m_horizon->resize(300, 300);
        m_horizon->attachSource(m_hub.get());
        m_horizon->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_horizon.get()));
        QVERIFY(root());

        record().setStartMs(T0);
        // Roll in degrees (base unit), pitch in tenths.
        addTestSamples(addTestVariable(record(), Imu, "IMU", 1, "Roll", "°"), 1, 0, {{10, 1000}, {30, 2000}});
        // Roll 10 and 30 degrees at 1 and 2 s; pitch raw -50 and 50 with one decimal, -5.0 and 5.0
        // at 1 and 3 s. The other variables only feed the dialog's list, which leaves out Status
        // and Position.
        addTestSamples(addTestVariable(record(), Imu, "IMU", 2, "Pitch", "°"), 1, 1, {{-50, 1000}, {50, 3000}});
        addTestSamples(addTestVariable(record(), Imu, "IMU", 3, "Status", ""), 5, 0, {{1, 1000}});
        addTestVariable(record(), Imu, "IMU", 4, "Spare", "");
        addTestSamples(addTestVariable(record(), Gps, "GPS", 7, "Heading", "°"), 4, 0, {{90, 1000}});
        addTestSamples(addTestVariable(record(), Gps, "GPS", 8, "Course", "°"), 8, 0, {{45, 1000}});
        addTestSamples(addTestVariable(record(), Gps, "GPS", 9, "Distance", "m"), 12, 0, {{7, 1000}});
        addTestSamples(addTestVariable(record(), Gps, "GPS", 10, "Position", ""), 9, 0, {{7, 1000}});
        // The last timestamp matches the clock's 3 s offset, so every sample starts out fresh.
        record().setLastTimestamp(3000);
        emit m_store->sensorsChanged(&record().sensors());
    }

    void cleanup()
    {
        m_horizon.reset();
        m_hub.reset();
        m_store.reset();
    }

    void cursorMoves()
    {
        QCOMPARE(loadLayoutObject(*m_horizon, R"({"RollSensor":[270346,1],"PitchSensor":[270346,2]})"), ErrSuccess);
        QCOMPARE(m_horizon->rollPair(), (TelemetrySimplePair{Imu, 1}));

        // Overriding: both values at that time, interpolated, in the base unit.
        emit m_hub->mouseOverTimestampRequest(1250, true);
        // At 1.25 s roll is a quarter of the way from 10 to 30, giving 15; pitch is an eighth of
        // its 2 s gap from -5 to 5, giving -3.75.
        QCOMPARE(roll(), 10.0 + 20.0 * 0.25);
        QCOMPARE(pitch(), -5.0 + 10.0 * 0.125);
        // Not overriding (the chart's hover): level.
        emit m_hub->mouseOverTimestampRequest(1250, false);
        QCOMPARE(roll(), 0.0);
        QCOMPARE(pitch(), 0.0);
        // A changed record puts back the last cursor time's values.
        emit m_hub->mouseOverTimestampRequest(2000, true);
        // The page value is spoiled by hand; the sensorsChanged that follows must put back the
        // roll at the last cursor time, 30 at 2 s.
        root()->setProperty("rollDeg", 99);
        emit m_store->sensorsChanged(&record().sensors());
        QCOMPARE(roll(), 30.0);

        // One variable missing: level on every move.
        QCOMPARE(loadLayoutObject(*m_horizon, R"({"PitchSensor":[270346,77]})"), ErrSuccess);
        emit m_hub->mouseOverTimestampRequest(1250, true);
        QCOMPARE(roll(), 0.0);
        QCOMPARE(pitch(), 0.0);
    }

    void liveValuesOnlyWhileFresh()
    {
        QCOMPARE(loadLayoutObject(*m_horizon, R"({"RollSensor":[270346,1],"PitchSensor":[270346,2]})"), ErrSuccess);
        emit m_hub->mouseOverTimestampRequest(-1, false);
        // The pitch's newest sample is at 3 s, the roll's at 2 s: at 6 s the
        // roll is 4 s old, still current.
        m_now = T0 + 6000;
        // Both newest samples are within 4 s of the clock, so both are shown: roll 30 and pitch
        // 5.0.
        emit m_hub->valueAddedRequest(&record().sensors());
        QCOMPARE(roll(), 30.0);
        QCOMPARE(pitch(), 5.0);

        // Zeroed by hand first, so the level result below shows the widget did not write the old
        // values.
        root()->setProperty("rollDeg", 0);
        root()->setProperty("pitchDeg", 0);
        // One millisecond later the roll is past 4 s old; though the pitch is only 3.001 s old,
        // both read level.
        m_now = T0 + 6001;
        emit m_hub->valueAddedRequest(&record().sensors());
        QCOMPARE(roll(), 0.0);
        QCOMPARE(pitch(), 0.0);
    }

    void dialogListsAndEmits()
    {
        // The "-1" device is the GPS, so pitch is bound to GPS Course.
        QCOMPARE(loadLayoutObject(*m_horizon, R"({"RollSensor":[270346,1],"PitchSensor":[-1,8]})"), ErrSuccess);
        WidgetHorizonProperties dialog;
        dialog.setTelemetryData(m_store.get());
        dialog.fill(m_horizon->rollPair(), m_horizon->pitchPair());
        auto *rollBox = dialog.findChild<QComboBox *>("comboRoll");
        auto *pitchBox = dialog.findChild<QComboBox *>("comboPitch");
        const QStringList offered{"Not set", "-", "IMU: Roll", "IMU: Pitch", "IMU: Spare",
                                  "GPS: Heading", "GPS: Course", "GPS: Distance"};
        // Both lists offer "Not set", an entry without data, then the variables in record order
        // without Status and Position; Spare is listed although it has no samples.
        QCOMPARE(itemTexts(rollBox), offered);
        QCOMPARE(itemTexts(pitchBox), offered);
        QCOMPARE(rollBox->currentText(), QStringLiteral("IMU: Roll"));
        QCOMPARE(pitchBox->currentText(), QStringLiteral("GPS: Course"));
        // Index 6 carries the GPS Course pair as item data.
        QCOMPARE(rollBox->itemData(6).value<TelemetrySimplePair>(), (TelemetrySimplePair{Gps, 8}));

        connect(&dialog, &WidgetHorizonProperties::selectedSensorsChanged, m_horizon.get(),
                [this](TelemetrySimplePair roll, TelemetrySimplePair pitch) {
                    QMetaObject::invokeMethod(m_horizon.get(), "setSensors", Q_ARG(TelemetrySimplePair, roll),
                                              Q_ARG(TelemetrySimplePair, pitch));
                });
        QSignalSpy chosen(&dialog, &WidgetHorizonProperties::selectedSensorsChanged);
        // Unchanged: nothing is said.
        press(&dialog, QDialogButtonBox::Ok);
        QCOMPARE(chosen.size(), 0);

        // A bound roll is shown first so the later level check proves the clearing.
        emit m_hub->mouseOverTimestampRequest(2000, true);
        QVERIFY(roll() != 0.0);
        dialog.fill(m_horizon->rollPair(), m_horizon->pitchPair());
        // Index 0 is "Not set"; choosing it for both and pressing Ok emits one signal with two
        // empty pairs, unbinding the horizon and levelling it.
        rollBox->setCurrentIndex(0);
        pitchBox->setCurrentIndex(0);
        press(&dialog, QDialogButtonBox::Ok);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].value<TelemetrySimplePair>(), TelemetrySimplePair());
        QCOMPARE(chosen[0][1].value<TelemetrySimplePair>(), TelemetrySimplePair());
        QCOMPARE(m_horizon->rollPair(), TelemetrySimplePair());
        QCOMPARE(roll(), 0.0);
        QCOMPARE(pitch(), 0.0);

        // Cancel changes nothing.
        dialog.fill({}, {});
        // Index 2 is IMU: Roll, a change the Cancel below discards without a signal.
        rollBox->setCurrentIndex(2);
        press(&dialog, QDialogButtonBox::Cancel);
        QCOMPARE(chosen.size(), 1);
    }

    // Drags need the telemetry MIME type; the dropped pair does not bind directly but opens the
    // dialog preset to the current roll and pitch.
    void dropOpensTheDialogOnTheCurrentPair()
    {
        QCOMPARE(loadLayoutObject(*m_horizon, R"({"RollSensor":[270346,1],"PitchSensor":[270346,2]})"), ErrSuccess);
        const QPoint pos(150, 150);
        std::unique_ptr<QMimeData> other(new QMimeData);
        other->setText(QStringLiteral("x"));
        QDragEnterEvent refused(pos, Qt::CopyAction, other.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_horizon.get(), &refused);
        QVERIFY(!refused.isAccepted());

        std::unique_ptr<QMimeData> data(TelemetryDrag::mimeData(Gps, 9, false));
        QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_horizon.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_horizon.get(), &drop);
        QVERIFY(drop.isAccepted());

        // The drop opens the dialog window-modal without blocking, so the test can work it
        // directly.
        WidgetHorizonProperties *dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->findChild<QComboBox *>("comboRoll")->currentText(), QStringLiteral("IMU: Roll"));
        QCOMPARE(dialog->findChild<QComboBox *>("comboPitch")->currentText(), QStringLiteral("IMU: Pitch"));
        dialog->findChild<QComboBox *>("comboPitch")->setCurrentText(QStringLiteral("GPS: Distance"));
        press(dialog, QDialogButtonBox::Ok);
        // Ok binds the chosen GPS Distance pair, parameter 9, as pitch.
        QCOMPARE(m_horizon->pitchPair(), (TelemetrySimplePair{Gps, 9}));
        QTRY_VERIFY_WITH_TIMEOUT(!openDialog(), kEventuallyMs); // deleted on close
    }

    void contextMenu()
    {
        // Emitted directly as a right click would; the menu is a child of the widget and appears
        // asynchronously, hence the wait.
        emit m_horizon->customContextMenuRequested(QPoint(10, 10));
        auto *menu = m_horizon->findChild<QMenu *>();
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kEventuallyMs);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Properties"));
        // Its only action opens the same dialog; both are closed so the next test starts clean.
        menu->actions()[0]->trigger();
        QVERIFY(openDialog());
        openDialog()->close();
        menu->close();
    }

    // What the picture shows: the line between sky and ground banks by the
    // roll and lies the pitch away from the centre, measured across the
    // banked horizon, whatever the bank.
    void pictureOfRollAndPitch_data()
    {
        // Each row sets roll and pitch in degrees straight on the page, with no sensor involved.
        QTest::addColumn<double>("rollDeg");
        QTest::addColumn<double>("pitchDeg");
        QTest::newRow("level, nose up") << 0.0 << 25.0;
        QTest::newRow("right bank, nose up") << 30.0 << 20.0;
        QTest::newRow("left bank, nose down") << -40.0 << -15.0;
        QTest::newRow("steep bank") << 60.0 << 10.0;
    }

    void pictureOfRollAndPitch()
    {
        QFETCH(double, rollDeg);
        QFETCH(double, pitchDeg);
        root()->setProperty("rollDeg", rollDeg);
        root()->setProperty("pitchDeg", pitchDeg);
        // The framebuffer is 300 by 300, so one degree of pitch is 300 / 2 / 90 ≈ 1.67 pixels; 20
        // degrees nose up puts the line about 33 px off centre.
        const QImage picture = m_horizon->grabFramebuffer();
        const int w = picture.width();
        const int h = picture.height();
        QCOMPARE(QSize(w, h), QSize(300, 300));
        const double cy = h / 2.0;
        const HorizonLine line = horizonLine(picture);
        QVERIFY2(line.points >= 20, qPrintable(QString::number(line.points)));
        const double slope = line.slope;
        const double atCentre = line.atCentre;

        // For 30 degrees of right bank the expected slope is tan(-30°) ≈ -0.577, checked within
        // 0.03.
        const double bank = qDegreesToRadians(rollDeg);
        const double pixelsPerDegree = qMin(w, h) / 2.0 / 90.0;
        // Screen y grows downwards: a right bank lowers the line on the left.
        QVERIFY2(qAbs(slope - std::tan(-bank)) < 0.03,
                 qPrintable(QStringLiteral("slope %1, expected %2").arg(slope).arg(std::tan(-bank))));
        // Nose up puts the horizon below the centre, pitch x scale away
        // across the line.
        const double across = (atCentre - cy) * std::cos(bank);
        // The vertical offset at the centre column times cos(bank) is the distance across the
        // banked line, checked within 2 px.
        QVERIFY2(qAbs(across - pitchDeg * pixelsPerDegree) < 2.0,
                 qPrintable(QStringLiteral("%1 px from the centre, expected %2")
                                .arg(across)
                                .arg(pitchDeg * pixelsPerDegree)));
    }

    void layoutKeys()
    {
        // Roll [-1,8] binds GPS Course; the pitch entry gives only the device.
        QCOMPARE(loadLayoutObject(*m_horizon, R"({"RollSensor":[-1,8],"PitchSensor":[270346]})"), ErrSuccess);
        QCOMPARE(m_horizon->rollPair(), (TelemetrySimplePair{Gps, 8}));
        // A missing element keeps the value.
        QCOMPARE(m_horizon->pitchPair(), (TelemetrySimplePair{Imu, 0}));
        const QByteArray bytes = layoutObject(*m_horizon);
        QCOMPARE(QJsonDocument::fromJson(bytes).object(),
                 QJsonDocument::fromJson(R"({"RollSensor":[-1,8],"PitchSensor":[270346,0]})").object());
        // The keys are written roll first.
        QVERIFY(bytes.indexOf("RollSensor") < bytes.indexOf("PitchSensor"));
        WidgetHorizon other;
        // Reading the written bytes into a fresh horizon reproduces both pairs.
        QCOMPARE(loadLayoutObject(other, bytes), ErrSuccess);
        QCOMPARE(other.rollPair(), m_horizon->rollPair());
        QCOMPARE(other.pitchPair(), m_horizon->pitchPair());
        // With the second argument true nothing is written.
        QCOMPARE(QJsonDocument::fromJson(layoutObject(*m_horizon, true)).object(), QJsonObject());
    }

};

QTEST_MAIN(TestHorizon)
#include "tst_horizon.moc"
