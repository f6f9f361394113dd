#pragma once
// The files of a simulated unit: a tree of folders and files with their
// sizes and FAT dates, and the unit's side of the file transfer: 'a' list,
// 'b' read, 'c' write, 'd' data block, 'e' acknowledgement, 'g' delete,
// 'h' close, with 'f' as the refusal.
//
//   sim.withUnit(serial, [](unitsim::SimUnit& u) {
//       u.files.addFolder("Logs");
//       u.files.addFile("b.txt", QByteArray(450, 'x'), 22639);
//   });
//
// Paths are '/'-separated from the root. The unit serves one transfer at a
// time; data blocks and acknowledgements carry no serial number, so every
// unit sees them and only the one in a transfer answers. Requests the
// master repeats (because an answer was lost) are answered again without
// being applied twice.
//
// Failure modes: Refuse answers every opening request with 'f'; WrongBlock
// numbers every block and acknowledgement one too high; EndEarly sends the
// end of the data in place of a download's last block.

#include <QByteArray>
#include <QVector>
#include <vector>

namespace unitsim {

class SimUnit;

struct SimFileEntry {
    QByteArray name;
    bool folder = false;
    QByteArray data;          // files only
    quint16 fatDate = 0;      // the listing on the wire has no room for it
    std::vector<SimFileEntry> children;
};

// An operation of the master as the unit saw it end.
struct SimFileEvent {
    enum Kind { Listed, Read, Written, Deleted, Refused, Aborted };
    Kind kind = Listed;
    QByteArray name;
};

class SimFileStore {
public:
    static constexpr int MaxNameBytes = 22;  // without the terminating zero
    static constexpr int MaxBlockBytes = 246; // what a unit frame can carry

    // False when a folder on the way is missing, a part of the path names a
    // file, or the name is empty. An existing file is replaced.
    bool addFile(const QByteArray& path, const QByteArray& data, quint16 fatDate = 0);
    bool addFolder(const QByteArray& path, quint16 fatDate = 0);
    bool remove(const QByteArray& path);
    void clear();

    const SimFileEntry* find(const QByteArray& path) const;
    bool contains(const QByteArray& path) const { return find(path) != nullptr; }
    QByteArray data(const QByteArray& path) const;
    // Names in the folder in the unit's own (insertion) order.
    QVector<QByteArray> names(const QByteArray& folder = QByteArray()) const;

    // Data bytes per download block (3 to MaxBlockBytes). A block that would
    // leave a single byte for the last one is made one byte shorter: a block
    // of fewer than three bytes in all ends the data on the wire.
    int blockSize = 200;
    // Sends such a single last byte as a block of its own instead, as a unit
    // that cuts blocks by size alone does (a one-byte file always goes so).
    bool loneLastByte = false;
    // FAT date given to uploaded files.
    quint16 today = 0;

    // What the master did.
    QVector<SimFileEvent> events;
    // Data blocks of every upload as they arrived (number, data), repeats
    // included once.
    QVector<QPair<quint8, QByteArray>> uploadBlocks;

    // The unit's side of the transfer; each returns the answers to send as
    // (data id, payload) pairs, empty for none.
    using Answers = QVector<QPair<char, QByteArray>>;
    Answers onList(const SimUnit& unit, const QByteArray& request);
    Answers onRead(const SimUnit& unit, const QByteArray& request);
    Answers onWrite(const SimUnit& unit, const QByteArray& request);
    Answers onData(const SimUnit& unit, const QByteArray& request);
    Answers onAck(const SimUnit& unit, const QByteArray& request);
    Answers onDelete(const SimUnit& unit, const QByteArray& request);
    Answers onClose(const SimUnit& unit, const QByteArray& request);

    bool inTransfer() const { return session_ != Session::None; }

private:
    enum class Session { None, Sending, Receiving };

    SimFileEntry* findMutable(const QByteArray& path);
    SimFileEntry* parentOf(const QByteArray& path, QByteArray* leaf);
    Answers startSending(const SimUnit& unit, QVector<QByteArray> chunks, SimFileEvent::Kind kind,
                         const QByteArray& name);
    QPair<char, QByteArray> block(const SimUnit& unit, int index) const;
    void endSession(SimFileEvent::Kind kind);

    SimFileEntry root_{QByteArray(), true, QByteArray(), 0, {}};
    Session session_ = Session::None;
    SimFileEvent::Kind sessionKind_ = SimFileEvent::Listed;
    QByteArray sessionName_;
    QVector<QByteArray> chunks_; // download or listing blocks, in order
    int sent_ = 0;               // blocks sent so far (the end marker is block chunks_.size() + 1)
    int expect_ = 0;             // upload: the next block number, unwrapped
    QByteArray upload_;
    bool committed_ = false;
};

// Teaches a unit the file-transfer requests over its file store.
void installFileHandlers(SimUnit& unit);

} // namespace unitsim
