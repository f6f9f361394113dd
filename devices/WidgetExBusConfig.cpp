#include "WidgetExBusConfig.h"

#include "Config.h"
#include "DeviceModel.h"
#include "ParamValue.h"
#include "Prompts.h"
#include "TelemetryData.h"
#include "WidgetManager.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

// Each page's engine carries its own model; the one "DeviceModel"
// singleton type hands every engine the model of its page.
const char *const pageModelProperty = "orvPageModel";

QObject *pageModel(QQmlEngine *engine, QJSEngine *)
{
    return engine->property(pageModelProperty).value<QObject *>();
}

void registerPageModelType()
{
    static const int type = qmlRegisterSingletonType<DeviceModel>("Orvatek", 1, 0, "DeviceModel", pageModel);
    Q_UNUSED(type);
}

QString latin1Name(const Device &device)
{
    return QString::fromLatin1(device.name, int(qstrnlen(device.name, Device::NameSize)));
}

QString fileUrl(const QString &path)
{
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

} // namespace

WidgetExBusConfig *WidgetExBusConfig::s_instance = nullptr;
QQmlAbstractUrlInterceptor *WidgetExBusConfig::s_interceptor = nullptr;

WidgetExBusConfig *WidgetExBusConfig::create(const Device &device, QObject *link, QWidget *parent, bool inlineWidget)
{
    if (s_instance)
        return nullptr;
    s_instance = new WidgetExBusConfig(device, link, parent, inlineWidget);
    return s_instance;
}

WidgetExBusConfig::WidgetExBusConfig(const Device &device, QObject *link, QWidget *parent, bool inlineWidget)
    : StudioWidget<QQuickWidget>(parent)
    , m_link(link)
    , m_device(device)
    , m_inlineWidget(inlineWidget)
{
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");
    qRegisterMetaType<uint32_t>("uint32_t");

    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(CommandRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &WidgetExBusConfig::tryHead);

    m_model = new DeviceModel(this);
    QQmlEngine::setObjectOwnership(m_model, QQmlEngine::CppOwnership);
    takeUnit(m_model->setDevice(m_device));
    sendActiveDevice();

    if (m_link) {
        connect(m_link, SIGNAL(percentageChanged(int)), this, SLOT(serialPercentage(int)), Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusValuesLoaded(DevParamVector)), this, SLOT(checkLoaded(DevParamVector)),
                Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusError(QString)), this, SLOT(ExBusError(QString)), Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusCommandConfirmed(int,uint32_t)), this, SLOT(ExBusCommandConfirmed(int,uint32_t)),
                Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusCommandFailed(int,uint32_t)), this, SLOT(ExBusCommandFailed(int,uint32_t)),
                Qt::QueuedConnection);
        connect(m_link, SIGNAL(portOpenedStatus(bool)), this, SLOT(portOpenedStatus(bool)), Qt::QueuedConnection);
        connect(m_model, SIGNAL(refreshRequest(DevParamVector)), m_link, SLOT(ExBusDeviceRefresh(DevParamVector)));
    }
    connect(m_model, SIGNAL(refresh()), this, SLOT(refresh()));
    connect(m_model, SIGNAL(reboot()), this, SLOT(reboot()));
    connect(m_model, SIGNAL(resetDefault()), this, SLOT(resetDefault()));
    connect(m_model, SIGNAL(command(int,int,int,int)), this, SLOT(executeCommand(int,int,int,int)));
    connect(m_model, SIGNAL(finalCommand(int,int,int,int)), this, SLOT(executeFinalCommand(int,int,int,int)));
    connect(m_model, SIGNAL(cancelCommands()), this, SLOT(cancelCommands()));
    connect(m_model, SIGNAL(paramChanged(int,int)), this, SLOT(writeParam(int,int)));
    connect(m_model, SIGNAL(paramsChanged(DevParamVector)), this, SLOT(importData(DevParamVector)));

    if (!m_inlineWidget) {
        // A window of its own also when it has a parent (the main window).
        setWindowFlag(Qt::Window);
        setWindowModality(Qt::ApplicationModal);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    setResizeMode(QQuickWidget::SizeRootObjectToView);

    QQmlContext *context = rootContext();
    context->setContextProperty(QStringLiteral("deviceName"), latin1Name(m_device));
    context->setContextProperty(QStringLiteral("inlineWidget"), m_inlineWidget);
    context->setContextProperty(QStringLiteral("applicationDirPath"),
                                QUrl::fromLocalFile(QCoreApplication::applicationDirPath()).toString());
    context->setContextProperty(QStringLiteral("profileFolder"), QUrl::fromLocalFile(profileFolder()).toString());
    context->setContextProperty(QStringLiteral("pageHost"), this);
    // The installation's code for the mechanism controller's advanced pages.
    const Config *config = Config::instance();
    context->setContextProperty(QStringLiteral("escEcAdvancedCode"),
                                config ? config->services().text(QStringLiteral("EscEcAdvancedCode"))
                                       : Services::defaultText(QStringLiteral("EscEcAdvancedCode")));

    registerPageModelType();
    if (s_interceptor)
        engine()->setUrlInterceptor(s_interceptor);
    engine()->setProperty(pageModelProperty, QVariant::fromValue<QObject *>(m_model));
    // Queued: the page may be in the middle of a handler when it asks to go.
    connect(engine(), &QQmlEngine::quit, this, &QWidget::close, Qt::QueuedConnection);

    setMinimumSize(345, 320);
    setSource(QUrl(QStringLiteral("qrc:///Qml/DevMenu.qml")));
    m_rootObject = rootObject();

    if (!m_inlineWidget) {
        setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::Window);
        setWindowTitle(tr("%1: Device Properties").arg(latin1Name(m_device)));
        resize(640, 480);
    }
}

WidgetExBusConfig::~WidgetExBusConfig()
{
    if (s_instance == this)
        s_instance = nullptr;
}

ErrorCode WidgetExBusConfig::loadProperties(JsonObject *)
{
    return ErrSuccess;
}

ErrorCode WidgetExBusConfig::saveProperties(Json &, bool)
{
    return ErrSuccess;
}

void WidgetExBusConfig::attachSource(WidgetManager *manager)
{
    m_manager = manager;
    if (!manager)
        return;
    connect(manager, SIGNAL(setLogStatusRequest(bool)), this, SLOT(setLogging(bool)), Qt::DirectConnection);
    connect(m_model, SIGNAL(logStatusChanged(bool)), manager, SLOT(logStatusChanged(bool)), Qt::DirectConnection);
    connect(m_model, SIGNAL(stopLogging(bool)), manager, SLOT(loggingStopped(bool)), Qt::DirectConnection);
    TelemetryData *store = manager->telemetryData();
    if (!store)
        return;
    connect(store, SIGNAL(statusChanged(QString)), this, SLOT(setStatusMessage(QString)));
    connect(store, SIGNAL(loggingStatusChanged(bool)), this, SLOT(setLogging(bool)));
    connect(m_model, SIGNAL(setLogFile(QString,int,bool)), store, SLOT(setLogFile(QString,int,bool)),
            Qt::DirectConnection);
    setLogging(store->record.isLogging());
}

void WidgetExBusConfig::takeUnit(bool matched)
{
    if (!matched) {
        m_settings.clear();
        return;
    }
    m_settings.setDevice(m_device, true);
    m_settings.params = m_model->buildParamList();
}

void WidgetExBusConfig::sendActiveDevice()
{
    QMetaObject::invokeMethod(m_link, "setActiveDevice", Qt::QueuedConnection,
                              Q_ARG(DeviceSettings, m_settings));
}

void WidgetExBusConfig::awaitLinkTakingUnit()
{
    if (!m_link)
        return;
    // The link answers through this thread's queue, behind whatever it
    // said before it took the new unit.
    ++m_unitChangesUnanswered;
    QPointer<WidgetExBusConfig> self(this);
    QMetaObject::invokeMethod(
        m_link,
        [self] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    if (self)
                        --self->m_unitChangesUnanswered;
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void WidgetExBusConfig::setDevice(Device dev)
{
    // What waits was given for the unit shown so far; the same unit shown
    // again keeps only its final commands, as its pages start anew.
    const bool another = dev.id != m_device.id;
    if (another)
        dropAll();
    else
        cancelCommands();
    m_device = dev;
    takeUnit(m_model->setDevice(m_device));
    sendActiveDevice();
    if (another)
        awaitLinkTakingUnit();
}

void WidgetExBusConfig::refresh()
{
    Vector<DevParam> list = m_model->buildParamList();
    for (const DevParam &p : list) {
        if (p.flags & DevParam::Readable)
            m_model->reg()->insert(p.key, QVariant());
    }
    m_settings.params = list;
    sendActiveDevice();
}

void WidgetExBusConfig::writeParam(int paramAddr, int value)
{
    DevParam *entry = m_settings.findParam(uint16_t(paramAddr));
    if (!entry)
        return;
    m_writePending = true;
    entry->value = storedParamValue(*entry, value);
    entry->flags |= DevParam::Changed;
    DevParamVector one{*entry};
    QMetaObject::invokeMethod(m_link, "ExBusDeviceWrite", Qt::QueuedConnection, Q_ARG(DevParamVector, one));
}

void WidgetExBusConfig::writeBit(int, int, bool)
{
}

void WidgetExBusConfig::refreshParam(uint16_t)
{
}

void WidgetExBusConfig::importData(DevParamVector params)
{
    DevParamVector out;
    for (const DevParam &received : params) {
        DevParam *entry = m_settings.findParam(received.address);
        if (!entry || !(entry->flags & DevParam::Writable))
            continue;
        entry->value = storedParamValue(*entry, paramValue(received));
        entry->flags |= DevParam::Changed;
        out.append(*entry);
        m_writePending = true;
    }
    QMetaObject::invokeMethod(m_link, "ExBusDeviceWrite", Qt::QueuedConnection, Q_ARG(DevParamVector, out));
}

int WidgetExBusConfig::callLink(const char *method, QGenericArgument a, QGenericArgument b, QGenericArgument c,
                                QGenericArgument d)
{
    // A call that cannot be delivered is a refusal: it is tried again and
    // then reported, rather than awaited for ever.
    if (!m_link)
        return 1;
    const Qt::ConnectionType type =
        m_link->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    int answer = 1;
    if (!QMetaObject::invokeMethod(m_link, method, type, Q_RETURN_ARG(int, answer), a, b, c, d))
        return 1;
    return answer;
}

WidgetExBusConfig::PendingCommand WidgetExBusConfig::pendingCommand() const
{
    return m_pending.isEmpty() ? PendingCommand() : m_pending.last();
}

WidgetExBusConfig::PendingCommand WidgetExBusConfig::waitingCommand() const
{
    return m_queue.isEmpty() ? PendingCommand() : m_queue.first().command;
}

void WidgetExBusConfig::executeCommand(int commandId, int value, int meaning, int size, int retries)
{
    Queued entry;
    entry.command = {commandId, value, size, meaning};
    entry.retries = retries;
    enqueue(entry);
}

void WidgetExBusConfig::executeFinalCommand(int commandId, int value, int meaning, int size)
{
    Queued entry;
    entry.command = {commandId, value, size, meaning};
    entry.final = true;
    entry.clears = true;
    enqueue(entry);
}

void WidgetExBusConfig::cancelCommands()
{
    dropQueued([](const Queued &w) { return !w.final; });
}

bool WidgetExBusConfig::sameKind(const Queued &a, const Queued &b)
{
    return a.reboot == b.reboot && (a.reboot || a.command.addr == b.command.addr);
}

void WidgetExBusConfig::enqueue(Queued entry)
{
    entry.id = m_nextId++;
    // Same kind: the newer takes the older's place, but a plain command
    // never pushes out a final one. A stop clears the way before it.
    const auto replaced = [&entry](const Queued &w) {
        return sameKind(w, entry) ? !w.final || entry.final : entry.clears && !w.final;
    };
    // The tries count on across the commands that take each other's place:
    // a stream of set-points that keeps being refused ends in the error.
    for (const Queued &w : qAsConst(m_queue)) {
        if (sameKind(w, entry) && replaced(w))
            entry.retries = qMax(entry.retries, w.retries);
    }
    if (!dropQueued(replaced))
        return;
    m_queue.append(entry);
    if (!m_retryTimer->isActive())
        tryHead();
}

bool WidgetExBusConfig::dropQueued(const std::function<bool(const Queued &)> &drop)
{
    const quint64 head = m_queue.isEmpty() ? 0 : m_queue.first().id;
    QVector<PendingCommand> dropped;
    for (int i = 0; i < m_queue.size();) {
        const Queued &w = m_queue.at(i);
        if (!drop(w)) {
            ++i;
            continue;
        }
        if (!w.reboot)
            dropped.append(w.command);
        m_queue.remove(i);
    }
    // The head's retry was for the head that went: the next one goes now.
    if (m_queue.isEmpty() || m_queue.first().id != head)
        m_retryTimer->stop();
    QPointer<WidgetExBusConfig> self(this);
    for (const PendingCommand &c : dropped) {
        emit m_model->commandDropped(c.addr, c.value, c.meaning);
        if (!self)
            return false;
    }
    if (!m_queue.isEmpty() && !m_retryTimer->isActive())
        tryHead();
    return self;
}

void WidgetExBusConfig::tryHead()
{
    // Right after the link took a command, it refuses the next one while
    // that one is on its way to the unit: such a refusal is not counted.
    bool afterAccepted = false;
    while (!m_queue.isEmpty()) {
        Queued &head = m_queue.first();
        // A reboot goes to the unit it was asked for, whichever is active.
        const int result =
            head.reboot ? callLink("ExBusDeviceRebootCommand", Q_ARG(uint32_t, head.rebootSerial), Q_ARG(int, RebootLevel))
                        : callLink("ExBusDeviceExecCommand", Q_ARG(int, head.command.addr),
                                   Q_ARG(int, head.command.value), Q_ARG(int, head.command.size),
                                   Q_ARG(uint32_t, m_device.id));
        if (result == 0) {
            const Queued done = m_queue.takeFirst();
            if (done.reboot)
                refresh();
            else
                accepted(done.command);
            afterAccepted = true;
            continue;
        }
        // The link refuses while another request to the unit is on its way
        // (the pages' live refreshes, say): tried again a little later.
        if (afterAccepted || head.retries < CommandRetries) {
            if (!afterAccepted)
                ++head.retries;
            m_retryTimer->start();
            return;
        }
        // The error is how this command ends: it is not dropped as well.
        m_queue.removeFirst();
        QPointer<WidgetExBusConfig> self(this);
        emit m_model->error(tr("Error executing command"), true);
        // The error may have closed the page, or a box may have let newer
        // commands in meanwhile: the rest goes on from the timer.
        if (self && !m_queue.isEmpty() && !m_retryTimer->isActive())
            m_retryTimer->start();
        return;
    }
}

void WidgetExBusConfig::accepted(const PendingCommand &command)
{
    // The link takes a unit's next command only once the one before was
    // answered, so a register's confirmations come in the order accepted;
    // one still on its way when a newer one goes out is its own.
    m_pending.append(command);
}

void WidgetExBusConfig::dropAll()
{
    // Playback stops while the unit is still the link's: the set-point it
    // sends once more goes now to that unit, or is dropped with the rest.
    QPointer<WidgetExBusConfig> self(this);
    m_model->profiler()->setProfiling(false);
    if (!self)
        return;
    m_retryTimer->stop();
    QVector<PendingCommand> dropped;
    for (const Queued &w : qAsConst(m_queue)) {
        if (!w.reboot)
            dropped.append(w.command);
    }
    dropped += m_pending;
    m_queue.clear();
    m_pending.clear();
    for (const PendingCommand &c : qAsConst(dropped)) {
        if (!self)
            return;
        emit m_model->commandDropped(c.addr, c.value, c.meaning);
    }
}

void WidgetExBusConfig::ExBusCommandConfirmed(int addr, uint32_t serial)
{
    if (addr == 0 || serial == 0 || serial != m_device.id || m_unitChangesUnanswered > 0)
        return;
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).addr == addr) {
            const PendingCommand done = m_pending.takeAt(i);
            emit m_model->commandExecuted(addr, done.value, done.meaning);
            return;
        }
    }
}

void WidgetExBusConfig::ExBusCommandFailed(int addr, uint32_t serial)
{
    if (serial == 0 || serial != m_device.id || m_unitChangesUnanswered > 0)
        return;
    // A reboot that never went out ends in the error as a command does.
    if (addr >= 0) {
        int i = 0;
        while (i < m_pending.size() && m_pending.at(i).addr != addr)
            ++i;
        if (i == m_pending.size())
            return;
        m_pending.remove(i);
    }
    emit m_model->error(tr("Error executing command"), true);
}

void WidgetExBusConfig::checkLoaded(DevParamVector params)
{
    if (!m_rootObject)
        return;
    m_model->updateValues(params);
    for (const DevParam &received : params) {
        if (DevParam *entry = m_settings.findParam(received.address))
            *entry = received;
    }
}

void WidgetExBusConfig::serialPercentage(int percent)
{
    if (!m_rootObject)
        return;
    // Progress of a write is not shown: the page would block for nothing.
    if (!m_writePending || percent == 100) {
        m_writePending = false;
        m_model->setLoaded(percent);
    }
}

void WidgetExBusConfig::portOpenedStatus(bool open)
{
    // The port went away under the page (the adapter pulled, say): the
    // unit cannot be reached any more, as after a link error.
    if (open || m_settings.deviceId == 0)
        return;
    endWithError(QCoreApplication::translate("SerialPortWrapper", "Device disconnected"));
}

void WidgetExBusConfig::ExBusError(QString error)
{
    // Said of the unit shown before: the link has taken the new one since.
    // A page that let its unit go (closed) has none to end.
    if (m_unitChangesUnanswered > 0 || m_settings.deviceId == 0)
        return;
    endWithError(error);
}

void WidgetExBusConfig::endWithError(const QString &error)
{
    // The link let the unit go with this error: nothing waiting can reach
    // it any more, and this error already tells so.
    QPointer<WidgetExBusConfig> self(this);
    dropAll();
    if (self)
        emit m_model->error(error, true);
}

void WidgetExBusConfig::setStatusMessage(QString msg)
{
    if (m_rootObject && m_model)
        m_model->setMessage(msg);
}

void WidgetExBusConfig::setLogging(bool status)
{
    m_model->setLogStatus(status);
}

void WidgetExBusConfig::reboot()
{
    Queued entry;
    entry.reboot = true;
    entry.final = true;
    entry.rebootSerial = m_device.id;
    enqueue(entry);
}

void WidgetExBusConfig::resetDefault()
{
    const int base = m_model->commandBase();
    if (base == 0)
        return;
    executeCommand(base, 1, 3, 1, 0);
    refresh();
}

void WidgetExBusConfig::closeEvent(QCloseEvent *event)
{
    dropAll();
    if (m_settings.deviceId != 0) {
        m_settings.clear();
        sendActiveDevice();
        m_device = Device();
        m_model->setDevice(m_device);
    }
    if (m_inlineWidget)
        event->ignore();
    else
        event->accept();
}

QString WidgetExBusConfig::chooseOpenFile(const QString &title, const QStringList &filters)
{
    return fileUrl(Prompts::getOpenFileName(window(), title, QDir::homePath(), filters.join(QStringLiteral(";;"))));
}

QString WidgetExBusConfig::chooseSaveFile(const QString &title, const QStringList &filters, const QString &suffix)
{
    QString path = Prompts::getSaveFileName(window(), title, QDir::homePath(), filters.join(QStringLiteral(";;")));
    if (!path.isEmpty() && !suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return fileUrl(path);
}

bool WidgetExBusConfig::confirm(const QString &title, const QString &text)
{
    return Prompts::current().message(window(), QMessageBox::Question, title, text,
                                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
           == QMessageBox::Ok;
}

bool WidgetExBusConfig::askYesNo(const QString &title, const QString &text)
{
    return Prompts::question(window(), title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void WidgetExBusConfig::showError(const QString &title, const QString &text)
{
    Prompts::critical(window(), title, text);
}
