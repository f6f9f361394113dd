// The simulated unit's files checked against hand-written requests, so the
// file-transfer tests can trust what the simulator says it holds and sent.
#include "SimTestFrames.h"
#include "UnitSimulator.h"

#include <QSerialPort>
#include <QtTest>

using namespace unitsim;
using simtest::carry;
using simtest::packets;

namespace {

// Two units on one bus. kOther's unit holds a file with the same name but different contents, so a
// block answered by the wrong unit would show in its bytes.
const quint32 kUnit = 0x3001A401;
const quint32 kOther = 0x3002A402;

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
// The handlers take names with a trailing NUL. z("") is the empty name, which onList takes as the
// top level.
QByteArray z(const char* name) { return QByteArray(name) + '\0'; }
// One byte, used for block numbers and status bytes; char(b) keeps only the low 8 bits.
QByteArray one(int b) { return QByteArray(1, char(b)); }

UnitConfig unitConfig(quint32 serial)
{
    UnitConfig c;
    c.serial = serial;
    c.hardwareId = 0xEA89;
    c.name = "Kor6";
    c.features = 0x04;
    c.telemetry = false;
    return c;
}

// Puts the serial in front of the data as putLe32 writes it. This is the form of the 'h' and 'g'
// answers and of the addressed 'b' request.
QByteArray withSerial(quint32 serial, const QByteArray& data)
{
    QByteArray d;
    putLe32(d, serial);
    return d + data;
}

using Answers = SimFileStore::Answers;
// One (id, data) element of Answers. Comparing against Answers{...} checks both how many answers
// came and what each one holds.
QPair<char, QByteArray> answer(char id, const QByteArray& data) { return {id, data}; }

} // namespace

class TestUnitSimFiles : public QObject {
    Q_OBJECT

private slots:
    // addFile refuses a missing parent, a parent that is a file, and a name already taken by a
    // folder. names() lists only the top level, without Logs/a.log. A folder can be removed only
    // once it is empty.
    void treeKeepsFoldersSizesAndDates()
    {
        SimFileStore s;
        QVERIFY(s.addFolder("Logs", 22639));
        QVERIFY(s.addFile("Logs/a.log", "abc", 22640));
        QVERIFY(s.addFile("b.txt", QByteArray(450, 'x')));
        QVERIFY(!s.addFile("missing/x", "1"));   // no such folder
        QVERIFY(!s.addFile("b.txt/x", "1"));     // a file is no folder
        QVERIFY(!s.addFile("Logs", "1"));        // a folder is not replaced by a file
        QCOMPARE(s.names(), (QVector<QByteArray>{"Logs", "b.txt"}));
        QCOMPARE(s.find("Logs")->fatDate, quint16(22639));
        QCOMPARE(s.find("Logs/a.log")->fatDate, quint16(22640));
        QCOMPARE(s.data("b.txt").size(), 450);
        QVERIFY(!s.remove("Logs"));              // not empty
        QVERIFY(s.remove("Logs/a.log"));
        QVERIFY(s.remove("Logs"));
        QCOMPARE(s.names(), QVector<QByteArray>{"b.txt"});
    }

    // Each listing block holds its number, a 4-byte size and the NUL-ended name; a folder's size
    // is FFFFFFFF. A block holding only its number ends the listing, and onClose answers 'h' with
    // the serial and a 0 byte.
    void listingSendsOneEntryPerBlock()
    {
        SimUnit u(unitConfig(kUnit));
        u.files.addFile("b.txt", "12345");
        u.files.addFolder("Logs");
        QCOMPARE(u.files.onList(u, z("")), Answers{answer('d', hex("01") + hex("05000000") + z("b.txt"))});
        QCOMPARE(u.files.onAck(u, one(1)), Answers{answer('d', hex("02") + hex("FFFFFFFF") + z("Logs"))});
        // The acknowledgement of block 2 again (our block 3 was lost).
        QCOMPARE(u.files.onAck(u, one(2)), Answers{answer('d', hex("03"))});
        QCOMPARE(u.files.onAck(u, one(2)), Answers{answer('d', hex("03"))});
        QVERIFY(u.files.inTransfer());
        QCOMPARE(u.files.onClose(u, one(0)), Answers{answer('h', withSerial(kUnit, one(0)))});
        QVERIFY(!u.files.inTransfer());
        QCOMPARE(u.files.events.last().kind, SimFileEvent::Listed);
        // An empty folder: the end marker at once; a missing one is refused.
        u.files.addFolder("Empty");
        // The first of the first pair is the answer id; 'f' is the refusal.
        QCOMPARE(u.files.onList(u, z("Empty")), Answers{answer('d', hex("01"))});
        QCOMPARE(u.files.onList(u, z("Nope")).first().first, 'f');
    }

    // Expected payload sizes per block. With 401 bytes and loneLastByte off, the second block
    // shrinks to 199 so the last carries 2: 200+199+2 rather than 200+200+1. A one-byte file still
    // goes as one block. An empty file gets the end marker at once. EndEarly sends the end marker
    // one block early: 450 gives only 200+200, and a one-byte file gives nothing.
    void readingCutsBlocks_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<bool>("loneLastByte");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QVector<int>>("blocks");
        const int none = int(FailureMode::None);
        QTest::newRow("450 in 200") << 450 << 200 << false << none << QVector<int>{200, 200, 50};
        QTest::newRow("exact") << 400 << 200 << false << none << QVector<int>{200, 200};
        // A last block of one byte would read as the end of the data.
        QTest::newRow("no single byte at the end") << 401 << 200 << false << none << QVector<int>{200, 199, 2};
        QTest::newRow("single byte at the end") << 401 << 200 << true << none << QVector<int>{200, 200, 1};
        QTest::newRow("one-byte file") << 1 << 200 << false << none << QVector<int>{1};
        QTest::newRow("empty") << 0 << 200 << false << none << QVector<int>{};
        const int early = int(FailureMode::EndEarly);
        QTest::newRow("ends early") << 450 << 200 << false << early << QVector<int>{200, 200};
        QTest::newRow("one byte ends early") << 1 << 200 << false << early << QVector<int>{};
    }
    // Each answer must be a single 'd' whose first byte is the expected block number; a block of
    // that byte alone ends the loop. The i*7 pattern makes any misplaced byte change the data.
    void readingCutsBlocks()
    {
        QFETCH(int, size);
        QFETCH(int, blockSize);
        QFETCH(bool, loneLastByte);
        QFETCH(int, failure);
        QFETCH(QVector<int>, blocks);
        SimUnit u(unitConfig(kUnit));
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data.append(char(i * 7));
        u.files.addFile("f.bin", data);
        u.files.blockSize = blockSize;
        u.files.loneLastByte = loneLastByte;
        u.failure = FailureMode(failure);
        Answers a = u.files.onRead(u, z("f.bin"));
        QByteArray got;
        QVector<int> sizes;
        for (int n = 1;; ++n) {
            QCOMPARE(a.size(), 1);
            QCOMPARE(a[0].first, 'd');
            QCOMPARE(quint8(a[0].second[0]), quint8(n));
            if (a[0].second.size() == 1) // the end: the number alone
                break;
            sizes.append(a[0].second.size() - 1);
            got += a[0].second.mid(1);
            a = u.files.onAck(u, one(n));
        }
        QCOMPARE(sizes, blocks);
        // What came must be the start of the file, and it is the whole file exactly when no
        // failure mode is set. Even a read that ended early is recorded as Read on close.
        QCOMPARE(got, data.left(got.size()));
        QCOMPARE(got.size() == data.size(), u.failure == FailureMode::None);
        u.files.onClose(u, one(0));
        QCOMPARE(u.files.events.last().kind, SimFileEvent::Read);
    }

    // 2600 bytes in 10-byte blocks make 260 blocks. After onRead sends block 1, the 256 acks ask
    // for blocks 2 to 257; the byte counter turns 257 into 1, and the last ack itself is sent as
    // 0. The block after the wrap still carries 10 bytes, so the wrap neither ends nor shortens
    // the read.
    void blockNumbersWrap()
    {
        SimUnit u(unitConfig(kUnit));
        u.files.blockSize = 10;
        u.files.addFile("big", QByteArray(2600, 'q'));
        u.files.onRead(u, z("big"));
        Answers a;
        for (int n = 1; n <= 256; ++n)
            a = u.files.onAck(u, one(quint8(n)));
        QCOMPARE(quint8(a[0].second[0]), quint8(1)); // block 257
        QCOMPARE(a[0].second.size(), 11);
    }

    // onWrite answers with block 1, and each data block is answered with its own number. The
    // repeated block 2 is answered again but not stored twice. The file appears only when the
    // block holding its number alone arrives, and it is stamped with today.
    void uploadIsStoredWhenTheEmptyBlockArrives()
    {
        SimUnit u(unitConfig(kUnit));
        u.files.today = 22639;
        QCOMPARE(u.files.onWrite(u, z("new.txt")), Answers{answer('e', one(1))});
        QCOMPARE(u.files.onData(u, one(2) + "hello "), Answers{answer('e', one(2))});
        QCOMPARE(u.files.onData(u, one(2) + "hello "), Answers{answer('e', one(2))}); // repeat
        QCOMPARE(u.files.onData(u, one(3) + "world"), Answers{answer('e', one(3))});
        QVERIFY(!u.files.contains("new.txt"));
        QCOMPARE(u.files.onData(u, one(4)), Answers{answer('e', one(4))});
        QCOMPARE(u.files.data("new.txt"), QByteArray("hello world"));
        QCOMPARE(u.files.find("new.txt")->fatDate, quint16(22639));
        QCOMPARE(u.files.uploadBlocks.size(), 3);
        u.files.onClose(u, one(0));
        QCOMPARE(u.files.events.last().kind, SimFileEvent::Written);
        // Out of order: refused and not stored.
        u.files.onWrite(u, z("other"));
        // After onWrite only block 2 is taken; block 3 is refused.
        QCOMPARE(u.files.onData(u, one(3) + "x").first().first, 'f');
        QVERIFY(!u.files.contains("other"));
        // Names the unit cannot hold.
        QCOMPARE(u.files.onWrite(u, z("12345678901234567890123")).first().first, 'f');
        QCOMPARE(u.files.onWrite(u, z("1234567890123456789012")), Answers{answer('e', one(1))});
    }

    void deleteAnswersWithTheSerial()
    {
        SimUnit u(unitConfig(kUnit));
        u.files.addFile("a", "1");
        // The status byte after the serial is 0 when the file was removed and 1 when no such file
        // was there.
        QCOMPARE(u.files.onDelete(u, z("a")), Answers{answer('g', withSerial(kUnit, one(0)))});
        QCOMPARE(u.files.onDelete(u, z("a")), Answers{answer('g', withSerial(kUnit, one(1)))});
        QVERIFY(!u.files.contains("a"));
    }

    // Refuse makes every one of the four handlers answer 'f' first, and the file is left in place.
    // onList is called with the top level, the others with "a". WrongBlock numbers onRead's first
    // block and onWrite's first answer 2 instead of 1.
    void failureModesShapeFileAnswers()
    {
        SimUnit u(unitConfig(kUnit));
        u.files.addFile("a", "12345");
        u.failure = FailureMode::Refuse;
        for (auto op : {&SimFileStore::onList, &SimFileStore::onRead, &SimFileStore::onWrite,
                        &SimFileStore::onDelete})
            QCOMPARE((u.files.*op)(u, z(op == &SimFileStore::onList ? "" : "a")).first().first, 'f');
        QVERIFY(u.files.contains("a"));
        u.failure = FailureMode::WrongBlock;
        QCOMPARE(u.files.onRead(u, z("a")).first().second.left(1), one(2));
        QCOMPARE(u.files.onWrite(u, z("b")).first().second, one(2));
    }

    // Over the pty: blocks and acknowledgements name no unit; only the unit
    // in a transfer answers them.
    void unaddressedBlocksReachTheUnitInTransfer()
    {
        // The 300-byte file goes out as 200 and then 100 bytes. The 'e' acknowledgements carry no
        // serial, yet each exchange gets exactly one packet, so only the unit in a transfer
        // answers. The close request is answered with a packet equal to the request.
        UnitSimulator sim;
        QVERIFY(sim.start());
        QVERIFY(sim.addUnit(unitConfig(kUnit)));
        QVERIFY(sim.addUnit(unitConfig(kOther)));
        sim.withUnit(kOther, [](SimUnit& u) { u.files.addFile("x", "other unit"); });
        sim.withUnit(kUnit, [](SimUnit& u) { u.files.addFile("x", QByteArray(300, 'm')); });
        QSerialPort port;
        port.setPortName(sim.portName());
        QVERIFY(port.open(QIODevice::ReadWrite));
        // Wraps the packet with carry(), writes it, and splits what readAnswer collects within 120
        // ms into packets.
        auto exchange = [&](const QByteArray& packet) {
            port.write(carry(packet));
            port.flush();
            return packets(simtest::readAnswer(port, 120));
        };
        QVector<QByteArray> a = exchange(busPacket(9, 'b', withSerial(kUnit, z("x"))));
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].left(4), hex("0964C9") + one(1)); // 1 + 200 bytes
        a = exchange(busPacket(10, 'e', one(1)));
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].left(4), hex("0A6465") + one(2));
        QCOMPARE(a[0].mid(4), QByteArray(100, 'm'));
        a = exchange(busPacket(11, 'e', one(2)));
        QCOMPARE(a, QVector<QByteArray>{hex("0B640103")}); // the end of the data
        a = exchange(busPacket(12, 'h', withSerial(kUnit, one(0))));
        QCOMPARE(a, QVector<QByteArray>{busPacket(12, 'h', withSerial(kUnit, one(0)))});
        // Both units heard the acknowledgements.
        int heard = 0;
        // kOther's record shows both acknowledgements even though it answered neither.
        for (const SimRequest& r : sim.requests(kOther))
            heard += r.id() == 'e';
        QCOMPARE(heard, 2);
    }
};

QTEST_GUILESS_MAIN(TestUnitSimFiles)
#include "tst_unitsimfiles.moc"
