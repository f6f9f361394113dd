#include "WidgetExBusParams.h"

#include "Config.h"
#include "DeviceModel.h"
#include "ExBusTableModel.h"
#include "ParamValue.h"
#include "Prompts.h"
#include "RecordedFile.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

WidgetExBusParams::WidgetExBusParams(const Device &device, QObject *link, QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , m_link(link)
    , m_device(device)
{
    qRegisterMetaType<DeviceSettings>("DeviceSettings");
    qRegisterMetaType<DevParamVector>("DevParamVector");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    m_model = new ExBusTableModel(this);
    auto *grid = new QGridLayout(this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setSectionResizeMode(ExBusTableModel::DescriptionColumn, QHeaderView::Stretch);
    if (Config::instance()->checkDev)
        grid->addWidget(new QLabel(tr("RW values are editable in test mode."), this), 0, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->addWidget(m_view, 1, 0, 2, 3);
    m_exportButton = new QPushButton(QIcon(QStringLiteral(":/Icons/Program/Resources/export16x16.png")),
                                     tr("Export settings to file..."), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setEnabled(false);
    grid->addWidget(m_exportButton, 3, 2, Qt::AlignRight);
    m_importButton = new QPushButton(QIcon(QStringLiteral(":/Icons/Program/Resources/import16x16.png")),
                                     tr("Import settings from file..."), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_importButton->setEnabled(false);
    grid->addWidget(m_importButton, 3, 0, Qt::AlignLeft);

    if (m_link) {
        connect(m_link, SIGNAL(ExBusValuesLoaded(DevParamVector)), m_model, SLOT(ExBusValuesLoaded(DevParamVector)),
                Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusValuesLoaded(DevParamVector)), this, SLOT(checkLoaded(DevParamVector)),
                Qt::QueuedConnection);
        connect(m_link, SIGNAL(ExBusError(QString)), this, SLOT(ExBusError(QString)), Qt::QueuedConnection);
        connect(m_link, SIGNAL(percentageChanged(int)), this, SLOT(serialPercentage(int)), Qt::QueuedConnection);
    }
    connect(m_importButton, &QPushButton::clicked, this, &WidgetExBusParams::importData);
    connect(m_exportButton, &QPushButton::clicked, this, &WidgetExBusParams::exportData);
    connect(m_model, &ExBusTableModel::paramChanged, this, &WidgetExBusParams::writeParam);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("EX Bus Device Properties"));
    resize(640, 480);

    fillSettings();
}

WidgetExBusParams::~WidgetExBusParams() = default;

void WidgetExBusParams::fillSettings()
{
    DeviceModel match;
    if (!match.setDevice(m_device))
        return;
    m_settings.setDevice(m_device, true);
    m_settings.params = match.buildParamList();
    m_settings.hardwareIds.append(m_device.versionHW);
    m_settings.protocols.append(m_device.protocol);
    m_settings.name.assignText(match.record()->name);
    m_model->loadParams(m_settings);
    sendActiveDevice();
}

void WidgetExBusParams::sendActiveDevice()
{
    QMetaObject::invokeMethod(m_link, "setActiveDevice", Qt::QueuedConnection, Q_ARG(DeviceSettings, m_settings));
}

QString WidgetExBusParams::fileDialogStart() const
{
    return QFileInfo(Config::instance()->exportDir).absoluteFilePath();
}

void WidgetExBusParams::ExBusError(QString error)
{
    Prompts::critical(this, tr("Device error"), error);
    close();
}

void WidgetExBusParams::serialPercentage(int percent)
{
    m_importButton->setEnabled(percent == 100);
    m_exportButton->setEnabled(percent == 100);
}

void WidgetExBusParams::checkLoaded(DevParamVector params)
{
    for (const DevParam &received : qAsConst(params)) {
        DevParam *item = m_settings.findParam(received.address);
        if (!item)
            continue;
        item->address = received.address;
        item->size = received.size;
        item->value = received.value;
        item->flags = received.flags;
        item->flags2 = uint8_t((item->flags2 & ~0x03) | (received.flags2 & 0x03));
        item->readTries = received.readTries;
        item->key = received.key;
        item->text = received.text;
        item->refreshPeriod = received.refreshPeriod;
        item->refreshElapsed = received.refreshElapsed;
    }
}

void WidgetExBusParams::writeParam(int paramAddr, int value)
{
    DevParam *item = m_settings.findParam(uint16_t(paramAddr));
    if (!item)
        return;
    item->value = storedParamValue(*item, value);
    item->flags |= DevParam::Changed;
    QMetaObject::invokeMethod(m_link, "ExBusDeviceWrite", Qt::QueuedConnection,
                              Q_ARG(DevParamVector, DevParamVector{*item}));
}

void WidgetExBusParams::exportData()
{
    Config *config = Config::instance();
    const QString path = Prompts::getSaveFileName(this, tr("Open EX Bus for export"), fileDialogStart(),
                                                  tr("JSON files (*.jsn);;All files(*.*)"));
    if (path.isEmpty())
        return;
    config->exportDir = path;
    const QString name = QString::fromUtf8(m_settings.name.text(), int(m_settings.name.length()));
    const QString clash = RecordedFile::clash(path);
    if (!clash.isEmpty() || m_settings.exportConfig(path, name) != ErrSuccess)
        Prompts::critical(this, tr("Error"),
                          tr("<b>Unable to export device<br> configuration to a file:</b><ul><li>%1</li></ul>")
                              .arg((clash.isEmpty() ? path : clash).toHtmlEscaped()));
}

void WidgetExBusParams::importData()
{
    Config *config = Config::instance();
    const QString path = Prompts::getOpenFileName(this, tr("Open EX Bus exported data"), fileDialogStart(),
                                                  tr("JSON files (*.jsn);;All files(*.*)"));
    if (path.isEmpty())
        return;
    config->exportDir = path;
    if (m_settings.importConfig(path) != ErrSuccess) {
        Prompts::critical(this, tr("Error"),
                          tr("<b>Unable to import device<br> configuration from a file:</b><ul><li>%1</li></ul>")
                              .arg(path.toHtmlEscaped()));
        return;
    }
    m_model->loadParams(m_settings);
    DevParamVector changed;
    for (const DevParam &p : m_settings.params) {
        if ((p.flags & DevParam::Writable) && (p.flags & DevParam::Changed))
            changed.append(p);
    }
    QMetaObject::invokeMethod(m_link, "ExBusDeviceWrite", Qt::QueuedConnection, Q_ARG(DevParamVector, changed));
}

void WidgetExBusParams::closeEvent(QCloseEvent *event)
{
    if (m_settings.deviceId != 0) {
        m_settings.clear();
        sendActiveDevice();
    }
    event->accept();
}
