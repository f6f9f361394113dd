/*
 * Lists joysticks through SDL's joystick subsystem and polls the one whose GUID was selected. scan
 * starts SDL on first use, opens every device again, and adds a placeholder entry when the
 * selected GUID is absent. setJoystick picks the current device out of the last list. processEvent
 * is the poll: it reads the current device, and when that device is gone it rescans at most once
 * per RescanPeriodMs, as measured by a replaceable clock. channelValues turns the axis map into
 * channel values around NeutralChannel.
 */
#include "SDLJoystick.h"

#include <QDebug>
#include <QScopeGuard>

#include <SDL.h>

#include <chrono>

namespace {

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool sdlJoystickReady()
{
    return SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
}

} // namespace

// A steady clock keeps rescan timing unaffected by wall-clock changes.
SDLJoystick::SDLJoystick(QObject *parent)
    : QObject(parent), m_clock(steadyMs)
{
}

SDLJoystick::~SDLJoystick()
{
    // m_current only borrows a handle from m_joysticks, so closing the list closes every open
    // handle once. SDL_Quit runs only when the subsystem was started.
    closeHandles(m_joysticks);
    if (sdlJoystickReady())
        SDL_Quit();
}

void SDLJoystick::setClock(Clock clock)
{
    // An empty clock falls back to the steady clock, so m_clock is always callable.
    m_clock = clock ? std::move(clock) : Clock(steadyMs);
}

quint16 SDLJoystick::axisToChannel(qint16 axis)
{
    // Full deflection maps to about ±4000 around NeutralChannel, with integer division rounding
    // toward zero. Axis 16384 gives an offset of 2000, and -32768 gives -4000.
    return quint16(NeutralChannel + int(axis) * 4000 / 32767);
}

std::array<quint16, SDLJoystick::ChannelCount> SDLJoystick::channelValues(const JoystickAxisMap &axes)
{
    std::array<quint16, ChannelCount> channels;
    channels.fill(NeutralChannel);
    int i = 0;
    // Channels are filled in the map's iteration order. Channels past the map's entries stay
    // neutral, and axes past ChannelCount are ignored.
    for (auto it = axes.cbegin(); it != axes.cend() && i < ChannelCount; ++it, ++i)
        channels[i] = axisToChannel(it.value());
    return channels;
}

void SDLJoystick::closeHandles(const JoystickVector &list)
{
    for (const JoystickInfo &j : list) {
        if (j.handle)
            SDL_JoystickClose(j.handle);
    }
}

JoystickVector SDLJoystick::scan()
{
    // Every scan opens each device again; the previous list's references
    // are dropped afterwards so a device present in both stays open without
    // piling up references.
    JoystickVector previous;
    previous.swap(m_joysticks);
    m_current = JoystickInfo();  // borrowed a handle from the previous list
    // The old handles are closed on every return, including the failure returns, and only after
    // the new ones are open.
    auto release = qScopeGuard([&previous] { closeHandles(previous); });

    if (!sdlJoystickReady()) {
        // SDL would otherwise take over SIGINT/SIGTERM and turn them into
        // events nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_JOYSTICK) != 0) {
            qCritical() << "SDL_INIT_JOYSTICK is fail";
            // When SDL cannot start, the list is empty and has no placeholder.
            return m_joysticks;
        }
        // Nothing pumps SDL's event queue; axes are polled directly.
        SDL_JoystickEventState(SDL_IGNORE);
    }

    bool matched = false;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        JoystickInfo info;
        info.index = i;
        if (const char *name = SDL_JoystickNameForIndex(i))
            info.name = QString::fromUtf8(name);
        char guid[64] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), guid, sizeof guid);
        info.GUID = QString::fromLatin1(guid);
        info.handle = SDL_JoystickOpen(i);
        if (!info.handle) {
            qCritical() << "SDL_JoystickOpen is fail, index:" << i;
            // When a device fails to open, the devices opened so far are returned, without a
            // placeholder.
            return m_joysticks;
        }
        info.axes = SDL_JoystickNumAxes(info.handle);
        info.buttons = SDL_JoystickNumButtons(info.handle);
        info.hats = SDL_JoystickNumHats(info.handle);
        // Every input gets a key with value 0 before its first read.
        for (int a = 0; a < info.axes; ++a)
            info.axisValues.insert(quint8(a), 0);
        for (int b = 0; b < info.buttons; ++b)
            info.buttonValues.insert(quint8(b), 0);
        for (int h = 0; h < info.hats; ++h)
            info.hatValues.insert(quint8(h), 0);
        m_joysticks.append(info);

        // Two units of one model share a GUID; the first one drives the
        // channels, as it does after a rescan.
        if (!matched && info.GUID == m_selectedGUID) {
            matched = true;
            m_current = info;
            // The new handle is polled at once, so m_current holds live values.
            processEvent();
        }
    }

    // The placeholder has no handle and no inputs. It keeps the selection visible in the list,
    // even when the selected GUID is empty.
    if (!matched) {
        JoystickInfo placeholder;
        placeholder.GUID = m_selectedGUID;
        placeholder.name = tr("Not connected (%1)").arg(m_selectedGUID);
        m_joysticks.append(placeholder);
    }
    return m_joysticks;
}

void SDLJoystick::setJoystick(QString GUID)
{
    // The list is scanned only when SDL is not started yet; otherwise the last scan's list is
    // used.
    if (!sdlJoystickReady())
        scan();
    // The GUID is stored even when no device matches, so processEvent keeps looking for it.
    m_current = JoystickInfo();
    m_selectedGUID = GUID;
    for (const JoystickInfo &j : qAsConst(m_joysticks)) {
        if (j.GUID == GUID) {
            m_current = j;
            processEvent();
            break;
        }
    }
}

void SDLJoystick::readCurrent()
{
    // Only m_current's copy of the maps is updated; the entries in m_joysticks keep their initial
    // zeros.
    for (int a = 0; a < m_current.axes; ++a)
        m_current.axisValues[quint8(a)] = SDL_JoystickGetAxis(m_current.handle, a);
    for (int b = 0; b < m_current.buttons; ++b)
        m_current.buttonValues[quint8(b)] = SDL_JoystickGetButton(m_current.handle, b);
    for (int h = 0; h < m_current.hats; ++h)
        m_current.hatValues[quint8(h)] = SDL_JoystickGetHat(m_current.handle, h);
}

JoystickAxisMap SDLJoystick::processEvent()
{
    if (!sdlJoystickReady())
        return JoystickAxisMap();

    // Events are ignored, so this call is what refreshes the device state before the reads.
    SDL_JoystickUpdate();

    // An unplugged device would otherwise keep its dead handle for good and
    // never be picked up again when it comes back.
    if (m_current.handle && !SDL_JoystickGetAttached(m_current.handle))
        m_current = JoystickInfo();

    if (m_current.handle) {
        readCurrent();
        return m_current.axisValues;
    }

    if (!m_selectedGUID.isEmpty()) {
        const qint64 now = m_clock();
        // A negative m_rescanStart means no wait is running. The first poll without a device
        // starts the wait, and polls within RescanPeriodMs of it do nothing. The first poll after
        // that rescans and sets the start back to -1, so a device that is still missing begins a
        // new wait.
        if (m_rescanStart < 0) {
            m_rescanStart = now;
        } else if (now - m_rescanStart > RescanPeriodMs) {
            m_rescanStart = now;
            scan();
            for (const JoystickInfo &j : qAsConst(m_joysticks)) {
                if (j.GUID == m_selectedGUID) {
                    m_current = j;
                    break;
                }
            }
            if (m_current.handle)
                readCurrent();
            m_rescanStart = -1;
        }
    }
    return m_current.axisValues;
}

JoystickAxisMap SDLJoystick::getCurrentAxes()
{
    // Returns the values from the last poll without reading the device.
    return m_current.axisValues;
}
