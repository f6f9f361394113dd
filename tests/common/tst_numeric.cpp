#include <QtTest>

#include <cmath>

#include "FormatVersion.h"
#include "Numeric.h"

namespace {
QStringList criticalMessages;
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg)
        criticalMessages << text;
}
} // namespace

class TestNumeric : public QObject
{
    Q_OBJECT
private slots:
    void formatVersionTexts_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("leading space") << 0x0105 << " 1.05";
        QTest::newRow("two digits") << 0xEA02 << "EA.02";
        QTest::newRow("upper case") << 0x1A0F << "1A.0F";
        QTest::newRow("minor hex") << 0x010A << " 1.0A";
        QTest::newRow("zero") << 0x0000 << " 0.00";
        QTest::newRow("max") << 0xFFFF << "FF.FF";
    }
    void formatVersionTexts()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        QCOMPARE(formatVersion(quint16(version)), text);
    }

    void formatBcdVersionTexts_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit major") << 0x0123 << "1.23";
        QTest::newRow("two digit major") << 0x1205 << "12.05";
        QTest::newRow("zero") << 0x0000 << "0.00";
        QTest::newRow("largest") << 0x9999 << "99.99";
    }
    void formatBcdVersionTexts()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::Czech)); // a decimal comma must not leak in
        QCOMPARE(formatBcdVersion(quint16(version)), text);
        QLocale::setDefault(QLocale::c());
    }

    void byteSizes_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0 B";
        QTest::newRow("1000") << 1000 << "1000 B";
        QTest::newRow("1001") << 1001 << "1 kB";
        QTest::newRow("1500 rounds") << 1500 << "2 kB";
        QTest::newRow("1000000") << 1000000 << "1000 kB";
        QTest::newRow("1000001") << 1000001 << "1 MB";
        QTest::newRow("int max") << 2147483647 << "2 GB";
    }
    void byteSizes()
    {
        QFETCH(int, bytes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromLatin1(formatByteSize(bytes)), text);
    }

    void clamping()
    {
        QCOMPARE(clampFloat(std::nanf(""), 0, 10), 5.0f);
        QCOMPARE(clampFloat(-1, 0, 10), 0.0f);
        QCOMPARE(clampFloat(11, 0, 10), 10.0f);
        QCOMPARE(clampFloat(3.5f, 0, 10), 3.5f);
        int v = 15;
        QCOMPARE(clampInPlace(&v, 0, 10), &v);
        QCOMPARE(v, 10);
        v = 15;
        clampInPlace(&v, 10, 0); // inverted bounds leave it alone
        QCOMPARE(v, 15);
        QVERIFY(clampInPlace(nullptr, 0, 1) == nullptr);
        QCOMPARE(clamp16(-300, -200, 200), int16_t(-200));
        QCOMPARE(clampInt(INT32_MAX, 0, 7), 7);
        QCOMPARE(deadBand(5, 10), 0);
        QCOMPARE(deadBand(25, 10), 15);
        QCOMPARE(deadBand(-25, 10), -15);
        QCOMPARE(deadBand(10, 10), 0);
        QCOMPARE(deadBand(INT32_MIN, 1), INT32_MIN + 1);
    }

    void doubleToInt()
    {
        const double nan = std::nan("");
        // {value, rounded, cut}
        const struct { double v; int round, trunc; } cases[] = {
            {2.5, 3, 2}, {-2.5, -3, -2}, {2.4999, 2, 2}, {-0.6, -1, 0}, {nan, 0, 0},
            {2147483647.4, INT32_MAX, INT32_MAX}, {2147483647.6, INT32_MAX, INT32_MAX},
            {-2147483648.6, INT32_MIN, INT32_MIN}, {1e300, INT32_MAX, INT32_MAX}, {-1e300, INT32_MIN, INT32_MIN},
            {HUGE_VAL, INT32_MAX, INT32_MAX}, {-HUGE_VAL, INT32_MIN, INT32_MIN},
        };
        for (const auto &c : cases) {
            QCOMPARE(roundToIntSaturated(c.v), c.round);
            QCOMPARE(truncToIntSaturated(c.v), c.trunc);
        }
    }

    void boundedReads()
    {
        const uint8_t bytes[8] = {1, 2, 3, 4, 0x78, 0x56, 0x34, 0x92};
        criticalMessages.clear();
        const QtMessageHandler old = qInstallMessageHandler(collect);
        const int32_t inside = readInt32Checked(bytes, 8, 4);
        const int32_t outside = readInt32Checked(bytes, 8, 5);
        const int32_t negative = readInt32Checked(bytes, 8, -1);
        qInstallMessageHandler(old);
        QCOMPARE(uint32_t(inside), 0x92345678u);
        QCOMPARE(outside, 0);
        QCOMPARE(negative, 0);
        QCOMPARE(criticalMessages, QStringList({"Reading outside array bounds!", "Reading outside array bounds!"}));
        QCOMPARE(readUIntLE(bytes, 1), 1u);
        QCOMPARE(readUIntLE(bytes, 3), 0x030201u);
        QCOMPARE(readUIntLE(bytes + 4, 4), 0x92345678u);
    }

    void sineTable()
    {
        QCOMPARE(sinDeg(90), 4000);
        QCOMPARE(sinDeg(270), -4000);
        QCOMPARE(sinDeg(-90), -4000);
        QCOMPARE(cosDeg(0), 4000);
        QCOMPARE(sinDeg(INT32_MIN), sinDeg(int(INT32_MIN % 360) + 360));
        for (int a = -720; a <= 720; ++a)
            QCOMPARE(sinDeg(a), int(std::lround(4000 * std::sin(a * M_PI / 180))));
        // Between whole degrees the scaled form interpolates.
        QCOMPARE(sinDegScaled(300, 1), int64_t(10) * 2000);
        const int64_t half = sinDegScaled(305, 1);
        QVERIFY(half > 10 * sinDeg(30) && half < 10 * sinDeg(31));
        QCOMPARE(sinDegScaled(-15, 1), int64_t(10 * sinDeg(359) - 5 * (sinDeg(0) - sinDeg(359))));
        QCOMPARE(sinDegScaled(90, 0), int64_t(4000));
        sinDegScaled(INT32_MAX, 255); // no overflow trap
    }

    void rotation()
    {
        int32_t x = 4000, y = 0;
        rotatePoint(&x, &y, 90);
        QCOMPARE(x, 0);
        QCOMPARE(y, 4000);
        rotatePoint(&x, &y, 180);
        QCOMPARE(x, 0);
        QCOMPARE(y, -4000);
        x = 1000;
        y = 1000;
        rotatePoint(&x, &y, 45);
        QCOMPARE(x, 0);
        QCOMPARE(y, 1414);
    }

    void splines()
    {
        // The curve passes through p1 at t = 0 and p2 at t = 1 and is exact
        // on a straight line.
        QCOMPARE(catmullRom(0, 1, 2, 7, 3), 2.0f);
        QCOMPARE(catmullRom(1, 1, 2, 7, 3), 7.0f);
        QCOMPARE(catmullRom(0.5f, 0, 1, 2, 3), 1.5f);
        const CurvePoint p = catmullRom2(0.25f, 0, 0, 1, 10, 2, 20, 3, 30);
        QCOMPARE(p.x, 1.25f);
        QCOMPARE(p.y, 12.5f);
        QCOMPARE(catmullRomInt(0, 100, 200, 300, 0, 4), 100);
        QCOMPARE(catmullRomInt(0, 100, 200, 300, 4, 4), 200);
        QCOMPARE(catmullRomInt(0, 100, 200, 300, 1, 4), 125);
        QCOMPARE(catmullRomInt(0, 100, 200, 300, 1, 0), 100);
        // Against the float form on a curved case, within the truncation.
        for (int t = 0; t <= 16; ++t) {
            const int exact = int(catmullRom(t / 16.0f, -50, 400, -300, 900));
            QVERIFY(std::abs(catmullRomInt(-50, 400, -300, 900, t, 16) - exact) <= 2);
        }
    }
};

QTEST_APPLESS_MAIN(TestNumeric)
#include "tst_numeric.moc"
