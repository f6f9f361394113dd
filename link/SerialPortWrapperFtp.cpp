// The serial worker's side of the file transfer: the slots the GUI queues
// and the per-tick step that reports outcomes back as ftpOperationResult.
#include "SerialPortWrapper.h"

#include "DeviceStruct.h"
#include "FileTransferClient.h"

#include <QFile>
#include <QtDebug>

void SerialPortWrapper::ftpPrepare(const Device& device)
{
    exchange_.useUnit(device.id);
    setPercentageLoaded(device.id == 0 ? 100 : 0);
}

void SerialPortWrapper::ftpStarted(int code, const QString& unitName)
{
    if (code == FileTransferClient::Ok) {
        transferStarted_ = true;
        return;
    }
    // The code alone cannot say which limit was hit; the log can.
    if (code == FileTransferClient::Refused && !FileTransferClient::nameFits(unitName.toUtf8()))
        qWarning().noquote() << FileTransferClient::nameTooLongText(unitName);
    emit ftpOperationResult(QVariant(code));
}

void SerialPortWrapper::startTransfer(uint32_t unit, std::function<void()> start)
{
    // One waiting already refuses another, as a running transfer does.
    if (deferredTransfer_) {
        emit ftpOperationResult(QVariant(int(FileTransferClient::Refused)));
        return;
    }
    if (unit != exchange_.activeDeviceId() && exchange_.commandOnItsWay()) {
        deferredTransfer_ = std::move(start);
        return;
    }
    start();
}

void SerialPortWrapper::startDeferredTransfer()
{
    if (!deferredTransfer_ || exchange_.commandOnItsWay())
        return;
    const std::function<void()> start = std::move(deferredTransfer_);
    deferredTransfer_ = nullptr;
    start();
}

void SerialPortWrapper::ftpListFiles(Device device, QString path)
{
    startTransfer(device.id, [this, device, path] {
        ftpPrepare(device);
        const QByteArray folder = path.toUtf8();
        ftpStarted(fileTransfer_->listFiles(device.id, folder.constData()), path);
    });
}

void SerialPortWrapper::ftpReadFile(Device device, QString devicePath, QString destinationPath, int size)
{
    startTransfer(device.id, [this, device, devicePath, destinationPath, size] {
        ftpPrepare(device);
        const QByteArray name = devicePath.toUtf8();
        const QByteArray target = QFile::encodeName(destinationPath);
        ftpStarted(fileTransfer_->readFile(name.constData(), target.constData(), device.id, size), devicePath);
    });
}

void SerialPortWrapper::ftpWriteFile(Device device, QString devicePath, QString sourcePath)
{
    startTransfer(device.id, [this, device, devicePath, sourcePath] {
        ftpPrepare(device);
        const QByteArray name = devicePath.toUtf8();
        const QByteArray source = QFile::encodeName(sourcePath);
        ftpStarted(fileTransfer_->writeFile(source.constData(), name.constData(), device.id), devicePath);
    });
}

void SerialPortWrapper::ftpDeleteFile(Device device, QString devicePath)
{
    startTransfer(device.id, [this, device, devicePath] {
        ftpPrepare(device);
        const QByteArray name = devicePath.toUtf8();
        ftpStarted(fileTransfer_->deleteFile(name.constData(), device.id), devicePath);
    });
}

void SerialPortWrapper::ftpCancel()
{
    deferredTransfer_ = nullptr;
    fileTransfer_->cancel();
    setPercentageLoaded(100);
}

bool SerialPortWrapper::fileTransferTick(qint64 elapsedMs)
{
    if (fileTransferStep(elapsedMs))
        return true;
    // Nothing runs any more: the link goes back to the page's unit, so
    // its commands, set-points and live values go on.
    if (fileTransfer_->op() == FileTransferClient::None)
        exchange_.releaseUnit();
    return false;
}

bool SerialPortWrapper::fileTransferStep(qint64 elapsedMs)
{
    FileTransferClient& ft = *fileTransfer_;
    // A worker kept busy before or right after the start (a blocking call,
    // a loaded machine) held back the opening: no silence of the unit.
    if (transferStarted_) {
        transferStarted_ = false;
        elapsedMs = 0;
    }
    ft.tick(int(qBound<qint64>(0, elapsedMs, 65535)));
    FileTransferClient::Op op;
    if (!ft.isFinished(&op)) {
        uint32_t done = 0, total = 0;
        bool error = false;
        if (ft.progress(&done, &total, &error)) {
            const uint64_t whole = total != 0 ? total : uint64_t(done) + 2;
            // A unit may send more than it announced.
            setPercentageLoaded(int(qMin<uint64_t>(uint64_t(done) * 100 / whole, 100)));
            return true;
        }
        const bool cancelled = ft.state() == FileTransferClient::Cancelled;
        ft.reset();
        if (error && !cancelled) {
            // Its progress ends with it.
            setPercentageLoaded(100);
            emit ftpOperationResult(QVariant(int(FileTransferClient::Failure)));
        }
        return false;
    }
    switch (op) {
    case FileTransferClient::List: {
        QVector<FileFolder> list = ft.fileList() ? *ft.fileList() : QVector<FileFolder>();
        sortFileFolders(list);
        ft.reset();
        emit ftpOperationResult(QVariant::fromValue(list));
        break;
    }
    case FileTransferClient::Read:
        ft.reset();
        emit ftpOperationResult(QVariant(int(FileTransferClient::Ok)));
        break;
    case FileTransferClient::Write:
    case FileTransferClient::Delete:
        // The GUI gets a fresh listing of the root folder afterwards.
        ft.reset();
        transferStarted_ = true;
        emit ftpOperationResult(QVariant(ft.listFiles(activeDeviceId(), "")));
        break;
    case FileTransferClient::None:
        break;
    }
    if (op != FileTransferClient::None)
        setPercentageLoaded(100);
    return false;
}
