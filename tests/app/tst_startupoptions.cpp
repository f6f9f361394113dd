#include "StartupOptions.h"

#include <QTextCodec>
#include <QtTest>

class TestStartupOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Arguments arrive in the local encoding; a Czech system uses UTF-8.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("test");
        QTest::addColumn<bool>("noTest");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("openGl");
        QTest::addColumn<QString>("logFile");

        const QString none; // null: option absent
        const int noGl = StartupOptions::DefaultGl;
        QTest::newRow("nothing") << QByteArrayList{"orvmanager"} << none << none << none << false << false << none
                                 << noGl << none;
        QTest::newRow("port") << QByteArrayList{"orvmanager", "-com", "/dev/pts/3"} << "/dev/pts/3" << none << none
                              << false << false << none << noGl << none;
        QTest::newRow("port last is ignored") << QByteArrayList{"orvmanager", "-com"} << none << none << none << false
                                              << false << none << noGl << none;
        QTest::newRow("empty port still counts") << QByteArrayList{"orvmanager", "-com", ""} << "" << none << none
                                                 << false << false << none << noGl << none;
        QTest::newRow("value taken whatever it looks like")
            << QByteArrayList{"orvmanager", "-cfg", "-test"} << none << none << "-test" << false << false << none
            << noGl << none;
        QTest::newRow("last title wins, -label is also a language")
            << QByteArrayList{"orvmanager", "-label", "A", "-text", "B"} << none << "B" << none << false << false
            << "ab" << noGl << none;
        QTest::newRow("-text keeps the language") << QByteArrayList{"orvmanager", "-text", "Field"} << none
                                                  << "Field" << none << false << false << none << noGl << none;
        QTest::newRow("both test flags") << QByteArrayList{"orvmanager", "-notest", "x.log", "-test"} << none << none
                                         << none << true << true << none << noGl << "x.log";
        QTest::newRow("UTF-8 title") << QByteArrayList{"orvmanager", "-text", "Řídicí jednotka"} << none
                                     << QString::fromUtf8("Řídicí jednotka") << none << false << false << none
                                     << noGl << none;
        QTest::newRow("case counts") << QByteArrayList{"orvmanager", "-COM", "x"} << none << none << none << false
                                     << false << none << noGl << none;
        QTest::newRow("first OpenGL option wins")
            << QByteArrayList{"orvmanager", "-swrast", "-angle", "-nativegl"} << none << none << none << false
            << false << none << int(StartupOptions::SoftwareGl) << none;
        QTest::newRow("native OpenGL") << QByteArrayList{"orvmanager", "-nativegl"} << none << none << none << false
                                       << false << none << int(StartupOptions::NativeGl) << none;
        QTest::newRow("first -l counts") << QByteArrayList{"orvmanager", "-lcs", "-len"} << none << none << none
                                         << false << false << "cs" << noGl << none;
        QTest::newRow("short -l") << QByteArrayList{"orvmanager", "-lc"} << none << none << none << false << false
                                  << "c" << noGl << none;
        QTest::newRow("first of two logs, any case") << QByteArrayList{"orvmanager", "a.NMEA", "b.log"} << none
                                                     << none << none << false << false << none << noGl << "a.NMEA";
        QTest::newRow("-cfg x.log is suffix and log") << QByteArrayList{"orvmanager", "-cfg", "x.log"} << none << none
                                                      << "x.log" << false << false << none << noGl << "x.log";
        QTest::newRow("other extensions are no logs") << QByteArrayList{"orvmanager", "a.jml", "b.csv", "c.txt"}
                                                      << none << none << none << false << false << none << noGl
                                                      << "c.txt";
    }

    void parse()
    {
        QFETCH(QByteArrayList, args);
        const StartupOptions o = parseStartupOptions(args);
        QFETCH(QString, port);
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QFETCH(QString, language);
        QFETCH(QString, logFile);
        QCOMPARE(o.port.isNull(), port.isNull());
        QCOMPARE(o.port, port);
        QCOMPARE(o.title.isNull(), title.isNull());
        QCOMPARE(o.title, title);
        QCOMPARE(o.configSuffix.isNull(), suffix.isNull());
        QCOMPARE(o.configSuffix, suffix);
        QCOMPARE(o.language.isNull(), language.isNull());
        QCOMPARE(o.language, language);
        QCOMPARE(o.logFile, logFile);
        QTEST(o.test, "test");
        QTEST(o.noTest, "noTest");
        QTEST(int(o.openGl), "openGl");
    }

    void logPathFromProgramFolder()
    {
        QCOMPARE(resolveStartupLogPath("logs/a.log", "/opt/orv"), QStringLiteral("/opt/orv/logs/a.log"));
        QCOMPARE(resolveStartupLogPath("/data/a.log", "/opt/orv"), QStringLiteral("/data/a.log"));
    }
};

QTEST_APPLESS_MAIN(TestStartupOptions)
#include "tst_startupoptions.moc"
