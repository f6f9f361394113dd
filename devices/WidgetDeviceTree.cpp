#include "WidgetDeviceTree.h"

#include "Config.h"
#include "DeviceModel.h"
#include "FormatVersion.h"
#include "WidgetManager.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

WidgetDeviceTree::UpdaterFactory &updaterFactory()
{
    static WidgetDeviceTree::UpdaterFactory factory;
    return factory;
}

QString latin1Name(const Device &device)
{
    return QString::fromLatin1(device.name, int(qstrnlen(device.name, Device::NameSize)));
}

uint16_t firmware(const Device &device)
{
    return uint16_t((device.versionH << 8) | device.versionL);
}

} // namespace

void WidgetDeviceTree::setUpdaterFactory(UpdaterFactory factory)
{
    updaterFactory() = std::move(factory);
}

WidgetDeviceTree::WidgetDeviceTree(QWidget *parent)
    : StudioWidget<QTreeWidget>(parent)
    , m_lostIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png"))
    , m_onlineIcon(QStringLiteral(":/Icons/Program/Resources/li-fw16x16.png"))
    , m_refreshIcon(QPixmap(QStringLiteral(":/Icons/Program/Resources/refresh16x16.png")))
{
    qRegisterMetaType<Device>("Device");
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<Vector<Device>>("Vector<Device>");

    setColumnCount(2);
    setHeaderLabels({tr("Device"), tr("Info")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(false);
    setExpandsOnDoubleClick(false);
    setRootIsDecorated(false);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &QTreeWidget::doubleClicked, this, &WidgetDeviceTree::doubleClickedItem);
    if (QObject *link = Config::instance()->linkObject())
        connect(link, SIGNAL(deviceStateChanged(int,int)), this, SLOT(onDeviceStateChanged(int,int)));
}

WidgetDeviceTree::~WidgetDeviceTree() = default;

ErrorCode WidgetDeviceTree::loadProperties(JsonObject *)
{
    return ErrSuccess;
}

ErrorCode WidgetDeviceTree::saveProperties(Json &, bool)
{
    return ErrSuccess;
}

void WidgetDeviceTree::attachSource(WidgetManager *manager)
{
    if (!manager)
        return;
    connect(manager, &WidgetManager::deviceAddedRequest, this, &WidgetDeviceTree::updateItems);
    connect(this, &WidgetDeviceTree::sensorsReset, manager, &WidgetManager::sensorsReset);
    connect(this, &WidgetDeviceTree::deviceActivated, manager, &WidgetManager::deviceActivated);
    // The link keeps its list and announces it again, so a new tree fills.
    QMetaObject::invokeMethod(Config::instance()->linkObject(), "resetDevices", Qt::QueuedConnection,
                              Q_ARG(bool, false));
}

void WidgetDeviceTree::addToolButtons(QWidget *headerBar)
{
    if (!headerBar || !headerBar->layout())
        return;
    auto *refresh = new QPushButton(m_refreshIcon, QString(), headerBar);
    refresh->setObjectName(QStringLiteral("refreshDevicesButton"));
    refresh->setStatusTip(tr("Refresh sensor list"));
    refresh->setToolTip(tr("Refresh sensor list"));
    connect(refresh, &QPushButton::clicked, this, &WidgetDeviceTree::resetSensors);
    headerBar->layout()->addWidget(refresh);
}

bool WidgetDeviceTree::deviceOf(const QModelIndex &index, Device *device)
{
    if (!index.isValid())
        return false;
    const QVariant data = index.sibling(index.row(), 0).data(Qt::UserRole);
    if (data.userType() != qMetaTypeId<Device>())
        return false;
    *device = data.value<Device>();
    return true;
}

void WidgetDeviceTree::updateItems(Vector<Device> devices)
{
    clear();
    QList<uint32_t> kept;
    for (uint32_t id : qAsConst(m_autoOpenedIds)) {
        for (const Device &d : devices) {
            if (d.devType == 2 && d.id == id) {
                kept.append(id);
                break;
            }
        }
    }
    m_autoOpenedIds = kept;
    addDeviceRows(devices, 0, nullptr);
    resizeColumnToContents(0);
    fitInfoColumn();
}

void WidgetDeviceTree::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    fitInfoColumn();
}

void WidgetDeviceTree::fitInfoColumn()
{
    int wanted = 0;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (QWidget *row = itemWidget(*it, 1))
            wanted = qMax(wanted, row->sizeHint().width());
        else
            wanted = qMax(wanted, fontMetrics().horizontalAdvance((*it)->text(1)) + 2 * indentation());
    }
    header()->resizeSection(1, qMax(wanted, viewport()->width() - columnWidth(0)));
}

QTreeWidgetItem *WidgetDeviceTree::createDeviceItem(const Device &device, QTreeWidgetItem *parent)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, Qt::UserRole, QVariant::fromValue(device));
    return item;
}

void WidgetDeviceTree::addDeviceRows(const Vector<Device> &devices, uint32_t parentId, QTreeWidgetItem *parentItem)
{
    for (const Device &device : devices) {
        if (device.parentId != parentId || device.id == 0)
            continue;
        QTreeWidgetItem *item = createDeviceItem(device, parentItem);
        QString name = latin1Name(device);
        if (name.isEmpty())
            name = tr("Device");
        item->setIcon(0, device.state == LostState ? m_lostIcon : m_onlineIcon);
        item->setText(0, name);
        item->setExpanded(true);
        if (device.devType == 2) {
            item->setText(1, tr("Version %1").arg(QStringLiteral("%1.%2").arg(device.versionH).arg(device.versionL)));
            if (Config::instance()->autoOpenTx && !m_autoOpenedIds.contains(device.id)) {
                m_autoOpenedIds.append(device.id);
                emit deviceActivated(device, 0);
            }
        } else {
            setItemWidget(item, 1, rowWidget(item, device));
        }
        addDeviceRows(devices, device.id, item);
    }
}

QWidget *WidgetDeviceTree::rowWidget(QTreeWidgetItem *item, const Device &device)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(2, 0, 2, 0);
    auto *label = new QLabel(tr("ID: [%1:%2], Version %3, HW %4")
                                 .arg(device.id & 0xFFFF, 5, 10, QLatin1Char('0'))
                                 .arg(device.id >> 16, 5, 10, QLatin1Char('0'))
                                 .arg(formatVersion(firmware(device)))
                                 .arg(formatVersion(device.versionHW)));
    label->setObjectName(QStringLiteral("idLabel"));
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    auto *edit = new QPushButton(tr("Edit"));
    edit->setObjectName(QStringLiteral("editButton"));
    layout->addWidget(edit);
    connect(edit, &QPushButton::clicked, this, [this, device] {
        emit deviceActivated(device, 1);
        openProperties();
    });

    auto *update = new QPushButton(tr("Update"));
    update->setObjectName(QStringLiteral("updateButton"));
    connect(update, &QPushButton::clicked, this, [this, device] { requestUpdate(device); });

    if (device.features & FilesFeature) {
        auto *files = new QPushButton(tr("View files"));
        files->setObjectName(QStringLiteral("filesButton"));
        files->setStatusTip(tr("Show files stored in the device"));
        layout->addWidget(files);
        connect(files, &QPushButton::clicked, this, [this, item] {
            setCurrentItem(item);
            viewFiles();
        });
    }

    auto *configure = new QPushButton(tr("Configure"));
    configure->setObjectName(QStringLiteral("configureButton"));
    configure->setStatusTip(tr("Open the device configuration dialog"));
    layout->addWidget(configure);
    configure->setVisible(isDeviceTypeKnown(device));
    connect(configure, &QPushButton::clicked, this, [this, item] {
        setCurrentItem(item);
        doubleClickedItem(currentIndex());
    });

    if (device.parentId == 0) {
        layout->addWidget(update);
    } else {
        update->hide();
        update->setParent(row);
    }
    row->setLayout(layout);
    edit->hide();
    row->setEnabled(device.state != LostState);
    return row;
}

bool WidgetDeviceTree::isDeviceTypeKnown(const Device &device)
{
    return DeviceModel::isDeviceTypeKnown(device);
}

void WidgetDeviceTree::customMenuRequested(QPoint)
{
}

void WidgetDeviceTree::resetSensors()
{
    clear();
    emit sensorsReset();
}

void WidgetDeviceTree::openProperties()
{
    doubleClickedItem(currentIndex());
}

void WidgetDeviceTree::openParams()
{
    Device device;
    if (deviceOf(currentIndex(), &device))
        emit deviceActivated(device, 1);
}

void WidgetDeviceTree::viewFiles()
{
    Device device;
    if (deviceOf(currentIndex(), &device) && (device.features & FilesFeature))
        emit deviceActivated(device, 2);
}

void WidgetDeviceTree::doubleClickedItem(QModelIndex model)
{
    Device device;
    if (!deviceOf(model, &device))
        return;
    QWidget *row = indexWidget(model.sibling(model.row(), 1));
    if (row && row->isEnabled())
        emit deviceActivated(device, 0);
}

void WidgetDeviceTree::onDeviceStateChanged(int devId, int state)
{
    applyDeviceState(QModelIndex(), devId, state);
}

void WidgetDeviceTree::applyDeviceState(const QModelIndex &parent, int devId, int state)
{
    QAbstractItemModel *m = model();
    for (int row = 0;; ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        Device device;
        if (!deviceOf(index, &device))
            return;
        if (device.id == uint32_t(devId)) {
            m->setData(index, state == LostState ? m_lostIcon : m_onlineIcon, Qt::DecorationRole);
            if (QWidget *rowWidget = indexWidget(index.sibling(row, 1)))
                rowWidget->setEnabled(state != LostState);
        }
        applyDeviceState(index, devId, state);
    }
}

void WidgetDeviceTree::requestUpdate(const Device &device)
{
    QMetaObject::invokeMethod(Config::instance()->linkObject(), "ExBusDeviceRebootCommand", Qt::QueuedConnection,
                              Q_ARG(uint32_t, device.id), Q_ARG(int, UpdateRebootLevel));
    // The timer goes with the tree: a tree closed meanwhile opens nothing.
    QTimer::singleShot(UpdaterDelayMs, this, [this] {
        const UpdaterFactory &make = updaterFactory();
        if (!make)
            return;
        QDialog *dialog = make(window());
        if (!dialog)
            return;
        dialog->exec();
        delete dialog;
    });
}
