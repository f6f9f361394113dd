#pragma once

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

// SDL's opaque joystick type; kept out of this header so that users of the
// reader do not pull in SDL.
struct _SDL_Joystick;

// Axis index -> SDL's raw axis value (-32768..32767).
using JoystickAxisMap = QMap<quint8, qint16>;

struct JoystickInfo
{
    int index = -1;            // SDL device index; -1 = none or placeholder
    QString GUID;              // 32 hex digits
    QString name;
    int axes = 0;
    int buttons = 0;
    int hats = 0;
    _SDL_Joystick *handle = nullptr;  // owned by the reader's list, never by a copy
    JoystickAxisMap axisValues;
    QMap<quint8, quint8> buttonValues;
    QMap<quint8, quint8> hatValues;
};

using JoystickVector = QVector<JoystickInfo>;

Q_DECLARE_METATYPE(JoystickInfo)

// Reads a joystick through SDL2 for the servo channels of the bus master.
// Lives in the serial thread and is only called from there.
class SDLJoystick : public QObject
{
    Q_OBJECT
public:
    // Milliseconds on a monotonic clock; replaceable so that tests need not
    // sit through the rescan period.
    using Clock = std::function<qint64()>;

    static constexpr int RescanPeriodMs = 4000;
    static constexpr int ChannelCount = 8;
    static constexpr quint16 NeutralChannel = 12000;

    explicit SDLJoystick(QObject *parent = nullptr);
    ~SDLJoystick() override;

    void setClock(Clock clock);

    // The joystick whose axes drive the channels (index -1 when none).
    const JoystickInfo &currentJoystick() const { return m_current; }
    bool isOpen() const { return m_current.handle != nullptr; }
    QString selectedGUID() const { return m_selectedGUID; }

    // Servo channel value in 1/8 us for one raw axis value: 8000..16000
    // around the neutral 12000.
    static quint16 axisToChannel(qint16 axis);
    // Eight channels from the axes in ascending axis order; channels
    // without an axis stay neutral.
    static std::array<quint16, ChannelCount> channelValues(const JoystickAxisMap &axes);

signals:
    void joysDetected(JoystickVector j);
    void dataChanged(JoystickVector j);

public slots:
    JoystickVector scan();
    void setJoystick(QString GUID);
    JoystickAxisMap processEvent();
    JoystickAxisMap getCurrentAxes();

private:
    void readCurrent();
    static void closeHandles(const JoystickVector &list);

    qint64 m_rescanStart = -1;  // -1 = rescan timer not running
    JoystickInfo m_current;
    QString m_selectedGUID;
    JoystickVector m_joysticks;
    Clock m_clock;
};
