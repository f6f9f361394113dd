/*
 * Tests the streaming JSON writer through a recording callback. The callback stores each block it
 * is handed with its start and end flags, and it can be made to fail after a set number of calls.
 * The tests fix several behaviours: the exact compact output, full 128-byte blocks followed by an
 * empty final flush, status 4 for a token out of place with nothing written after it, and status 2
 * for a bad device or a failing callback. They also check that jsonWriteDevice opens and closes a
 * device and works with QSaveFile. calls and failAfter are shared globals, and Recorder resets
 * them before each test.
 */
#include "JsonDump.h"

#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

namespace {

// One invocation of the callback, with its bytes and flags.
struct Call
{
    QByteArray bytes;
    bool start;
    bool end;
};
QList<Call> calls;
int failAfter = -1; // calls that succeed before the callback fails

int recordingWrite(const char *bytes, int count, bool start, bool end, QIODevice *)
{
    // Once failAfter calls are recorded, every further call returns -1 without being recorded. For
    // example, failAfter 1 lets the start call through and fails the next one.
    if (failAfter >= 0 && calls.size() >= failAfter)
        return -1;
    calls.append({QByteArray(bytes, count), start, end});
    return count;
}

QByteArray written()
{
    QByteArray all;
    for (const Call &c : calls)
        all += c.bytes;
    return all;
}

// Any device will do: the recording callback ignores it.
struct Recorder
{
    QByteArray sink;
    // Declared after sink, so sink is already built when the buffer takes its address.
    QBuffer device{&sink};
    Json json;
    Recorder()
    {
        // Clears the shared state, so each test starts with an empty record and no forced failure.
        calls.clear();
        failAfter = -1;
        // Writing begins here, so the start call is already recorded when a test body runs.
        json.beginWrite(recordingWrite, &device);
    }
};

} // namespace

class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    void configExample()
    {
        Recorder r;
        Json &j = r.json;
        j.beginObject();
        j.writeKey("Version");
        j.writeString("1.14.0");
        j.endMember();
        j.writeKey("AutoUpdate");
        j.writeInt(1);
        j.endMember();
        j.endObject();
        QCOMPARE(j.endWrite(), 0);
        const QByteArray out = written();
        QCOMPARE(out, QByteArray("{\"Version\":\"1.14.0\",\"AutoUpdate\":1}"));
        // Well under the 128 bytes of one block exercised in exactBlock.
        QCOMPARE(out.size(), 35);
        // Start call first with no bytes, end call last.
        QVERIFY(calls.first().start && calls.first().bytes.isEmpty());
        QVERIFY(calls.last().end);

        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &err);
        QCOMPARE(err.error, QJsonParseError::NoError);
        QCOMPARE(doc.object().value("Version").toString(), QStringLiteral("1.14.0"));
        QCOMPARE(doc.object().value("AutoUpdate").toInt(), 1);
    }

    void exactBlock()
    {
        // ["..."] of 128 bytes: one full block when the last byte goes out,
        // then an empty final flush.
        Recorder r;
        r.json.beginArray();
        // The 124 letters plus two quotes and two brackets make exactly 128 bytes.
        r.json.writeString(QByteArray(124, 'a').constData());
        r.json.endArray();
        // Before endWrite, the only calls are the start call and one full block.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].bytes.size(), 128);
        // A full block carries neither flag; only the final flush carries end.
        QVERIFY(!calls[1].start && !calls[1].end);
        QCOMPARE(r.json.endWrite(), 0);
        QCOMPARE(calls.size(), 3);
        QVERIFY(calls[2].bytes.isEmpty() && calls[2].end);
    }

    void misplacedTokens_data()
    {
        // script selects a case in misplacedTokens' switch; output is what the callback must have
        // received.
        QTest::addColumn<int>("script");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("second top-level value") << 0 << QByteArray("1");
        QTest::newRow("string directly in object") << 1 << QByteArray("{");
        QTest::newRow("two values for a member") << 2 << QByteArray("{\"a\":1");
        QTest::newRow("member name in array") << 3 << QByteArray("[");
        QTest::newRow("member name after member name") << 4 << QByteArray("{\"a\":");
        QTest::newRow("end array closes object") << 5 << QByteArray("{");
        QTest::newRow("end member outside member") << 6 << QByteArray("[");
        // Nothing precedes the refused endObject, so the output is empty.
        QTest::newRow("end object with nothing open") << 7 << QByteArray();
    }

    void misplacedTokens()
    {
        QFETCH(int, script);
        QFETCH(QByteArray, output);
        Recorder r;
        Json &j = r.json;
        switch (script) {
        case 0: j.writeInt(1); j.writeInt(2); break;
        case 1: j.beginObject(); j.writeString("x"); break;
        case 2: j.beginObject(); j.writeKey("a"); j.writeInt(1); j.writeInt(2); break;
        case 3: j.beginArray(); j.writeKey("a"); break;
        case 4: j.beginObject(); j.writeKey("a"); j.writeKey("b"); break;
        case 5: j.beginObject(); j.endArray(); break;
        case 6: j.beginArray(); j.endMember(); break;
        case 7: j.endObject(); break;
        }
        // Status 4 marks a token out of place.
        QCOMPARE(j.status(), 4);
        // What came before is flushed as the end; the refused token and
        // everything after it write nothing.
        QCOMPARE(written(), output);
        QVERIFY(calls.last().end);
        // n records the count so the calls after the refusal can be shown to add nothing.
        const int n = calls.size();
        j.endObject();
        j.writeString("more");
        j.beginArray();
        QCOMPARE(j.status(), 4);
        // endWrite returns the stored status rather than a new one.
        QCOMPARE(j.endWrite(), 4);
        QCOMPARE(calls.size(), n);
        QVERIFY(!written().contains("more"));
    }

    void levelLeftOpen()
    {
        Recorder r;
        r.json.beginObject();
        r.json.writeKey("a");
        r.json.beginArray();
        r.json.writeInt(1);
        r.json.endArray();
        r.json.endMember();
        // The array and the member are closed but the object is not, so endWrite returns 4 and the
        // output stops before the closing brace.
        QCOMPARE(r.json.endWrite(), 4);
        QCOMPARE(written(), QByteArray("{\"a\":[1]"));
    }

    void escapes()
    {
        Recorder r;
        r.json.beginArray();
        r.json.writeString("\t\n\r\"\\");
        r.json.writeString("\x01\x1f\x7f/\xc3\xa9");
        // INT_MIN has no positive int counterpart, yet it must print all ten digits.
        r.json.writeInt(INT_MIN);
        r.json.writeInt(INT_MAX);
        r.json.writeInt(0);
        r.json.writeInt(-7);
        r.json.writeString("");
        r.json.endArray();
        QCOMPARE(r.json.endWrite(), 0);
        const QByteArray out = written();
        QCOMPARE(out, QByteArray("[\"\\t\\n\\r\\\"\\\\\",\"\\u0001\\u001f\x7f/\xc3\xa9\","
                                 "-2147483648,2147483647,0,-7,\"\"]"));
        // Read back by both readers.
        Json back;
        QCOMPARE(jsonReadBytes(back, out), 0);
        // Index 1 is the second string, which has escapes and raw bytes mixed.
        QCOMPARE(QByteArray(jsonArrayString(1, JsonValue::asArray(back.root()))), QByteArray("\x01\x1f\x7f/\xc3\xa9"));
        QCOMPARE(*jsonArrayInt(2, JsonValue::asArray(back.root())), INT_MIN);
        QJsonParseError err;
        const QJsonArray qt = QJsonDocument::fromJson(out, &err).array();
        QCOMPARE(err.error, QJsonParseError::NoError);
        QCOMPARE(qt.at(0).toString(), QStringLiteral("\t\n\r\"\\"));
        QCOMPARE(qt.at(1).toString(), QString::fromUtf8("\x01\x1f\x7f/\xc3\xa9"));
    }

    void failures()
    {
        Json j;
        // A null device fails at beginWrite with status 2, and the writer keeps that status for
        // the later tokens and for endWrite.
        QCOMPARE(j.beginWrite(jsonWriteDevice, nullptr), 2);
        QCOMPARE(j.beginObject(), 2);
        QCOMPARE(j.endWrite(), 2);

        QTemporaryDir dir;
        // The folders do not exist, so the file cannot be opened.
        QFile inMissingFolder(dir.filePath("no/such/folder/x.jsn"));
        QCOMPARE(j.beginWrite(jsonWriteDevice, &inMissingFolder), 2);

        // The start call fails.
        calls.clear();
        // failAfter 0 refuses even the start call.
        failAfter = 0;
        QByteArray sink;
        QBuffer buffer(&sink);
        QCOMPARE(j.beginWrite(recordingWrite, &buffer), 2);

        // A block fails: status 2, the rest ignored.
        calls.clear();
        // The start call succeeds and the first block fails. The 100 strings of 12 bytes each far
        // exceed one 128-byte block.
        failAfter = 1;
        QCOMPARE(j.beginWrite(recordingWrite, &buffer), 0);
        j.beginArray();
        for (int i = 0; i < 100; ++i)
            j.writeString("0123456789");
        QCOMPARE(j.status(), 2);
        QCOMPARE(j.endWrite(), 2);
        // Only the start call is recorded, because the failing call and any later one return -1
        // before being appended.
        QCOMPARE(calls.size(), 1);
        failAfter = -1;
    }

    void deviceOpenedAndClosed()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("x.jsn"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The old content is longer than the new, so the exact comparison below shows the file was
        // truncated.
        file.write("old content that is longer");
        file.close();

        Json j;
        // The file is closed here; the test expects jsonWriteDevice to open it and endWrite to
        // close it.
        QCOMPARE(j.beginWrite(jsonWriteDevice, &file), 0);
        QVERIFY(file.isOpen());
        j.beginArray();
        j.writeInt(5);
        j.endArray();
        QCOMPARE(j.endWrite(), 0);
        QVERIFY(!file.isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[5]"));
    }

    void saveFileIsAllOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[\"previous\"]");
        }

        // A document that fails half-way leaves the old file as it was.
        {
            QSaveFile save(path);
            Json j;
            QCOMPARE(j.beginWrite(jsonWriteDevice, &save), 0);
            j.beginArray();
            // A thousand strings fill many blocks, so data reaches the QSaveFile before the key is
            // refused.
            for (int i = 0; i < 1000; ++i)
                j.writeString("half-way");
            j.writeKey("refused");
            // The misplaced key gives status 4, and the test expects the save file not to be
            // committed, so the old content survives.
            QCOMPARE(j.endWrite(), 4);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[\"previous\"]"));
        f.close();
        // No temporary file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config"});

        // A complete one replaces it.
        {
            QSaveFile save(path);
            Json j;
            QCOMPARE(j.beginWrite(jsonWriteDevice, &save), 0);
            j.beginArray();
            j.writeString("next");
            j.endArray();
            QCOMPARE(j.endWrite(), 0);
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[\"next\"]"));
    }

    void indentOnlyWhenAsked()
    {
        Recorder r;
        r.json.beginArray();
        // With indent off, putIndent writes nothing.
        r.json.putIndent('\n');
        QCOMPARE(written(), QByteArray());
        r.json.indent = true;
        r.json.beginArray();
        r.json.putIndent('\n');
        r.json.putIndent(' ');
        r.json.endArray();
        r.json.endArray();
        QCOMPARE(r.json.endWrite(), 0);
        // The newline and the four spaces are what the two putIndent calls produce together at
        // depth two.
        QCOMPARE(written(), QByteArray("[[\n    ]]"));
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
