// Joystick axes through the serial worker onto the wire: a virtual SDL
// joystick drives the channels, the simulated unit records the frames.
#include "Eventually.h"
#include "LinkHarness.h"

#include <QtTest>

#include <SDL.h>

using namespace unitsim;

namespace {

const quint32 kUnit = 0x2001A401;

int attachStick()
{
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    d.naxes = 3;
    d.nbuttons = 1;
    d.vendor_id = 0x1234;
    d.product_id = 0x5678;
    d.name = "Bench stick";
    return SDL_JoystickAttachVirtualEx(&d);
}

int stickIndex()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (qstrcmp(SDL_JoystickNameForIndex(i), "Bench stick") == 0)
            return i;
    return -1;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The frame the master must send for these channel bytes, written out by
// hand and closed with the simulator's own CRC. Carried packets (counter in
// the id byte, the rest after the channels) are taken from the frame itself:
// the channel block and the CRC are what is checked here.
QByteArray expectedFrame(const MasterFrame &f, const QByteArray &channelBytes)
{
    const bool carries = f.kind == 0x01 && !f.packet.isEmpty();
    QByteArray out;
    out.append(char(0x3E));
    out.append(char(f.kind));
    out.append(char(6 + channelBytes.size() + (carries ? f.packet.size() - 1 : 0) + 2));
    out.append(carries ? f.packet[0] : char(0));
    out.append(char(0x31));
    out.append(char(channelBytes.size()));
    out.append(channelBytes);
    if (carries)
        out.append(f.packet.mid(1));
    appendCrc(out);
    return out;
}

QVector<MasterFrame> channelFramesSince(const UnitSimulator &sim, double fromMs)
{
    QVector<MasterFrame> out;
    for (const SimFrame &f : sim.frames())
        if (f.timeMs >= fromMs && f.frame.start == 0x3E)
            out.append(f.frame);
    return out;
}

} // namespace

class TestJoystickFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Vector<Device>>("Vector<Device>");
        // The oracle's CRC against the published check value.
        QCOMPARE(kermit(QByteArray("123456789")), quint16(0x2189));
    }

    void cleanup()
    {
        if (SDL_WasInit(SDL_INIT_JOYSTICK))
            SDL_Quit();
    }

    void axesReachTheChannelFrame()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        QCOMPARE(SDL_Init(SDL_INIT_JOYSTICK), 0);
        QVERIFY(attachStick() >= 0);

        LinkHarness link;
        UnitConfig unit;
        unit.serial = kUnit;
        unit.hardwareId = 0xEA89;
        unit.name = "Kor6";
        // Silent on telemetry and with a port, so the master keeps pinging
        // it in ordinary channel frames.
        unit.telemetry = false;
        unit.extensionPorts = 1;
        QVERIFY(link.sim.addUnit(unit));

        QVector<JoystickVector> detected;
        QVector<JoystickAxisMap> updates;
        QVERIFY(link.start());
        connect(link.worker, &SerialPortWrapper::detectedJoysticks, this,
                [&](JoystickVector v) { detected.append(v); });
        connect(link.worker, &SerialPortWrapper::joystickUpdated, this,
                [&](JoystickAxisMap m) { updates.append(m); });
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kUnit), int(DeviceStateOnline), kEventuallyMs);

        // Without a joystick: two neutral channels.
        QTRY_VERIFY_WITH_TIMEOUT(!channelFramesSince(link.sim, 0).isEmpty(), kEventuallyMs);
        for (const MasterFrame &f : channelFramesSince(link.sim, 0)) {
            QVERIFY(f.crcOk);
            QCOMPARE(f.raw, expectedFrame(f, hex("e02ee02e")));
        }
        QVERIFY(updates.isEmpty());

        link.invoke("detectJoysticks");
        QTRY_COMPARE_WITH_TIMEOUT(detected.size(), 1, kEventuallyMs);
        const JoystickVector list = detected.first();
        QCOMPARE(list.size(), SDL_NumJoysticks() + 1);  // + "nothing selected"
        const JoystickInfo stick = list.value(stickIndex());
        QCOMPARE(stick.name, QStringLiteral("Bench stick"));
        QCOMPARE(stick.axes, 3);

        link.invoke("setJoystick", Q_ARG(QString, stick.GUID));
        SDL_Joystick *dev = nullptr;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(stickIndex());
        QTRY_VERIFY_WITH_TIMEOUT((dev = SDL_JoystickFromInstanceID(id)) != nullptr, kEventuallyMs);
        SDL_JoystickSetVirtualAxis(dev, 0, 32767);
        SDL_JoystickSetVirtualAxis(dev, 1, -32768);
        SDL_JoystickSetVirtualAxis(dev, 2, 16384);

        // 16000, 8000, 14000, then five neutral channels.
        const QByteArray driven = hex("803e" "401f" "b036" "e02e" "e02e" "e02e" "e02e" "e02e");
        // Wait for plenty of frames and for some that carry a packet too.
        auto drivenFrames = [&](bool withPacket) {
            int n = 0;
            for (const MasterFrame &f : channelFramesSince(link.sim, 0))
                n += f.raw.mid(6, 16) == driven && (!withPacket || !f.packet.isEmpty()) ? 1 : 0;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drivenFrames(false) >= 5, kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(drivenFrames(true) >= 1, kEventuallyMs);
        QTRY_VERIFY_WITH_TIMEOUT(!updates.isEmpty() && updates.last() == (JoystickAxisMap{{0, 32767}, {1, -32768}, {2, 16384}}), kEventuallyMs);

        // Every eight-channel frame byte for byte, including those that carry
        // the unit's device-bus packets.
        int withPacket = 0, checked = 0;
        for (const MasterFrame &f : channelFramesSince(link.sim, 0)) {
            if (f.raw.mid(6, 16) != driven)
                continue;
            ++checked;
            withPacket += f.packet.isEmpty() ? 0 : 1;
            QVERIFY(f.crcOk);
            QCOMPARE(f.raw, expectedFrame(f, driven));
            QCOMPARE(f.channels, (QVector<quint16>{16000, 8000, 14000, 12000, 12000, 12000, 12000, 12000}));
        }
        QVERIFY(checked >= 5);
        QVERIFY2(withPacket > 0, "no eight-channel frame carried a device-bus packet");
        QCOMPARE(link.stateOf(kUnit), int(DeviceStateOnline));

        // One frame without a packet fully by hand: header, channels, CRC.
        bool plainSeen = false;
        for (const MasterFrame &f : channelFramesSince(link.sim, 0)) {
            if (f.packet.isEmpty() && f.raw.mid(6, 16) == driven) {
                plainSeen = true;
                QByteArray plain = hex("3e") + char(f.kind) + hex("18003110") + driven;
                const quint16 crc = kermit(plain);
                plain.append(char(crc & 0xFF));
                plain.append(char(crc >> 8));
                QCOMPARE(f.raw, plain);
                break;
            }
        }
        QVERIFY(plainSeen);

        // Unplugged: back to the two neutral channels.
        QCOMPARE(SDL_JoystickDetachVirtual(stickIndex()), 0);
        const double unpluggedAt = link.sim.frames().isEmpty() ? 0 : link.sim.frames().last().timeMs;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto frames = channelFramesSince(link.sim, unpluggedAt);
            return frames.size() > 3 && frames.last().raw == expectedFrame(frames.last(), hex("e02ee02e"));
        }(), kEventuallyMs);
        QVERIFY(link.stop() < LinkHarness::PromptStopMs);
    }
};

QTEST_GUILESS_MAIN(TestJoystickFrames)
#include "tst_joystickframes.moc"
