#pragma once
// The workspace's list of the units on the EX Bus: a tree in which every
// unit hangs under the unit it was found behind, with its id, firmware and
// hardware versions and buttons to configure it, view its files or update
// its firmware. Lost units are marked and cannot be opened. It asks the
// link only to announce its list again and to reboot a unit into its
// bootloader; everything else leaves as deviceActivated through the
// workspace's hub. GUI thread only.

#include "Device.h"
#include "StudioWidget.h"
#include "Vector.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <functional>

class QDialog;

class WidgetDeviceTree : public StudioWidget<QTreeWidget>
{
    Q_OBJECT

public:
    static constexpr int UpdateRebootLevel = 170;
    static constexpr int UpdaterDelayMs = 1000;
    // A unit that stores files.
    static constexpr uint8_t FilesFeature = 0x04;
    static constexpr int LostState = DeviceStateLost;

    // Makes the firmware updater dialog for a parent window; the tree runs
    // it modally and deletes it. Without one, Update only reboots the unit.
    using UpdaterFactory = std::function<QDialog *(QWidget *parent)>;
    static void setUpdaterFactory(UpdaterFactory factory);

    explicit WidgetDeviceTree(QWidget *parent = nullptr);
    ~WidgetDeviceTree() override;

    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    void attachSource(WidgetManager *manager) override;
    void addToolButtons(QWidget *headerBar) override;

    // The unit a row was built from (column 0, user role).
    static bool deviceOf(const QModelIndex &index, Device *device);

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    void sensorsReset();
    void deviceActivated(Device device, int code);

public slots:
    void updateItems(Vector<Device> devices);
    void customMenuRequested(QPoint pos);
    void resetSensors();
    void openProperties();
    void openParams();
    void viewFiles();

private slots:
    void doubleClickedItem(QModelIndex model);
    void onDeviceStateChanged(int devId, int state);

private:
    QTreeWidgetItem *createDeviceItem(const Device &device, QTreeWidgetItem *parent);
    void addDeviceRows(const Vector<Device> &devices, uint32_t parentId, QTreeWidgetItem *parentItem);
    QWidget *rowWidget(QTreeWidgetItem *item, const Device &device);
    void applyDeviceState(const QModelIndex &parent, int devId, int state);
    void requestUpdate(const Device &device);
    // The info column takes the free width but never less than its rows
    // need: a narrow pane scrolls instead of cutting the texts.
    void fitInfoColumn();
    static bool isDeviceTypeKnown(const Device &device);

    QIcon m_lostIcon;
    QIcon m_onlineIcon;
    QIcon m_refreshIcon;
    QList<uint32_t> m_autoOpenedIds;
};
