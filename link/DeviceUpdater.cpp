/*
 * Runs a firmware update over a serial port as a state machine that repeated tick calls move
 * forward. While searching it queries the unit until Boot::scoreSearch reports it detected or asks
 * for a reconnect. Once detected, it reads the unit's info and lists the matching image files.
 * While connected it keeps querying, so a disconnect shows up as an error. An update request loads
 * the chosen image and sends it packet by packet. unit_ holds the info of the first unit that
 * answers after a reset or reconnect, and later answers must come from that same unit.
 */
#include "DeviceUpdater.h"

#include "FormatVersion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSerialPort>
#include <QThread>

namespace {

// Answer bytes straight from the port, waiting as the updater does.
class PortSource : public Boot::ByteSource {
public:
    // Lets Boot::receiveAnswer read from the port while waiting through the updater's own timeout
    // loop, so a closed port ends the wait.
    explicit PortSource(DeviceUpdater* updater, QSerialPort* port) : updater_(updater), port_(port) {}
    bool waitForBytes(qint64 count, int timeoutMs) override { return updater_->waitForBytes(count, timeoutMs); }
    QByteArray read(qint64 count) override { return port_->read(count); }

private:
    DeviceUpdater* updater_;
    QSerialPort* port_;
};

// A five-digit, zero-padded decimal: 42 becomes "00042".
QString idHalf(quint16 v)
{
    return QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0'));
}

// folderOverride may be set and read from different threads; folderLock guards every access.
QMutex folderLock;
QString folderOverride;

} // namespace

QString firmwareFolder()
{
    QMutexLocker guard(&folderLock);
    if (!folderOverride.isEmpty())
        return folderOverride;
    // With no override, images are looked for in Firmware/ next to the executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Firmware/");
}

void setFirmwareFolder(const QString& folder)
{
    QMutexLocker guard(&folderLock);
    // Setting an empty string brings back the default folder.
    folderOverride = folder;
}

DeviceUpdater::DeviceUpdater(QSerialPort* port, QObject* parent) : DeviceManager(parent), port_(port)
{
    reset();
}

QString DeviceUpdater::firmwareFolder() const
{
    // A folder set on this object takes precedence over the shared one.
    if (!firmwareFolder_.isEmpty())
        return firmwareFolder_;
    return ::firmwareFolder();
}

void DeviceUpdater::reset()
{
    // Forgets the unit, so the next answering unit is accepted as the one to update.
    unit_.clear();
    status_ = UpdatingStatus();
}

bool DeviceUpdater::setMessage(const QString& text, int isError)
{
    // Returns false when the text is unchanged, so callers can skip a redundant status signal. In
    // that case isError is not updated either.
    if (text == status_.message)
        return false;
    status_.message = text;
    status_.isError = isError;
    return true;
}

void DeviceUpdater::emitStatus()
{
    emit updatingStatusChanged(status_);
}

void DeviceUpdater::fail(const QString& text)
{
    // Status is emitted even when the message was already the same.
    setMessage(text, 1);
    status_.state = UpdaterError;
    emitStatus();
}

bool DeviceUpdater::stopRequested() const
{
    QThread* t = QThread::currentThread();
    // Stopping is requested by interrupting the thread that runs the updater.
    return t && t->isInterruptionRequested();
}

// --- port level ---

bool DeviceUpdater::waitForBytes(qint64 count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (port_->bytesAvailable() < count) {
        if (!port_->isOpen() || t.elapsed() >= timeoutMs)
            return false;
        // Waits in 2 ms steps and gives up when the port closes or the timeout passes; with a
        // timeout of 0 it succeeds only if the bytes are already there.
        port_->waitForReadyRead(2);
    }
    return true;
}

QByteArray DeviceUpdater::exchangePacket(const char* packet, int length, int timeoutMs)
{
    if (!port_->isOpen() || !packet || length < Boot::PacketHeaderSize)
        return QByteArray();
    // Whatever is still arriving from an earlier exchange is not our answer.
    port_->readAll();
    // Both directions are cleared so that neither stale input nor unsent output can mix with this
    // exchange.
    port_->clear(QSerialPort::AllDirections);
    if (port_->write(packet, length) != length) {
        port_->clear(QSerialPort::AllDirections);
        return QByteArray();
    }
    port_->flush();
    PortSource in(this, port_);
    const QByteArray answer = Boot::receiveAnswer(QByteArray::fromRawData(packet, length), in, timeoutMs);
    // After a failed exchange the buffers are cleared again, so late bytes are not taken as the
    // next answer.
    if (answer.isEmpty() && port_->isOpen())
        port_->clear(QSerialPort::AllDirections);
    return answer;
}

int DeviceUpdater::queryUnit(int timeoutMs)
{
    // The return value is 0 for the unit already known, or the first one seen; 1 when no valid
    // info answer came; 2 when a different unit answered. busy_ is set only during the exchange.
    static const QByteArray request = Boot::infoRequest();
    busy_ = true;
    const QByteArray answer = exchangePacket(request.constData(), request.size(), timeoutMs);
    busy_ = false;
    if (!Boot::isInfoAnswer(answer))
        return 1;
    if (!unit_.known()) {
        unit_.assign(answer);
        return 0;
    }
    return Boot::sameUnit(unit_, answer) ? 0 : 2;
}

// --- images ---

bool DeviceUpdater::imageMatchesUnit(const char* header) const
{
    // Used when listing files: a header matches only if it parses and passes every check against
    // unit_.
    Boot::ImageHeader h;
    return Boot::ImageHeader::parse(header, Boot::HeaderSize, &h) && Boot::checkImage(h, unit_) == Boot::ImageCheck::Ok;
}

bool DeviceUpdater::checkImage(const char* header)
{
    Boot::ImageHeader h;
    Boot::ImageHeader::parse(header, Boot::HeaderSize, &h);
    const Boot::ImageCheck check = Boot::checkImage(h, unit_);
    switch (check) {
    case Boot::ImageCheck::Ok:
        // The message shows both halves of the image's device id, its firmware version, and the
        // hardware and bootloader versions it needs. Every other result sets an error message; the
        // score is cleared and status is emitted whatever the result.
        setMessage(tr("Requested update: ID = [%1:%2], Firmware ver.: <b>%3</b> <i>(HW=%4, BL=%5)</i>")
                       .arg(idHalf(h.deviceIdHigh), idHalf(h.deviceIdLow), formatVersion(h.firmware),
                            formatVersion(h.hardwareId), formatVersion(h.minBootloader)),
                   0);
        break;
    case Boot::ImageCheck::NotValid: setMessage(tr("Update not valid."), 1); break;
    case Boot::ImageCheck::Protocol: setMessage(tr("Invalid update protocol."), 1); break;
    case Boot::ImageCheck::Bootloader: setMessage(tr("Bootloader version mismatch."), 1); break;
    case Boot::ImageCheck::Hardware: setMessage(tr("Device hardware mismatch."), 1); break;
    case Boot::ImageCheck::DeviceIdHigh: setMessage(tr("Device ID[High] mismatch."), 1); break;
    case Boot::ImageCheck::DeviceIdLow: setMessage(tr("Device ID[Low] mismatch."), 1); break;
    case Boot::ImageCheck::Downgrade: setMessage(tr("Unable to downgrade."), 1); break;
    }
    status_.score = 0;
    emitStatus();
    return check == Boot::ImageCheck::Ok;
}

int DeviceUpdater::programImage(const char* image, qint64 size)
{
    // Returns 2 when nothing was sent because the image is invalid, -1 when the transfer fails,
    // stops or idles, and 0 when it completes.
    if (!image || size <= Boot::HeaderSize + 1)
        return 2;
    if (!checkImage(image))
        return 2;
    // The whole image is walked before anything is sent: a truncated or
    // malformed one never reaches the unit half-way.
    const Boot::ImageLayout layout = Boot::walkPackets(image, size);
    if (!layout.ok)
        return 2;
    // With 51 packets the count is 50, so progress reaches 20 after 10 accepted packets.
    const int count = layout.packets - 1;

    QElapsedTimer sinceAccepted;
    sinceAccepted.start();
    int failures = 0;
    int acknowledged = 0;
    qint64 at = Boot::HeaderSize;
    for (;;) {
        // Checked between packets only, so a transfer that is told to stop
        // never leaves the unit with half a packet.
        if (sinceAccepted.elapsed() > ProgramIdleMs || at >= size || stopRequested()) {
            emit progressChanged(100);
            return -1;
        }
        const int length = Boot::packetLengthAt(image, size, at);
        const QByteArray answer = exchangePacket(image + at, length, PacketMs);
        switch (Boot::answerKind(answer)) {
        // No answer and a rejected packet both count as failures, with pauses of 100 ms and 20 ms
        // before the same packet is sent again. An Other answer resends at once without counting.
        // Every accepted packet clears the count.
        case Boot::AnswerKind::None:
            ++failures;
            QThread::msleep(100);
            break;
        case Boot::AnswerKind::Accepted:
            at += length;
            if (at >= size) {
                emit progressChanged(100);
                return 0;
            }
            sinceAccepted.restart();
            ++acknowledged;
            emit progressChanged(acknowledged * 100 / count);
            failures = 0;
            break;
        case Boot::AnswerKind::Rejected:
            ++failures;
            QThread::msleep(20);
            break;
        case Boot::AnswerKind::Other:
            break;
        }
        if (failures >= MaxPacketFailures) {
            emit progressChanged(100);
            return -1;
        }
    }
}

QStringList DeviceUpdater::findFirmwares() const
{
    QStringList found;
    const QDir dir(firmwareFolder());
    if (!dir.exists() || !dir.isReadable())
        return found;
    // Only the exact patterns "*.bin" and "*.BIN" are listed, in reverse case-insensitive name
    // order, so "fw_2.bin" comes before "fw_1.bin".
    const QStringList names = dir.entryList({QStringLiteral("*.bin"), QStringLiteral("*.BIN")},
                                            QDir::Files | QDir::CaseSensitive,
                                            QDir::Name | QDir::IgnoreCase | QDir::LocaleAware | QDir::Reversed);
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A file shorter than HeaderSize + 2 bytes is left out.
        const QByteArray head = f.read(Boot::HeaderSize + 2);
        if (head.size() == Boot::HeaderSize + 2 && imageMatchesUnit(head.constData()))
            found.append(name);
    }
    return found;
}

// --- requests ---

void DeviceUpdater::requestUpdateInfo(int row)
{
    // No update info is looked up; an empty list is always reported.
    Q_UNUSED(row)
    emit detectedUpdateInfo(QStringList());
}

void DeviceUpdater::requestDeviceUpdate(int devIndex)
{
    // A row request replaces any file chosen before it.
    status_.index = devIndex;
    status_.path.clear();
    // The next tick runs updateStep, which programs the unit within that same call.
    status_.state = UpdaterUpdateRequested;
}

void DeviceUpdater::requestDeviceUpdate(QString customUpdateFile)
{
    // The file the user chose wins over a row requested earlier.
    status_.path = customUpdateFile;
    status_.index = -1;
    status_.state = UpdaterUpdateRequested;
}

void DeviceUpdater::requestReconnect()
{
    // Acts only when the message changes, so repeated calls do not clear the unit or the state
    // again.
    if (!setMessage(tr("Please reconnect your device to the USB interface."), 0))
        return;
    status_.state = UpdaterSearching;
    unit_.clear();
    emitStatus();
}

void DeviceUpdater::reconnectUnlessUpdating()
{
    // A pending update request is not replaced by a reconnect prompt.
    if (status_.state != UpdaterUpdateRequested)
        requestReconnect();
}

QString DeviceUpdater::bootloaderErrorText(int number)
{
    // Numbers 0 to 12 have texts; any other number is reported as an unknown error.
    switch (number) {
    case 0: return tr("No error");
    case 1: return tr("Protocol mismatch");
    case 2: return tr("Hardware mismatch");
    case 3: return tr("Device ID mismatch");
    case 4: return tr("Error writing data");
    case 5: return tr("CRC error");
    case 6: return tr("Data mismatch");
    case 7: return tr("Unable to boot");
    case 8: return tr("Version mismatch");
    case 9: return tr("Flash already opened");
    case 10: return tr("Error - not opened");
    case 11: return tr("Packet mismatch");
    case 12: return tr("Application CRC error");
    default: return tr("Unknown error");
    }
}

QString DeviceUpdater::connectedText() const
{
    return tr("Connected: ID = [%1:%2], Firmware version: <b>%3</b> <i>(HW=%4, BL=%5)</i>")
        .arg(idHalf(unit_.deviceIdHigh()), idHalf(unit_.deviceIdLow()), formatVersion(unit_.firmware()),
             formatVersion(unit_.hardwareId()), formatVersion(unit_.bootloader()));
}

// --- the state machine ---

void DeviceUpdater::tick(qint64 elapsedMs, int* nextIntervalMs)
{
    Q_UNUSED(elapsedMs)
    int unused = 0;
    // The interval is written through a local when the caller passes null.
    int* next = nextIntervalMs ? nextIntervalMs : &unused;
    switch (status_.state) {
    case UpdaterSearching: searchStep(next); break;
    case UpdaterDetected: detectedStep(next); break;
    case UpdaterConnected: connectedStep(next); break;
    case UpdaterUpdateRequested: updateStep(); break;
    // "Update finished" is emitted only once, with progress at 100.
    case UpdaterFinished:
        if (setMessage(tr("Update finished"), 0)) {
            status_.progress = 100;
            emitStatus();
        }
        *next = 100;
        break;
    // Any other state, the error state among them, returns to searching after 300 ms, and no
    // status is emitted for the change.
    default:
        status_.state = UpdaterSearching;
        *next = 300;
        break;
    }
}

void DeviceUpdater::searchStep(int* next)
{
    *next = 0;
    // An interval of 0 asks for the next search at once. scoreSearch updates the try and score
    // counters from whether the unit answered, and both are cleared once a unit is detected.
    const int r = queryUnit(searchQueryMs_);
    Boot::SearchScore s{status_.tries, status_.score};
    const Boot::SearchStep step = Boot::scoreSearch(s, r == 0);
    status_.tries = s.tries;
    status_.score = s.score;
    if (step == Boot::SearchStep::Reconnect) {
        requestReconnect();
    } else if (step == Boot::SearchStep::Detected) {
        setMessage(tr("Device detected"), 0);
        status_.state = UpdaterDetected;
        status_.progress = 0;
        status_.tries = 0;
        status_.score = 0;
        emitStatus();
    }
}

void DeviceUpdater::detectedStep(int* next)
{
    *next = 500;
    // The unit must answer and be the same as the one stored. The firmware list is built here, and
    // row requests later index into it.
    if (queryUnit(QueryMs) != 0) {
        fail(tr("Error getting device info"));
        return;
    }
    setMessage(connectedText(), 0);
    status_.score = 0;
    status_.state = UpdaterConnected;
    emitStatus();
    firmwares_ = findFirmwares();
    emit detectedFirmwares(firmwares_);
}

void DeviceUpdater::connectedStep(int* next)
{
    *next = 500;
    // A different unit answering counts as a disconnect just like no answer.
    if (queryUnit(QueryMs) != 0)
        fail(tr("Device Disconnected"));
}

void DeviceUpdater::updateStep()
{
    QString path;
    if (status_.index >= 0) {
        // A row of the list offered at connection names a file there.
        if (status_.index < firmwares_.size())
            path = QDir(firmwareFolder()).filePath(firmwares_.at(status_.index));
    } else {
        path = status_.path;
    }
    if (path.isEmpty()) {
        busy_ = false;
        fail(tr("No update file selected."));
        return;
    }

    QFile file(path);
    const qint64 size = QFileInfo(file).size();
    // The size is checked before opening, so an oversized file fails without being read; a missing
    // file has size 0 and fails to open.
    if (size > Boot::MaxImageSize || !file.open(QIODevice::ReadOnly)) {
        fail(size > Boot::MaxImageSize ? tr("Invalid update file.") : tr("Unable to open the update file."));
        return;
    }
    busy_ = true;
    // Bounded by the limit, not by what the file claims: a file that grew
    // since its size was taken is refused, one that shrank is checked as read.
    const QByteArray image = file.read(Boot::MaxImageSize + 1);
    if (image.size() > Boot::MaxImageSize) {
        busy_ = false;
        fail(tr("Invalid update file."));
        return;
    }
    const int r = programImage(image.constData(), image.size());
    // busy_ stays set for the whole transfer and is cleared on both success and failure.
    busy_ = false;
    if (r != 0) {
        fail(tr("Error programming the device. Please try again."));
        return;
    }
    // The next tick shows the finished message.
    status_.state = UpdaterFinished;
}
