#pragma once
// The serial worker's firmware updater. In update mode the worker hands it
// every tick: it searches the line for a unit in its bootloader, identifies
// it, offers the matching images from the "Firmware" folder beside the
// program and programs the chosen one in a single blocking step, reporting
// each stage as an UpdatingStatus.

#include "Bootloader.h"
#include "DeviceManager.h"
#include "UpdatingStatus.h"

#include <QStringList>

class QSerialPort;

// The program's "Firmware" folder (beside the program, ending in "/"): the
// images the updater offers and the release notes the updater dialog links.
// Tests point it elsewhere; empty restores the program's.
QString firmwareFolder();
void setFirmwareFolder(const QString& folder);

class DeviceUpdater : public DeviceManager {
    Q_OBJECT
public:
    // Time-outs of the information request and of one image packet.
    static constexpr int SearchQueryMs = 20;
    static constexpr int QueryMs = 100;
    static constexpr int PacketMs = 500;
    static constexpr int ProgramIdleMs = 999;
    static constexpr int MaxPacketFailures = 5;

    // `port` is the worker's; the updater uses it only inside tick().
    DeviceUpdater(QSerialPort* port, QObject* parent = nullptr);

    void tick(qint64 elapsedMs, int* nextIntervalMs) override;
    void reset() override;
    bool isBusy() const override { return busy_; }

    const UpdatingStatus& status() const { return status_; }
    const Boot::UnitInfo& unit() const { return unit_; }

    // Where the images are looked for; firmwareFolder() unless set (tests).
    QString firmwareFolder() const;
    void setFirmwareFolder(const QString& folder) { firmwareFolder_ = folder; }
    // How long a search request waits for its answer; tests on a loaded
    // machine allow more than a real unit needs.
    void setSearchQueryMs(int ms) { searchQueryMs_ = ms; }

    // Port level, blocking.
    bool waitForBytes(qint64 count, int timeoutMs);
    QByteArray exchangePacket(const char* packet, int length, int timeoutMs);
    // 0 the known unit answered (or the first one is now known), 1 no valid
    // answer, 2 another unit answered.
    int queryUnit(int timeoutMs);

    // Tests an image header (16 bytes) against the known unit and posts the
    // outcome; imageMatchesUnit tests without posting.
    bool checkImage(const char* header);
    bool imageMatchesUnit(const char* header) const;
    // 0 every packet accepted, -1 the transfer failed or was stopped,
    // 2 the image is invalid (nothing was sent).
    int programImage(const char* image, qint64 size);

    // Bare names of the images in the firmware folder that fit the unit.
    QStringList findFirmwares() const;

    void reconnectUnlessUpdating();
    static QString bootloaderErrorText(int number);

public slots:
    void requestUpdateInfo(int row);
    void requestDeviceUpdate(int devIndex);
    void requestDeviceUpdate(QString customUpdateFile);

signals:
    void updatingStatusChanged(UpdatingStatus status);
    void detectedFirmwares(QStringList availableFws);
    void detectedUpdateInfo(QStringList info);

private:
    bool setMessage(const QString& text, int isError);
    void emitStatus();
    void requestReconnect();
    void searchStep(int* next);
    void detectedStep(int* next);
    void connectedStep(int* next);
    void updateStep();
    void fail(const QString& text);
    QString connectedText() const;
    bool stopRequested() const;

    QSerialPort* port_;
    bool busy_ = false;
    Boot::UnitInfo unit_;
    UpdatingStatus status_;
    QStringList firmwares_;      // the list last offered, for requests by row
    QString firmwareFolder_;
    int searchQueryMs_ = SearchQueryMs;
};
