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

class DeviceModel;
class QQmlAbstractUrlInterceptor;
class WidgetManager;

class WidgetExBusConfig : public StudioWidget<QQuickWidget>
{
    Q_OBJECT

public:
    static constexpr int CommandRetries = 10;
    static constexpr int CommandRetryMs = 100;
    static constexpr int RebootLevel = 0;

    // The last command the link accepted and has not yet confirmed; all 0
    // when none. Also the form of the command still being retried.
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
    const PendingCommand &pendingCommand() const { return m_pendingCommand; }
    // The command the link refused so far and that is tried again; addr 0
    // when none.
    const PendingCommand &waitingCommand() const { return m_waitingCommand; }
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
    // A new command supersedes any earlier one still being retried: that
    // one is dropped and never sent after it.
    void executeCommand(int commandId, int value, int meaning, int size, int retries = 0);
    // Drops the command still being retried, if any, without an error.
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
    void ExBusCommandConfirmed(int addr);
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
    // A blocking call of a link slot that answers 0 when it accepted; 1 when
    // it refused or could not be reached.
    int callLink(const char *method, QGenericArgument a, QGenericArgument b,
                 QGenericArgument c = QGenericArgument());
    void rebootTry(int generation, int retries);
    void commandTry(int generation, int retries);
    // Ends whatever is being retried; its waiting on the page ends too,
    // unless `next` (a newer command's register) takes it over.
    void dropWaiting(int next = 0);

    static WidgetExBusConfig *s_instance;
    static QQmlAbstractUrlInterceptor *s_interceptor;

    QObject *m_link;
    Device m_device;
    DeviceSettings m_settings;
    PendingCommand m_pendingCommand;
    PendingCommand m_waitingCommand;
    // Bumped by every new command or reboot: a retry of an older one sees
    // it and stops.
    int m_generation = 0;
    bool m_inlineWidget;
    bool m_writePending = false;
    QObject *m_rootObject = nullptr;
    DeviceModel *m_model = nullptr;
    WidgetManager *m_manager = nullptr;
};
