// Joystick reader against SDL's virtual joysticks: no hardware, no display.
#include <QRegularExpression>
#include <QtTest>

#include <SDL.h>

#include "SDLJoystick.h"

namespace {

struct StickDesc
{
    quint16 vendor;
    quint16 product;
    const char *name;
    int axes;
    int buttons;
    int hats;
};

const StickDesc stickA{0x1234, 0xabcd, "Stick A", 3, 2, 1};
const StickDesc stickB{0x0e8f, 0x0003, "Pult B \xc5\xbe", 4, 6, 0};  // UTF-8 name

void startSdl()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QCOMPARE(SDL_Init(SDL_INIT_JOYSTICK), 0);
}

// Returns the SDL device index, or -1.
int attach(const StickDesc &s)
{
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    d.naxes = Uint16(s.axes);
    d.nbuttons = Uint16(s.buttons);
    d.nhats = Uint16(s.hats);
    d.vendor_id = s.vendor;
    d.product_id = s.product;
    d.name = s.name;
    return SDL_JoystickAttachVirtualEx(&d);
}

int indexOfName(const char *name)
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (qstrcmp(SDL_JoystickNameForIndex(i), name) == 0)
            return i;
    return -1;
}

// The GUID text the reader should report for a device, formatted here from
// SDL's GUID bytes rather than by SDL's own formatter.
QString guidOf(int index)
{
    const SDL_JoystickGUID g = SDL_JoystickGetDeviceGUID(index);
    QString text;
    for (Uint8 b : g.data)
        text += QString::asprintf("%02x", b);
    return text;
}

// Virtual axes are set on an open device; look it up without taking a
// reference of our own.
SDL_Joystick *openDevice(const char *name)
{
    const int index = indexOfName(name);
    return index < 0 ? nullptr : SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
}

int realJoysticks()
{
    int n = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        n += SDL_JoystickIsVirtual(i) ? 0 : 1;
    return n;
}

} // namespace

class TestSDLJoystick : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        if (SDL_WasInit(SDL_INIT_JOYSTICK))
            SDL_Quit();
    }

    void pollBeforeScanLeavesSdlAlone()
    {
        QCOMPARE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
        SDLJoystick j;
        QVERIFY(j.processEvent().isEmpty());
        QVERIFY(j.getCurrentAxes().isEmpty());
        QVERIFY(!j.isOpen());
        QCOMPARE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    }

    void scanWithNothingAttached()
    {
        SDLJoystick j;
        const JoystickVector list = j.scan();
        QVERIFY(SDL_WasInit(SDL_INIT_JOYSTICK));
        if (realJoysticks() > 0)
            QSKIP("a real joystick is attached to this machine");
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].index, -1);
        QCOMPARE(list[0].GUID, QString());
        QCOMPARE(list[0].name, QStringLiteral("Not connected ()"));
        QVERIFY(list[0].handle == nullptr);
        QVERIFY(!j.isOpen());
    }

    void enumerationAndGuidText()
    {
        startSdl();
        QVERIFY(attach(stickA) >= 0);
        QVERIFY(attach(stickB) >= 0);
        const int ia = indexOfName(stickA.name), ib = indexOfName(stickB.name);

        SDLJoystick j;
        JoystickVector list = j.scan();
        // Both devices, then the placeholder for "nothing selected".
        QCOMPARE(list.size(), SDL_NumJoysticks() + 1);
        QCOMPARE(list.last().index, -1);
        QCOMPARE(list.last().name, QStringLiteral("Not connected ()"));

        const JoystickInfo a = list[ia];
        const JoystickInfo b = list[ib];
        QCOMPARE(a.index, ia);
        QCOMPARE(a.name, QStringLiteral("Stick A"));
        QCOMPARE(b.name, QString::fromUtf8(stickB.name));
        QCOMPARE(a.axes, 3);
        QCOMPARE(a.buttons, 2);
        QCOMPARE(a.hats, 1);
        QCOMPARE(b.axes, 4);
        QCOMPARE(b.buttons, 6);
        QCOMPARE(b.hats, 0);
        QVERIFY(a.handle && b.handle);
        QCOMPARE(a.axisValues, (JoystickAxisMap{{0, 0}, {1, 0}, {2, 0}}));
        QCOMPARE(a.buttonValues.keys(), (QList<quint8>{0, 1}));
        QCOMPARE(a.hatValues.keys(), (QList<quint8>{0}));

        // 32 lowercase hex digits, byte for byte SDL's GUID; the USB ids sit
        // little-endian at bytes 4 and 8.
        const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
        QVERIFY2(hex32.match(a.GUID).hasMatch(), qPrintable(a.GUID));
        QCOMPARE(a.GUID, guidOf(ia));
        QCOMPARE(b.GUID, guidOf(ib));
        QCOMPARE(a.GUID.mid(8, 4), QStringLiteral("3412"));
        QCOMPARE(a.GUID.mid(16, 4), QStringLiteral("cdab"));
        QCOMPARE(b.GUID.mid(8, 4), QStringLiteral("8f0e"));
        QVERIFY(a.GUID != b.GUID);

        // Selecting the second device: it becomes current, and the next
        // scan lists both devices with no placeholder.
        j.setJoystick(b.GUID);
        QVERIFY(j.isOpen());
        QCOMPARE(j.currentJoystick().name, b.name);
        list = j.scan();
        QCOMPARE(list.size(), SDL_NumJoysticks());
        for (const JoystickInfo &info : qAsConst(list))
            QVERIFY(info.index >= 0);
        QCOMPARE(j.currentJoystick().index, ib);
        QCOMPARE(j.currentJoystick().GUID, b.GUID);
        QVERIFY(j.isOpen());
    }

    void selectionOfAnAbsentGuid()
    {
        startSdl();
        QVERIFY(attach(stickA) >= 0);
        SDLJoystick j;
        const QString missing = QStringLiteral("03000000ffff0000eeee000000000000");
        j.setJoystick(missing);
        QVERIFY(!j.isOpen());
        QCOMPARE(j.selectedGUID(), missing);
        const JoystickVector list = j.scan();
        QCOMPARE(list.last().index, -1);
        QCOMPARE(list.last().GUID, missing);
        QCOMPARE(list.last().name, QStringLiteral("Not connected (%1)").arg(missing));
        // The placeholder matches a later selection, but opens nothing.
        j.setJoystick(missing);
        QCOMPARE(j.currentJoystick().GUID, missing);
        QVERIFY(!j.isOpen());
        QVERIFY(j.processEvent().isEmpty());
    }

    void axisToChannel_data()
    {
        QTest::addColumn<int>("axis");
        QTest::addColumn<int>("channel");
        QTest::newRow("full positive") << 32767 << 16000;
        QTest::newRow("full negative") << -32768 << 8000;
        QTest::newRow("half positive") << 16384 << 14000;
        QTest::newRow("half negative") << -16384 << 10000;
        QTest::newRow("centre") << 0 << 12000;
        // Truncation towards zero on both sides of the centre.
        QTest::newRow("just above centre") << 8 << 12000;
        QTest::newRow("just below centre") << -8 << 12000;
        QTest::newRow("one step up") << 9 << 12001;
        QTest::newRow("one step down") << -9 << 11999;
    }

    void axisToChannel()
    {
        QFETCH(int, axis);
        QFETCH(int, channel);
        // Oracle in floating point: 12000 + trunc(axis * 4000 / 32767).
        QCOMPARE(int(12000 + std::trunc(axis * 4000.0 / 32767.0)), channel);
        QCOMPARE(int(SDLJoystick::axisToChannel(qint16(axis))), channel);
    }

    void axesReachTheChannels()
    {
        startSdl();
        QVERIFY(attach(stickA) >= 0);
        const StickDesc many{0x2222, 0x0010, "Ten axes", 10, 0, 0};
        QVERIFY(attach(many) >= 0);

        SDLJoystick j;
        j.scan();
        const QString guidA = guidOf(indexOfName(stickA.name));
        j.setJoystick(guidA);
        QVERIFY(j.isOpen());

        SDL_Joystick *dev = openDevice(stickA.name);
        QVERIFY(dev);
        SDL_JoystickSetVirtualAxis(dev, 0, 32767);
        SDL_JoystickSetVirtualAxis(dev, 1, -32768);
        SDL_JoystickSetVirtualAxis(dev, 2, 16384);
        SDL_JoystickSetVirtualButton(dev, 1, 1);
        SDL_JoystickSetVirtualHat(dev, 0, SDL_HAT_LEFTUP);

        const JoystickAxisMap axes = j.processEvent();
        QCOMPARE(axes, (JoystickAxisMap{{0, 32767}, {1, -32768}, {2, 16384}}));
        QCOMPARE(j.getCurrentAxes(), axes);
        QCOMPARE(j.currentJoystick().buttonValues, (QMap<quint8, quint8>{{0, 0}, {1, 1}}));
        QCOMPARE(j.currentJoystick().hatValues, (QMap<quint8, quint8>{{0, SDL_HAT_LEFTUP}}));

        const auto ch = SDLJoystick::channelValues(axes);
        const std::array<quint16, 8> expected{16000, 8000, 14000, 12000, 12000, 12000, 12000, 12000};
        QCOMPARE(ch, expected);

        // More axes than channels: the first eight in axis order drive them.
        j.setJoystick(guidOf(indexOfName(many.name)));
        SDL_Joystick *tenDev = openDevice(many.name);
        QVERIFY(tenDev);
        for (int a = 0; a < 10; ++a)
            SDL_JoystickSetVirtualAxis(tenDev, a, qint16(-32768 + a * 4096));
        const auto ten = SDLJoystick::channelValues(j.processEvent());
        for (int c = 0; c < 8; ++c)
            QCOMPARE(int(ten[c]), int(SDLJoystick::axisToChannel(qint16(-32768 + c * 4096))));

        QCOMPARE(SDLJoystick::channelValues({}), (std::array<quint16, 8>{12000, 12000, 12000, 12000, 12000, 12000, 12000, 12000}));
    }

    // While the selected joystick is missing, polls rescan at most once per
    // period and pick it up when it arrives.
    void rescanEveryPeriodUntilPluggedIn()
    {
        startSdl();
        // Learn the GUID, then take the device away again.
        const int idx = attach(stickA);
        QVERIFY(idx >= 0);
        const QString guid = guidOf(idx);
        QCOMPARE(SDL_JoystickDetachVirtual(idx), 0);

        qint64 now = 1000;
        SDLJoystick j;
        j.setClock([&now] { return now; });
        j.setJoystick(guid);
        QVERIFY(!j.isOpen());

        QVERIFY(j.processEvent().isEmpty());  // starts the period
        QVERIFY(attach(stickA) >= 0);
        now += 2000;
        QVERIFY(j.processEvent().isEmpty());
        now += 2000;  // exactly the period: not yet
        QVERIFY(j.processEvent().isEmpty());
        QVERIFY(!j.isOpen());
        now += 1;
        const JoystickAxisMap axes = j.processEvent();
        QVERIFY(j.isOpen());
        QCOMPARE(axes.size(), 3);
        QCOMPARE(j.currentJoystick().GUID, guid);

        SDL_Joystick *dev = openDevice(stickA.name);
        QVERIFY(dev);
        SDL_JoystickSetVirtualAxis(dev, 2, -16384);
        QCOMPARE(j.processEvent().value(2), qint16(-16384));
    }

    // Repeated scans hold one reference per device; the previous list's
    // handles are released, so an unplugged device is really closed.
    void noHandleLeakedAcrossRescans()
    {
        startSdl();
        const int idx = attach(stickA);
        QVERIFY(idx >= 0);
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(idx);
        const QString guid = guidOf(idx);

        {
            SDLJoystick j;
            j.setJoystick(guid);
            for (int i = 0; i < 5; ++i)
                j.scan();
            QVERIFY(j.isOpen());
            QVERIFY(SDL_JoystickFromInstanceID(id));

            // The handle survives rescans in working order.
            SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(id), 0, 32767);
            QCOMPARE(j.processEvent().value(0), qint16(32767));

            QCOMPARE(SDL_JoystickDetachVirtual(indexOfName(stickA.name)), 0);
            QVERIFY(SDL_JoystickFromInstanceID(id));  // still open by the reader
            j.scan();
            QVERIFY2(!SDL_JoystickFromInstanceID(id), "rescan left a reference open");
            QVERIFY(!j.isOpen());
        }
        // Destruction shuts SDL's joystick part down.
        QCOMPARE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    }

    void unplugAndReplug()
    {
        startSdl();
        QVERIFY(attach(stickA) >= 0);
        const QString guid = guidOf(indexOfName(stickA.name));

        qint64 now = 0;
        SDLJoystick j;
        j.setClock([&now] { return now; });
        j.scan();
        j.setJoystick(guid);
        QVERIFY(j.isOpen());
        SDL_JoystickSetVirtualAxis(openDevice(stickA.name), 0, 16384);
        QCOMPARE(j.processEvent().value(0), qint16(16384));

        // Unplugged: the poll drops the dead device and the channels go
        // back to neutral (no axes).
        QCOMPARE(SDL_JoystickDetachVirtual(indexOfName(stickA.name)), 0);
        QVERIFY(j.processEvent().isEmpty());
        QVERIFY(!j.isOpen());
        QVERIFY(j.getCurrentAxes().isEmpty());

        // Plugged in again: found by the next rescan, not before.
        now += 100;
        QVERIFY(attach(stickA) >= 0);
        now += 3000;
        QVERIFY(j.processEvent().isEmpty());
        now += 1000;
        QCOMPARE(j.processEvent().size(), 3);
        QVERIFY(j.isOpen());
        SDL_JoystickSetVirtualAxis(openDevice(stickA.name), 1, -32768);
        QCOMPARE(j.processEvent().value(1), qint16(-32768));
        QCOMPARE(SDLJoystick::channelValues(j.getCurrentAxes())[1], quint16(8000));
    }
};

QTEST_GUILESS_MAIN(TestSDLJoystick)
#include "tst_sdljoystick.moc"
