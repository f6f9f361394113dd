/*
 * Gives a simulated unit a file tree and the unit's side of the file-transfer protocol.
 * installFileHandlers routes each request id to a SimFileStore member, which returns the answers
 * to send. A listing or download is cut into chunks_ up front and sent one block per
 * acknowledgement, with block numbers starting at 1. An upload gathers bytes in upload_ and
 * commits them to the tree when an empty block arrives. session_ holds the one open transfer;
 * onClose, or a block or acknowledgement number out of order, ends it and records an event.
 */
#include "SimFiles.h"

#include "SimUnit.h"
#include "SimWire.h"

namespace unitsim {

namespace {

// The name ends at the first zero byte; without one, the whole request is the name.
QByteArray nameOf(const QByteArray& data)
{
    const int zero = data.indexOf('\0');
    return zero < 0 ? data : data.left(zero);
}

// Empty parts are skipped, so "/Logs//a" and "Logs/a" name the same entry, and an empty path names
// the root.
QList<QByteArray> partsOf(const QByteArray& path)
{
    QList<QByteArray> parts;
    for (const QByteArray& p : path.split('/'))
        if (!p.isEmpty())
            parts.append(p);
    return parts;
}

bool wrongBlocks(const SimUnit& unit)
{
    return unit.effectiveFailure() == FailureMode::WrongBlock;
}

// Numbers go out as one byte, so 256 wraps to 0. WrongBlock adds one, so block 1 goes out as 2.
quint8 wire(const SimUnit& unit, int number)
{
    return quint8(number + (wrongBlocks(unit) ? 1 : 0));
}

SimFileStore::Answers refusal()
{
    return {{'f', QByteArray(1, '\1')}};
}

} // namespace

// Walks from the root one part at a time, taking the first child with a matching name. An empty
// path returns the root itself.
SimFileEntry* SimFileStore::findMutable(const QByteArray& path)
{
    SimFileEntry* at = &root_;
    for (const QByteArray& part : partsOf(path)) {
        if (!at->folder)
            return nullptr;
        SimFileEntry* next = nullptr;
        for (SimFileEntry& c : at->children)
            if (c.name == part) {
                next = &c;
                break;
            }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

const SimFileEntry* SimFileStore::find(const QByteArray& path) const
{
    return const_cast<SimFileStore*>(this)->findMutable(path);
}

// Splits off the last part into *leaf and returns the folder that would hold it: "Logs/a.txt"
// gives leaf "a.txt" and the Logs entry. Returns null for an empty path or when that folder is
// missing or is a file.
SimFileEntry* SimFileStore::parentOf(const QByteArray& path, QByteArray* leaf)
{
    QList<QByteArray> parts = partsOf(path);
    if (parts.isEmpty())
        return nullptr;
    *leaf = parts.takeLast();
    SimFileEntry* parent = findMutable(parts.join('/'));
    return parent && parent->folder ? parent : nullptr;
}

bool SimFileStore::addFile(const QByteArray& path, const QByteArray& data, quint16 fatDate)
{
    QByteArray leaf;
    SimFileEntry* parent = parentOf(path, &leaf);
    if (!parent)
        return false;
    for (SimFileEntry& c : parent->children)
        if (c.name == leaf) {
            if (c.folder)
                return false;
            c.data = data;
            c.fatDate = fatDate;
            return true;
        }
    // New entries go at the end, which fixes the order that listings show.
    parent->children.push_back({leaf, false, data, fatDate, {}});
    return true;
}

bool SimFileStore::addFolder(const QByteArray& path, quint16 fatDate)
{
    QByteArray leaf;
    SimFileEntry* parent = parentOf(path, &leaf);
    if (!parent)
        return false;
    for (const SimFileEntry& c : parent->children)
        if (c.name == leaf)
            return c.folder;
    parent->children.push_back({leaf, true, QByteArray(), fatDate, {}});
    return true;
}

bool SimFileStore::remove(const QByteArray& path)
{
    QByteArray leaf;
    SimFileEntry* parent = parentOf(path, &leaf);
    if (!parent)
        return false;
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it)
        if (it->name == leaf) {
            // Only empty folders can be removed; files are removed regardless of content.
            if (it->folder && !it->children.empty())
                return false;
            parent->children.erase(it);
            return true;
        }
    return false;
}

// Settings such as blockSize, loneLastByte and today are left as they are.
void SimFileStore::clear()
{
    root_.children.clear();
    events.clear();
    uploadBlocks.clear();
    session_ = Session::None;
}

QByteArray SimFileStore::data(const QByteArray& path) const
{
    const SimFileEntry* e = find(path);
    return e && !e->folder ? e->data : QByteArray();
}

QVector<QByteArray> SimFileStore::names(const QByteArray& folder) const
{
    QVector<QByteArray> out;
    if (const SimFileEntry* e = find(folder))
        for (const SimFileEntry& c : e->children)
            out.append(c.name);
    return out;
}

// Indexes start at 1. An index one past the last chunk sends only the number byte, which marks the
// end.
QPair<char, QByteArray> SimFileStore::block(const SimUnit& unit, int index) const
{
    QByteArray d(1, char(wire(unit, index)));
    if (index <= chunks_.size())
        d.append(chunks_.at(index - 1));
    return {'d', d};
}

SimFileStore::Answers SimFileStore::startSending(const SimUnit& unit, QVector<QByteArray> chunks,
                                                 SimFileEvent::Kind kind, const QByteArray& name)
{
    session_ = Session::Sending;
    sessionKind_ = kind;
    sessionName_ = name;
    chunks_ = std::move(chunks);
    // sent_ is the number of the block just sent; the first block goes out as the answer to the
    // opening request.
    sent_ = 1;
    return {block(unit, 1)};
}

void SimFileStore::endSession(SimFileEvent::Kind kind)
{
    events.append({kind, sessionName_});
    session_ = Session::None;
    chunks_.clear();
    upload_.clear();
}

SimFileStore::Answers SimFileStore::onList(const SimUnit& unit, const QByteArray& request)
{
    const QByteArray folder = nameOf(request);
    const SimFileEntry* dir = find(folder);
    if (unit.effectiveFailure() == FailureMode::Refuse || !dir || !dir->folder) {
        events.append({SimFileEvent::Refused, folder});
        return refusal();
    }
    QVector<QByteArray> chunks;
    for (const SimFileEntry& c : dir->children) {
        QByteArray entry;
        // One entry per block: folders give a size of 0xFFFFFFFF and files their byte count,
        // followed by the name and a terminating zero.
        putLe32(entry, c.folder ? quint32(-1) : quint32(c.data.size()));
        entry.append(c.name);
        entry.append('\0');
        chunks.append(entry);
    }
    return startSending(unit, chunks, SimFileEvent::Listed, folder);
}

SimFileStore::Answers SimFileStore::onRead(const SimUnit& unit, const QByteArray& request)
{
    const QByteArray name = nameOf(request);
    const SimFileEntry* file = find(name);
    if (unit.effectiveFailure() == FailureMode::Refuse || !file || file->folder) {
        events.append({SimFileEvent::Refused, name});
        return refusal();
    }
    const int size = qBound(3, blockSize, int(MaxBlockBytes));
    QVector<QByteArray> chunks;
    for (int at = 0; at < file->data.size();) {
        int take = qMin(size, file->data.size() - at);
        // With blockSize 200, a 401-byte file goes as 200, 199 and 2 bytes, or as 200, 200 and 1
        // when loneLastByte is set. A one-byte file leaves no remainder, so it goes as a single
        // 1-byte block.
        if (file->data.size() - at - take == 1 && !loneLastByte)
            --take;
        chunks.append(file->data.mid(at, take));
        at += take;
    }
    // Dropping the last chunk makes the end marker arrive where that block would have been.
    if (unit.effectiveFailure() == FailureMode::EndEarly && !chunks.isEmpty())
        chunks.removeLast();
    return startSending(unit, chunks, SimFileEvent::Read, name);
}

SimFileStore::Answers SimFileStore::onWrite(const SimUnit& unit, const QByteArray& request)
{
    const QByteArray name = nameOf(request);
    QByteArray leaf;
    SimFileEntry* parent = parentOf(name, &leaf);
    const SimFileEntry* existing = find(name);
    if (unit.effectiveFailure() == FailureMode::Refuse || name.size() > MaxNameBytes || !parent
        || (existing && existing->folder)) {
        events.append({SimFileEvent::Refused, name});
        return refusal();
    }
    session_ = Session::Receiving;
    sessionKind_ = SimFileEvent::Written;
    sessionName_ = name;
    // Number 1 is used by the acknowledgement of the write request, so the first data block must
    // be number 2.
    expect_ = 2;
    upload_.clear();
    committed_ = false;
    return {{'e', QByteArray(1, char(wire(unit, 1)))}};
}

SimFileStore::Answers SimFileStore::onData(const SimUnit& unit, const QByteArray& request)
{
    if (session_ != Session::Receiving || request.isEmpty())
        return {};
    const quint8 number = quint8(request[0]);
    const QByteArray bytes = request.mid(1);
    const Answers ack = {{'e', QByteArray(1, char(wire(unit, number)))}};
    // The comparison is made in 8 bits so that it follows the wrap: with expect_ at 257, a block
    // numbered 1 is accepted.
    if (number == quint8(expect_ - 1))
        return ack; // our acknowledgement was lost: say it again
    if (number != quint8(expect_)) {
        endSession(SimFileEvent::Aborted);
        return refusal();
    }
    uploadBlocks.append({number, bytes});
    ++expect_;
    // An empty block commits the file with today's date; the session stays open until the close
    // request.
    if (bytes.isEmpty()) {
        addFile(sessionName_, upload_, today);
        committed_ = true;
    } else {
        upload_.append(bytes);
    }
    return ack;
}

SimFileStore::Answers SimFileStore::onAck(const SimUnit& unit, const QByteArray& request)
{
    if (session_ != Session::Sending || request.size() != 1)
        return {};
    const quint8 number = quint8(request[0]);
    // An acknowledgement of the block just sent advances to the next block. With 2 chunks, acks 1
    // and 2 bring blocks 2 and 3, and block 3 is the end marker.
    if (number == quint8(sent_) && sent_ <= chunks_.size())
        return {block(unit, ++sent_)};
    // A repeat of the previous acknowledgement only resends the current block.
    if (sent_ > 1 && number == quint8(sent_ - 1))
        return {block(unit, sent_)}; // our block was lost: send it again
    endSession(SimFileEvent::Aborted);
    return refusal();
}

SimFileStore::Answers SimFileStore::onDelete(const SimUnit& unit, const QByteArray& request)
{
    const QByteArray name = nameOf(request);
    if (unit.effectiveFailure() == FailureMode::Refuse) {
        events.append({SimFileEvent::Refused, name});
        return refusal();
    }
    const bool deleted = remove(name);
    events.append({deleted ? SimFileEvent::Deleted : SimFileEvent::Refused, name});
    QByteArray d = unit.serialBytes();
    // The delete answer carries the serial number, then 0 on success or 1 on failure.
    d.append(deleted ? '\0' : '\1');
    return {{'g', d}};
}

SimFileStore::Answers SimFileStore::onClose(const SimUnit& unit, const QByteArray&)
{
    // A listing or download counts as finished only if the end marker went out; an upload only if
    // its empty block arrived.
    if (session_ == Session::Sending)
        endSession(sent_ > chunks_.size() ? sessionKind_ : SimFileEvent::Aborted);
    else if (session_ == Session::Receiving)
        endSession(committed_ ? SimFileEvent::Written : SimFileEvent::Aborted);
    // Close is answered with 'h' even when no transfer is open.
    QByteArray d = unit.serialBytes();
    d.append('\0');
    return {{'h', d}};
}

void installFileHandlers(SimUnit& unit)
{
    using Member = SimFileStore::Answers (SimFileStore::*)(const SimUnit&, const QByteArray&);
    // Requests that name the unit carry their data after the serial number;
    // blocks and acknowledgements right after the length byte.
    const struct {
        char id;
        Member member;
        // Chooses where the payload starts: after the serial number, or right after the length
        // byte.
        bool addressed;
    } table[] = {
        {'a', &SimFileStore::onList, true},   {'b', &SimFileStore::onRead, true},
        {'c', &SimFileStore::onWrite, true},  {'d', &SimFileStore::onData, false},
        {'e', &SimFileStore::onAck, false},   {'g', &SimFileStore::onDelete, true},
        {'h', &SimFileStore::onClose, true},
    };
    for (const auto& row : table) {
        const Member member = row.member;
        const bool addressed = row.addressed;
        // member and addressed are captured by value because the table is local to this function.
        unit.setHandler(row.id, [member, addressed](SimUnit& u, const SimRequest& req, Reply& r) {
            const QByteArray payload = addressed ? req.data() : req.packet.mid(3);
            // Each answer pair is passed to r.send in the order the member returned it.
            for (const auto& answer : (u.files.*member)(u, payload))
                r.send(answer.first, answer.second);
        });
    }
}

} // namespace unitsim
