/*
 * Runs listing, download, upload and delete with a unit. Each public start puts the unit-side name
 * into buffer_ with its length in pending_ and hands over to start. Each tick then queues the
 * opening request and steps Receiving, Sending or Closing until the unit confirms the close. A
 * request the bus refuses stays in buffer_ and is tried again on the next tick, so blocks and
 * acknowledgements keep their order. The local side lives in LocalFile, and releaseObject drops it
 * together with any listing on fail, cancel and reset.
 */
#include "FileTransferClient.h"

#include "DeviceStruct.h"
#include "internal/FileTransferPackets.h"
#include "RecordedFile.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace FtpPacket;

// The local side of a read or write. A download goes to `temp`, which
// replaces `target` only through commit().
struct FileTransferClient::LocalFile {
    FileHandle handle;
    std::string target;
    std::string temp;

    // An uncommitted download's temporary file is removed whenever the LocalFile goes, so failure
    // and cancel leave no part file behind.
    ~LocalFile() { discard(); }

    // Closes the file; false when buffered bytes could not be written.
    bool close()
    {
        // The flag is cleared before fsClose, so a second call returns true without closing the
        // same FILE twice.
        if (!handle.open)
            return true;
        handle.open = false;
        return fsClose(handle) == 0;
    }
    void discard()
    {
        close();
        if (!temp.empty()) {
            fsUnlink(temp.c_str());
            temp.clear();
        }
    }
    // Close comes first so that buffered bytes reach the disk before the rename. On false, temp is
    // kept, and the destructor's discard removes it.
    bool commit()
    {
        // A log being recorded there since the download began keeps its
        // place.
        if (!close() || RecordedFile::isRecorded(QFile::decodeName(target.c_str()))
            || fsRename(temp.c_str(), target.c_str()) != FsOk)
            return false;
        temp.clear();
        return true;
    }
    // A new file beside the target, under a name nobody else uses.
    bool openTemp(const char* path)
    {
        target = path;
        // fsOpenWriteNew fails rather than overwrite an existing file. EEXIST draws another random
        // name, up to 64 tries; any other error ends at once. For example, a value of 0x2f gives
        // target + ".0000002f.part".
        for (int attempt = 0; attempt < 64; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%08x.part", QRandomGenerator::global()->generate());
            const std::string candidate = target + suffix;
            if (fsOpenWriteNew(candidate.c_str(), handle) == FsOk) {
                temp = candidate;
                // The fs functions set only the FILE pointer, so the open flag is kept here.
                handle.open = true;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
};

FileTransferClient::FileTransferClient(DeviceStruct* bus) : bus_(bus) {}

FileTransferClient::~FileTransferClient() = default;

bool FileTransferClient::nameFits(const QByteArray& utf8Name)
{
    return utf8Name.size() <= MaxNameBytes;
}

QString FileTransferClient::nameTooLongText(const QString& name)
{
    // Both at once: a "%1" in the name is not taken for a place to fill.
    return QCoreApplication::translate("FileTransferClient", "Filename \"%1\" too long (max %2 bytes)")
        .arg(name, QString::number(MaxNameBytes));
}

// start always returns Ok. When the bus refuses the opening request, the requested state and
// pending_ stay, and tick queues it again. Block numbering starts at 1 for every op except Delete.
int FileTransferClient::start(Op op, State requested, uint32_t unit)
{
    op_ = op;
    state_ = requested;
    unit_ = unit;
    silence_ = 0;
    if (op != Delete)
        block_ = 1;
    queueOpening();
    return Ok;
}

int FileTransferClient::listFiles(uint32_t unit, const char* folder)
{
    if (op_ != None)
        return Refused;
    const int n = putName(folder, MaxNameBytes, buffer_, BufferSize);
    if (n < 0)
        return Refused;
    pending_ = uint8_t(n);
    list_.reset(new QVector<FileFolder>);
    return start(List, ListRequested, unit);
}

int FileTransferClient::readFile(const char* name, const char* localPath, uint32_t unit, int64_t size)
{
    if (op_ != None || size < 0)
        return Refused;
    const int n = putName(name, MaxNameBytes, buffer_, BufferSize);
    if (n < 0)
        return Refused;
    // What opening the target for writing would refuse is refused up front,
    // not after the whole download.
    FileFolder existing;
    // Refuses an empty path, an existing folder, an existing file without write access, and a file
    // being recorded.
    if (!localPath || !*localPath
        || (fsStat(localPath, existing) && (existing.isFolder() || access(localPath, W_OK) != 0))
        || RecordedFile::isRecorded(QFile::decodeName(localPath)))
        return CannotOpen;
    std::unique_ptr<LocalFile> file(new LocalFile);
    if (!file->openTemp(localPath))
        return CannotOpen;
    // The 32-bit progress fields clamp larger sizes. For example, 5 GiB becomes UINT32_MAX.
    file->handle.total = size > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(size);
    file->handle.done = 0;
    file_ = std::move(file);
    pending_ = uint8_t(n);
    return start(Read, ReadRequested, unit);
}

int FileTransferClient::writeFile(const char* localPath, const char* name, uint32_t unit)
{
    if (op_ != None)
        return Refused;
    const int n = putName(name, MaxNameBytes, buffer_, BufferSize);
    if (n < 0)
        return Refused;
    std::unique_ptr<LocalFile> file(new LocalFile);
    if (fsOpenRead(localPath, file->handle) != FsOk)
        return CannotOpen;
    file->handle.open = true;
    file->handle.total = fsFileSize(file->handle);
    file->handle.done = 0;
    file_ = std::move(file);
    pending_ = uint8_t(n);
    return start(Write, WriteRequested, unit);
}

int FileTransferClient::deleteFile(const char* name, uint32_t unit)
{
    if (op_ != None)
        return Refused;
    const int n = putName(name, MaxNameBytes, buffer_, BufferSize);
    if (n < 0)
        return Refused;
    pending_ = uint8_t(n);
    return start(Delete, DeleteRequested, unit);
}

// An upload waits for acknowledgements (Sending); the other ops wait for data or answers
// (Receiving). On false, pending_ and the state are left for the next tick.
bool FileTransferClient::queueOpening()
{
    char id;
    State next = Receiving;
    switch (op_) {
    case Read: id = FtpPacket::Read; break;
    case Write: id = FtpPacket::Write; next = Sending; break;
    case List: id = FtpPacket::List; break;
    case Delete: id = FtpPacket::Delete; break;
    default: return false;
    }
    if (!bus_ || !bus_->queueRequest(id, buffer_, pending_, unit_, RequestRepeats))
        return false;
    pending_ = 0;
    state_ = next;
    return true;
}

void FileTransferClient::cancel()
{
    // Only the transfer's own packets go: a page's command on its way to
    // the unit keeps its wait for the answer.
    if (bus_)
        bus_->dropRequests(AllIds);
    releaseObject();
    unit_ = 0;
    op_ = None;
    state_ = Cancelled;
    pending_ = 0;
}

void FileTransferClient::reset()
{
    releaseObject();
    pending_ = 0;
    op_ = None;
    state_ = Idle;
    unit_ = 0;
}

void FileTransferClient::releaseObject()
{
    file_.reset();
    list_.reset();
}

void FileTransferClient::fail()
{
    releaseObject();
    state_ = Failed;
}

// The bus's failed flag is not looked at; only the bytes and their length are kept.
bool FileTransferClient::take(char id, uint32_t serial)
{
    int length = 0;
    bool failed = false;
    if (!bus_ || !bus_->takeAnswer(id, serial, answer_, int(sizeof answer_), &length, &failed))
        return false;
    answerLength_ = length;
    return true;
}

// The acknowledgement carries the block just taken, then block_ moves to the next one expected. If
// the bus refuses it, pending_ stays 1 and stepReceiving resends it first.
void FileTransferClient::acknowledge()
{
    buffer_[0] = block_;
    pending_ = 1;
    ++block_;
    if (bus_->queueRequest(Ack, buffer_, 1, 0, RequestRepeats))
        pending_ = 0;
}

void FileTransferClient::tick(int ms)
{
    // Once the limit is reached, ticks do nothing more until start clears silence_; answers clear
    // it too.
    if (silence_ >= SilenceLimitMs) {
        if (state_ != Failed) {
            releaseObject();
            state_ = Failed;
        }
        return;
    }
    // Negative steps add nothing, and the sum is capped at 0xFFFF so it cannot wrap.
    silence_ = uint16_t(qMin(int(silence_) + qMax(ms, 0), 0xFFFF));
    switch (state_) {
    case Idle:
    case Failed:
    case Cancelled:
        break;
    case ReadRequested:
    case WriteRequested:
    case ListRequested:
    case DeleteRequested:
        // A requested state with nothing left to queue cannot move on, so it fails.
        if (pending_)
            queueOpening();
        else
            fail();
        break;
    case Receiving: stepReceiving(); break;
    case Sending: stepSending(); break;
    case Closing: stepClosing(); break;
    }
}

void FileTransferClient::stepReceiving()
{
    // A refused acknowledgement goes out before any new block is taken.
    if (pending_) {
        if (bus_->queueRequest(Ack, buffer_, pending_, 0, RequestRepeats))
            pending_ = 0;
        return;
    }
    if (take(Data, 0)) {
        silence_ = 0;
        // A file's last single byte comes as a block of two bytes, which
        // reads as the end of the data: the size asked for tells it apart.
        if (op_ == Read && answerLength_ == 2 && answer_[0] == block_ && file_
            && file_->handle.total - file_->handle.done == 1) {
            if (fsWrite(answer_ + 1, 1, file_->handle) != FsOk) {
                fail();
                return;
            }
            file_->handle.done += 1;
            acknowledge();
            return;
        }
        if (isEndOfData(answerLength_)) {
            state_ = Closing;
            // Bytes still in the buffer reach the disk here: a failure to
            // write them fails the download.
            if (file_ && !file_->close() && op_ == Read)
                fail();
            return;
        }
        if (op_ == List) {
            FileFolder entry;
            // An Unsafe entry is acknowledged, so the listing goes on, but it is not added to the
            // list.
            switch (parseListBlock(answer_, answerLength_, block_, entry)) {
            case ListBlock::Entry:
                list_->append(entry);
                acknowledge();
                break;
            case ListBlock::Unsafe:
                acknowledge();
                break;
            case ListBlock::Malformed:
                fail();
                break;
            }
        } else if (op_ == Read) {
            // After block 3 was acknowledged, block_ is 4, so a repeated block 3 fails the
            // download.
            if (answer_[0] != block_ || !file_) {
                fail();
                return;
            }
            // Byte 0 is the block number; the rest is file data.
            const uint32_t n = uint32_t(answerLength_ - 1);
            if (fsWrite(answer_ + 1, n, file_->handle) != FsOk) {
                fail();
                return;
            }
            file_->handle.done += n;
            acknowledge();
        }
        return;
    }
    if (take(Refusal, 0)) {
        silence_ = 0;
        fail();
        return;
    }
    // The unit answers a delete with a Delete packet addressed by its serial instead of data
    // blocks.
    if (take(FtpPacket::Delete, unit_)) {
        silence_ = 0;
        if (isDeleted(answer_, answerLength_))
            state_ = Closing;
        else
            fail();
    }
}

void FileTransferClient::stepSending()
{
    if (pending_) {
        if (bus_->queueRequest(Data, buffer_, pending_, 0, RequestRepeats))
            pending_ = 0;
        return;
    }
    if (take(Ack, 0)) {
        silence_ = 0;
        if (!isAckOf(answer_, answerLength_, block_)) {
            fail();
            return;
        }
        // The file is closed only after an empty read, so this acknowledgement is of the final
        // empty block.
        if (!file_ || !file_->handle.open) {
            state_ = Closing; // the last, empty block was acknowledged
            return;
        }
        ++block_;
        buffer_[0] = block_;
        uint32_t n = 0;
        // Each block is its number plus up to 200 bytes. For example, a 450-byte file goes as 200,
        // 200 and 50 bytes, then as a block of the number alone.
        const int r = fsRead(buffer_ + 1, UploadBlockBytes, file_->handle, &n);
        file_->handle.done += n;
        if (n == 0)
            file_->close();
        pending_ = uint8_t(n + 1);
        // On a read error the block is not sent; fail drops the file.
        if (r == FsReadError) {
            fail();
            return;
        }
        if (bus_->queueRequest(Data, buffer_, pending_, 0, RequestRepeats))
            pending_ = 0;
        return;
    }
    if (take(Refusal, 0)) {
        silence_ = 0;
        fail();
    }
}

void FileTransferClient::stepClosing()
{
    // A Close answer that isClosed rejects is skipped, and the close is asked for again on later
    // ticks.
    if (take(Close, unit_)) {
        if (!isClosed(answer_, answerLength_))
            return;
        // Data that ended short of the size asked for is not the file.
        if (op_ == Read && (!file_ || file_->handle.done < file_->handle.total || !file_->commit())) {
            fail();
            return;
        }
        state_ = Idle;
        return;
    }
    // One addressed request per unit at a time: refused while the last one
    // is still out, so this just tries again next tick.
    const uint8_t zero = 0;
    // Queued again on every tick until the answer arrives.
    bus_->queueRequest(Close, &zero, 1, unit_, CloseRepeats);
}

// With an op, only Idle means success; with op None, everything except a cancel counts as
// finished.
bool FileTransferClient::isFinished(Op* op) const
{
    if (op)
        *op = op_;
    if (op_ != None)
        return state_ == Idle;
    return state_ != Cancelled;
}

bool FileTransferClient::progress(uint32_t* done, uint32_t* total, bool* error) const
{
    *done = 0;
    *total = 0;
    // Any device state other than 1 for the unit is reported as an error, even while the transfer
    // itself has not failed.
    if (!bus_ || bus_->deviceState(unit_) != 1) {
        *error = true;
        return false;
    }
    *error = state_ == Failed;
    if (state_ == Failed || state_ == Cancelled)
        return false;
    // A listing reports the number of entries collected in done and leaves total at 0.
    if (file_) {
        *done = file_->handle.done;
        *total = file_->handle.total;
    } else if (list_) {
        *done = uint32_t(list_->size());
    }
    return true;
}

const QVector<FileFolder>* FileTransferClient::fileList() const
{
    // The pointer stays valid until the next releaseObject, that is, until fail, cancel, reset or
    // a silence timeout.
    return list_.get();
}
