#include "SerialPortWrapper.h"

#include "DeviceManager.h"
#include "DeviceSettings.h"
#include "DeviceStruct.h"
#include "FileTransferClient.h"
#include "SafeSerialPort.h"
#include "SerialParameters.h"
#include "platform/SerialPortInfoSource.h"

#include <QDateTime>
#include <algorithm>
#include <QTimer>
#include <QVector>
#include <QtDebug>

SerialPortWrapper::SerialPortWrapper(QObject* parent)
    : QObject(parent),
      port_(new SafeSerialPort(this)),
      joystick_(new SDLJoystick(this)),
      params_(new SerialParameters(this)),
      bus_(new DeviceStruct(this)),
      fileTransfer_(new FileTransferClient(bus_)),
      timer_(new QTimer(this)),
      exchange_(bus_)
{
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(TickMs);

    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<Vector<Device>>("Vector<Device>");
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");
    qRegisterMetaType<JoystickVector>("JoystickVector");
    qRegisterMetaType<JoystickAxisMap>("JoystickAxisMap");
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    qRegisterMetaType<QVector<QString>>("QVector<QString>");
    qRegisterMetaType<QVector<QDateTime>>("QVector<QDateTime>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    registerFileFolderMetaTypes();

    connect(bus_, &DeviceStruct::deviceAdded, this, &SerialPortWrapper::deviceAdded);
    connect(bus_, &DeviceStruct::deviceStateChanged, this, &SerialPortWrapper::deviceStateChanged);
    connect(bus_, &DeviceStruct::usartSpeedChanged, this, [this](uint32_t) { speedChangeRequested_ = true; });
    connect(port_, &SafeSerialPort::openStatusChanged, params_, &SerialParameters::setOpenStatus,
            Qt::DirectConnection);
    connect(port_, &QSerialPort::errorOccurred, this, &SerialPortWrapper::handleError);
    connect(timer_, &QTimer::timeout, this, &SerialPortWrapper::handleTick);
    attachUpdater();
    setUpExchange();
}

SerialPortWrapper::~SerialPortWrapper()
{
    if (port_->isOpen())
        port_->close();
}

QSerialPort* SerialPortWrapper::port() const
{
    return port_;
}

DeviceManager* SerialPortWrapper::manager(int mode) const
{
    return mode == ModeUpdate ? updater_ : nullptr;
}

void SerialPortWrapper::setPercentageLoaded(int percents)
{
    if (percents == percentage_)
        return;
    percentage_ = percents;
    emit percentageChanged(percents);
}

void SerialPortWrapper::start()
{
    if (started_)
        return;
    started_ = true;
    handleTick();
}

void SerialPortWrapper::detectJoysticks()
{
    emit detectedJoysticks(joystick_->scan());
}

void SerialPortWrapper::setJoystick(QString guid)
{
    joystick_->setJoystick(guid);
}

void SerialPortWrapper::resetDevices(bool clearDevices)
{
    bus_->reset(clearDevices);
}

void SerialPortWrapper::resetDevices()
{
    resetDevices(true);
}

void SerialPortWrapper::setUpdateMode(bool enabled)
{
    updateModeRequested_ = enabled;
    if (updater_)
        updater_->reset();
}

void SerialPortWrapper::setSerialPort(QString name)
{
    siliconLabs_ = false;
    if (port_->isOpen())
        port_->close();
    port_->setPortName(name);
    params_->setPortName(name);
    if (!name.isEmpty()) {
        qInfo().noquote() << "Set Port:" << name;
        configurePort();
    }
    SerialPortDescription info;
    const bool bridge = serialPortInfoSource().find(name, &info) && isSiliconLabsBridge(info);
    if (port_->isOpen())
        siliconLabs_ = bridge;
    bus_->setSiliconLabs(bridge);
    emit portOpenedStatus(port_->isOpen());
}

void SerialPortWrapper::failPort(const QString& text)
{
    params_->setErrorString(text);
    emit portOpenedStatus(port_->isOpen());
    emit error();
}

bool SerialPortWrapper::configurePort()
{
    bus_->markAllLost();
    if (!port_->isOpen() && !port_->open(QIODevice::ReadWrite)) {
        failPort(tr("Cannot open serial port \"%1\".\nError: %2").arg(port_->portName(), port_->errorString()));
        return false;
    }
    qint32 speed = NormalBaud;
    if (mode_ == ModeHighSpeed)
        speed = bus_->confirmedSpeed() != 0 && siliconLabs_ ? qint32(bus_->confirmedSpeed()) : FallbackHighBaud;
    if (mode_ == ModeNormal || mode_ == ModeHighSpeed)
        bus_->reset(false);

    bool ok = true;
    if (port_->baudRate(QSerialPort::Input) != speed || port_->baudRate(QSerialPort::Output) != speed)
        ok = port_->setBaudRate(speed, QSerialPort::AllDirections);
    if (ok && port_->stopBits() != QSerialPort::OneStop)
        ok = port_->setStopBits(QSerialPort::OneStop);
    if (ok && port_->dataBits() != QSerialPort::Data8)
        ok = port_->setDataBits(QSerialPort::Data8);
    if (ok && port_->parity() != QSerialPort::NoParity)
        ok = port_->setParity(QSerialPort::NoParity);
    if (ok && port_->flowControl() != QSerialPort::NoFlowControl)
        ok = port_->setFlowControl(QSerialPort::NoFlowControl);
    if (ok && port_->isBreakEnabled())
        ok = port_->setBreakEnabled(false);
    if (ok && port_->isTextModeEnabled())
        port_->setTextModeEnabled(false);
    if (!ok) {
        failPort(tr("Serial port failure!\nError: %1").arg(port_->errorString()));
        return false;
    }
    return true;
}

void SerialPortWrapper::handleError(QSerialPort::SerialPortError error)
{
    if (!port_->isOpen() || error == QSerialPort::NoError)
        return;
    if (error == QSerialPort::TimeoutError && timeoutErrors_ + 1 < TimeoutErrorLimit) {
        ++timeoutErrors_;
        rx_.abandon();
        if (mode_ == ModeUpdate && timeoutErrors_ % 10 == 0) {
            timeoutErrors_ = 0;
            if (updater_)
                updater_->timeoutHook();
        }
        return;
    }
    timeoutErrors_ = 0;
    const QString text = tr("<b>Serial port error:</b><br>%1").arg(port_->errorString());
    port_->close();
    failPort(text);
}

void SerialPortWrapper::restartTimer(int intervalMs)
{
    if (timer_->interval() != intervalMs || !timer_->isActive())
        timer_->start(intervalMs);
}

void SerialPortWrapper::handleTick()
{
    if (firstTick_) {
        firstTick_ = false;
        // With no port chosen yet there is nothing to open: trying would
        // only raise an error box at every start without a port.
        if (!port_->portName().isEmpty())
            configurePort();
        watchdog_.start();
        tickTimer_.start();
        timer_->start(TickMs);
        gapTimer_.start();
    }
    int next = TickMs;

    // Polled in every mode, also while the updater owns the port.
    const JoystickAxisMap axes = joystick_->processEvent();
    if (!axes.isEmpty())
        emit joystickUpdated(axes);

    if (!port_->isOpen()) {
        timeoutErrors_ = 0;
        bus_->markAllLost();
        // A transfer running when the port went away learns it here; one
        // waiting for a command's answer that cannot come any more starts.
        if (deferredTransfer_) {
            const std::function<void()> start = std::move(deferredTransfer_);
            deferredTransfer_ = nullptr;
            start();
        }
        if (fileTransfer_->op() != FileTransferClient::None)
            fileTransferTick(0);
        restartTimer(next);
        return;
    }

    // Update mode takes the line from the units: a page's command on its
    // way gets its answer first, as its unit carried it out.
    if (updateModeRequested_ && (mode_ == ModeUpdate || !exchange_.commandOnItsWay())) {
        if (mode_ != ModeUpdate) {
            mode_ = ModeUpdate;
            configurePort();
        }
        const qint64 elapsed = tickTimer_.restart();
        if (updater_)
            updater_->tick(elapsed, &next);
        restartTimer(next);
        return;
    }
    if (speedChangeRequested_) {
        if (mode_ != ModeHighSpeed) {
            mode_ = ModeHighSpeed;
            speedChangeRequested_ = false;
            configurePort();
            watchdog_.restart();
        }
    } else if (mode_ == ModeUpdate) {
        mode_ = ModeNormal;
        configurePort();
        watchdog_.restart();
    }

    if ((mode_ == ModeNormal || mode_ == ModeHighSpeed) && watchdog_.elapsed() > WatchdogMs) {
        linkReset();
        configurePort();
        watchdog_.restart();
    }

    const qint64 elapsed = tickTimer_.restart();
    const bool normal = transmitStep(elapsed);
    next = mode_ == ModeHighSpeed ? HighSpeedTickMs : (normal ? TickMs : ArrivingTickMs);
    restartTimer(next);
}

void SerialPortWrapper::linkReset()
{
    if (mode_ == ModeUpdate && updater_)
        updater_->reset();
    rx_.abandon();
    const int nextMode = (mode_ + 1) % 2;
    mode_ = nextMode == ModeHighSpeed && bus_->confirmedSpeed() != 0 && siliconLabs_ ? ModeHighSpeed : ModeNormal;
}

int SerialPortWrapper::readResponse()
{
    timeoutErrors_ = 0;
    const bool busy = mode_ == ModeUpdate && updater_ && updater_->isBusy();
    if (busy || port_->bytesAvailable() <= 0)
        return rx_.quiet(gapTimer_.elapsed());
    int result = 0;
    do {
        gapTimer_.restart();
        const QByteArray bytes = port_->readAll();
        for (char c : bytes) {
            switch (rx_.feed(uint8_t(c))) {
            case ExBus::Receiver::Event::UnitFrame:
                timeoutErrors_ = 0;
                watchdog_.restart();
                if (mode_ == ModeNormal || mode_ == ModeHighSpeed) {
                    bus_->processPacket(rx_.body(), rx_.bodyLength());
                    emitTelemetry();
                }
                result = 1;
                break;
            case ExBus::Receiver::Event::MasterFrame:
                timeoutErrors_ = 0;
                break;
            default:
                break;
            }
        }
    } while (port_->isOpen() && port_->bytesAvailable() > 0);
    return rx_.isIdle() ? result : -1;
}

void SerialPortWrapper::emitTelemetry()
{
    // 0x7E and at most 43 payload bytes.
    uint8_t answer[44];
    int length = 0;
    bool failed = true;
    if (!bus_->takeTelemetry(answer, int(sizeof answer), &length, &failed) || failed)
        return;
    QByteArray data(8 + length, Qt::Uninitialized);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 8; ++i)
        data[i] = char((quint64(now) >> (8 * i)) & 0xFF);
    std::copy(answer, answer + length, data.begin() + 8);
    emit telemetryReceived(data);
}

void SerialPortWrapper::channels(uint16_t* out, int* count) const
{
    if (joystick_->isOpen()) {
        const auto values = SDLJoystick::channelValues(joystick_->getCurrentAxes());
        static_assert(SDLJoystick::ChannelCount == ExBus::MaxChannels, "one channel per axis slot");
        *count = ExBus::MaxChannels;
        std::copy(values.begin(), values.end(), out);
        return;
    }
    *count = ExBus::IdleChannels;
    for (int i = 0; i < *count; ++i)
        out[i] = ExBus::NeutralChannel;
}

bool SerialPortWrapper::transmitStep(qint64 elapsedMs)
{
    const int r = readResponse();
    if (activeDeviceId() != 0 || fileTransfer_->op() != FileTransferClient::None) {
        // An upload or delete that ended starts its listing in the same tick.
        if (fileTransferTick(elapsedMs) || fileTransfer_->op() != FileTransferClient::None)
            exchange_.takeCommandAnswers();
        else if (activeDeviceId() != 0)
            exchangeStep(elapsedMs);
    }
    startDeferredTransfer();
    bus_->poll(int(qBound<qint64>(0, elapsedMs, 65535)));
    frameAccumulator_ += elapsedMs;
    if (r < 0)
        return false;
    const int period = mode_ == ModeHighSpeed ? 10 : 20;
    if (r == 0 && frameAccumulator_ < period)
        return true;
    frameAccumulator_ = qMax<qint64>(0, frameAccumulator_ - period);

    int packetLength = 0;
    const uint8_t* packet = bus_->takeNext(&packetLength);
    uint16_t ch[ExBus::MaxChannels];
    int chCount = 0;
    channels(ch, &chCount);
    uint8_t frame[ExBus::MaxFramesLength];
    int n = ExBus::buildFrames(frame, int(sizeof frame), ch, chCount, packet, packetLength);
    if (n == 0) // a packet too long for a frame: the channels still go out
        n = ExBus::buildChannelFrame(frame, int(sizeof frame), ch, chCount, nullptr, 0);

    if (port_->isOpen()) {
        if (port_->write(reinterpret_cast<const char*>(frame), n) != n)
            port_->close();
        else
            port_->flush();
    }
    return true;
}
