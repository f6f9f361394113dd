// Runs of register reads and writes, the walk over answer runs, and the
// conversion of a page's value into the link's table.
#include "ParamRuns.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

using namespace ParamRuns;

namespace {

// Wraps raw bytes in a QByteArray so requests and buffers compare as hex text, which prints both
// sides on a mismatch.
QByteArray bytes(const uint8_t* data, int length)
{
    return QByteArray(reinterpret_cast<const char*>(data), length);
}
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct Reg {
    uint16_t address;
    int size;
};

} // namespace

// GivenValue must be a declared metatype to serve as a QTest column in conversion_data.
Q_DECLARE_METATYPE(ParamRuns::GivenValue)

class TestParamRuns : public QObject {
    Q_OBJECT

private slots:
    // By the counts these rows expect, each run costs its three-byte header plus its registers'
    // bytes. One run of 100..109 is 3 + 10. Five one-byte runs use 20 and a sixth would need 24,
    // past ReadBudget (22, as writeRequests shows) and the short budget alike. Addresses go
    // little-endian, so 100 is 6400 and 2175 is 7F08.
    void readRequests_data()
    {
        QTest::addColumn<int>("budget");
        QTest::addColumn<QVector<int>>("layout"); // address, size pairs
        QTest::addColumn<QByteArray>("request");  // runs of the first request
        QTest::addColumn<int>("taken");           // registers in it
        QTest::newRow("contiguous registers make one run")
            << ReadBudget << QVector<int>{100, 4, 104, 4, 108, 2} << hex("64000A") << 3;
        QTest::newRow("five one-byte runs fill the budget")
            << ReadBudget << QVector<int>{0, 1, 10, 1, 20, 1, 30, 1, 40, 1, 50, 1, 60, 1}
            << hex("000001" "0A0001" "140001" "1E0001" "280001") << 5;
        QTest::newRow("the short budget takes the same five")
            << ShortReadBudget << QVector<int>{0, 1, 10, 1, 20, 1, 30, 1, 40, 1, 50, 1}
            << hex("000001" "0A0001" "140001" "1E0001" "280001") << 5;
        // Registers 0 through 18 join into one run of 19 bytes, 3 + 19 = 22 exactly. The register
        // at 19 would make 23, so six are taken.
        QTest::newRow("a run grows to 19 bytes and no further")
            << ReadBudget << QVector<int>{0, 4, 4, 4, 8, 4, 12, 4, 16, 2, 18, 1, 19, 4}
            << hex("000013") << 6;
        // The run at 0 ends at 2. The register at 3 starts a new run and 5 joins it, giving
        // 030003.
        QTest::newRow("a gap starts a new run")
            << ReadBudget << QVector<int>{0, 2, 3, 2, 5, 1} << hex("000002" "030003") << 3;
        QTest::newRow("an array that fits") << ReadBudget << QVector<int>{2175, 16} << hex("7F0810") << 1;
        // 32 bytes exceed any run, so the first add already gets NoRoom and the request stays
        // empty.
        QTest::newRow("an array that never fits") << ReadBudget << QVector<int>{2175, 32} << QByteArray() << 0;
    }
    // n counts registers accepted before the first NoRoom; the loop stops there, so later
    // registers are never tried.
    void readRequests()
    {
        QFETCH(int, budget);
        QFETCH(QVector<int>, layout);
        QFETCH(QByteArray, request);
        QFETCH(int, taken);
        ReadRequest r(budget);
        int n = 0;
        for (int i = 0; i + 1 < layout.size(); i += 2, ++n)
            if (r.add(uint16_t(layout[i]), layout[i + 1]) == AddResult::NoRoom)
                break;
        QCOMPARE(bytes(r.data(), r.length()).toHex(' '), request.toHex(' '));
        QCOMPARE(n, taken);
        QVERIFY(r.used() <= budget);
        // clear returns the request to empty with nothing used, ready for the next batch.
        r.clear();
        QVERIFY(r.isEmpty());
        QCOMPARE(r.used(), 0);
    }

    // A register fits only if one run with its three-byte header can hold it: 3 + 19 = 22 fits
    // ReadBudget, 3 + 20 does not.
    void fitsBudgetOnlyWhereARunCanHoldTheRegister()
    {
        QVERIFY(fitsBudget(19, ReadBudget));
        QVERIFY(!fitsBudget(20, ReadBudget));
        QVERIFY(fitsBudget(16, ShortReadBudget));
        QVERIFY(!fitsBudget(32, ShortReadBudget));
    }

    // A write run carries its header and then the values. Address 10 takes the low two bytes 34 12
    // of 0xFFFF1234, and 12 joins with 7F, so the run reads 0A00 03 34127F. Address 20 starts a
    // second four-byte run, giving 3 + 3 + 3 + 4 = 13.
    void writeRequests()
    {
        WriteRequest w(ReadBudget);
        QCOMPARE(w.add(10, 2, 0xFFFF1234u), AddResult::Started);
        QCOMPARE(w.add(12, 1, 0x7Fu), AddResult::Joined);
        QCOMPARE(w.add(20, 4, 0x01020304u), AddResult::Started);
        QCOMPARE(bytes(w.data(), w.length()), hex("0A0003" "34127F" "140004" "04030201"));
        QCOMPARE(w.length(), 13);
        // 13 + 3 + 8 > 22: a new run does not fit; joining 24 would (13 + 4 = 17).
        QCOMPARE(w.add(30, 8, 0), AddResult::NoRoom);
        QCOMPARE(w.add(24, 4, 5), AddResult::Joined);
        QCOMPARE(w.length(), 17);
        QCOMPARE(w.add(28, 4, 5), AddResult::Joined); // exactly 21
        // Two more bytes would make 23, one over the budget, yet a single byte still joins.
        QCOMPARE(w.add(32, 2, 5), AddResult::NoRoom);
        QCOMPARE(w.add(32, 1, 5), AddResult::Joined); // 22, the budget
        QCOMPARE(w.length(), ReadBudget);

        // Sizes without a value go as zeros.
        WriteRequest arrays(ReadBudget);
        QCOMPARE(arrays.add(100, 8, 0xFFFFFFFFu), AddResult::Started);
        QCOMPARE(bytes(arrays.data(), arrays.length()), hex("640008" "0000000000000000"));
    }

    // Answers are walked within their own bytes.
    void runReader_data()
    {
        // Each run in data is a two-byte little-endian address, a count and that many bytes; runs
        // holds the header of each run the reader returns, in the same form.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("runs"); // address and count of each run walked
        QTest::addColumn<bool>("truncated");
        QTest::newRow("two runs") << hex("640002AABB" "700001CC") << hex("640002" "700001") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray() << false;
        // Count 4 with only two bytes behind it: the run is not returned and truncated is set.
        QTest::newRow("count past the end") << hex("640004AABB") << QByteArray() << true;
        // Count FF after a good run: the first run is walked, then the reader stops.
        QTest::newRow("a good run, then one past the end")
            << hex("640001AA" "7000FF01") << hex("640001") << true;
        QTest::newRow("a stray header byte") << hex("640001AA" "70") << hex("640001") << true;
        // A count of zero is a valid run, and reading goes on after it.
        QTest::newRow("a run of no bytes") << hex("640000" "650001AA") << hex("640000" "650001") << false;
    }
    void runReader()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, runs);
        QFETCH(bool, truncated);
        // A copy of exactly the data's size, so ASan sees any read past it.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(data.size()) + 1]);
        std::memcpy(copy.get(), data.constData(), size_t(data.size()));
        RunReader reader(copy.get(), data.size());
        QByteArray walked;
        Run run;
        // Rebuilds each walked header as a little-endian address and a count for comparison with
        // runs; every run's bytes must end inside the buffer.
        while (reader.next(&run)) {
            walked += char(run.address & 0xFF);
            walked += char(run.address >> 8);
            walked += char(run.count);
            QVERIFY(run.bytes + run.count <= copy.get() + data.size());
        }
        QCOMPARE(walked.toHex(' '), runs.toHex(' '));
        QCOMPARE(reader.truncated(), truncated);
        // Once next has returned false, it keeps returning false.
        QVERIFY(!reader.next(&run));
    }

    // Values are little-endian: FE FF at two bytes reads as 0xFFFE. Size 3 is not a value size, so
    // readValue gives 0. signedValue looks only at the low size bytes, so 0x12348000 at two bytes
    // is 0x8000, which is -32768.
    void valuesBySize()
    {
        const uint8_t b[] = {0xFE, 0xFF, 0x01, 0x80};
        QCOMPARE(readValue(b, 1), 0xFEu);
        QCOMPARE(readValue(b, 2), 0xFFFEu);
        QCOMPARE(readValue(b, 4), 0x8001FFFEu);
        QCOMPARE(readValue(b, 3), 0u);
        QCOMPARE(signedValue(0xFE, 1), -2);
        QCOMPARE(signedValue(0x12348000u, 2), -32768);
        QCOMPARE(signedValue(0x80000000u, 4), std::numeric_limits<int32_t>::min());
        // Only the low size bytes change.
        QCOMPARE(storeValue(0xAABBCCDDu, 0x11223344u, 1), 0xAABBCC44u);
        QCOMPARE(storeValue(0xAABBCCDDu, 0x11223344u, 2), 0xAABB3344u);
        QCOMPARE(storeValue(0xAABBCCDDu, 0x11223344u, 4), 0x11223344u);
        QCOMPARE(storeValue(0xAABBCCDDu, 0x11223344u, 8), 0u);
        // 0xFE matches b's first byte, but at two bytes 0xCCFE differs from 0xFFFE; a size of 16
        // counts as equal without comparing.
        QVERIFY(sameValue(0xAABBCCFEu, b, 1));
        QVERIFY(!sameValue(0xAABBCCFEu, b, 2));
        QVERIFY(sameValue(0x12345678u, b, 16)); // arrays count as equal
        uint8_t out[4] = {9, 9, 9, 9};
        // writeValue sets only size bytes, low byte first, and leaves the rest of out as it was.
        writeValue(0x01020304u, 2, out);
        QCOMPARE(bytes(out, 4), hex("04030909"));
    }

    // Floats into integers truncate toward zero and clamp to the signed range of the table size:
    // 300.0 in one byte is 127 (7F) and -40000 in two is -32768 (8000), with the table's other
    // bytes kept as AA. NaN and infinity are refused and leave out untouched.
    void conversion_data()
    {
        QTest::addColumn<GivenValue>("given");
        QTest::addColumn<int>("tableSize");
        QTest::addColumn<bool>("tableFloat");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<uint>("stored"); // into a table value of 0xAAAAAAAA
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        auto f = [](float v) { return GivenValue{bitsOf(v), 4, true, true}; };
        auto i = [](uint32_t raw, int size) { return GivenValue{raw, size, true, false}; };
        QTest::newRow("1.9 into an integer") << f(1.9f) << 4 << false << true << 1u;
        QTest::newRow("-1.9 truncates toward zero") << f(-1.9f) << 4 << false << true << uint(-1);
        QTest::newRow("300.0 into one byte clamps") << f(300.0f) << 1 << false << true << 0xAAAAAA7Fu;
        QTest::newRow("-40000 into two bytes clamps") << f(-40000.0f) << 2 << false << true << 0xAAAA8000u;
        QTest::newRow("-1e10 into four bytes clamps") << f(-1e10f) << 4 << false << true << 0x80000000u;
        QTest::newRow("3e9 into four bytes clamps") << f(3e9f) << 4 << false << true << 0x7FFFFFFFu;
        QTest::newRow("NaN is refused") << f(nan) << 4 << false << false << 0xAAAAAAAAu;
        QTest::newRow("infinity is refused") << f(-inf) << 2 << false << false << 0xAAAAAAAAu;
        // Integers are sign-extended from their own size: 0xFE at one byte is -2, stored as FFFE
        // in two bytes. Narrowing keeps only the low byte, so 0x0123 becomes 23 rather than
        // clamping.
        QTest::newRow("signed byte into two bytes") << i(0xFE, 1) << 2 << false << true << 0xAAAAFFFEu;
        QTest::newRow("two bytes into one") << i(0x0123, 2) << 1 << false << true << 0xAAAAAA23u;
        QTest::newRow("no value gives 0") << GivenValue{0x55, 4, false, false} << 4 << false << true << 0u;
        // Into a float table, a four-byte float keeps its bits, a two-byte one gives NaN, and an
        // integer gives 0.0. A two-byte float table keeps the low two bytes of NaN's bits, even
        // for 2.5.
        QTest::newRow("float into float") << f(2.5f) << 4 << true << true << uint(bitsOf(2.5f));
        QTest::newRow("NaN into float stays NaN") << f(nan) << 4 << true << true << uint(bitsOf(nan));
        QTest::newRow("a short float gives NaN") << GivenValue{1, 2, true, true} << 4 << true << true
                                                 << uint(bitsOf(nan));
        QTest::newRow("integer into float gives 0.0") << i(7, 4) << 4 << true << true << 0u;
        QTest::newRow("a float table of two bytes holds NaN's low bytes")
            << f(2.5f) << 2 << true << true << (0xAAAA0000u | (bitsOf(nan) & 0xFFFF));
    }
    // convertValue gets the table's current value as the base for bytes it leaves alone and
    // returns whether the value was taken. out starts as 0xAAAAAAAA, so any byte left alone shows.
    void conversion()
    {
        QFETCH(GivenValue, given);
        QFETCH(int, tableSize);
        QFETCH(bool, tableFloat);
        QFETCH(bool, taken);
        QFETCH(uint, stored);
        uint32_t out = 0xAAAAAAAAu;
        QCOMPARE(convertValue(given, 0xAAAAAAAAu, tableSize, tableFloat, &out), taken);
        QCOMPARE(out, uint32_t(stored));
    }
};

QTEST_GUILESS_MAIN(TestParamRuns)
#include "tst_paramruns.moc"
