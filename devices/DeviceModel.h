#pragma once
// The one object through which a QML device page sees and changes a unit:
// it matches the unit to its catalogue record, keeps the unit's parameter
// list, publishes every parameter to QML as reg.<key> and offers the same
// list as a table for the raw register view. It has no link of its own: the
// page feeds it the link's values and turns its signals into requests.
// GUI thread only.

#include "DevParam.h"
#include "Json.h"
#include "Device.h"
#include "DeviceProfiler.h"
#include "DeviceTypeRecord.h"
#include "Vector.h"

#include <QAbstractListModel>
#include <QHash>
#include <QQmlPropertyMap>
#include <QStringList>

class QFont;
class QTimer;

class DeviceModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(QString qmlFile READ qmlFile NOTIFY qmlFileChanged)
    Q_PROPERTY(int hw READ hw NOTIFY hwChanged)
    Q_PROPERTY(int protocol READ protocol NOTIFY protocolChanged)
    Q_PROPERTY(int loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool importExportEnabled READ importExportEnabled WRITE setImportExportEnabled
                   NOTIFY importExportEnabledChanged)
    Q_PROPERTY(bool logging READ logging WRITE setLogStatus NOTIFY logStatusChanged)
    Q_PROPERTY(QQmlPropertyMap *reg READ reg NOTIFY registerChanged)
    Q_PROPERTY(DeviceProfiler *profiler READ profiler NOTIFY profilerChanged)

public:
    enum Role {
        NameRole = Qt::UserRole,
        AddressRole,
        SizeRole,
        ValueRole,
        FlagsRole,
        DescriptionRole,
        RefreshRole,
        ValidRole,
    };
    static constexpr int ColumnCount = 8;
    static constexpr int MessageTimeoutMs = 3000;

    explicit DeviceModel(QObject *parent = nullptr);
    ~DeviceModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString message() const { return m_message; }
    QString deviceName() const;
    QString version() const { return m_version; }
    QString qmlFile() const;
    int hw() const { return m_record ? m_record->hw : 0; }
    int protocol() const { return m_record ? m_record->protocol : 0; }
    int loaded() const { return m_loaded; }
    bool importExportEnabled() const { return m_importExportEnabled; }
    bool logging() const { return m_logging; }
    QQmlPropertyMap *reg() { return &m_reg; }
    DeviceProfiler *profiler() { return &m_profiler; }

    // Matches the unit and rebuilds the model; true when a record matched.
    // Keys of an earlier unit stay in reg with their last values.
    bool setDevice(const Device &device);
    // The matched record's parameter list as the link needs it, sorted by
    // address; empty without a record.
    Vector<DevParam> buildParamList() const;
    void setLoaded(int percent);
    void setImportExportEnabled(bool enabled);
    // The record's first command register, 0 without a record.
    int commandBase() const { return m_record ? m_record->commandBase : 0; }
    const DeviceTypeRecord *record() const { return m_record; }
    const Vector<DevParam> &params() const { return m_params; }
    // The record's definition at that register, or null.
    const ParamDefinition *findDefinition(int address) const;
    // How long a message stays; tests shorten it.
    void setMessageTimeout(int ms) { m_messageTimeoutMs = ms; }

    static bool isDeviceTypeKnown(const Device &device);

    Q_INVOKABLE int columnWidth(int c, const QFont *font = nullptr) const;

    // Device configuration files of the page shape. file is a file URL (a
    // plain path is taken as it is). Failures are told through error();
    // without a matched record both refuse quietly. A file that fails to
    // import changes nothing; one that fits stores its values, marks them
    // changed and announces them with paramsChanged.
    Q_INVOKABLE bool exportSetting(const QString &file);
    Q_INVOKABLE bool importSetting(const QString &file);
    // The identity of a page-shape file against the matched record: 0 fits,
    // 4 a member is missing, 6 it belongs to another unit type.
    int matchConfig(JsonObject *root) const;
    Q_INVOKABLE void refreshParams(const QStringList &keys);
    // What a page needs to show the register of that key: address, size,
    // writable, live (refreshed on request), decimals and unit of its
    // label's template, unsigned (its range passes the signed maximum of
    // its size), from and to (its range, when it has one). Empty when the
    // record has no such key.
    Q_INVOKABLE QVariantMap describe(const QString &key) const;
    // Loads a profile script into the profiler (an empty name empties it).
    Q_INVOKABLE bool profileDevice(const QString &file);

public slots:
    void setMessage(const QString &message);
    void updateValues(const DevParamVector &params);
    void setLogStatus(bool value);

signals:
    // Requests the pages emit; the page host passes them to the link.
    void refresh();
    void reboot();
    void resetDefault();
    void command(int commandAddr, int value, int meaning, int size);
    // A command that stops what drives the unit ("Motor Stop"): nothing
    // given before it goes out after it, and nothing after it drops it.
    void finalCommand(int commandAddr, int value, int meaning, int size);
    // Drops the commands not yet sent (still being tried again), but a
    // final one.
    void cancelCommands();
    void error(const QString &text, bool critical);
    void commandExecuted(int addr, int value, int meaning);
    // A command that will not be reported as executed: dropped before it
    // went out (by a final command, the override switched off, the unit
    // switched, the page closed) or refused until the retries ran out.
    void commandDropped(int addr, int value, int meaning);
    void stopLogging(bool stop);

    void messageChanged(const QString &message);
    void deviceNameChanged(const QString &deviceName);
    void versionChanged();
    void loadedChanged();
    void qmlFileChanged();
    void hwChanged();
    void protocolChanged();
    void registerChanged(QQmlPropertyMap *data);
    void profilerChanged();

    // A page changed a read parameter: write it to the unit.
    void paramChanged(int paramAddr, int value);
    void paramsChanged(const DevParamVector &params);
    // Read these registers again.
    void refreshRequest(const DevParamVector &params);
    void importExportEnabledChanged();
    void logStatusChanged(bool value);
    void setLogFile(const QString &filename, int loggingInterval, bool exportExcel);

private slots:
    void regValueWritten(const QString &key, const QVariant &value);

private:
    const DevParam *paramAt(uint16_t address) const;
    bool readSettingFile(const QString &path, QString *failure, DevParamVector *changed);

    const DeviceTypeRecord *m_record = nullptr;
    QQmlPropertyMap m_reg;
    Vector<DevParam> m_params;
    // Keys that several definitions of the record share, with the address
    // of the one that owns the reg entry (the first, where writes go).
    QHash<QString, uint16_t> m_sharedKeyOwner;
    QString m_message;
    QString m_version;
    QTimer *m_messageTimer = nullptr;
    int m_messageTimeoutMs = MessageTimeoutMs;
    int m_loaded = 0;
    bool m_importExportEnabled = true;
    bool m_logging = false;
    DeviceProfiler m_profiler;
};
