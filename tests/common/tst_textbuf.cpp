#include <QtTest>

#include <cstring>

#include "TextBuf.h"

namespace {
std::string str(const TextBuf &b) { return std::string(b.text(), b.length()); }

// Second decoder for the comparison: the well-formed byte ranges of UTF-8
// written out as a table (leading byte range, then the allowed range of the
// first continuation byte). Surrogate code points are accepted, like the
// decoder under test does.
struct Row
{
    unsigned lo, hi, len, c1lo, c1hi;
};
const Row rows[] = {
    {0x01, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// Returns the sequence length, 0 when malformed.
int oracleLength(const unsigned char *s, int32_t *cp)
{
    for (const Row &r : rows) {
        if (s[0] < r.lo || s[0] > r.hi)
            continue;
        if (r.len == 1) {
            *cp = s[0];
            return 1;
        }
        if (s[1] < r.c1lo || s[1] > r.c1hi)
            return 0;
        for (unsigned i = 2; i < r.len; ++i) {
            if (s[i] < 0x80 || s[i] > 0xBF)
                return 0;
        }
        int32_t v = s[0] & (0xFF >> (r.len + 1));
        for (unsigned i = 1; i < r.len; ++i)
            v = (v << 6) | (s[i] & 0x3F);
        *cp = v;
        return int(r.len);
    }
    return 0;
}
} // namespace

class TestTextBuf : public QObject
{
    Q_OBJECT
private slots:
    void appendCharGrowsByEightAndStopsAtLimits()
    {
        TextBuf b;
        b.init();
        QCOMPARE(b.capacity(), 8u);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(b.appendChar('a'), 0);
        QCOMPARE(b.capacity(), 8u);
        QCOMPARE(b.appendChar('b'), 0);
        QCOMPARE(b.capacity(), 15u);
        QCOMPARE(str(b), std::string("aaaaaaab"));

        TextBuf f;
        f.initFixed(40);
        for (int i = 0; i < 39; ++i)
            QCOMPARE(f.appendChar('x'), 0);
        QCOMPARE(f.appendChar('y'), 1);
        QCOMPARE(f.length(), 39u);
        QCOMPARE(f.capacity(), 40u);
        QCOMPARE(str(f), std::string(39, 'x'));
    }

    void growableBufferStopsAt65534Bytes()
    {
        TextBuf b;
        b.init();
        for (int i = 0; i < 65534; ++i)
            QCOMPARE(b.appendChar(char('a' + i % 26)), 0);
        QCOMPARE(b.length(), 65534u);
        QCOMPARE(b.capacity(), 65535u);
        const std::string before = str(b);
        QCOMPARE(b.appendChar('z'), 1);
        QCOMPARE(b.append("z"), 1);
        QCOMPARE(b.appendInt(7), 1);
        QCOMPARE(str(b), before);
        QCOMPARE(b.append(""), 0);

        // append() grows to exactly what is needed, up to 65535 bytes.
        TextBuf c;
        c.init();
        const std::string big(65534, 'q');
        QCOMPARE(c.append(big.c_str()), 0);
        QCOMPARE(c.capacity(), 65535u);
        TextBuf d;
        d.init();
        const std::string tooBig(65535, 'q');
        QCOMPARE(d.append(tooBig.c_str()), 1);
        QCOMPARE(d.length(), 0u);
        QCOMPARE(d.capacity(), 8u);
    }

    void initVariants()
    {
        TextBuf b;
        b.initFrom("");
        QCOMPARE(b.length(), 0u);
        QCOMPARE(b.capacity(), 1u);
        b.initFrom(nullptr);
        QCOMPARE(b.capacity(), 8u);
        const std::string huge(70000, 'h');
        b.initFrom(huge.c_str());
        QCOMPARE(b.length(), 65535u);
        QCOMPARE(b.capacity(), 65536u);

        TextBuf f;
        f.initFixed(100000);
        QCOMPARE(f.capacity(), 65535u);
        QVERIFY(f.isFixed());
        f.assignText("fixed");
        TextBuf copy;
        copy.initCopy(f);
        QVERIFY(!copy.isFixed());
        QCOMPARE(copy.capacity(), 6u);
        QCOMPARE(str(copy), std::string("fixed"));
    }

    void assignRules()
    {
        TextBuf b;
        b.initFrom("hello");
        QCOMPARE(b.assignText(nullptr), 0);
        QCOMPARE(b.length(), 0u);
        QCOMPARE(b.text()[0], '\0');

        TextBuf f;
        f.initFixed(6);
        QCOMPARE(f.assignText("12345"), 0);
        QCOMPARE(f.assignText("123456"), 1);
        QCOMPARE(str(f), std::string("12345"));
        TextBuf other;
        other.initFrom("abcdefgh");
        QCOMPARE(f.assign(other), 1);
        QCOMPARE(str(f), std::string("12345"));

        // Growth by assignText stops at 65533 bytes of text.
        TextBuf g;
        g.init();
        QCOMPARE(g.assignText(std::string(65533, 'a').c_str()), 0);
        QCOMPARE(g.capacity(), 65534u);
        TextBuf h;
        h.init();
        QCOMPARE(h.assignText(std::string(65534, 'a').c_str()), 1);
        QCOMPARE(h.length(), 0u);

        // Assigning a part of the buffer's own text.
        TextBuf s;
        s.initFrom("abcdef");
        QCOMPARE(s.assignText(s.text() + 2), 0);
        QCOMPARE(str(s), std::string("cdef"));
        QCOMPARE(s.append(s.text()), 0);
        QCOMPARE(str(s), std::string("cdefcdef"));
        s.removeAt(0);
        s.removeAt(7);
        s.removeAt(-1);
        QCOMPARE(str(s), std::string("defcdef"));
    }

    void copiesAreIndependent()
    {
        TextBuf f;
        f.initFixed(40);
        f.assignText("name");
        TextBuf copy(f);
        QVERIFY(copy.isFixed());
        QCOMPARE(copy.capacity(), 40u);
        QVERIFY(copy.text() != f.text());
        copy.append("-changed");
        QCOMPARE(str(f), std::string("name"));
        TextBuf assigned;
        assigned.initFrom("x");
        assigned = copy;
        f.release();
        QCOMPARE(str(assigned), std::string("name-changed"));
        TextBuf moved(std::move(assigned));
        QCOMPARE(str(moved), std::string("name-changed"));
        QCOMPARE(assigned.capacity(), 0u);
        QCOMPARE(assigned.text(), "");
    }

    void attachedTextIsNeverWritten()
    {
        static const char outside[] = "outside";
        TextBuf b;
        b.initFrom("owned");
        b.attach(outside);
        QCOMPARE(b.capacity(), 0u);
        QCOMPARE(b.length(), 7u);
        QCOMPARE(b.appendChar('x'), 1);
        QCOMPARE(b.append("x"), 1);
        QCOMPARE(b.assignText("y"), 1);
        QCOMPARE(b.insertAt("z", 0), 0);
        b.removeAt(0);
        b.keepAscii(2);
        QCOMPARE(b.removeChars(0, 1), 0);
        QCOMPARE(b.readCodePoint(), int('o'));
        QCOMPARE(std::strcmp(outside, "outside"), 0);
        QCOMPARE(b.text(), outside);
    }

    void copyBoundedAndConcat()
    {
        char d[5];
        QVERIFY(!copyBounded(d, 5, "abcdef"));
        QCOMPARE(std::string(d), std::string("abcd"));
        QVERIFY(copyBounded(d, 5, "abcd"));
        QCOMPARE(std::string(d), std::string("abcd"));
        QVERIFY(!copyBounded(d, 5, nullptr));
        QCOMPARE(d[0], '\0');
        QVERIFY(!copyBounded(d, 0, "a"));
        QVERIFY(!copyBounded(nullptr, 5, "a"));

        char c[8] = "ab";
        QVERIFY(concatBounded(c, 8, "cde"));
        QCOMPARE(std::string(c), std::string("abcde"));
        QVERIFY(!concatBounded(c, 8, "fghij"));
        QCOMPARE(std::string(c), std::string("abcdefg"));
        QVERIFY(!concatBounded(c, 8, nullptr));
        char unterminated[4] = {'a', 'b', 'c', 'd'};
        QVERIFY(!concatBounded(unterminated, 4, "x"));
        QCOMPARE(unterminated[0], '\0');
        QCOMPARE(textLength("four"), size_t(4));
        QCOMPARE(textLength(nullptr), size_t(0));
    }

    void decimalOutput_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("zeroFill");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << 0 << 0 << false << "0";
        QTest::newRow("plain") << 1234 << 0 << 0 << false << "1234";
        QTest::newRow("point") << 1234 << 2 << 0 << false << "12.34";
        QTest::newRow("leading zero") << 5 << 2 << 0 << false << "0.05";
        QTest::newRow("leading zero width") << 5 << 2 << 6 << false << "  0.05";
        QTest::newRow("zero fill with point") << 5 << 2 << 6 << true << "000.05";
        QTest::newRow("negative width") << -5 << 0 << 4 << false << "  -5";
        QTest::newRow("negative ignores zero fill") << -42 << 0 << 5 << true << "  -42";
        QTest::newRow("negative point") << -1234 << 3 << 0 << false << "-1.234";
        QTest::newRow("zero fill") << 42 << 0 << 5 << true << "00042";
        QTest::newRow("width too small") << 123456 << 0 << 3 << false << "123456";
        QTest::newRow("width capped at 21") << 1 << 0 << 30 << false << QString(20, ' ') + "1";
        QTest::newRow("most negative") << int(INT32_MIN) << 0 << 0 << false << "-2147483648";
        QTest::newRow("max") << int(INT32_MAX) << 0 << 0 << false << "2147483647";
    }
    void decimalOutput()
    {
        QFETCH(int, value);
        QFETCH(int, decimals);
        QFETCH(int, width);
        QFETCH(bool, zeroFill);
        QFETCH(QString, expected);
        TextBuf b;
        b.initFrom(">");
        QCOMPARE(b.appendInt(value, uint8_t(decimals), uint8_t(width), '.', zeroFill), 0);
        QCOMPARE(QString::fromLatin1(b.text()), ">" + expected);
    }

    void otherNumberForms()
    {
        TextBuf b;
        b.init();
        b.appendUInt(4294967295u);
        b.append("|");
        b.appendUInt(1234, 1, 0, ',');
        b.append("|");
        b.appendHex(0);
        b.append("|");
        b.appendHex(0xABC, 6, true);
        b.append("|");
        b.appendHex(0xFF, 4, false);
        b.append("|");
        b.appendHex(0xFFFFFFFFu);
        QCOMPARE(str(b), std::string("4294967295|123,4|0|000ABC|  FF|FFFFFFFF"));
    }

    void floatOutput_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("zeroFill");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pi") << 3.14159f << 2 << 0 << false << "3.14";
        QTest::newRow("truncates") << 2.999f << 2 << 0 << false << "2.99";
        QTest::newRow("negative") << -1.25f << 2 << 0 << false << "-1.25";
        QTest::newRow("negative below one") << -0.5f << 1 << 0 << false << "-0.5";
        QTest::newRow("tiny negative") << -0.001f << 2 << 0 << false << "0.00";
        QTest::newRow("no decimals") << 7.9f << 0 << 0 << false << "7";
        QTest::newRow("width") << 1.5f << 1 << 6 << true << "0001.5";
        QTest::newRow("fraction zero-filled") << 1.05f << 2 << 0 << false << "1.04";
        QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << 1 << 0 << false << "0.0";
        QTest::newRow("huge saturates") << 1e20f << 0 << 0 << false << "2147483647";
    }
    void floatOutput()
    {
        QFETCH(float, value);
        QFETCH(int, decimals);
        QFETCH(int, width);
        QFETCH(bool, zeroFill);
        QFETCH(QString, expected);
        TextBuf b;
        b.init();
        QCOMPARE(b.appendFloat(value, uint8_t(decimals), '.', uint8_t(width), zeroFill), 0);
        QCOMPARE(QString::fromLatin1(b.text()), expected);
    }

    void utf8DecoderAgreesWithSecondDecoder()
    {
        QRandomGenerator rng(2024);
        // Bytes drawn mostly from the interesting edges of the ranges.
        const unsigned char pool[] = {0x00, 0x01, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                      0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4,
                                      0xF5, 0xF7, 0xF8, 0xFB, 0xFC, 0xFE, 0xFF};
        int valid = 0, invalid = 0;
        for (int round = 0; round < 200000; ++round) {
            unsigned char s[6] = {0, 0, 0, 0, 0, 0};
            const int n = int(rng.bounded(1, 5));
            for (int i = 0; i < n; ++i)
                s[i] = rng.bounded(3) == 0 ? uchar(rng.bounded(256)) : pool[rng.bounded(int(sizeof(pool)))];
            int32_t expected = -1;
            const int len = oracleLength(s, &expected);
            int32_t got = -1;
            const char *next = utf8Decode(reinterpret_cast<const char *>(s), &got);
            if (len == 0) {
                QVERIFY2(!next, qPrintable(QByteArray(reinterpret_cast<const char *>(s), 4).toHex()));
                ++invalid;
            } else {
                QVERIFY2(next == reinterpret_cast<const char *>(s) + len,
                         qPrintable(QByteArray(reinterpret_cast<const char *>(s), 4).toHex()));
                QCOMPARE(got, expected);
                ++valid;
                // Outside the surrogates Qt's decoder must agree too.
                if (got < 0xD800 || got > 0xDFFF) {
                    const QVector<uint> ucs4 =
                        QString::fromUtf8(reinterpret_cast<const char *>(s), len).toUcs4();
                    QCOMPARE(ucs4.size(), 1);
                    QCOMPARE(int(ucs4[0]), got);
                }
            }
        }
        QVERIFY(valid > 10000);
        QVERIFY(invalid > 10000);
    }

    void utf8DecoderEdges_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codePoint"); // -1: refused
        QTest::newRow("terminator") << QByteArray(1, '\0') << -1;
        QTest::newRow("stray continuation") << QByteArray("\x80") << -1;
        QTest::newRow("overlong 2") << QByteArray("\xC0\xAF") << -1;
        QTest::newRow("overlong 3") << QByteArray("\xE0\x9F\xBF") << -1;
        QTest::newRow("overlong 4") << QByteArray("\xF0\x8F\xBF\xBF") << -1;
        QTest::newRow("smallest 2") << QByteArray("\xC2\x80") << 0x80;
        QTest::newRow("smallest 3") << QByteArray("\xE0\xA0\x80") << 0x800;
        QTest::newRow("smallest 4") << QByteArray("\xF0\x90\x80\x80") << 0x10000;
        QTest::newRow("largest") << QByteArray("\xF4\x8F\xBF\xBF") << 0x10FFFF;
        QTest::newRow("above largest") << QByteArray("\xF4\x90\x80\x80") << -1;
        QTest::newRow("five bytes") << QByteArray("\xF8\x88\x80\x80\x80") << -1;
        QTest::newRow("truncated") << QByteArray("\xE2\x82") << -1;
        QTest::newRow("euro") << QByteArray("\xE2\x82\xAC") << 0x20AC;
    }
    void utf8DecoderEdges()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codePoint);
        int32_t got = -7;
        const char *next = utf8Decode(bytes.constData(), &got);
        if (codePoint < 0) {
            QVERIFY(!next);
        } else {
            QCOMPARE(next, bytes.constData() + bytes.size());
            QCOMPARE(int(got), codePoint);
        }
        QVERIFY(!utf8Decode(nullptr, &got));
    }

    void readCodePointAndFolding()
    {
        TextBuf b;
        b.initFrom("P\xC5\x99\xC3\xAD\x6C\x69\xC5\xA1 \xC5\xBEluou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 "
                   "\xC3\xBAp\xC4\x9Bl \xC4\x8F\xC3\xA1\x62\x65lsk\xC3\xA9 \xC3\xB3\x64y");
        TextBuf out;
        out.init();
        QCOMPARE(b.toAscii(out), 0);
        QCOMPARE(str(out), std::string("Prilis zluoucky kun upel dabelske ody"));

        // The rows that follow no base-letter rule, a line feed, an unknown
        // code point and the stop at a malformed sequence.
        TextBuf odd;
        odd.initFrom("\xC2\xAB\xC2\xB0\xC2\xB1\xC2\xBB\xC3\x97\xC3\x98\xC3\xB8\xC3\x9F\xC3\x86\xC3\x9E\xC3\xB0"
                     "\xC5\x81\xC4\x90\n\xE2\x82\xAC!\xFFnot read");
        TextBuf folded;
        folded.init();
        odd.toAscii(folded);
        QCOMPARE(str(folded), std::string("\x7F\xB0+~xooSA  LD|?!"));

        char chars[6];
        odd.toAsciiChars(chars, 5);
        QCOMPARE(std::string(chars), std::string("\x7F\xB0+~x"));

        TextBuf r;
        r.initFrom("a\xE2\x82\xAC\xC3");
        QCOMPARE(r.readCodePoint(), int32_t('a'));
        QCOMPARE(r.readCodePoint(), int32_t(0x20AC));
        QCOMPARE(r.readPosition(), 4u);
        QCOMPARE(r.readCodePoint(), -1);
        QCOMPARE(r.readPosition(), 4u);
        r.clear();
        QCOMPARE(r.readCodePoint(), -1);
    }

    void characterOperations()
    {
        // "žluť" + "ká": 6 characters, 9 bytes.
        TextBuf b;
        b.initFrom("\xC5\xBElu\xC5\xA5k\xC3\xA1");
        QCOMPARE(b.charCount(), 6u);
        QCOMPARE(b.indexOf('l'), 2);
        QCOMPARE(b.indexOf('q'), -1);

        TextBuf m;
        m.init();
        QCOMPARE(b.mid(m, 1, 3), 0);
        QCOMPARE(str(m), std::string("lu\xC5\xA5"));
        b.mid(m, 4, 0);
        QCOMPARE(str(m), std::string("k\xC3\xA1"));
        b.mid(m, 6, 2);
        QCOMPARE(str(m), std::string());

        QCOMPARE(b.insertAt("-", 3), 1);
        QCOMPARE(str(b), std::string("\xC5\xBElu-\xC5\xA5k\xC3\xA1"));
        QCOMPARE(b.insertAt("!", 99), 1);
        QCOMPARE(b.capacity(), b.length() + 1);
        QCOMPARE(b.insertAt(b.text(), 0), 1); // its own text
        QCOMPARE(str(b), std::string("\xC5\xBElu-\xC5\xA5k\xC3\xA1!\xC5\xBElu-\xC5\xA5k\xC3\xA1!"));

        QCOMPARE(b.removeChars(8, 0), 1);
        QCOMPARE(str(b), std::string("\xC5\xBElu-\xC5\xA5k\xC3\xA1!"));
        QCOMPARE(b.removeChars(3, 2), 1);
        QCOMPARE(str(b), std::string("\xC5\xBEluk\xC3\xA1!"));
        QCOMPARE(b.removeChars(50, 3), 1); // past the end: the last character
        QCOMPARE(str(b), std::string("\xC5\xBEluk\xC3\xA1"));

        QCOMPARE(b.setCharCount(3, true, ' '), 0);
        QCOMPARE(str(b), std::string("\xC5\xBElu"));
        QCOMPARE(b.setCharCount(5, true, '.'), 0);
        QCOMPARE(str(b), std::string("\xC5\xBElu.."));
        QCOMPARE(b.setCharCount(2, false, '.'), 0);
        QCOMPARE(b.charCount(), 5u);
        // A continuation fill byte adds no character but must still end.
        QCOMPARE(b.setCharCount(7, false, char(0x80)), 0);
        QCOMPARE(b.length(), 8u);

        TextBuf e;
        e.init();
        QCOMPARE(e.removeChars(0, 1), 0);

        TextBuf f;
        f.initFixed(4);
        f.assignText("abc");
        QCOMPARE(f.insertAt("d", 0), 0);
        QCOMPARE(str(f), std::string("abc"));

        TextBuf a;
        a.initFrom("a\xC3\xA1" "b\xFF" "c");
        a.keepAscii(-1);
        QCOMPARE(str(a), std::string("abc"));
        a.keepAscii(2);
        QCOMPARE(str(a), std::string("ab"));
    }
};

QTEST_APPLESS_MAIN(TestTextBuf)
#include "tst_textbuf.moc"
