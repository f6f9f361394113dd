#pragma once

// A simulated unit of a catalogue record behind the real serial worker, and
// its configuration page on that worker: the end-to-end set-up of the
// device-page tests.

#include "LinkHarness.h"
#include "SimCatalogue.h"
#include "WidgetExBusConfig.h"

#include <QPointer>
#include <QTest>

// The unit with the record's registers, the worker started on its port, and
// the unit online within 5 s.
inline bool bringSimulatedUnitOnline(LinkHarness &link, const DeviceTypeRecord &record, quint32 serial)
{
    if (!link.sim.addUnit(simConfigOf(record, serial)))
        return false;
    link.sim.withUnit(serial, [&](unitsim::SimUnit &u) { defineRegisters(u, record); });
    if (!link.start())
        return false;
    link.openSimPort();
    return QTest::qWaitFor([&] { return link.stateOf(serial) == int(DeviceStateOnline); }, 5000);
}

// The unit's page as its own window, shown; the caller waits for it to load.
inline QPointer<WidgetExBusConfig> openSimulatedUnitPage(LinkHarness &link, quint32 serial)
{
    QPointer<WidgetExBusConfig> page = WidgetExBusConfig::create(*link.device(serial), link.worker, nullptr, false);
    page->show();
    return page;
}
