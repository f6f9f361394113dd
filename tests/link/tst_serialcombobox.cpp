// The port selector against a worker in its own thread and simulated units.
#include "Eventually.h"
#include "LinkHarness.h"
#include "SerialComboBox.h"

#include <QtTest>

namespace {

// Stands in for a user's pick. setCurrentIndex alone moves the selection without emitting
// textActivated, because Qt sends that signal only for user interaction. So the signal is raised
// by hand afterwards, with the text of the same item.
void choose(SerialComboBox& box, int index)
{
    box.setCurrentIndex(index);
    emit box.textActivated(box.itemText(index)); // what a user's pick emits
}

} // namespace

class TestSerialComboBox : public QObject {
    Q_OBJECT

private slots:
    void listsNoneAndThePorts()
    {
        LinkHarness link;
        QVERIFY(link.start());
        SerialPortDescription bridge;
        bridge.portName = "ttyUSB3";
        bridge.description = "CP2102 USB to UART Bridge Controller";
        bridge.manufacturer = "Silicon Labs";
        bridge.hasVendorIdentifier = true;
        bridge.vendorIdentifier = 0x10C4;
        link.ports.addPort(bridge);

        SerialComboBox box(link.worker);
        // There are three entries: "None" first, then the simulator's pty port, then the bridge
        // added above.
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(0), QStringLiteral("None"));
        QVERIFY(box.itemData(0).isNull());
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.itemText(1), link.sim.portName());
        // The bridge's item data lists its port name, description and manufacturer, then vendor
        // identifier 0x10C4 written as four uppercase hex digits.
        QCOMPARE(box.itemData(2).toStringList(),
                 (QStringList{"ttyUSB3", "CP2102 USB to UART Bridge Controller", "Silicon Labs", "10C4"}));
        // The minimum width must exceed the width of "COM99_" in the box's own font.
        QVERIFY(box.minimumWidth() > box.fontMetrics().horizontalAdvance("COM99_"));

        // A box built without a worker holds only "None". Binding a worker later fills in the same
        // ports as construction with one.
        SerialComboBox unbound;
        QCOMPARE(unbound.count(), 1);
        unbound.setSerialPortWrapper(link.worker);
        QCOMPARE(unbound.count(), 3);
    }

    void choosingAPortOpensItAndShowsIt()
    {
        LinkHarness link;
        QVERIFY(link.sim.addUnit(unitsim::UnitConfig{0x1001A401, 0xEA89, 1, "Kor6"}));
        QVERIFY(link.start());
        SerialComboBox box(link.worker);
        // Constructing the box and letting events run for 100 ms must not ask the worker to open
        // anything.
        QTest::qWait(100);
        QVERIFY(link.openStatus.isEmpty()); // no port named: nothing opened

        // "None" with no port set asks nothing of the worker.
        choose(box, 0);
        QTest::qWait(100);
        QVERIFY(link.openStatus.isEmpty());

        choose(box, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!link.openStatus.isEmpty() && link.openStatus.last(), kEventuallyMs);
        // The selection lands on index 1 only after the box is refilled from the worker's report,
        // hence the timed wait.
        QTRY_COMPARE_WITH_TIMEOUT(box.currentIndex(), 1, kEventuallyMs); // refilled on the worker's report
        QCOMPARE(link.worker->parameters()->portName(), link.sim.portName());
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(0x1001A401), 1, kEventuallyMs);

        // The port in use again: nothing happens.
        const int reports = link.openStatus.size();
        choose(box, 1);
        QTest::qWait(100);
        QCOMPARE(link.openStatus.size(), reports);

        // "None" closes it.
        choose(box, 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.openStatus.last(), false, kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(link.worker->parameters()->portName().isEmpty(), kEventuallyMs);
        QCOMPARE(box.currentIndex(), 0);
    }

    void aPortThatFailsStaysSelected()
    {
        LinkHarness link;
        QVERIFY(link.start());
        SerialPortDescription gone;
        gone.portName = "/nonexistent/ttyGONE0";
        link.ports.addPort(gone);
        SerialComboBox box(link.worker);
        // Index 2 is the nonexistent port: 0 is "None" and 1 is the simulator's port.
        choose(box, 2);
        // Reported by the failed opening and again when the choice is done.
        QTRY_COMPARE_WITH_TIMEOUT(link.openStatus.size(), 2, kEventuallyMs);
        QCOMPARE(link.openStatus.last(), false);
        // After the refill, the failed port's name is still the current text rather than falling
        // back to "None".
        QTRY_COMPARE_WITH_TIMEOUT(box.currentText(), gone.portName, kEventuallyMs);
        QVERIFY(link.errorText().startsWith("Cannot open serial port \"/nonexistent/ttyGONE0\""));
    }

    void popupListsPortsPluggedInLater()
    {
        LinkHarness link;
        // After start(false), the box begins with only "None".
        QVERIFY(link.start(false));
        SerialComboBox box(link.worker);
        QCOMPARE(box.count(), 1);
        SerialPortDescription later;
        later.portName = "ttyACM0";
        link.ports.addPort(later);
        // Opening the popup rereads the port list, so a port added after construction appears at
        // index 1.
        box.showPopup();
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QStringLiteral("ttyACM0"));
        box.hidePopup();
    }
};

QTEST_MAIN(TestSerialComboBox)
#include "tst_serialcombobox.moc"
