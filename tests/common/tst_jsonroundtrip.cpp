/*
 * Generates random JSON trees from 400 fixed seeds, writes each one with the library's writer, and
 * checks the bytes three ways. The library's reader must dump the same tree with members in the
 * order written. Qt's parser must yield the same values. Every object member must be found by a
 * case-flipped name, through the getter of its type only. Node is the generator's own tree, and
 * write, dump and toQt each walk it recursively to produce writer calls, a canonical text and a Qt
 * value. A second test checks that the writer puts nothing between tokens.
 */
#include "JsonDump.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <climits>
#include <memory>
#include <vector>

namespace {

// A generated document, independent of the library's own tree.
struct Node
{
    // The type picks the field that holds the value: number for Int, text for String, elements for
    // Array. Every other type is treated as an object and uses members.
    int type = JsonValue::Int;
    int32_t number = 0;
    QByteArray text;
    std::vector<std::pair<QByteArray, Node>> members;
    std::vector<Node> elements;
};

class Generator
{
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    Node value(int depth)
    {
        // From depth 6 on, only Int (0) or String (1) can be picked, so every branch ends. Below
        // that depth, 2 gives an Array and 3 an Object.
        const int pick = int(m_rng.bounded(depth >= 6 ? 2 : 4));
        Node n;
        if (pick == 0) {
            n.type = JsonValue::Int;
            static const int32_t edges[] = {0, 1, -1, INT_MAX, INT_MIN, 10, -10};
            // One time in four the number comes from the edge list, which includes INT_MAX and
            // INT_MIN. Otherwise it is any 32-bit value.
            n.number = m_rng.bounded(4) == 0 ? edges[m_rng.bounded(7)] : int32_t(m_rng.generate());
        } else if (pick == 1) {
            n.type = JsonValue::String;
            n.text = text();
        } else if (pick == 2) {
            n.type = JsonValue::Array;
            // From 0 to 5 elements, so empty arrays occur.
            const int count = int(m_rng.bounded(6));
            for (int i = 0; i < count; ++i)
                n.elements.push_back(value(depth + 1));
        } else {
            // Objects are never empty: "{}" is outside the accepted subset.
            n.type = JsonValue::Object;
            const int count = 1 + int(m_rng.bounded(6));
            // Keys are compared lowercased, so no object holds two keys that differ only in letter
            // case. checkLookups relies on this, because it finds members by a case-flipped name.
            QSet<QByteArray> seen;
            while (int(n.members.size()) < count) {
                QByteArray key = text();
                // A clashing key does not count, so the loop runs until count distinct keys exist.
                if (seen.contains(key.toLower()))
                    continue;
                seen.insert(key.toLower());
                n.members.emplace_back(key, value(depth + 1));
            }
        }
        return n;
    }

private:
    QByteArray text()
    {
        // Mixes characters that must be escaped (quote, backslash, control codes) with ones that
        // pass through, and covers UTF-8 sequences of one to four bytes, including code points
        // outside the BMP.
        static const char32_t pool[] = {U'a', U'Z', U'0', U'"', U'\\', U'/', U'\t', U'\n', U'\r', 1, 8, 12, 31,
                                        U' ', 0x7F, 0xE9, 0x159, 0x17E, 0x20AC, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF};
        // Length 0 to 11, so empty strings and empty keys occur. One character in three comes from
        // the pool and the rest are lowercase letters.
        const int length = int(m_rng.bounded(12));
        QString s;
        for (int i = 0; i < length; ++i) {
            const char32_t c = m_rng.bounded(3) == 0 ? pool[m_rng.bounded(int(sizeof pool / sizeof pool[0]))]
                                                      : char32_t(U'a' + m_rng.bounded(26));
            s += QString::fromUcs4(&c, 1);
        }
        return s.toUtf8();
    }

    QRandomGenerator m_rng;
};

// Each member is replayed as writeKey, its value, then endMember.
void write(Json &j, const Node &n)
{
    switch (n.type) {
    case JsonValue::Int:
        j.writeInt(n.number);
        break;
    case JsonValue::String:
        // The writer receives a NUL-terminated string. The pool holds no zero code point, so no
        // text is cut short.
        j.writeString(n.text.constData());
        break;
    case JsonValue::Array:
        j.beginArray();
        for (const Node &e : n.elements)
            write(j, e);
        j.endArray();
        break;
    default:
        j.beginObject();
        for (const auto &m : n.members) {
            j.writeKey(m.first.constData());
            write(j, m.second);
            j.endMember();
        }
        j.endObject();
        break;
    }
}

// Builds the text compared with jsonDump. Strings and keys are printed as hex, so escapes or
// multi-byte characters cannot make two different trees print alike. For example, Int -5 gives -5
// and String "ab" gives s:6162.
QByteArray dump(const Node &n)
{
    switch (n.type) {
    case JsonValue::Int:
        return QByteArray::number(n.number);
    case JsonValue::String:
        return "s:" + n.text.toHex();
    case JsonValue::Array: {
        QByteArray out = "[";
        for (size_t i = 0; i < n.elements.size(); ++i)
            out += (i ? "," : "") + dump(n.elements[i]);
        return out + "]";
    }
    default: {
        QByteArray out = "{";
        for (size_t i = 0; i < n.members.size(); ++i)
            out += (i ? "," : "") + n.members[i].first.toHex() + ":" + dump(n.members[i].second);
        return out + "}";
    }
    }
}

QJsonValue toQt(const Node &n)
{
    switch (n.type) {
    case JsonValue::Int:
        // Every int32 fits a double exactly, so the comparison with Qt's numbers loses nothing.
        return double(n.number);
    case JsonValue::String:
        return QString::fromUtf8(n.text);
    case JsonValue::Array: {
        QJsonArray a;
        for (const Node &e : n.elements)
            a.append(toQt(e));
        return a;
    }
    default: {
        QJsonObject o;
        for (const auto &m : n.members)
            o.insert(QString::fromUtf8(m.first), toQt(m.second));
        return o;
    }
    }
}

// Swaps ASCII letter case only, so "Ab9" becomes "aB9". Bytes of UTF-8 sequences are left as they
// are.
QByteArray flipCase(QByteArray key)
{
    for (char &c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return key;
}

// Every member is found by its name in another letter case.
void checkLookups(const Node &n, JsonValue *v)
{
    // Arrays are not looked up themselves, but they may hold objects, so their elements are
    // checked recursively.
    if (n.type == JsonValue::Array) {
        JsonArray *a = JsonValue::asArray(v);
        for (size_t i = 0; i < n.elements.size(); ++i)
            checkLookups(n.elements[i], (*a)[int(i)]);
        return;
    }
    if (n.type != JsonValue::Object)
        return;
    JsonObject *o = JsonValue::toObject(v);
    for (const auto &m : n.members) {
        const QByteArray name = flipCase(m.first);
        switch (m.second.type) {
        case JsonValue::Int:
            // Each value must be found by the getter of its own type and refused by a getter of
            // another type.
            QVERIFY(jsonGetInt(name, o));
            QCOMPARE(*jsonGetInt(name, o), m.second.number);
            QVERIFY(!jsonGetString(name, o));
            break;
        case JsonValue::String:
            QCOMPARE(QByteArray(jsonGetString(name, o)), m.second.text);
            QVERIFY(!jsonGetArray(name, o));
            break;
        case JsonValue::Array:
            QVERIFY(jsonGetArray(name, o));
            QCOMPARE(jsonGetArray(name, o)->count(), int(m.second.elements.size()));
            QVERIFY(!jsonGetObject(name, o));
            break;
        default:
            QVERIFY(jsonGetObject(name, o));
            QVERIFY(!jsonGetInt(name, o));
            break;
        }
    }
    // After the lookups sorted the members, walk the values by name.
    for (const auto &m : n.members) {
        // Matches the exact original key, not the flipped one, to pair each expected member with
        // its stored value.
        JsonValue *child = nullptr;
        for (int i = 0; i < o->count(); ++i)
            if ((*o)[i]->key.text() == m.first)
                child = &(*o)[i]->value;
        QVERIFY(child);
        checkLookups(m.second, child);
    }
}

} // namespace

class TestJsonRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void generatedDocuments()
    {
        // Fixed seeds keep runs repeatable, and a failure is logged with its seed.
        for (quint32 seed = 1; seed <= 400; ++seed) {
            Generator gen(seed);
            // The root is a container, as every file of the program has.
            Node doc;
            do
                doc = gen.value(0);
            while (doc.type != JsonValue::Array && doc.type != JsonValue::Object);

            QByteArray bytes;
            {
                // The buffer and the writer live in this scope, so both are gone before the bytes
                // are read.
                QBuffer out(&bytes);
                Json w;
                // Status 0 means success throughout.
                QCOMPARE(w.beginWrite(jsonWriteDevice, &out), 0);
                write(w, doc);
                QCOMPARE(w.endWrite(), 0);
            }

            Json r;
            QCOMPARE(jsonReadBytes(r, bytes), 0);
            // Same values, members in the order written.
            QCOMPARE(jsonDump(r.root()), dump(doc));

            QJsonParseError err;
            const QJsonDocument qt = QJsonDocument::fromJson(bytes, &err);
            QVERIFY2(err.error == QJsonParseError::NoError, qPrintable(err.errorString()));
            // As variants: Qt orders object keys by how it stored them, which
            // differs between parsed and inserted keys outside the BMP.
            QCOMPARE(qt.toVariant(), toQt(doc).toVariant());

            checkLookups(doc, r.root());
            // A failed check inside checkLookups returns only from that helper, so this test is
            // what reports the seed and bytes for such failures.
            if (QTest::currentTestFailed())
                qWarning("seed %u: %s", seed, bytes.constData());
        }
    }

    void compactOutput()
    {
        // No white space between tokens: every blank in the output is
        // inside a string.
        Generator gen(7);
        Node doc;
        do
            doc = gen.value(0);
        while (doc.type != JsonValue::Object);
        QByteArray bytes;
        QBuffer out(&bytes);
        Json w;
        w.beginWrite(jsonWriteDevice, &out);
        write(w, doc);
        QCOMPARE(w.endWrite(), 0);
        bool inString = false;
        for (int i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            // The byte after a backslash is skipped, so an escaped quote does not end the string.
            if (c == '\\' && inString) {
                ++i;
                continue;
            }
            if (c == '"')
                inString = !inString;
            else if (!inString)
                QVERIFY2(QByteArray("{}[]:,-0123456789").contains(c), bytes.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestJsonRoundTrip)
#include "tst_jsonroundtrip.moc"
