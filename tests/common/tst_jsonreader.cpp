/*
 * Tests the JSON reader through jsonReadBytes and Json::read, checking the returned status, the
 * tree printed by jsonDump, and the lookup and value helpers. parse() runs each table row twice:
 * once from a byte array and again through chunkedRead with every chunk size from 1 to 17. The
 * statuses seen are 0 for success, 2 for a device that cannot be opened or read, 3 and 4 for bad
 * data, and 5 for the depth and container-size limits, which errorCodeFromJson maps to
 * ErrOutOfMemory. Other tests cover the per-element callback, file devices and line counting, and
 * editing values in place.
 */
#include "ErrorCode.h"
#include "JsonDump.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Read callback that hands out at most `chunkSize` bytes per call.
int chunkSize = 128;
// Caps each read at chunkSize bytes so the same input can be split at different places; chunkSize
// is a global that parse() changes and then restores.
int chunkedRead(char *buffer, int capacity, int flag, QIODevice *device)
{
    return jsonReadDevice(buffer, qMin(capacity, chunkSize), flag, device);
}

// Wraps inner in depth opening and closing brackets; for example, nested(2, "1") is [[1]].
QByteArray nested(int depth, const QByteArray &inner)
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// Expected form of a string value in jsonDump output: s: followed by the hex of its UTF-8 bytes,
// so strings compare byte for byte. Object keys are dumped as bare hex, so key b prints as 62.
QByteArray hexText(const QByteArray &utf8)
{
    return "s:" + utf8.toHex();
}

} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("tree");

        QTest::newRow("empty input") << QByteArray() << 4 << QByteArray();
        QTest::newRow("only blanks") << QByteArray(" \r\n\t ") << 4 << QByteArray();
        // An empty object is expected to be refused with 4 while an empty array is accepted, and
        // only arrays accept one trailing comma.
        QTest::newRow("empty object") << QByteArray("{}") << 4 << QByteArray();
        QTest::newRow("empty array") << QByteArray(" [ ] ") << 0 << QByteArray("[]");
        QTest::newRow("trailing comma") << QByteArray("[1,]") << 0 << QByteArray("[1]");
        QTest::newRow("first element missing") << QByteArray("[,1]") << 4 << QByteArray();
        // A minus sign with no digits reads as 0.
        QTest::newRow("minus alone") << QByteArray("[-]") << 0 << QByteArray("[0]");
        QTest::newRow("minus five") << QByteArray("[-5]") << 0 << QByteArray("[-5]");
        QTest::newRow("int max") << QByteArray("[2147483647,-2147483648,007]") << 0
                                 << QByteArray("[2147483647,-2147483648,7]");
        // Integers must fit int32_t: values past either end are refused with 3 instead of
        // wrapping, and leading zeros read as decimal, as 007 shows.
        QTest::newRow("2^31") << QByteArray("[2147483648]") << 3 << QByteArray();
        QTest::newRow("below int min") << QByteArray("[-2147483649]") << 3 << QByteArray();
        QTest::newRow("2^32 does not wrap") << QByteArray("[4294967296]") << 3 << QByteArray();
        QTest::newRow("huge") << QByteArray("[99999999999999999999999999]") << 3 << QByteArray();
        QTest::newRow("fraction") << QByteArray("[1.5]") << 4 << QByteArray();
        QTest::newRow("fraction in object") << QByteArray("{\"a\":1.5}") << 3 << QByteArray();
        // Literals such as true are refused with 3.
        QTest::newRow("true") << QByteArray("[true]") << 3 << QByteArray();
        // Reading stops once the root value is complete, so whatever follows it, text or comment,
        // is never examined.
        QTest::newRow("trailing text unread") << QByteArray("12 and more") << 0 << QByteArray("12");
        QTest::newRow("trailing comment unread") << QByteArray("[1]// x") << 0 << QByteArray("[1]");
        QTest::newRow("raw tab in string") << QByteArray("[\"a\tb\"]") << 3 << QByteArray();
        QTest::newRow("raw lf in string") << QByteArray("[\"a\nb\"]") << 3 << QByteArray();
        QTest::newRow("cut string") << QByteArray("[\"abc") << 3 << QByteArray();
        QTest::newRow("cut escape") << QByteArray("[\"abc\\") << 3 << QByteArray();
        QTest::newRow("cut array") << QByteArray("[1,") << 4 << QByteArray();
        QTest::newRow("cut after value") << QByteArray("[1") << 4 << QByteArray();
        // The five escapes here, plus \/, \b and \f in the next row, each decode to a single byte.
        QTest::newRow("five escapes") << QByteArray("[\"\\t\\n\\r\\\"\\\\\"]") << 0 << "[" + hexText("\t\n\r\"\\") + "]";
        QTest::newRow("slash b f escapes") << QByteArray("[\"a\\/b\\b\\f\"]") << 0 << "[" + hexText("a/b\b\f") + "]";
        // The length is given explicitly because the literal holds a NUL byte, which would
        // otherwise end the QByteArray early; a backslash before a raw NUL is refused.
        QTest::newRow("escaped raw nul") << QByteArray("[\"a\\\0b\"]", 8) << 3 << QByteArray();
        // A backslash before a raw line feed, or before an unknown letter such as q, keeps both
        // bytes unchanged.
        QTest::newRow("escaped raw line feed") << QByteArray("[\"a\\\nb\"]") << 0 << "[" + hexText("a\\\nb") + "]";
        QTest::newRow("unknown escape kept") << QByteArray("[\"\\q\"]") << 0 << "[" + hexText("\\q") + "]";
        QTest::newRow("u escape") << QByteArray("[\"\\u00e9\\u20AC\\u0041\"]") << 0
                                  << "[" + hexText("\xc3\xa9\xe2\x82\xac" "A") + "]";
        QTest::newRow("surrogate pair") << QByteArray("[\"\\ud83d\\ude00\"]") << 0
                                        << "[" + hexText("\xf0\x9f\x98\x80") + "]";
        // Each unpaired surrogate, high or low, is replaced by the same three-byte sequence, and
        // what follows it is decoded normally, including a valid pair after a lone high half.
        QTest::newRow("lone high then text") << QByteArray("[\"\\ud800x\"]") << 0
                                             << "[" + hexText("\xef\xbf\xbdx") + "]";
        QTest::newRow("lone high then escape") << QByteArray("[\"\\ud800\\n\"]") << 0
                                               << "[" + hexText("\xef\xbf\xbd\n") + "]";
        QTest::newRow("high then plain u") << QByteArray("[\"\\ud800\\u0041\"]") << 0
                                           << "[" + hexText("\xef\xbf\xbd" "A") + "]";
        QTest::newRow("high high low") << QByteArray("[\"\\ud800\\ud83d\\ude00\"]") << 0
                                       << "[" + hexText("\xef\xbf\xbd\xf0\x9f\x98\x80") + "]";
        QTest::newRow("lone low") << QByteArray("[\"\\udc00\"]") << 0 << "[" + hexText("\xef\xbf\xbd") + "]";
        QTest::newRow("u nul") << QByteArray("[\"\\u0000\"]") << 3 << QByteArray();
        QTest::newRow("bad hex") << QByteArray("[\"\\u12g4\"]") << 3 << QByteArray();
        QTest::newRow("short hex") << QByteArray("[\"\\u12\"]") << 3 << QByteArray();
        QTest::newRow("utf8 passes") << QByteArray("[\"\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd\"]") << 0
                                     << "[" + hexText("\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd") + "]";
        // Line comments may come before the root and between elements, but a comment with nothing
        // after it is an error.
        QTest::newRow("comment first") << QByteArray("// note\r\n[1,// two\n2]") << 0 << QByteArray("[1,2]");
        QTest::newRow("comment to end") << QByteArray("// note") << 3 << QByteArray();
        QTest::newRow("lone slash") << QByteArray("/x") << 3 << QByteArray();
        // Members are dumped in input order with their key case kept, as key A prints as 41.
        QTest::newRow("object") << QByteArray("{\"b\":1,\"A\":\"x\",\"c\":[{\"d\":-1}]}") << 0
                                << "{62:1,41:" + hexText("x") + ",63:[{64:-1}]}";
        QTest::newRow("object trailing comma") << QByteArray("{\"a\":1,}") << 4 << QByteArray();
        QTest::newRow("member name not string") << QByteArray("{1:2}") << 4 << QByteArray();
        QTest::newRow("colon missing") << QByteArray("{\"a\" 1}") << 4 << QByteArray();
        QTest::newRow("comma missing") << QByteArray("{\"a\":1 \"b\":2}") << 4 << QByteArray();
        // A stray letter is expected to give 3 after an object member but 4 after an array
        // element.
        QTest::newRow("bad byte after member") << QByteArray("{\"a\":1 x}") << 3 << QByteArray();
        QTest::newRow("bad byte after element") << QByteArray("[1 x]") << 4 << QByteArray();
        QTest::newRow("bracket as member value") << QByteArray("{\"a\":1,\"b\":]}") << 4 << QByteArray();
        QTest::newRow("bracket as nested member value") << QByteArray("[{\"a\":]]") << 4 << QByteArray();
        // An empty array inside must not make a later fault close the
        // arrays around it.
        QTest::newRow("cut after inner empty array") << QByteArray("[1,2,[[]") << 4 << QByteArray();
        QTest::newRow("bad byte after inner empty array") << QByteArray("[[[] x]]") << 4 << QByteArray();
        QTest::newRow("missing comma after inner empty array") << QByteArray("[[[] 1]]") << 4 << QByteArray();
        QTest::newRow("inner empty array in member") << QByteArray("{\"a\":[[[] x,\"b\":1}") << 4 << QByteArray();
        QTest::newRow("cut after trailing comma inside") << QByteArray("[[[1,]") << 4 << QByteArray();
        QTest::newRow("empty arrays nested") << QByteArray("[[[]],[],[[],]]") << 0 << QByteArray("[[[]],[],[[]]]");
        // Nesting of up to 64 levels is accepted; one more level returns 5, and a huge run of
        // brackets stops at the same limit.
        QTest::newRow("depth 64") << nested(64, "1") << 0 << nested(64, "1");
        QTest::newRow("depth 65") << nested(65, "1") << 5 << QByteArray();
        QTest::newRow("very deep") << QByteArray(100000, '[') << 5 << QByteArray();
        // Strings hold at most 65534 bytes; one more is refused with 3 as a value but with 4 as a
        // key.
        QTest::newRow("longest string") << "[\"" + QByteArray(65534, 'x') + "\"]" << 0
                                        << "[" + hexText(QByteArray(65534, 'x')) + "]";
        QTest::newRow("string too long") << "[\"" + QByteArray(65535, 'x') + "\"]" << 3 << QByteArray();
        QTest::newRow("key too long") << "{\"" + QByteArray(65535, 'x') + "\":1}" << 4 << QByteArray();
    }

    void parse()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QByteArray, tree);

        Json json;
        // The status is both returned and kept in json.status(), and a failed read leaves a root
        // of type None.
        QCOMPARE(jsonReadBytes(json, input), status);
        QCOMPARE(json.status(), status);
        if (status == 0)
            QCOMPARE(jsonDump(json.root()), tree);
        else
            QCOMPARE(json.root()->type, int32_t(JsonValue::None));

        // The same input in chunks of every small size parses the same, so
        // chunk borders may fall inside any token.
        for (chunkSize = 1; chunkSize <= 17; ++chunkSize) {
            Json chunked;
            // QBuffer takes a non-const QByteArray pointer, hence the copy of the row data.
            QByteArray copy = input;
            QBuffer buffer(&copy);
            // For failures only the status is compared; the chunked tree is checked only on
            // success.
            QCOMPARE(chunked.read(chunkedRead, nullptr, &buffer, nullptr), status);
            if (status == 0)
                QCOMPARE(jsonDump(chunked.root()), tree);
        }
        // The loop leaves chunkSize at 18, so it is set back to its default of 128.
        chunkSize = 128;
    }

    void failedReadKeepsOldRoot()
    {
        Json json;
        QCOMPARE(jsonReadBytes(json, "[7]"), 0);
        // A failed read returns its status but keeps the root of the previous successful read,
        // while a successful read replaces it.
        QCOMPARE(jsonReadBytes(json, "[8,"), 4);
        QCOMPARE(jsonDump(json.root()), QByteArray("[7]"));
        QCOMPARE(jsonReadBytes(json, "{\"a\":9}"), 0);
        QCOMPARE(jsonDump(json.root()), QByteArray("{61:9}"));
    }

    void containerLimit()
    {
        QByteArray full = "[";
        // Builds 65535 elements, the most a container accepts; one more element makes the read
        // return 5.
        for (int i = 0; i < 65535; ++i)
            full += i ? ",1" : "1";
        Json json;
        QCOMPARE(jsonReadBytes(json, full + "]"), 0);
        QCOMPARE(JsonValue::asArray(json.root())->count(), 65535);
        QCOMPARE(jsonReadBytes(json, full + ",1]"), 5);
    }

    void lookups()
    {
        Json json;
        QCOMPARE(jsonReadBytes(json, "{\"Type\":\"DevConfig\",\"HW\":12,\"Data\":[1,\"two\",[3],{\"x\":4}],\"Sub\":{\"k\":\"v\"}}"), 0);
        JsonObject *root = JsonValue::toObject(json.root());
        QVERIFY(root);
        // Key lookups ignore case, and a key whose value has another type counts as missing, so
        // jsonGetString on HW, an Int, returns null.
        QCOMPARE(QByteArray(jsonGetString("type", root)), QByteArray("DevConfig"));
        QCOMPARE(QByteArray(jsonGetString("TYPE", root)), QByteArray("DevConfig"));
        QVERIFY(!jsonGetInt("Type", root)); // another type counts as missing
        QCOMPARE(*jsonGetInt("hw", root), 12);
        QVERIFY(!jsonGetString("HW", root));
        QVERIFY(!jsonGetInt("Missing", root));
        // An empty key, a null key or a null object each return null instead of failing.
        QVERIFY(!jsonGetInt("", root));
        QVERIFY(!jsonGetInt(nullptr, root));
        QVERIFY(!jsonGetInt("HW", nullptr));
        QCOMPARE(QByteArray(jsonGetString("k", jsonGetObject("sub", root))), QByteArray("v"));

        JsonArray *data = jsonGetArray("DATA", root);
        QVERIFY(data);
        QCOMPARE(*jsonArrayInt(0, data), 1);
        QVERIFY(!jsonArrayString(0, data));
        QCOMPARE(QByteArray(jsonArrayString(1, data)), QByteArray("two"));
        QCOMPARE(*jsonArrayInt(0, jsonArrayArray(2, data)), 3);
        QCOMPARE(*jsonGetInt("X", jsonArrayObject(3, data)), 4);
        // Indexes outside 0..count-1, here -1 and 4 for the four-element Data, and a null array
        // all give null.
        QVERIFY(!jsonArrayInt(-1, data));
        QVERIFY(!jsonArrayInt(4, data));
        QVERIFY(!jsonArrayInt(0, nullptr));
        // Whichever branch is taken, toObject receives either nullptr or the Int element 1 of
        // Data, and must return null for both.
        QVERIFY(!JsonValue::toObject(JsonValue::asArray(json.root()) ? nullptr : (*data)[0]));

        // Many members: every one is found whatever the case.
        QByteArray many = "{";
        // Since 7919 shares no factor with 300, i * 7919 % 300 visits each of 0..299 once in
        // scrambled order (i = 1 gives 119), so all 300 keys exist but unsorted.
        for (int i = 0; i < 300; ++i)
            many += (i ? "," : "") + QByteArray("\"Key") + QByteArray::number(i * 7919 % 300) + "\":" + QByteArray::number(i * 7919 % 300);
        Json big;
        QCOMPARE(jsonReadBytes(big, many + "}"), 0);
        JsonObject *o = JsonValue::toObject(big.root());
        for (int i = 0; i < 300; ++i) {
            // Looked up with the prefix kEY against the stored Key, which exercises
            // case-insensitive matching across all members.
            int32_t *v = jsonGetInt(("kEY" + QByteArray::number(i)).constData(), o);
            QVERIFY2(v, QByteArray::number(i));
            QCOMPARE(*v, i);
        }
    }

    void elementCallback()
    {
        // Drops every element it has seen, so the array stays empty.
        struct Seen
        {
            int count = 0;
            qint64 sum = 0;
        } seen;
        // Returning false discards the element instead of storing it, though the callback has
        // already seen its value.
        auto drop = [](JsonValue *v, int32_t *, void *user) {
            auto *s = static_cast<Seen *>(user);
            if (v->type == JsonValue::Int) {
                ++s->count;
                s->sum += v->intValue;
            }
            return false;
        };
        QByteArray input = "[";
        for (int i = 1; i <= 100000; ++i)
            input += (i > 1 ? "," : "") + QByteArray::number(i);
        Json json;
        QCOMPARE(jsonReadBytes(json, input + "]", drop, &seen), 0);
        QCOMPARE(seen.count, 100000);
        // The sum of 1..100000 is 5000050000, which exceeds int32_t, hence qint64.
        QCOMPARE(seen.sum, qint64(100000) * 100001 / 2);
        QCOMPARE(JsonValue::asArray(json.root())->count(), 0);

        // Innermost first, members included, the root not.
        QByteArray order;
        // Appends the type number of each reported value and returns true, so every value is kept.
        auto record = [](JsonValue *v, int32_t *, void *user) {
            *static_cast<QByteArray *>(user) += QByteArray::number(v->type);
            return true;
        };
        QCOMPARE(jsonReadBytes(json, "{\"a\":[1,\"x\"],\"b\":{\"c\":2}}", record, &order), 0);
        // Traced: 1 for Int 1, 2 for the string x, 3 for array a once it is complete, 1 for the 2
        // under c, then 4 for object b; the root object is not reported.
        QCOMPARE(order, QByteArray("12314"));

        // A stop code ends the read with that code.
        auto stop = [](JsonValue *v, int32_t *code, void *) {
            // Setting *code makes the read stop with that code as its status, even though the
            // callback returns true.
            if (v->type == JsonValue::Int && v->intValue == 3)
                *code = JsonStopDeviceMismatch;
            return true;
        };
        QCOMPARE(jsonReadBytes(json, "[1,2,3,4,5]", stop), JsonStopDeviceMismatch);
        // errorCodeFromJson maps this stop code to ErrDeviceMismatch.
        QCOMPARE(errorCodeFromJson(json.status(), json.line()), ErrDeviceMismatch);

        // The code passes through every level, also after an empty array.
        auto stopOnEmpty = [](JsonValue *v, int32_t *code, void *) {
            if (v->type == JsonValue::Array && JsonValue::asArray(v)->count() == 0)
                *code = JsonStopDeviceMismatch;
            return true;
        };
        // Each input puts an empty array at a different depth or inside a member, and the stop
        // code must reach the top unchanged.
        for (const char *input : {"[[]]", "[[[]]]", "[1,[[[]]],2]", "{\"a\":[[[]]]}"}) {
            QCOMPARE(jsonReadBytes(json, input, stopOnEmpty), JsonStopDeviceMismatch);
        }
    }

    void devices()
    {
        QTemporaryDir dir;
        Json json;
        // With no device, or with a file that does not exist, read returns 2 and line stays 1,
        // which errorCodeFromJson turns into ErrFileOpen. With a later line, as in (2, 3) below,
        // status 2 maps to ErrFileRead.
        QCOMPARE(json.read(jsonReadDevice, nullptr, nullptr, nullptr), 2);
        QFile missing(dir.filePath("missing.jsn"));
        QCOMPARE(json.read(jsonReadDevice, nullptr, &missing, nullptr), 2);
        QCOMPARE(json.line(), 1);
        QCOMPARE(errorCodeFromJson(json.status(), json.line()), ErrFileOpen);

        QFile file(dir.filePath("x.jsn"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("// first\n// second\n{\"a\":\n1}");
        file.close();
        QCOMPARE(json.read(jsonReadDevice, nullptr, &file, nullptr), 0);
        // Two comment lines plus a value split over two more lines leave line at 4, the line where
        // reading ended.
        QCOMPARE(json.line(), 4);
        // read closes the file when it finishes, whether it opened the file itself or the caller
        // opened it first.
        QVERIFY(!file.isOpen());
        // Opened by the caller: closed all the same.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(json.read(jsonReadDevice, nullptr, &file, nullptr), 0);
        QVERIFY(!file.isOpen());

        QCOMPARE(errorCodeFromJson(0, 1), ErrSuccess);
        QCOMPARE(errorCodeFromJson(5, 9), ErrOutOfMemory);
        QCOMPARE(errorCodeFromJson(2, 3), ErrFileRead);
        QCOMPARE(errorCodeFromJson(3, 1), ErrInvalidData);
        QCOMPARE(errorCodeFromJson(4, 1), ErrInvalidData);
    }

    void valueOperations()
    {
        Json json;
        QCOMPARE(jsonReadBytes(json, "[\"a\",[1,{\"b\":\"c\"}],2]"), 0);
        JsonArray *a = JsonValue::asArray(json.root());
        QCOMPARE(QByteArray(JsonValue::asString((*a)[0])->text()), QByteArray("a"));
        QCOMPARE(*JsonValue::asInt((*a)[2]), 2);
        QVERIFY(!JsonValue::asInt((*a)[0]));
        JsonValue::set((*a)[1], JsonValue::Int, 42, nullptr); // frees the nested array
        QCOMPARE(jsonDump(json.root()), "[" + hexText("a") + ",42,2]");
        // clear turns the element into None in place, and the array still holds it at index 0.
        JsonValue::clear((*a)[0]);
        QCOMPARE((*a)[0]->type, int32_t(JsonValue::None));
        // reset empties the root to None, and the same Json can read again afterwards.
        json.reset();
        QCOMPARE(json.root()->type, int32_t(JsonValue::None));
        QCOMPARE(jsonReadBytes(json, "[1]"), 0);
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
