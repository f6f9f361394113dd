// Device-definition files: the deciphering proxy (checked against published
// XXTEA vectors and against a second implementation in Python that
// enciphers the fixture), and the match of definition records.
#include "BTEADeviceProxy.h"
#include "DeviceDefinition.h"
#include "DeviceSettings.h"

#include "TestFiles.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

const char keyHex[] = "0123456789abcdeffedcba9876543210";

// Enciphers a body as the definition files hold it: blocks of 32 words,
// each on its own, a last block of one word left plain.
const char pythonEncipher[] = R"(
import struct, sys
D, M = 0x9e3779b9, 0xffffffff
def enc(v, k):
    n = len(v); s = 0; z = v[-1]
    for _ in range(6 + 52 // n):
        s = (s + D) & M; e = (s >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            mx = ((((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) & M) ^ (((s ^ y) + (k[(p & 3) ^ e] ^ z)) & M)
            v[p] = (v[p] + mx) & M; z = v[p]
    return v
key = [int(sys.argv[1][i:i + 8], 16) for i in range(0, 32, 8)]
body = sys.stdin.buffer.read()
out = b''
for at in range(0, len(body), 128):
    block = body[at:at + 128]
    words = list(struct.unpack('<%dI' % (len(block) // 4), block))
    if len(words) > 1:
        words = enc(words, key)
    out += struct.pack('<%dI' % len(words), *words)
sys.stdout.buffer.write(out)
)";

QByteArray header(uint8_t kind)
{
    QByteArray h(BTEADeviceProxy::HeaderSize, '\0');
    h[0] = char(kind);
    h[1] = char(0x42);
    qToLittleEndian<uint32_t>(0xA1B2C3D4u, h.data() + 2);
    return h;
}

QByteArray plainBody(int words)
{
    QByteArray body;
    for (int i = 0; i < words; ++i) {
        char w[4];
        qToLittleEndian<uint32_t>(uint32_t(i) * 2654435761u ^ 0x5A5A5A5Au, w);
        body.append(w, 4);
    }
    return body;
}

QByteArray pythonEnciphered(const QByteArray &body)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(pythonEncipher), QString::fromLatin1(keyHex)});
    if (!python.waitForStarted())
        return QByteArray();
    python.write(body);
    python.closeWriteChannel();
    python.waitForFinished();
    return python.readAllStandardOutput();
}

// Everything the proxy gives, read in pieces of the given sizes in turn.
QByteArray readAllIn(QIODevice &proxy, const QVector<int> &sizes)
{
    QByteArray all;
    for (int i = 0;; ++i) {
        QByteArray piece(sizes[i % sizes.size()], '\0');
        const qint64 n = proxy.read(piece.data(), piece.size());
        if (n < 0)
            return "failed";
        if (n == 0 && piece.size() >= 4)
            break;
        all.append(piece.constData(), int(n));
    }
    return all;
}

QVector<uint32_t> words(const char *hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QVector<uint32_t> v(bytes.size() / 4);
    for (int i = 0; i < v.size(); ++i)
        v[i] = qFromLittleEndian<uint32_t>(bytes.constData() + 4 * i);
    return v;
}

DeviceSettings unit(int hw = 59907, int protocol = 1)
{
    DeviceSettings s;
    s.hardwareId = hw;
    s.protocol = protocol;
    return s;
}

} // namespace

class TestDeviceDefinition : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(BTEADeviceProxy::setDefinitionKey(QString::fromLatin1(keyHex))); }

    // Published XXTEA vectors (bytes as stored, words little-endian), both
    // ways.
    void xxteaVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("zero key") << QByteArray("00000000000000000000000000000000") << QByteArray("0000000000000000")
                                  << QByteArray("ab043705808c5d57");
        QTest::newRow("zero data") << QByteArray("0102040810204080fffefcf8f0e0c080")
                                   << QByteArray("0000000000000000") << QByteArray("d1e78be2c746728a");
        QTest::newRow("ones") << QByteArray("9e3779b99b9773e9b979379e6b695156") << QByteArray("ffffffffffffffff")
                              << QByteArray("67ed0ea8e8973fc5");
        QTest::newRow("key as data") << QByteArray("0102040810204080fffefcf8f0e0c080")
                                     << QByteArray("fffefcf8f0e0c080") << QByteArray("8c3707c01c7fccc4");
    }

    void xxteaVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        const QVector<uint32_t> k = words(key.constData());
        QVector<uint32_t> v = words(plain.constData());
        BTEADeviceProxy::xxtea(v.data(), v.size(), k.constData());
        QCOMPARE(v, words(cipher.constData()));
        BTEADeviceProxy::xxtea(v.data(), -v.size(), k.constData());
        QCOMPARE(v, words(plain.constData()));
    }

    // An enciphered file made by the Python implementation reads back as
    // the plain body whatever the sizes of the reads; a plain kind passes
    // the body unchanged.
    void readsTheBody_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("words"); // 32 a block; the last may be shorter or one word
        QTest::newRow("enciphered, blocks and a part") << 7 << 32 * 3 + 5;
        QTest::newRow("enciphered, last block of one word") << 7 << 33;
        QTest::newRow("enciphered, one block") << 7 << 32;
        QTest::newRow("plain kind 3") << 3 << 40;
    }

    void readsTheBody()
    {
        QFETCH(int, kind);
        QFETCH(int, words);
        const QByteArray body = plainBody(words);
        QByteArray stored = body;
        if (kind == 7) {
            stored = pythonEnciphered(body);
            QCOMPARE(stored.size(), body.size());
            QVERIFY(stored != body);
            if (words % 32 == 1)
                QCOMPARE(stored.right(4), body.right(4)); // a lone word stays plain
        }
        QByteArray file = header(uint8_t(kind)) + stored;
        for (const QVector<int> &sizes :
             {QVector<int>{int(file.size()) + 64}, QVector<int>{128}, QVector<int>{10, 3, 7, 129, 64, 5}, QVector<int>{4}}) {
            QBuffer inner(&file);
            BTEADeviceProxy proxy(&inner);
            QVERIFY(proxy.open(QIODevice::ReadOnly));
            QCOMPARE(readAllIn(proxy, sizes), body);
            QCOMPARE(int(proxy.kind), kind);
            QCOMPARE(int(proxy.headerByte1), 0x42);
            QCOMPARE(proxy.headerWord, 0xA1B2C3D4u);
        }
    }

    void readSizes()
    {
        QByteArray file = header(3) + plainBody(8);
        QBuffer inner(&file);
        BTEADeviceProxy proxy(&inner);
        QVERIFY(proxy.open(QIODevice::ReadOnly));
        char buffer[16];
        QCOMPARE(proxy.read(buffer, 10), qint64(8));
        QCOMPARE(proxy.read(buffer, 3), qint64(0));
        // The file's own position: its one block was read whole.
        QCOMPARE(proxy.pos(), qint64(file.size()));
        QCOMPARE(proxy.size(), qint64(file.size()));
        QCOMPARE(proxy.write("abcd", 4), qint64(-1));
        // Back to the start: the header is read again.
        QVERIFY(proxy.reset());
        QVERIFY(!proxy.headerRead);
        QCOMPARE(proxy.read(buffer, 8), qint64(8));
        QCOMPARE(QByteArray(buffer, 8), plainBody(2));
    }

    // A short header, a kind above 7, an enciphered body without a key and a
    // body that ends inside a word are read errors.
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("logged");
        QTest::newRow("short header") << header(3).left(15) << true << true;
        QTest::newRow("kind 8") << header(8) + plainBody(4) << true << true;
        QTest::newRow("no key") << header(7) + plainBody(4) << false << false;
        QTest::newRow("cut word") << header(3) + plainBody(4).left(14) << true << false;
    }

    void readErrors()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, withKey);
        QFETCH(bool, logged);
        if (!withKey)
            QVERIFY(!BTEADeviceProxy::setDefinitionKey(QString()));
        QCOMPARE(BTEADeviceProxy::hasDefinitionKey(), withKey);
        QBuffer inner(&file);
        BTEADeviceProxy proxy(&inner);
        QVERIFY(proxy.open(QIODevice::ReadOnly));
        if (logged)
            QTest::ignoreMessage(QtCriticalMsg, "BTEA invalid header.");
        char buffer[64];
        QCOMPARE(proxy.read(buffer, sizeof buffer), qint64(-1));
        QCOMPARE(proxy.headerRead, !logged);
    }

    void keyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("32 digits") << QString::fromLatin1(keyHex) << true;
        QTest::newRow("upper case") << QString::fromLatin1(keyHex).toUpper() << true;
        QTest::newRow("short") << QString::fromLatin1(keyHex).left(31) << false;
        QTest::newRow("not hex") << QStringLiteral("0123456789abcdeffedcba987654321g") << false;
        QTest::newRow("sign") << QStringLiteral("+123456789abcdeffedcba9876543210") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void keyText()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QCOMPARE(BTEADeviceProxy::setDefinitionKey(text), taken);
        QCOMPARE(BTEADeviceProxy::keyForKind(7) != nullptr, taken);
        QVERIFY(!BTEADeviceProxy::keyForKind(3));
        if (taken)
            QCOMPARE(BTEADeviceProxy::keyForKind(7)[0], 0x01234567u);
    }

    // Whether a record applies to the unit 59907, protocol 1, and what it
    // does to the settings' name and languages.
    void matchHeader_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("wanted");
        QTest::addColumn<int>("pageId");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");    // afterwards; starts as "Old"
        QTest::addColumn<QByteArray>("found"); // afterwards; starts empty
        QTest::newRow("HW array") << QByteArray(R"({"HW":[59906,59907],"Protocol":1})") << QByteArray() << 0 << false
                                  << 0 << "Old" << QByteArray();
        QTest::newRow("HW array without the id") << QByteArray(R"({"HW":[59906,"59907",59907],"Protocol":1})")
                                                 << QByteArray() << 0 << false << 6 << "Old" << QByteArray();
        QTest::newRow("HW as text") << QByteArray(R"({"HW":"59907","Protocol":1})") << QByteArray() << 0 << false << 4
                                    << "Old" << QByteArray();
        QTest::newRow("no protocol") << QByteArray(R"({"HW":59907})") << QByteArray() << 0 << false << 4 << "Old"
                                     << QByteArray();
        QTest::newRow("other protocol") << QByteArray(R"({"HW":59907,"Protocol":[2,3]})") << QByteArray() << 0
                                        << false << 6 << "Old" << QByteArray();
        QTest::newRow("Params names") << QByteArray(R"({"HW":59907,"Protocol":1,"Type":"params","Name":"Kor6"})")
                                      << QByteArray() << 0 << false << 0 << "Kor6" << QByteArray();
        QTest::newRow("Page of this page names")
            << QByteArray(R"({"HW":59907,"Protocol":1,"Type":"Page","pageId":2,"Name":"Kor6"})") << QByteArray() << 2
            << false << 0 << "Kor6" << QByteArray();
        QTest::newRow("Page of another page")
            << QByteArray(R"({"HW":59907,"Protocol":1,"Type":"Page","pageId":3,"Name":"Kor6"})") << QByteArray() << 2
            << false << 0 << "Old" << QByteArray();
        QTest::newRow("no type") << QByteArray(R"({"HW":59907,"Protocol":1,"Name":"Kor6"})") << QByteArray() << 0
                                 << false << 0 << "Old" << QByteArray();
        QTest::newRow("no language wanted") << QByteArray(R"({"HW":59907,"Protocol":1,"Lang":"de"})") << QByteArray()
                                            << 0 << false << 0 << "Old" << QByteArray();
        QTest::newRow("language in another case") << QByteArray(R"({"HW":59907,"Protocol":1,"Lang":"CS"})")
                                                  << QByteArray("cs") << 0 << false << 0 << "Old" << QByteArray();
        QTest::newRow("other language") << QByteArray(R"({"HW":59907,"Protocol":1,"Lang":"de"})") << QByteArray("cs")
                                        << 0 << false << 6 << "Old" << QByteArray();
        QTest::newRow("page 1 captures its language")
            << QByteArray(R"({"HW":59907,"Protocol":1,"Lang":"deu","pageId":1})") << QByteArray("cs") << 0 << true
            << 6 << "Old" << QByteArray("de");
        QTest::newRow("capture off") << QByteArray(R"({"HW":59907,"Protocol":1,"Lang":"de","pageId":1})")
                                     << QByteArray("cs") << 0 << false << 6 << "Old" << QByteArray();
        QTest::newRow("not page 1") << QByteArray(R"({"HW":59907,"Protocol":1,"Lang":"de","pageId":2})")
                                    << QByteArray("cs") << 0 << true << 6 << "Old" << QByteArray();
    }

    void matchHeader()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, wanted);
        QFETCH(int, pageId);
        QFETCH(bool, capture);
        QFETCH(int, result);
        QFETCH(QString, name);
        QFETCH(QByteArray, found);
        DeviceSettings s = unit();
        s.name.assignText("Old");
        s.pageId = uint8_t(pageId);
        qstrncpy(s.language[0], wanted.constData(), 3);
        QBuffer in(&record);
        Json json;
        QCOMPARE(json.read(jsonReadDevice, nullptr, &in, nullptr), int32_t(JsonOk));
        QCOMPARE(matchDefinitionHeader(s, JsonValue::toObject(json.root()), capture), result);
        QCOMPARE(QString::fromUtf8(s.name.text()), name);
        QCOMPARE(QByteArray(s.language[1]), found);
        QCOMPARE(QByteArray(s.language[0]), wanted);
    }

    void idListsAndRefreshPeriods()
    {
        DeviceSettings s = unit();
        s.hardwareIds.append(1);
        QByteArray record = R"({"HW":[59906,59907,"x",5],"Protocol":258})";
        QBuffer in(&record);
        Json json;
        QCOMPARE(json.read(jsonReadDevice, nullptr, &in, nullptr), int32_t(JsonOk));
        QCOMPARE(s.setIdLists(JsonValue::toObject(json.root())), 0);
        QCOMPARE(s.hardwareIds.count(), 2);
        QCOMPARE(int(s.hardwareIds[1]), 59907);
        QCOMPARE(s.protocols.count(), 1);
        QCOMPARE(int(s.protocols[0]), 2); // low 8 bits

        // readable, live, both, neither
        const uint8_t kinds[] = {DevParam::Readable, DevParam::Live, DevParam::Readable | DevParam::Live,
                                 DevParam::Writable};
        for (uint8_t k : kinds) {
            DevParam p;
            p.address = uint16_t(s.params.count());
            p.flags = k;
            p.refreshPeriod = 77;
            s.params.append(p);
        }
        const struct {
            uint16_t period;
            bool onlyLive;
            QVector<int> periods;
        } cases[] = {
            {500, true, {0, 500, 500, 0}},
            {500, false, {500, 500, 500, 0}},
            {0, true, {0, 0, 0, 0}},
        };
        for (const auto &c : cases) {
            s.setRefreshPeriod(c.period, c.onlyLive);
            QVector<int> got;
            for (const DevParam &p : s.params)
                got << p.refreshPeriod;
            QCOMPARE(got, c.periods);
        }

        QByteArray partial = R"({"HW":7})";
        QBuffer in2(&partial);
        QCOMPARE(json.read(jsonReadDevice, nullptr, &in2, nullptr), int32_t(JsonOk));
        QCOMPARE(s.setIdLists(JsonValue::toObject(json.root())), 4);
        QCOMPARE(s.hardwareIds.count(), 1);
        QCOMPARE(s.protocols.count(), 0);
    }

    // No definition file is ever read: the loader ends with cleared
    // settings, and refuses a unit without identity.
    void loaderReadsNothing()
    {
        DeviceSettings s = unit();
        s.params.append(DevParam());
        Device d;
        d.versionHW = 59907;
        d.protocol = 1;
        d.id = 5;
        qstrncpy(d.name, "Kor6", Device::NameSize);
        QCOMPARE(s.loadDefinition(d, 1, nullptr, true), ErrInvalidData);
        QCOMPARE(s.hardwareId, 0);
        QVERIFY(s.params.isEmpty());
        d.protocol = 0;
        QCOMPARE(s.loadDefinition(d, 1, "Page", false), ErrDeviceMismatch);
    }
};

QTEST_GUILESS_MAIN(TestDeviceDefinition)
#include "tst_devicedefinition.moc"
