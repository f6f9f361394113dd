#include "TelemetryData.h"
#include "WidgetManager.h"
#include "WidgetMapsProperties.h"

#include "GpsRecord.h"
#include "Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

namespace {

QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

int indexOf(const QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == text)
            return i;
    }
    return -1;
}

TelemetrySimplePair pair(quint32 device, int param)
{
    TelemetrySimplePair p;
    p.deviceId = device;
    p.param = param;
    return p;
}

MapProperties lastEmitted(const QSignalSpy &spy)
{
    return spy.last().at(0).value<MapProperties>();
}

} // namespace

class TestMapProperties : public QObject
{
    Q_OBJECT

    TelemetryData m_data;
    WidgetManager *m_manager = nullptr;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<MapProperties>();
        // Two units with a position each: the logger (in the GPS range) and
        // another one whose coordinates are params 20 and 21.
        QVector<GpsFix> fixes;
        for (int i = 0; i < 5; ++i)
            fixes << GpsFix{i * 1000, 49.0 + i * 0.001, 16.0, 1, 100 + 50 * i};
        addGpsUnit(m_data.record, gpsUnitId, fixes);
        addGpsUnit(m_data.record, otherUnitId, fixes, 20, 21, 0, 22, QStringLiteral("Vario"));
        m_manager = new WidgetManager(&m_data, this);
    }

    void listsAndFilling()
    {
        WidgetMapsProperties dialog;
        dialog.setManager(m_manager);
        MapProperties p;
        p.latitude = pair(gpsUnitId, 2);
        p.longitude = pair(gpsUnitId, 3);
        p.altitude = pair(otherUnitId, 22);
        p.restrictRoute = true;
        p.restrictedTime = 45999;
        p.minValue = 10;
        p.midValue = 20;
        p.maxValue = 30;
        QSignalSpy updates(&dialog, &WidgetMapsProperties::propertiesUpdated);
        dialog.setProperties(p);
        QCOMPARE(updates.size(), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Map properties"));
        QCOMPARE(entries(dialog.latitudeBox()), (QStringList{"Not set", "", "GPS: Latitude", "Vario: Latitude"}));
        QCOMPARE(entries(dialog.longitudeBox()), (QStringList{"Not set", "", "GPS: Longitude", "Vario: Longitude"}));
        QCOMPARE(entries(dialog.altitudeBox()), (QStringList{"Not set", "", "GPS: Fix", "GPS: Altitude", "Vario: Altitude"}));
        QCOMPARE(dialog.latitudeBox()->currentText(), QStringLiteral("GPS: Latitude"));
        QCOMPARE(dialog.altitudeBox()->currentText(), QStringLiteral("Vario: Altitude"));
        QVERIFY(dialog.restrictBox()->isEnabled());
        QVERIFY(dialog.restrictBox()->isChecked());
        QCOMPARE(dialog.secondsBox()->value(), 45);
        QVERIFY(dialog.secondsBox()->isEnabled());
        QCOMPARE(dialog.valueBox(1)->value(), 20);
        QCOMPARE(dialog.valueBox(0)->suffix(), QStringLiteral(" m"));
        QVERIFY(dialog.colorButton(0)->isEnabled());
        QCOMPARE(dialog.colorButton(0)->styleSheet(), QStringLiteral("background-color: #ffff0000; border-style: none;"));

        // Without an altitude the colour controls are off and see-through.
        p.altitude = TelemetrySimplePair();
        dialog.setProperties(p);
        QVERIFY(!dialog.colorButton(2)->isEnabled());
        QVERIFY(!dialog.valueBox(2)->isEnabled());
        QCOMPARE(dialog.colorButton(2)->styleSheet(), QStringLiteral("background-color: #7f0000ff; border-style: none;"));
        QCOMPARE(updates.size(), 0);
    }

    void positionChoiceFollowsTheDevice()
    {
        WidgetMapsProperties dialog;
        dialog.setManager(m_manager);
        MapProperties p;
        p.latitude = pair(otherUnitId, 20);
        p.longitude = pair(otherUnitId, 21);
        dialog.setProperties(p);
        QSignalSpy updates(&dialog, &WidgetMapsProperties::propertiesUpdated);

        // The logger's latitude: its longitude comes along, with its fix flag.
        dialog.latitudeBox()->setCurrentIndex(indexOf(dialog.latitudeBox(), "GPS: Latitude"));
        QCOMPARE(updates.size(), 1);
        MapProperties got = lastEmitted(updates);
        QCOMPARE(got.latitude, pair(gpsUnitId, 2));
        QCOMPARE(got.longitude, pair(gpsUnitId, 3));
        QCOMPARE(got.validity, pair(gpsUnitId, 4));
        QCOMPARE(dialog.longitudeBox()->currentText(), QStringLiteral("GPS: Longitude"));

        // Back to the other unit through the longitude: no fix flag there.
        dialog.longitudeBox()->setCurrentIndex(indexOf(dialog.longitudeBox(), "Vario: Longitude"));
        QCOMPARE(updates.size(), 2);
        got = lastEmitted(updates);
        QCOMPARE(got.latitude, pair(otherUnitId, 20));
        QCOMPARE(got.validity, TelemetrySimplePair());

        // "Not set" in one box clears the other and the restriction.
        dialog.restrictBox()->setChecked(true);
        QCOMPARE(updates.size(), 3);
        QVERIFY(lastEmitted(updates).restrictRoute);
        dialog.latitudeBox()->setCurrentIndex(0);
        QCOMPARE(updates.size(), 4);
        got = lastEmitted(updates);
        QCOMPARE(got.latitude, TelemetrySimplePair());
        QCOMPARE(got.longitude, TelemetrySimplePair());
        QVERIFY(!got.restrictRoute);
        QVERIFY(!dialog.restrictBox()->isEnabled());
        QVERIFY(!dialog.secondsBox()->isEnabled());

        // Seconds become milliseconds.
        dialog.latitudeBox()->setCurrentIndex(indexOf(dialog.latitudeBox(), "GPS: Latitude"));
        dialog.restrictBox()->setChecked(true);
        dialog.secondsBox()->setValue(7);
        QCOMPARE(lastEmitted(updates).restrictedTime, 7000);
    }

    void altitudeAndValues()
    {
        WidgetMapsProperties dialog;
        dialog.setManager(m_manager);
        dialog.setProperties(MapProperties());
        QSignalSpy updates(&dialog, &WidgetMapsProperties::propertiesUpdated);

        // The logger's altitude runs from 100 to 300 m.
        dialog.altitudeBox()->setCurrentIndex(indexOf(dialog.altitudeBox(), "GPS: Altitude"));
        QCOMPARE(updates.size(), 1);
        MapProperties got = lastEmitted(updates);
        QVERIFY(got.customLineColor);
        QCOMPARE(got.minValue, 100);
        QCOMPARE(got.midValue, 200);
        QCOMPARE(got.maxValue, 300);
        QCOMPARE(dialog.valueBox(2)->value(), 300);
        QVERIFY(dialog.colorButton(1)->isEnabled());

        // A minimum above the middle goes back in the box; keypad Enter
        // moves the focus out of the box, which takes the value put back,
        // and the dialog stays open.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        dialog.valueBox(0)->setFocus();
        dialog.valueBox(0)->setValue(250);
        QTest::keyClick(dialog.valueBox(0), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.valueBox(0)->hasFocus());
        QCOMPARE(dialog.valueBox(0)->value(), 200);
        QCOMPARE(updates.size(), 2);
        QCOMPARE(lastEmitted(updates).minValue, 200);

        // The middle stays between the others, the maximum above the middle.
        dialog.valueBox(1)->setValue(400);
        emit dialog.valueBox(1)->editingFinished();
        QCOMPARE(dialog.valueBox(1)->value(), 300);
        dialog.valueBox(1)->setValue(120);
        emit dialog.valueBox(1)->editingFinished();
        QCOMPARE(dialog.valueBox(1)->value(), 200);
        QCOMPARE(updates.size(), 2);
        dialog.valueBox(1)->setValue(250);
        emit dialog.valueBox(1)->editingFinished();
        QCOMPARE(lastEmitted(updates).midValue, 250);
        dialog.valueBox(2)->setValue(240);
        emit dialog.valueBox(2)->editingFinished();
        QCOMPARE(dialog.valueBox(2)->value(), 250);
        QCOMPARE(lastEmitted(updates).maxValue, 300);

        // "Not set" turns the colours off.
        dialog.altitudeBox()->setCurrentIndex(0);
        got = lastEmitted(updates);
        QVERIFY(!got.customLineColor);
        QCOMPARE(got.altitude, TelemetrySimplePair());
        QVERIFY(!dialog.colorButton(0)->isEnabled());
        dialog.close();
    }

    void cancelRestoresWhatItOpenedWith()
    {
        WidgetMapsProperties dialog;
        dialog.setManager(m_manager);
        MapProperties start;
        start.altitude = pair(gpsUnitId, 9);
        start.customLineColor = true;
        dialog.setProperties(start);
        dialog.show();
        QSignalSpy updates(&dialog, &WidgetMapsProperties::propertiesUpdated);

        // Unchanged: Cancel sends nothing.
        dialog.reject();
        QCOMPARE(updates.size(), 0);
        QVERIFY(!dialog.isVisible());

        // Picking a colour previews it at once; cancelling that colour
        // dialog gives the colour back; Cancel restores the start.
        dialog.setProperties(start);
        dialog.show();
        QTest::mouseClick(dialog.colorButton(1), Qt::LeftButton);
        QColorDialog *picker = dialog.colorDialog(1);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->currentColor(), QColor(Qt::green));
        picker->setCurrentColor(QColor(10, 20, 30));
        QCOMPARE(lastEmitted(updates).midColor, QColor(10, 20, 30));
        QCOMPARE(dialog.colorButton(1)->styleSheet(), QStringLiteral("background-color: #ff0a141e; border-style: none;"));
        picker->reject();
        QCOMPARE(lastEmitted(updates).midColor, QColor(Qt::green));

        QTest::mouseClick(dialog.colorButton(2), Qt::LeftButton);
        dialog.colorDialog(2)->setCurrentColor(QColor(Qt::yellow));
        dialog.colorDialog(2)->accept();
        QCOMPARE(dialog.properties().maxColor, QColor(Qt::yellow));
        const int before = updates.size();
        dialog.reject();
        QCOMPARE(updates.size(), before + 1);
        QVERIFY(lastEmitted(updates) == start);

        // OK keeps what is there, without a further update.
        dialog.setProperties(start);
        dialog.show();
        QTest::mouseClick(dialog.colorButton(0), Qt::LeftButton);
        dialog.colorDialog(0)->setCurrentColor(QColor(Qt::cyan));
        dialog.colorDialog(0)->accept();
        const int kept = updates.size();
        dialog.accept();
        QCOMPARE(updates.size(), kept);
        QCOMPARE(lastEmitted(updates).minColor, QColor(Qt::cyan));
    }

    void pictures()
    {
        WidgetMapsProperties dialog;
        dialog.setManager(m_manager);
        MapProperties p;
        p.altitude = pair(gpsUnitId, 9);
        p.minValue = 100;
        p.midValue = 200;
        p.maxValue = 300;
        dialog.setProperties(p);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("map-properties")).isEmpty());

        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs.qm")));
        QCoreApplication::installTranslator(&czech);
        WidgetMapsProperties translated;
        translated.setManager(m_manager);
        translated.setProperties(p);
        translated.show();
        QVERIFY(QTest::qWaitForWindowExposed(&translated));
        QVERIFY(translated.windowTitle() != QLatin1String("Map properties"));
        QVERIFY(!saveScreenshot(&translated, QStringLiteral("map-properties-cs")).isEmpty());
        QCoreApplication::removeTranslator(&czech);
    }
};

QTEST_MAIN(TestMapProperties)
#include "tst_mapproperties.moc"
