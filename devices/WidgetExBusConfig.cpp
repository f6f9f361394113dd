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

    m_model = new DeviceModel(this);
    QQmlEngine::setObjectOwnership(m_model, QQmlEngine::CppOwnership);
    takeUnit(m_model->setDevice(m_device));
    sendActiveDevice();

    if (m_link) {
        connect(m_link, SIGNAL(percentageChanged(int)), this, SLOT(serialPercentage(int)), Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusValuesLoaded(DevParamVector)), this, SLOT(checkLoaded(DevParamVector)),
                Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusError(QString)), this, SLOT(ExBusError(QString)), Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusCommandConfirmed(int)), this, SLOT(ExBusCommandConfirmed(int)),
                Qt::QueuedConnection);
        connect(m_model, SIGNAL(refreshRequest(DevParamVector)), m_link, SLOT(ExBusDeviceRefresh(DevParamVector)));
    }
    connect(m_model, SIGNAL(refresh()), this, SLOT(refresh()));
    connect(m_model, SIGNAL(reboot()), this, SLOT(reboot()));
    connect(m_model, SIGNAL(resetDefault()), this, SLOT(resetDefault()));
    connect(m_model, SIGNAL(command(int,int,int,int)), this, SLOT(executeCommand(int,int,int,int)));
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

void WidgetExBusConfig::setDevice(Device dev)
{
    m_device = dev;
    takeUnit(m_model->setDevice(m_device));
    sendActiveDevice();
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

int WidgetExBusConfig::callLink(const char *method, QGenericArgument a, QGenericArgument b, QGenericArgument c)
{
    // A call that cannot be delivered is a refusal: it is tried again and
    // then reported, rather than awaited for ever.
    if (!m_link)
        return 1;
    const Qt::ConnectionType type =
        m_link->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    int answer = 1;
    if (!QMetaObject::invokeMethod(m_link, method, type, Q_RETURN_ARG(int, answer), a, b, c))
        return 1;
    return answer;
}

void WidgetExBusConfig::executeCommand(int commandId, int value, int meaning, int size, int retries)
{
    dropWaiting(commandId);
    m_waitingCommand = {commandId, value, size, meaning};
    commandTry(m_generation, retries);
}

void WidgetExBusConfig::cancelCommands()
{
    dropWaiting();
}

void WidgetExBusConfig::dropWaiting(int next)
{
    ++m_generation;
    const PendingCommand dropped = m_waitingCommand;
    m_waitingCommand = PendingCommand();
    if (dropped.addr != 0 && dropped.addr != next)
        emit m_model->commandDropped(dropped.addr, dropped.value, dropped.meaning);
}

void WidgetExBusConfig::commandTry(int generation, int retries)
{
    // A retry of a command that a newer one superseded: it must not reach
    // the unit after the newer one (a set-point after "Motor Stop").
    if (generation != m_generation)
        return;
    const PendingCommand command = m_waitingCommand;
    const int result = callLink("ExBusDeviceExecCommand", Q_ARG(int, command.addr), Q_ARG(int, command.value),
                                Q_ARG(int, command.size));
    if (result != 0) {
        if (retries + 1 <= CommandRetries) {
            QTimer::singleShot(CommandRetryMs, this,
                               [this, generation, retries] { commandTry(generation, retries + 1); });
        } else {
            m_waitingCommand = PendingCommand();
            emit m_model->error(tr("Error executing command"), true);
        }
        return;
    }
    m_waitingCommand = PendingCommand();
    // Only the last command sent is awaited: an older one of another
    // register will not be reported.
    const PendingCommand replaced = m_pendingCommand;
    m_pendingCommand = command;
    if (replaced.addr != 0 && replaced.addr != command.addr)
        emit m_model->commandDropped(replaced.addr, replaced.value, replaced.meaning);
}

void WidgetExBusConfig::ExBusCommandConfirmed(int addr)
{
    if (addr != m_pendingCommand.addr || addr == 0)
        return;
    const PendingCommand done = m_pendingCommand;
    m_pendingCommand = PendingCommand();
    emit m_model->commandExecuted(addr, done.value, done.meaning);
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

void WidgetExBusConfig::ExBusError(QString error)
{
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
    dropWaiting();
    rebootTry(m_generation, 0);
}

void WidgetExBusConfig::rebootTry(int generation, int retries)
{
    if (generation != m_generation)
        return;
    // The link refuses the request while another one to the unit is on its
    // way (the pages' live refreshes, say): try again as with commands.
    const uint32_t id = m_device.id;
    if (callLink("ExBusDeviceRebootCommand", Q_ARG(uint32_t, id), Q_ARG(int, RebootLevel)) != 0) {
        if (retries + 1 <= CommandRetries)
            QTimer::singleShot(CommandRetryMs, this,
                               [this, generation, retries] { rebootTry(generation, retries + 1); });
        else
            emit m_model->error(tr("Error executing command"), true);
        return;
    }
    refresh();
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
