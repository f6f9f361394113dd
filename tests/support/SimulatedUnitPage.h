#pragma once

// A simulated unit of a catalogue record behind the real serial worker, and
// its configuration page on that worker: the end-to-end set-up of the
// device-page tests.

#include "DevicePageFixture.h"
#include "Eventually.h"
#include "LinkHarness.h"
#include "SimCatalogue.h"
#include "WidgetExBusConfig.h"

#include <QPointer>
#include <QTest>

// The worker the pages of a test run on. A page still open when the test
// ends (a failed check returns before it is closed) goes first, so that
// its timers never reach into a worker that is gone, nor into the next
// test's.
class SimulatedLink : public LinkHarness
{
public:
    ~SimulatedLink() override { delete WidgetExBusConfig::instance(); }
};

// The unit with the record's registers, the worker started on its port, and
// the unit online within the shared wait bound.
inline bool bringSimulatedUnitOnline(LinkHarness &link, const DeviceTypeRecord &record, quint32 serial)
{
    if (!link.sim.addUnit(simConfigOf(record, serial)))
        return false;
    link.sim.withUnit(serial, [&](unitsim::SimUnit &u) { defineRegisters(u, record); });
    if (!link.start())
        return false;
    link.openSimPort();
    return QTest::qWaitFor([&] { return link.stateOf(serial) == int(DeviceStateOnline); }, kEventuallyMs);
}

// The unit's page as its own window, shown; the caller waits for it to load.
inline QPointer<WidgetExBusConfig> openSimulatedUnitPage(LinkHarness &link, quint32 serial)
{
    QPointer<WidgetExBusConfig> page = WidgetExBusConfig::create(*link.device(serial), link.worker, nullptr, false);
    page->show();
    return page;
}

// The unit's page loaded, then its page `file` opened from the
// home page until the item `readyItem` is there; null, the window closed,
// when either did not happen.
inline QPointer<WidgetExBusConfig> openSimulatedUnitSubpage(LinkHarness &link, quint32 serial, const QString &file,
                                                            const char *readyItem)
{
    QPointer<WidgetExBusConfig> page = openSimulatedUnitPage(link, serial);
    const bool ready = QTest::qWaitFor([&] { return page && page->model()->loaded() == 100; }, kEventuallyMs)
                       && QMetaObject::invokeMethod(findItem(page->rootObject(), "open_" + file), "clicked")
                       && QTest::qWaitFor([&] { return page && findItem(page->rootObject(), readyItem); }, kEventuallyMs);
    if (!ready && page)
        page->close();
    return ready ? page : nullptr;
}

// True once the unit's register at `address` holds `expected` within the
// shared wait bound.
inline bool waitForRegister(LinkHarness &link, quint32 serial, quint16 address, qint32 expected)
{
    return QTest::qWaitFor(
        [&] {
            qint32 stored = 0;
            return link.sim.withUnit(serial, [&](unitsim::SimUnit &u) { stored = u.registers.intValue(address); })
                   && stored == expected;
        }, kEventuallyMs);
}

// Sets the page's spin box of `key` to `value` once it is enabled, as an
// edit does; true when the unit's register at `address` then holds it.
inline bool editSimulatedValue(LinkHarness &link, quint32 serial, QQuickItem *root, const QString &key, int value,
                               quint16 address)
{
    QQuickItem *box = findItem(root, "value_" + key);
    if (!box || !QTest::qWaitFor([&] { return box->isEnabled(); }, kEventuallyMs))
        return false;
    box->setProperty("value", value);
    QMetaObject::invokeMethod(box, "valueModified");
    return waitForRegister(link, serial, address, value);
}

// The one command the unit received within the shared wait bound; an empty
// record when none or more than one came.
inline unitsim::SimCommand waitForOneCommand(LinkHarness &link, quint32 serial)
{
    unitsim::SimCommand only{};
    const bool one = QTest::qWaitFor(
        [&] {
            int count = 0;
            return link.sim.withUnit(serial,
                                     [&](unitsim::SimUnit &u) {
                                         count = u.registers.commands.size();
                                         if (count == 1)
                                             only = u.registers.commands[0];
                                     })
                   && count == 1;
        }, kEventuallyMs);
    return one ? only : unitsim::SimCommand{};
}
