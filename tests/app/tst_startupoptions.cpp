#include "StartupOptions.h"

#include <QtTest>

class TestStartupOptions : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("test");
        QTest::addColumn<bool>("noTest");

        const QString none; // null: option absent
        QTest::newRow("nothing") << QByteArrayList{"orvmanager"} << none << none << none << false << false;
        QTest::newRow("port") << QByteArrayList{"orvmanager", "-com", "/dev/pts/3"}
                              << "/dev/pts/3" << none << none << false << false;
        QTest::newRow("port last is ignored") << QByteArrayList{"orvmanager", "-com"} << none << none << none << false << false;
        QTest::newRow("empty port still counts") << QByteArrayList{"orvmanager", "-com", ""}
                                                 << "" << none << none << false << false;
        QTest::newRow("value taken whatever it looks like") << QByteArrayList{"orvmanager", "-cfg", "-test"}
                                                            << none << none << "-test" << false << false;
        QTest::newRow("last title wins") << QByteArrayList{"orvmanager", "-label", "A", "-text", "B"}
                                         << none << "B" << none << false << false;
        QTest::newRow("both test flags") << QByteArrayList{"orvmanager", "-notest", "x.log", "-test"}
                                         << none << none << none << true << true;
        QTest::newRow("Latin-1 value") << QByteArrayList{"orvmanager", "-text", "Mot\xf6r"}
                                       << none << QString::fromLatin1("Mot\xf6r") << none << false << false;
        QTest::newRow("case counts") << QByteArrayList{"orvmanager", "-COM", "x"} << none << none << none << false << false;
    }

    void parse()
    {
        QFETCH(QByteArrayList, args);
        const StartupOptions o = parseStartupOptions(args);
        QFETCH(QString, port);
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QCOMPARE(o.port.isNull(), port.isNull());
        QCOMPARE(o.port, port);
        QCOMPARE(o.title.isNull(), title.isNull());
        QCOMPARE(o.title, title);
        QCOMPARE(o.configSuffix.isNull(), suffix.isNull());
        QCOMPARE(o.configSuffix, suffix);
        QTEST(o.test, "test");
        QTEST(o.noTest, "noTest");
    }
};

QTEST_APPLESS_MAIN(TestStartupOptions)
#include "tst_startupoptions.moc"
