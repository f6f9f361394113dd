#pragma once
// The configuration page of one unit: the QML page host with the unit's own
// pages, bound to a DeviceModel of its own. It tells the link which unit to
// serve with which registers, turns the model's requests into link calls
// (writes, refreshes, commands with retries and confirmation, reboot,
// factory defaults) and hands the link's answers back to the model.
//
// A separate application-modal window (deleted when closed) or embedded in
// the workspace's configuration dock ("inline"). One page at a time in the
// whole program: create() makes none while one exists. GUI thread only;
// the link lives in the serial thread and is reached by calls by name.

#include "DevParam.h"
#include "Device.h"
#include "DeviceSettings.h"
#include "StudioWidget.h"

#include <QQuickWidget>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class DeviceModel;
class QQmlAbstractUrlInterceptor;
class QTimer;
class WidgetManager;

class WidgetExBusConfig : public StudioWidget<QQuickWidget>
{
    Q_OBJECT

public:
    static constexpr int CommandRetries = 10;
    static constexpr int CommandRetryMs = 100;
    static constexpr int RebootLevel = 0;

    // A command the link accepted and the unit has not yet confirmed; all
    // 0 when none. Also the form of a command still waiting to go out.
    struct PendingCommand
    {
        int addr = 0;
        int value = 0;
        int size = 0;
        int meaning = 0;
    };

    // The new page, or null while one exists.
    static WidgetExBusConfig *create(const Device &device, QObject *link, QWidget *parent, bool inlineWidget);
    static bool instanceOpen() { return s_instance != nullptr; }
    static WidgetExBusConfig *instance() { return s_instance; }
    // Every page made from then on loads its QML through this (not owned;
    // null: none). Lets tests stand in for the family pages.
    static void setUrlInterceptor(QQmlAbstractUrlInterceptor *interceptor) { s_interceptor = interceptor; }

    ~WidgetExBusConfig() override;

    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    void attachSource(WidgetManager *manager) override;

    DeviceModel *model() const { return m_model; }
    const Device &device() const { return m_device; }
    const DeviceSettings &settings() const { return m_settings; }
    // The last command the link accepted that is still unconfirmed; each
    // accepted command awaits its own confirmation, a register's in order.
    PendingCommand pendingCommand() const;
    // The command the link refused so far and that is tried again next;
    // addr 0 when none (or when that is a reboot).
    PendingCommand waitingCommand() const;
    bool isInline() const { return m_inlineWidget; }
    QObject *pageRoot() const { return m_rootObject; }

    // Services of the QML host: the program's own file choosers and message
    // boxes. Files travel as URL texts; empty when cancelled.
    Q_INVOKABLE QString chooseOpenFile(const QString &title, const QStringList &filters);
    Q_INVOKABLE QString chooseSaveFile(const QString &title, const QStringList &filters, const QString &suffix);
    Q_INVOKABLE bool confirm(const QString &title, const QString &text);
    // A question whose No is an answer, not a cancel.
    Q_INVOKABLE bool askYesNo(const QString &title, const QString &text);
    Q_INVOKABLE void showError(const QString &title, const QString &text);

signals:
    void paramsReceived(QVariantList list);

public slots:
    // Commands go out in the order given, each tried again while the link
    // refuses it. A newer one of the same register takes the place of one
    // still waiting (which is dropped) and its tries count on; other
    // registers' commands still go out. Every command ends in one of
    // commandExecuted, commandDropped or the error "Error executing
    // command".
    void executeCommand(int commandId, int value, int meaning, int size, int retries = 0);
    // A command that stops what drives the unit ("Motor Stop"): whatever
    // was given before it and still waits is dropped, and nothing given
    // after it drops it.
    void executeFinalCommand(int commandId, int value, int meaning, int size);
    // Drops every waiting command but a final one, without an error
    // (the override switched off or its page left).
    void cancelCommands();
    void writeParam(int paramAddr, int value);
    void writeBit(int paramId, int bitNo, bool val);
    void importData(DevParamVector params);
    void setStatusMessage(QString msg);
    void setDevice(Device dev);

private slots:
    void setLogging(bool status);
    void serialPercentage(int percent);
    void ExBusError(QString error);
    // Only the page's unit confirms or fails its commands: a late answer
    // of a unit shown before is not taken for the new one's, nor, when the
    // page shows that unit again, for a command given since.
    void ExBusCommandConfirmed(int addr, uint32_t serial);
    void ExBusCommandFailed(int addr, uint32_t serial);
    void portOpenedStatus(bool open);
    void checkLoaded(DevParamVector params);
    void reboot();
    void refresh();
    void refreshParam(uint16_t addr);
    void resetDefault();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WidgetExBusConfig(const Device &device, QObject *link, QWidget *parent, bool inlineWidget);
    // The model's record into the settings: identity and a fresh register
    // list when it matched, cleared otherwise.
    void takeUnit(bool matched);
    void sendActiveDevice();
    void endWithError(const QString &error);
    // What the link says of the commands given before the page changed its
    // unit, and an error it ended the former unit with, is left unheard
    // until the link has taken the change: otherwise the former unit's late
    // word would end a command given since.
    void awaitLinkTakingUnit();
    // A blocking call of a link slot that answers 0 when it accepted; 1 when
    // it refused or could not be reached.
    int callLink(const char *method, QGenericArgument a, QGenericArgument b,
                 QGenericArgument c = QGenericArgument(), QGenericArgument d = QGenericArgument());
    // What waits to go out to the unit: a command, or a reboot of the unit
    // it was asked for. A final one is never dropped by others; one that
    // clears (a stop) drops what waits before it, a reboot goes after it.
    struct Queued
    {
        PendingCommand command;
        uint32_t rebootSerial = 0;
        bool reboot = false;
        bool final = false;
        bool clears = false;
        int retries = 0;
        quint64 id = 0;
    };
    static bool sameKind(const Queued &a, const Queued &b);
    void enqueue(Queued entry);
    // Drops the waiting entries `drop` picks; the page hears of every
    // dropped command. False when the page went away meanwhile.
    bool dropQueued(const std::function<bool(const Queued &)> &drop);
    void tryHead();
    void accepted(const PendingCommand &command);
    // The unit switched or the page closed: a playing profile stops, and
    // nothing waiting or awaited belongs to what comes next.
    void dropAll();

    static WidgetExBusConfig *s_instance;
    static QQmlAbstractUrlInterceptor *s_interceptor;

    QObject *m_link;
    Device m_device;
    DeviceSettings m_settings;
    // Accepted and unconfirmed, oldest first.
    QVector<PendingCommand> m_pending;
    // In the order given; the first is the one being tried.
    QVector<Queued> m_queue;
    quint64 m_nextId = 1;
    // Unit changes the link has not yet answered (see awaitLinkTakingUnit).
    int m_unitChangesUnanswered = 0;
    QTimer *m_retryTimer = nullptr;
    bool m_inlineWidget;
    bool m_writePending = false;
    QObject *m_rootObject = nullptr;
    DeviceModel *m_model = nullptr;
    WidgetManager *m_manager = nullptr;
};
