#include "UnitSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace unitsim {

unsigned int ptyLineSpeed(int fd);

class Engine {
public:
    Engine();
    ~Engine();

    bool plug(QString* error);
    void unplug();
    void onReadable();
    void writeBytes(const QByteArray& bytes);
    // With pacing: the answer leaves when a half-duplex line at the
    // master's speed would have carried everything before it and it.
    void pacedWrite(const QByteArray& bytes);
    void drainOutbox();
    void feedBootloader(const QByteArray& bytes, double timeMs);
    void route(const QByteArray& packet, double timeMs);
    void shapeAndSend(const Reply& reply);
    SimUnit* find(quint32 serial) const;
    // Runs fn in the simulator's thread and waits for it.
    void runInThread(const std::function<void()>& fn);

    mutable QMutex lock{QMutex::Recursive};
    QThread thread;
    QObject* context = nullptr;       // lives in `thread`
    QSocketNotifier* notifier = nullptr;
    QTemporaryDir dir;
    QString linkPath;
    int master = -1;
    int slave = -1;
    QElapsedTimer clock;
    MasterFrameParser parser;
    std::vector<std::unique_ptr<SimUnit>> units; // in the order added
    std::unique_ptr<SimBootloader> boot;         // set: the line is in the bootloader
    QVector<SimFrame> frames;
    QVector<SimRequest> unrouted;
    int telemetryTurn = 0;
    bool paced = false;
    double lineFreeAt = 0;            // ms since start: the line is quiet again
    QVector<QPair<double, QByteArray>> outbox;
    QTimer* outboxTimer = nullptr;    // lives in `thread`
};

namespace {
// Milliseconds one byte (start bit, 8 data bits, stop bit) takes on the line.
double byteMs(quint32 baud)
{
    return baud ? 10000.0 / baud : 0;
}
} // namespace

Engine::Engine()
{
    context = new QObject;
    context->moveToThread(&thread);
    thread.start();
    clock.start();
}

Engine::~Engine()
{
    runInThread([this] { unplug(); });
    thread.quit();
    thread.wait();
    delete context;
    QFile::remove(linkPath);
}

void Engine::runInThread(const std::function<void()>& fn)
{
    if (QThread::currentThread() == &thread)
        fn();
    else
        QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

bool Engine::plug(QString* error)
{
    if (master >= 0)
        return true;
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    int m = -1, s = -1;
    if (openpty(&m, &s, nullptr, nullptr, nullptr) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Raw from the start: an echoing line would hand our answers back to us.
    struct termios t;
    if (tcgetattr(s, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(s, TCSANOW, &t);
    }
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    const QString pts = QString::fromLocal8Bit(ttyname(s));
    // The link's name is unique per simulator: serial-port lock files are
    // named after the port's file name, and tests run side by side.
    if (linkPath.isEmpty())
        linkPath = dir.path() + QStringLiteral("/tty") + QDir(dir.path()).dirName();
    QFile::remove(linkPath);
    if (!QFile::link(pts, linkPath)) {
        ::close(m);
        ::close(s);
        if (error)
            *error = QStringLiteral("cannot link %1").arg(linkPath);
        return false;
    }
    master = m;
    slave = s;
    parser.reset();
    if (boot)
        boot->reset();
    notifier = new QSocketNotifier(master, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { onReadable(); });
    return true;
}

void Engine::unplug()
{
    delete outboxTimer;
    outboxTimer = nullptr;
    outbox.clear();
    delete notifier;
    notifier = nullptr;
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    master = slave = -1;
}

void Engine::onReadable()
{
    QMutexLocker guard(&lock);
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        const double now = clock.nsecsElapsed() / 1e6;
        if (boot) {
            feedBootloader(QByteArray(buf, int(n)), now);
            continue;
        }
        const quint32 speed = ptyLineSpeed(slave);
        const QVector<MasterFrame> got = parser.feed(QByteArray(buf, int(n)));
        for (const MasterFrame& f : got) {
            if (paced)
                lineFreeAt = qMax(lineFreeAt, now) + f.raw.size() * byteMs(speed);
            if (frames.size() < 200000)
                frames.append({now, speed, f});
            if (f.crcOk && f.packet.size() >= 2)
                route(f.packet, now);
        }
    }
}

void Engine::writeBytes(const QByteArray& bytes)
{
    if (master < 0 || bytes.isEmpty())
        return;
    ssize_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return; // line full or gone: the answer is lost, as on a real bus
        done += n;
    }
}

void Engine::pacedWrite(const QByteArray& bytes)
{
    const double now = clock.nsecsElapsed() / 1e6;
    lineFreeAt = qMax(lineFreeAt, now) + bytes.size() * byteMs(ptyLineSpeed(slave));
    outbox.append({lineFreeAt, bytes});
    if (!outboxTimer) {
        outboxTimer = new QTimer(context);
        outboxTimer->setSingleShot(true);
        outboxTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(outboxTimer, &QTimer::timeout, outboxTimer, [this] {
            QMutexLocker guard(&lock);
            drainOutbox();
        });
    }
    drainOutbox();
}

void Engine::drainOutbox()
{
    const double now = clock.nsecsElapsed() / 1e6;
    while (!outbox.isEmpty() && outbox.first().first <= now + 0.25)
        writeBytes(outbox.takeFirst().second);
    if (!outbox.isEmpty() && outboxTimer)
        outboxTimer->start(qMax(0, int(std::ceil(outbox.first().first - now))));
}

// The bootloader's bytes are not paced: it echoes as it receives, and the
// updater's time-outs are far longer than any packet takes on the line.
void Engine::feedBootloader(const QByteArray& bytes, double timeMs)
{
    for (const SimBootloader::Output& o : boot->feed(bytes, timeMs)) {
        if (o.delayMs <= 0) {
            writeBytes(o.bytes);
            continue;
        }
        const QByteArray late = o.bytes;
        QTimer::singleShot(o.delayMs, context, [this, late] {
            QMutexLocker guard(&lock);
            if (boot)
                writeBytes(late);
        });
    }
}

SimUnit* Engine::find(quint32 serial) const
{
    for (const auto& u : units)
        if (u->serial() == serial)
            return u.get();
    return nullptr;
}

void Engine::route(const QByteArray& packet, double timeMs)
{
    SimRequest req;
    req.timeMs = timeMs;
    req.packet = packet;
    const char id = req.id();
    const bool broadcast = packet.size() < 7;

    if (broadcast && id == '@') {
        for (const auto& u : units) {
            if (u->parent || !u->handles('@'))
                continue;
            Reply reply(u.get(), req.counter());
            u->handle(req, reply);
            shapeAndSend(reply);
        }
        return;
    }
    if (broadcast && id == ':') {
        // Units with something to say take turns.
        QVector<SimUnit*> talkers;
        for (const auto& u : units)
            if (u->handles(':') && !u->telemetryPackets.isEmpty())
                talkers.append(u.get());
        if (talkers.isEmpty())
            return;
        SimUnit* u = talkers[telemetryTurn % talkers.size()];
        telemetryTurn = (telemetryTurn + 1) % talkers.size();
        Reply reply(u, req.counter());
        u->handle(req, reply);
        shapeAndSend(reply);
        return;
    }
    if (id == 'd' || id == 'e') {
        // File blocks and acknowledgements name no unit: every unit hears
        // them and the one in a transfer answers.
        for (const auto& unit : units) {
            if (!unit->handles(id))
                continue;
            Reply reply(unit.get(), req.counter());
            unit->handle(req, reply);
            shapeAndSend(reply);
        }
        return;
    }
    SimUnit* u = broadcast ? nullptr : find(req.serial());
    if (!u) {
        unrouted.append(req);
        return;
    }
    Reply reply(u, req.counter());
    u->handle(req, reply);
    shapeAndSend(reply);
}

void Engine::shapeAndSend(const Reply& reply)
{
    for (const Reply::Item& item : reply.items()) {
        QByteArray frame = unitFrame(item.packet);
        switch (item.from ? item.from->effectiveFailure() : FailureMode::None) {
        case FailureMode::None:
        case FailureMode::WrongSerial: // already in the answer's content
        case FailureMode::EchoWrong:
        case FailureMode::Refuse:
        case FailureMode::WrongBlock:
        case FailureMode::NoEcho: // bootloader only
        case FailureMode::Stall:
        case FailureMode::EndEarly: // in the file blocks' content
            break;
        case FailureMode::LateAnswers:
            // Timers live in this thread and die with it.
            QTimer::singleShot(item.from->lateMs, context, [this, frame] {
                QMutexLocker guard(&lock);
                writeBytes(frame);
            });
            continue;
        case FailureMode::DropAnswers:
            if (item.from->answerCount++ % 2 == 1)
                continue;
            break;
        case FailureMode::BadCrc:
            frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0x5A);
            break;
        case FailureMode::Silence:
        case FailureMode::Unplug:
            continue;
        }
        if (paced)
            pacedWrite(frame);
        else
            writeBytes(frame);
    }
}

UnitSimulator::UnitSimulator() : engine_(new Engine) {}

UnitSimulator::~UnitSimulator() = default;

bool UnitSimulator::start(QString* error)
{
    bool ok = false;
    engine_->runInThread([&] { ok = engine_->plug(error); });
    return ok;
}

QString UnitSimulator::portName() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->linkPath;
}

bool UnitSimulator::addUnit(const UnitConfig& config, quint32 parentSerial, int port)
{
    QMutexLocker guard(&engine_->lock);
    Engine& e = *engine_;
    if (config.serial == 0 || e.find(config.serial))
        return false;
    SimUnit* parent = nullptr;
    if (parentSerial) {
        parent = e.find(parentSerial);
        if (!parent || port < 1 || port > parent->ports.size() || parent->ports[port - 1])
            return false;
    }
    e.units.push_back(std::make_unique<SimUnit>(config));
    SimUnit* u = e.units.back().get();
    if (parent) {
        u->parent = parent;
        u->parentPort = port;
        parent->ports[port - 1] = u;
    }
    return true;
}

bool UnitSimulator::removeUnit(quint32 serial)
{
    QMutexLocker guard(&engine_->lock);
    Engine& e = *engine_;
    for (auto it = e.units.begin(); it != e.units.end(); ++it) {
        SimUnit* u = it->get();
        if (u->serial() != serial)
            continue;
        if (u->parent)
            u->parent->ports[u->parentPort - 1] = nullptr;
        for (SimUnit*& child : u->ports)
            if (child) {
                child->parent = nullptr; // now straight on the bus
                child->parentPort = 0;
                child = nullptr;
            }
        e.units.erase(it);
        return true;
    }
    return false;
}

bool UnitSimulator::hasUnit(quint32 serial) const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->find(serial) != nullptr;
}

void UnitSimulator::setFailure(FailureMode mode, quint32 serial)
{
    {
        QMutexLocker guard(&engine_->lock);
        for (const auto& u : engine_->units)
            if (serial == 0 || u->serial() == serial) {
                u->failure = mode;
                u->answerCount = 0;
            }
        SimBootloader* b = engine_->boot.get();
        if (b && (serial == 0 || serial == b->config.deviceId)) {
            b->failure = mode;
            b->answerCount = 0;
        }
    }
    if (mode == FailureMode::Unplug)
        unplug();
    else if (!plugged())
        replug();
}

void UnitSimulator::unplug()
{
    engine_->runInThread([this] {
        QMutexLocker guard(&engine_->lock);
        engine_->unplug();
    });
}

bool UnitSimulator::replug()
{
    bool ok = false;
    engine_->runInThread([&] {
        QMutexLocker guard(&engine_->lock);
        for (const auto& u : engine_->units)
            if (u->failure == FailureMode::Unplug)
                u->failure = FailureMode::None;
        if (engine_->boot && engine_->boot->failure == FailureMode::Unplug)
            engine_->boot->failure = FailureMode::None;
        ok = engine_->plug(nullptr);
    });
    return ok;
}

bool UnitSimulator::plugged() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->master >= 0;
}

bool UnitSimulator::withUnit(quint32 serial, const std::function<void(SimUnit&)>& fn)
{
    QMutexLocker guard(&engine_->lock);
    SimUnit* u = engine_->find(serial);
    if (!u)
        return false;
    fn(*u);
    return true;
}

void UnitSimulator::setHandler(quint32 serial, char id, SimUnit::Handler handler)
{
    withUnit(serial, [&](SimUnit& u) { u.setHandler(id, std::move(handler)); });
}

QVector<SimFrame> UnitSimulator::frames() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->frames;
}

QVector<SimRequest> UnitSimulator::requests(quint32 serial) const
{
    QMutexLocker guard(&engine_->lock);
    SimUnit* u = engine_->find(serial);
    return u ? u->received : QVector<SimRequest>();
}

QVector<SimRequest> UnitSimulator::unroutedRequests() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->unrouted;
}

void UnitSimulator::clearRecord()
{
    QMutexLocker guard(&engine_->lock);
    engine_->frames.clear();
    engine_->unrouted.clear();
    for (const auto& u : engine_->units)
        u->received.clear();
    if (engine_->boot) {
        engine_->boot->received.clear();
        engine_->boot->accepted.clear();
        engine_->boot->infoRequests = 0;
    }
}

void UnitSimulator::enterBootloader(const BootloaderConfig& config)
{
    QMutexLocker guard(&engine_->lock);
    engine_->boot = std::make_unique<SimBootloader>(config);
    engine_->parser.reset();
}

void UnitSimulator::leaveBootloader()
{
    QMutexLocker guard(&engine_->lock);
    engine_->boot.reset();
    engine_->parser.reset();
}

bool UnitSimulator::inBootloader() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->boot != nullptr;
}

bool UnitSimulator::withBootloader(const std::function<void(SimBootloader&)>& fn)
{
    QMutexLocker guard(&engine_->lock);
    if (!engine_->boot)
        return false;
    fn(*engine_->boot);
    return true;
}

QVector<SimBootPacket> UnitSimulator::bootPackets() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->boot ? engine_->boot->received : QVector<SimBootPacket>();
}

QByteArray UnitSimulator::bootImage() const
{
    QMutexLocker guard(&engine_->lock);
    return engine_->boot ? engine_->boot->image() : QByteArray();
}

void UnitSimulator::setLinePacing(bool on)
{
    QMutexLocker guard(&engine_->lock);
    engine_->paced = on;
}

quint32 UnitSimulator::lineSpeed() const
{
    QMutexLocker guard(&engine_->lock);
    return ptyLineSpeed(engine_->slave);
}

void UnitSimulator::sendRaw(const QByteArray& bytes)
{
    QMutexLocker guard(&engine_->lock);
    engine_->writeBytes(bytes);
}

void UnitSimulator::sendPacket(const QByteArray& packet)
{
    sendRaw(unitFrame(packet));
}

} // namespace unitsim
