// The file-transfer client over a real device-bus core, wired packet by
// packet to a simulated unit: no pty and no clock, so block numbers, repeats
// and the silence budget can be checked exactly.
#include "DeviceStruct.h"
#include "FileTransferClient.h"
#include "RecordedFile.h"
#include "UnitSimulator.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace unitsim;

namespace {

// Drives FileTransferClient over a real DeviceStruct, with a SimUnit answering as the device, one
// 20 ms step at a time. Wire::step ticks the client, polls the bus and takes at most one outgoing
// packet. It records that packet, lets the unit handle it and feeds the unit's replies back into
// the bus unless silence is wanted. finish repeats steps until the operation ends well or progress
// reports it over. sentOf picks out payloads of one packet id, so block numbers and
// acknowledgements can be checked exactly. The tests cover name limits, listings, downloads,
// uploads, deletes, refused starts, failure modes, cancel and a lost unit, and check the local
// target file after each.
const quint32 kUnit = 0x4001A401;

// The identity the simulated unit answers with; Wire registers the same serial, hardware id and
// name on the bus.
UnitConfig unitConfig()
{
    UnitConfig c;
    c.serial = kUnit;
    c.hardwareId = 0xEA89;
    c.name = "Kor6";
    c.features = 0x04;
    c.telemetry = false;
    return c;
}

// Local paths in the file-system encoding, as the client's char pointer arguments take them.
QByteArray local(const QString& path) { return QFile::encodeName(path); }

// The core and the unit, joined: each step is one worker tick.
struct Wire {
    DeviceStruct bus;
    // Declared after bus, so the bus is already built when the client is given its address.
    FileTransferClient client{&bus};
    SimUnit unit{unitConfig()};
    bool silent = false;            // the unit hears but does not answer
    QVector<QByteArray> sent;       // packets the core sent, in order
    int elapsed = 0;                // ms stepped

    Wire() { bus.addDevice(kUnit, 0, 0xEA89, 0, 0, 1, 0, "Kor6"); }

    void step(int ms = 20)
    {
        // elapsed sums the step lengths, so tests measure time in stepped milliseconds, not with a
        // clock.
        elapsed += ms;
        // In each step the client ticks, then the bus polls, then at most one packet is taken.
        client.tick(ms);
        bus.poll(ms);
        int n = 0;
        const uint8_t* p = bus.takeNext(&n);
        // With nothing to send, or a packet too short to carry an id, the step ends here.
        if (!p || n < 2)
            return;
        SimRequest req;
        req.packet = QByteArray(reinterpret_cast<const char*>(p), n);
        sent.append(req.packet);
        const char id = req.id();
        // Only the ids d, e and ':', or packets naming kUnit, reach the unit. Others are recorded
        // but get no answer.
        if (!(id == 'd' || id == 'e' || id == ':' || req.serial() == kUnit))
            return;
        Reply reply(&unit, req.counter());
        // The unit handles the request even when silent, so its state moves on while its answers
        // are dropped.
        unit.handle(req, reply);
        if (silent || unit.failure == FailureMode::Silence)
            return;
        for (const Reply::Item& item : reply.items())
            bus.processPacket(reinterpret_cast<const uint8_t*>(item.packet.constData()), item.packet.size());
    }

    // Steps until the operation ended well or was ended; true when it ended
    // well.
    bool finish(int limitMs = 20000)
    {
        // limitMs is counted in 20 ms steps, so the default 20000 allows 1000 steps.
        for (int t = 0; t < limitMs; t += 20) {
            step();
            FileTransferClient::Op op;
            // Checked before progress, so an operation that ended well in this step returns true.
            // An op of None does not count.
            if (client.isFinished(&op) && op != FileTransferClient::None)
                return true;
            uint32_t done, total;
            bool error;
            // progress returning false means the operation ended without success.
            if (!client.progress(&done, &total, &error))
                return false;
        }
        return false;
    }

    // Payloads of the packets of that data id the core sent.
    QVector<QByteArray> sentOf(char id) const
    {
        QVector<QByteArray> out;
        // Byte 1 of a packet is its id and the payload starts at byte 3. Shorter packets are
        // skipped.
        for (const QByteArray& p : sent)
            if (p.size() >= 3 && p[1] == id)
                out.append(p.mid(3));
        return out;
    }
};

// Marks folders with a trailing "/", as the file-system test's tables do.
QStringList names(const QVector<FileFolder>& list)
{
    QStringList out;
    for (const FileFolder& f : list)
        out << QString::fromUtf8(f.name.text()) + (f.isFolder() ? "/" : "");
    return out;
}

} // namespace

class TestFileTransferClient : public QObject {
    Q_OBJECT

private slots:
    void nameLengthLimit_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("result");
        for (int op : {int(FileTransferClient::List), int(FileTransferClient::Read), int(FileTransferClient::Write),
                       int(FileTransferClient::Delete)}) {
            // 22 bytes is the longest name accepted; 23 bytes is refused with 7 for every
            // operation.
            QTest::addRow("op %d, 22 bytes", op) << op << 22 << 0;
            QTest::addRow("op %d, 23 bytes", op) << op << 23 << 7;
        }
    }
    void nameLengthLimit()
    {
        QFETCH(int, op);
        QFETCH(int, length);
        QFETCH(int, result);
        QTemporaryDir dir;
        // The source file exists, so only the name can refuse an upload.
        QVERIFY(writeTestFile(dir.filePath("src"), "x"));
        Wire w;
        const QByteArray name(length, 'n');
        int r = -1;
        switch (op) {
        case FileTransferClient::List: r = w.client.listFiles(kUnit, name.constData()); break;
        case FileTransferClient::Read:
            r = w.client.readFile(name.constData(), local(dir.filePath("dst")).constData(), kUnit, 1);
            break;
        case FileTransferClient::Write:
            r = w.client.writeFile(local(dir.filePath("src")).constData(), name.constData(), kUnit);
            break;
        case FileTransferClient::Delete: r = w.client.deleteFile(name.constData(), kUnit); break;
        }
        QCOMPARE(r, result);
        // A refused start leaves op at None. An accepted one sets it.
        QCOMPARE(w.client.op() == FileTransferClient::None, result != 0);
        // One step lets the first packet, if there is one, go out.
        w.step();
        if (result == 0) // the opening request went out with the name and its zero
            QCOMPARE(w.sent.first().mid(7), name + '\0');
        else
            QVERIFY(w.sent.isEmpty() || w.sent.first()[1] == ':');
        QVERIFY(FileTransferClient::nameFits(QByteArray(22, 'x')));
        QVERIFY(!FileTransferClient::nameFits(QByteArray(23, 'x')));
        QCOMPARE(FileTransferClient::nameTooLongText("abc"), QString("Filename \"abc\" too long (max 22 bytes)"));
        // Placeholders inside the name must appear as written and not be filled by the message's
        // later arguments.
        QCOMPARE(FileTransferClient::nameTooLongText("a%1b%2c"), QString("Filename \"a%1b%2c\" too long (max 22 bytes)"));
    }

    void listingCollectsEntries()
    {
        Wire w;
        w.unit.files.addFile("b.txt", "12345");
        w.unit.files.addFolder("Logs");
        w.unit.files.addFile("A.log", QByteArray(70000, 'a'));
        w.unit.files.addFolder("data");
        // Names that would leave the folder they are saved in are skipped.
        w.unit.files.addFolder("..");
        QCOMPARE(w.client.listFiles(kUnit, ""), 0);
        QVERIFY(w.finish());
        QCOMPARE(w.client.op(), FileTransferClient::List);
        QVERIFY(w.client.fileList());
        QVector<FileFolder> list = *w.client.fileList();
        // Entries keep the order the unit sent them in, and the .. folder is left out.
        QCOMPARE(names(list), (QStringList{"b.txt", "Logs/", "A.log", "data/"}));
        QCOMPARE(list[2].size, 70000u);
        // Each entry carries its own size: 70000 for A.log, 0 for the folder.
        QCOMPARE(list[1].size, 0u);
        QCOMPARE(list[0].date, uint16_t(0));
        // Every entry was acknowledged with its own number, then closed.
        QCOMPARE(w.sentOf('e'), (QVector<QByteArray>{"\x01", "\x02", "\x03", "\x04", "\x05"}));
        QCOMPARE(w.sentOf('h').last(), QByteArray::fromHex("01A4014000"));
        QCOMPARE(w.unit.files.events.last().kind, SimFileEvent::Listed);
        // reset returns the client to Idle and drops the list.
        w.client.reset();
        QCOMPARE(w.client.state(), FileTransferClient::Idle);
        QVERIFY(!w.client.fileList());
    }

    void emptyFolderClosesAtOnce()
    {
        Wire w;
        QCOMPARE(w.client.listFiles(kUnit, ""), 0);
        QVERIFY(w.finish());
        QVERIFY(w.client.fileList()->isEmpty());
        // With no entries there is nothing to acknowledge, only one closing 'h' packet.
        QVERIFY(w.sentOf('e').isEmpty());
        QCOMPARE(w.sentOf('h').size(), 1);
    }

    void malformedListingFails_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("no terminator") << QByteArray::fromHex("010500000061");
        QTest::newRow("wrong number") << QByteArray::fromHex("02050000006100");
        QTest::newRow("no room for a size") << QByteArray::fromHex("01050000");
    }
    void malformedListingFails()
    {
        QFETCH(QByteArray, block);
        Wire w;
        // Replaces the unit's answer to 'a' requests with the fixed block of the row.
        w.unit.setHandler('a', [block](SimUnit&, const SimRequest&, Reply& r) { r.send('d', block); });
        QCOMPARE(w.client.listFiles(kUnit, ""), 0);
        // The listing fails instead of finishing: the state is Failed, and progress returns false
        // with error set.
        QVERIFY(!w.finish());
        QCOMPARE(w.client.state(), FileTransferClient::Failed);
        uint32_t done, total;
        bool error = false;
        QVERIFY(!w.client.progress(&done, &total, &error));
        QVERIFY(error);
    }

    void download450Bytes()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("b.txt");
        // A file already sits at the target, to show when it gets replaced.
        QVERIFY(writeTestFile(target, "the old file"));
        Wire w;
        w.unit.files.addFile("b.txt", testPattern(450));
        QCOMPARE(w.client.readFile("b.txt", local(target).constData(), kUnit, 450), 0);
        // While it runs the old file stays as it was.
        w.step();
        w.step();
        QCOMPARE(readTestFile(target), QByteArray("the old file"));
        uint32_t done = 0, total = 0;
        bool error = true;
        QVERIFY(w.client.progress(&done, &total, &error));
        // total is the size passed to readFile.
        QCOMPARE(total, 450u);
        QVERIFY(!error);
        QVERIFY(w.finish());
        QCOMPARE(readTestFile(target), testPattern(450));
        // 450 bytes arrive in three blocks, acknowledged 1, 2 and 3.
        QCOMPARE(w.sentOf('e'), (QVector<QByteArray>{"\x01", "\x02", "\x03"}));
        // The read request carries the unit-side name and its zero after its first four payload
        // bytes.
        QCOMPARE(w.sentOf('b').first().mid(4), QByteArray("b.txt") + '\0');
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"b.txt"}); // no temporary left
        w.client.reset();
        // Resetting after a success does not undo the new file.
        QCOMPARE(readTestFile(target), testPattern(450));
    }

    // A download counts only when the size asked for arrived whole. A lone
    // last byte comes as a block of two bytes, which would read as the end of
    // the data: it belongs to the file when the size says one byte is missing.
    // Whatever fails, the user's copy stays as it was.
    void downloadMustReachTheSize_data()
    {
        QTest::addColumn<int>("size");  // on the unit
        QTest::addColumn<int>("asked"); // as the file browser passes it
        QTest::addColumn<bool>("loneLastByte");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("ok");
        const int none = int(FailureMode::None);
        const int early = int(FailureMode::EndEarly);
        QTest::newRow("one-byte file") << 1 << 1 << false << none << true;
        QTest::newRow("lone last byte") << 401 << 401 << true << none << true;
        QTest::newRow("empty file") << 0 << 0 << false << none << true;
        // 450 bytes on the unit, 300 asked: reaching the asked size is enough, and the whole 450
        // bytes are kept.
        QTest::newRow("more than asked") << 450 << 300 << false << none << true;
        // 400 bytes arrive when 401 were asked, so the download fails.
        QTest::newRow("one byte short") << 400 << 401 << false << none << false;
        QTest::newRow("last block missing") << 450 << 450 << false << early << false;
        QTest::newRow("one-byte file arrives empty") << 1 << 1 << false << early << false;
    }
    void downloadMustReachTheSize()
    {
        QFETCH(int, size);
        QFETCH(int, asked);
        QFETCH(bool, loneLastByte);
        QFETCH(int, failure);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString target = dir.filePath("z.log");
        QVERIFY(writeTestFile(target, "precious"));
        Wire w;
        w.unit.files.addFile("z.log", testPattern(size));
        w.unit.files.loneLastByte = loneLastByte;
        w.unit.failure = FailureMode(failure);
        QCOMPARE(w.client.readFile("z.log", local(target).constData(), kUnit, asked), 0);
        QCOMPARE(w.finish(), ok);
        if (!ok) {
            uint32_t done, total;
            bool error = false;
            QVERIFY(!w.client.progress(&done, &total, &error));
            QVERIFY(error);
        }
        // On success the target holds the unit's whole file. On failure it still holds precious.
        // Either way exactly one file remains.
        QCOMPARE(readTestFile(target), ok ? testPattern(size) : QByteArray("precious"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"z.log"});
    }

    void upload450Bytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QVector<int>>("blocks"); // data bytes of blocks 2, 3, ...
        // 450 bytes go up as blocks of 200, 200 and 50 data bytes, then an empty block. 400 bytes
        // also end with an empty block, and an empty file sends only that one.
        QTest::newRow("450") << 450 << QVector<int>{200, 200, 50, 0};
        QTest::newRow("empty") << 0 << QVector<int>{0};
        QTest::newRow("exact") << 400 << QVector<int>{200, 200, 0};
    }
    void upload450Bytes()
    {
        QFETCH(int, size);
        QFETCH(QVector<int>, blocks);
        QTemporaryDir dir;
        QVERIFY(writeTestFile(dir.filePath("up.bin"), testPattern(size)));
        Wire w;
        QCOMPARE(w.client.writeFile(local(dir.filePath("up.bin")).constData(), "up.bin", kUnit), 0);
        QVERIFY(w.finish());
        QCOMPARE(w.unit.files.data("up.bin"), testPattern(size));
        QVERIFY(w.unit.files.contains("up.bin"));
        QVector<int> sizes;
        for (int i = 0; i < w.unit.files.uploadBlocks.size(); ++i) {
            // Upload blocks are numbered from 2 and rise by one.
            QCOMPARE(int(w.unit.files.uploadBlocks[i].first), i + 2);
            sizes.append(w.unit.files.uploadBlocks[i].second.size());
        }
        QCOMPARE(sizes, blocks);
        QCOMPARE(w.unit.files.events.last().kind, SimFileEvent::Written);
    }

    // More than 255 blocks each way: the numbers wrap from 255 to 0.
    void blockNumbersWrap()
    {
        const QByteArray data = testPattern(60000);
        QTemporaryDir dir;
        Wire w;
        w.unit.files.addFile("big.log", data);
        QCOMPARE(w.client.readFile("big.log", local(dir.filePath("big.log")).constData(), kUnit, data.size()), 0);
        QVERIFY(w.finish(60000));
        QCOMPARE(readTestFile(dir.filePath("big.log")), data);
        const QVector<QByteArray> acks = w.sentOf('e');
        // 60000 bytes come as 300 blocks of 200, each acknowledged, numbered from 1.
        QCOMPARE(acks.size(), 300);
        // Acknowledgement 256, at index 255, wraps to 0. Index 299 carries 300 mod 256, which is
        // 44.
        QCOMPARE(quint8(acks[255][0]), quint8(0));
        QCOMPARE(quint8(acks[299][0]), quint8(44));

        w.client.reset();
        QVERIFY(writeTestFile(dir.filePath("up"), data));
        QCOMPARE(w.client.writeFile(local(dir.filePath("up")).constData(), "up", kUnit), 0);
        QVERIFY(w.finish(60000));
        QCOMPARE(w.unit.files.data("up"), data);
        const auto& blocks = w.unit.files.uploadBlocks;
        // 300 data blocks plus the closing empty block.
        QCOMPARE(blocks.size(), 301);
        // Numbering starts at 2, so index 253 carries 255 and index 254 wraps to 0.
        QCOMPARE(quint8(blocks[253].first), quint8(255));
        QCOMPARE(quint8(blocks[254].first), quint8(0));
    }

    void deleteThenClose()
    {
        Wire w;
        w.unit.files.addFile("old.log", "x");
        QCOMPARE(w.client.deleteFile("old.log", kUnit), 0);
        QVERIFY(w.finish());
        QCOMPARE(w.client.op(), FileTransferClient::Delete);
        QVERIFY(!w.unit.files.contains("old.log"));
        QCOMPARE(w.sentOf('h').size(), 1);
        w.client.reset();
        // A file the unit does not have: its answer is not 0.
        QCOMPARE(w.client.deleteFile("old.log", kUnit), 0);
        // The delete fails and the state is Failed.
        QVERIFY(!w.finish());
        QCOMPARE(w.client.state(), FileTransferClient::Failed);
    }

    void secondStartIsRefused()
    {
        QTemporaryDir dir;
        Wire w;
        w.unit.files.addFile("a", testPattern(1000));
        QCOMPARE(w.client.readFile("a", local(dir.filePath("a")).constData(), kUnit, 1000), 0);
        // One step, so the read is under way before the other starts are tried.
        w.step();
        // While busy, every start is refused with 7.
        QCOMPARE(w.client.listFiles(kUnit, ""), 7);
        QCOMPARE(w.client.deleteFile("a", kUnit), 7);
        QCOMPARE(w.client.writeFile(local(dir.filePath("a")).constData(), "a", kUnit), 7);
        QCOMPARE(w.client.readFile("a", local(dir.filePath("b")).constData(), kUnit, 1), 7);
        QVERIFY(w.finish());
        // The first download completes untouched by the refused starts, and b is never created.
        QCOMPARE(readTestFile(dir.filePath("a")), testPattern(1000));
        QVERIFY(!QFile::exists(dir.filePath("b")));
    }

    void startsThatCannotOpen()
    {
        QTemporaryDir dir;
        Wire w;
        // A size of -1 is refused with 7, the same code as a name that is too long.
        QCOMPARE(w.client.readFile("a", local(dir.filePath("a")).constData(), kUnit, -1), 7);
        // 5 means a local file could not be opened: a missing folder here, a folder as the target
        // or a missing source below.
        QCOMPARE(w.client.readFile("a", local(dir.filePath("no/such/a")).constData(), kUnit, 1), 5);
        QCOMPARE(w.client.readFile("a", local(dir.path()).constData(), kUnit, 1), 5); // a folder
        QCOMPARE(w.client.writeFile(local(dir.filePath("missing")).constData(), "a", kUnit), 5);
        // None of these starts took hold: op is None and no packet went out.
        QCOMPARE(w.client.op(), FileTransferClient::None);
        QVERIFY(w.sent.isEmpty());
    }

    // Whatever goes wrong after the start, the target is left as it was and
    // no temporary file remains.
    void failuresKeepTheTarget_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("refused") << int(FailureMode::Refuse);
        QTest::newRow("wrong block") << int(FailureMode::WrongBlock);
        QTest::newRow("silence") << int(FailureMode::Silence);
        QTest::newRow("wrong serial") << int(FailureMode::WrongSerial);
    }
    void failuresKeepTheTarget()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString target = dir.filePath("keep.log");
        QVERIFY(writeTestFile(target, "precious"));
        Wire w;
        w.unit.files.addFile("keep.log", testPattern(800));
        w.unit.failure = FailureMode(mode);
        QCOMPARE(w.client.readFile("keep.log", local(target).constData(), kUnit, 800), 0);
        // Every mode makes the download end without success.
        QVERIFY(!w.finish());
        uint32_t done, total;
        bool error = false;
        QVERIFY(!w.client.progress(&done, &total, &error));
        QVERIFY(error);
        QCOMPARE(readTestFile(target), QByteArray("precious"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.log"});
        // Uploads fail the same way and store nothing.
        w.client.reset();
        QVERIFY(writeTestFile(dir.filePath("up"), testPattern(500)));
        QCOMPARE(w.client.writeFile(local(dir.filePath("up")).constData(), "up", kUnit), 0);
        QVERIFY(!w.finish());
        // (A unit answering with another serial number still takes the
        // blocks: only the closing answer names it.)
        if (FailureMode(mode) != FailureMode::WrongSerial)
            QVERIFY(!w.unit.files.contains("up"));
    }

    // A log being recorded at the chosen place keeps it: a download there
    // is refused up front, and one begun before the recording ends without
    // taking the log's place.
    void recordedTargetKeepsItsPlace()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("rec.log");
        Wire w;
        w.unit.files.addFile("rec.log", testPattern(800));
        QCOMPARE(w.client.readFile("rec.log", local(target).constData(), kUnit, 800), 0);
        w.step();
        // The recording opens on the target after the download has begun.
        RecordedFile recording(target);
        QVERIFY(recording.open(QIODevice::WriteOnly));
        QCOMPARE(recording.write("recorded"), qint64(8));
        QVERIFY(recording.flush());
        // The running download then ends without success and leaves the recording in place.
        QVERIFY(!w.finish());
        QCOMPARE(readTestFile(target), QByteArray("recorded"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"rec.log"});

        w.client.reset();
        // While the recording is open, a new download to that path is refused with 5. After it
        // closes, the same call is accepted.
        QCOMPARE(w.client.readFile("rec.log", local(target).constData(), kUnit, 800), 5);
        recording.close();
        QCOMPARE(w.client.readFile("rec.log", local(target).constData(), kUnit, 800), 0);
        QVERIFY(w.finish());
        QCOMPARE(readTestFile(target), testPattern(800));
    }

    // A unit that stops answering mid-transfer stays on the list (its pings
    // are not due yet): the silence budget ends the operation.
    void silenceEndsItAfterOneSecond()
    {
        QTemporaryDir dir;
        Wire w;
        w.unit.files.addFile("a", testPattern(5000));
        QCOMPARE(w.client.readFile("a", local(dir.filePath("a")).constData(), kUnit, 5000), 0);
        // Six steps, 120 ms, put the transfer in Receiving.
        for (int i = 0; i < 6; ++i)
            w.step();
        QVERIFY(w.client.state() == FileTransferClient::Receiving);
        // From here on, the unit still gets requests but no answer reaches the bus.
        w.silent = true;
        const int from = w.elapsed;
        QVERIFY(!w.finish());
        QCOMPARE(w.client.state(), FileTransferClient::Failed);
        // deviceState is still 1, so the unit stays on the list.
        QCOMPARE(w.bus.deviceState(kUnit), 1);
        const int took = w.elapsed - from;
        // The window allows 1000 to 1060 ms of steps, three steps beyond one second.
        QVERIFY2(took >= 1000 && took <= 1060, qPrintable(QString::number(took)));
        // The target did not exist before, and none is left after the failure.
        QVERIFY(!QFile::exists(dir.filePath("a")));
    }

    void cancelDuringDownload()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("a");
        QVERIFY(writeTestFile(target, "mine"));
        Wire w;
        w.unit.files.addFile("a", testPattern(5000));
        QCOMPARE(w.client.readFile("a", local(target).constData(), kUnit, 5000), 0);
        for (int i = 0; i < 6; ++i)
            w.step();
        // A page's command to the unit, on its way beside the transfer.
        const uint8_t command[] = {0x9A, 0x08, 0x01, 0x01};
        // Queued on the bus beside the transfer.
        QVERIFY(w.bus.queueWrite(command, 4, kUnit, 15, 2, true));
        // Cancel takes effect at once, with no further steps: the state is Cancelled and op is
        // None.
        w.client.cancel();
        QCOMPARE(w.client.state(), FileTransferClient::Cancelled);
        QCOMPARE(w.client.op(), FileTransferClient::None);
        // Only the transfer's packets go.
        for (int i = 0; i < DeviceStruct::SlotCount; ++i) {
            const PacketSlot& s = w.bus.slot(i);
            // Transfer packets carry ids 'a' to 'h' at byte 1. Any slot still in use must hold
            // another id, such as the command's 0x08.
            QVERIFY(s.isFree() || (s.data[1] < 'a' || s.data[1] > 'h'));
        }
        // The command is still waiting to go out.
        QCOMPARE(w.bus.requestFate(w.bus.lastCounter(), kUnit), DeviceStruct::Fate::Waiting);
        FileTransferClient::Op op;
        // A cancelled operation is not reported as finished.
        QVERIFY(!w.client.isFinished(&op));
        QCOMPARE(readTestFile(target), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a"});
        // The unit list is kept.
        QCOMPARE(w.bus.deviceState(kUnit), 1);
        w.client.reset();
        // After reset a new listing can start.
        QCOMPARE(w.client.listFiles(kUnit, ""), 0);
    }

    // A disk that takes fewer bytes than sent (here: a file-size limit)
    // fails the download instead of reporting a short file as done.
    void shortWriteFailsTheDownload()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("big");
        QVERIFY(writeTestFile(target, "mine"));
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // SIGXFSZ is ignored, so writes past the limit return an error instead of ending the test
        // process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // 3000 bytes, well below the 20000 the download writes.
        small.rlim_cur = 3000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        Wire w;
        w.unit.files.addFile("big", testPattern(20000));
        QCOMPARE(w.client.readFile("big", local(target).constData(), kUnit, 20000), 0);
        const bool ok = w.finish();
        // The limit and the handler are restored before any check, so a failing check cannot leave
        // them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!ok);
        QCOMPARE(w.client.state(), FileTransferClient::Failed);
        QCOMPARE(readTestFile(target), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big"});
    }

    void lostUnitEndsTheOperation()
    {
        QTemporaryDir dir;
        Wire w;
        w.unit.files.addFile("a", testPattern(5000));
        QCOMPARE(w.client.readFile("a", local(dir.filePath("a")).constData(), kUnit, 5000), 0);
        w.step();
        // Every device is marked lost after one step.
        w.bus.markAllLost();
        uint32_t done, total;
        bool error = false;
        // progress reports the end at once, with error set, without any further step.
        QVERIFY(!w.client.progress(&done, &total, &error));
        QVERIFY(error);
    }
};

QTEST_GUILESS_MAIN(TestFileTransferClient)
#include "tst_filetransferclient.moc"
