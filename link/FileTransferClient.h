#pragma once
// The file transfer with one unit: list a folder, download a file into a
// local file, upload a local file, delete a file. A state machine stepped by
// the serial worker's tick; it speaks numbered, acknowledged blocks through
// the device-bus core ('a' to 'h' packets) and runs one operation at a time.
// Serial thread only.
//
// A download is written to a temporary file beside the target, which takes
// the target's place only when the whole operation ended well and the size
// asked for arrived; on failure or cancel the temporary file goes and the
// target is untouched.

#include "FileFolder.h"
#include "FileSystem.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

class DeviceStruct;

class FileTransferClient {
public:
    enum Op : uint8_t { None = 0, Read = 1, Write = 2, List = 3, Delete = 4 };
    enum State : uint8_t {
        Idle = 0,            // with an op: it ended well and waits to be reported
        ReadRequested = 1,   // the opening request waits to be queued
        WriteRequested = 2,
        ListRequested = 3,
        Failed = 4,
        Receiving = 5,       // blocks, a refusal or the delete answer expected
        Sending = 6,         // upload: acknowledgements expected, blocks sent
        Cancelled = 7,
        Closing = 8,         // data phase over: closing with the unit
        DeleteRequested = 9,
    };
    // Result codes of the starts and of the reports.
    enum Result : int {
        Ok = 0,
        Failure = 2,     // refused or broken off by the unit, silence, bad block, local I/O
        CannotOpen = 5,  // the local file cannot be opened or created
        Refused = 7,     // busy, name too long, negative size
    };

    static constexpr int MaxNameBytes = 22;     // unit-side names, without the zero
    static constexpr int SilenceLimitMs = 1000; // no answer for this long fails the operation
    static constexpr int UploadBlockBytes = 200;
    static constexpr uint8_t RequestRepeats = 25;
    static constexpr uint8_t CloseRepeats = 15;

    explicit FileTransferClient(DeviceStruct* bus);
    ~FileTransferClient();
    FileTransferClient(const FileTransferClient&) = delete;
    FileTransferClient& operator=(const FileTransferClient&) = delete;

    // Starts; 0 when started, else the code to report at once (the running
    // operation, if any, goes on).
    int listFiles(uint32_t unit, const char* folder);
    int readFile(const char* name, const char* localPath, uint32_t unit, int64_t size);
    int writeFile(const char* localPath, const char* name, uint32_t unit);
    int deleteFile(const char* name, uint32_t unit);
    // Ends the operation at once and empties the bus's request ring.
    void cancel();
    // One step with the milliseconds since the previous one.
    void tick(int ms);

    // The op kind; true when it ended well (op None: unless cancelled).
    bool isFinished(Op* op) const;
    // True while running (done/total set); false when ended, with error set
    // when the end must be reported as a failure.
    bool progress(uint32_t* done, uint32_t* total, bool* error) const;
    // The entries collected by a listing, null for other ops.
    const QVector<FileFolder>* fileList() const;
    // Back to Idle without an op; drops the object and any pending request.
    void reset();

    Op op() const { return op_; }
    State state() const { return state_; }
    uint32_t unit() const { return unit_; }
    uint8_t block() const { return block_; }
    int silence() const { return silence_; }

    // The text for a unit-side name the unit cannot hold.
    static bool nameFits(const QByteArray& utf8Name);
    static QString nameTooLongText(const QString& name);

private:
    struct LocalFile;

    // The name is in buffer_ with its length in pending_.
    int start(Op op, State requested, uint32_t unit);
    bool queueOpening();
    void acknowledge();
    void fail();
    void releaseObject();
    void stepReceiving();
    void stepSending();
    void stepClosing();
    bool take(char id, uint32_t serial);

    DeviceStruct* bus_;
    Op op_ = None;
    State state_ = Idle;
    uint8_t block_ = 0;
    uint8_t buffer_[255] = {};  // request payload waiting to be queued
    uint8_t pending_ = 0;       // its length; 0 = none
    uint8_t answer_[255] = {};  // the answer just taken
    int answerLength_ = 0;
    std::unique_ptr<LocalFile> file_;
    std::unique_ptr<QVector<FileFolder>> list_;
    uint32_t unit_ = 0;
    uint16_t silence_ = 0;
};
