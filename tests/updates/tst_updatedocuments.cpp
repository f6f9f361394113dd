#include "FileHash.h"
#include "UpdateDocuments.h"

#include <QTemporaryDir>
#include <QtTest>

class TestUpdateDocuments : public QObject
{
    Q_OBJECT

private slots:
    void deviceDefinition_data();
    void deviceDefinition();
    void fileHash_data();
    void fileHash();
};

void TestUpdateDocuments::deviceDefinition_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QDateTime>("date"); // invalid: no valid date read
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("sha1");
    QTest::addColumn<bool>("valid");

    const QDateTime stamp(QDate(2024, 3, 5), QTime(17, 8, 9), Qt::LocalTime);
    QTest::newRow("as named") << QByteArray("<Updates><Date>2024-03-05 17:08:09</Date><Url>http://h/Devices.bin</Url>"
                                            "<SHA1>a9993e364706816aba3e25717850c26c9cd0d89d</SHA1></Updates>")
                              << stamp << "http://h/Devices.bin" << "a9993e364706816aba3e25717850c26c9cd0d89d" << true;
    QTest::newRow("names in other case") << QByteArray("<r><date>2024-03-05 17:08:09</date><URL>http://h/d</URL>"
                                                       "<sha1>ABC</sha1></r>")
                                         << stamp << "http://h/d" << "ABC" << true;
    QTest::newRow("one-digit fields") << QByteArray("<r><Date>2024-03-05 7:8:9</Date><Url>u</Url><SHA1>x</SHA1></r>")
                                      << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::LocalTime) << "u" << "x" << true;
    QTest::newRow("second date wins") << QByteArray("<r><Date>2023-01-01 1:1:1</Date><Url>u</Url><SHA1>x</SHA1>"
                                                    "<Date>2024-03-05 17:08:09</Date></r>")
                                      << stamp << "u" << "x" << true;
    QTest::newRow("T between date and time") << QByteArray("<r><Date>2024-03-05T17:08:09</Date><Url>u</Url><SHA1>x</SHA1></r>")
                                             << QDateTime() << "u" << "x" << false;
    QTest::newRow("no address") << QByteArray("<r><Date>2024-03-05 17:08:09</Date><SHA1>x</SHA1></r>") << stamp << ""
                                << "x" << false;
    QTest::newRow("no digest") << QByteArray("<r><Date>2024-03-05 17:08:09</Date><Url>u</Url></r>") << stamp << "u"
                               << "" << false;
    QTest::newRow("only the root's children count")
        << QByteArray("<r><File><Date>2024-03-05 17:08:09</Date><Url>u</Url><SHA1>x</SHA1></File></r>") << QDateTime()
        << "" << "" << false;
    QTest::newRow("text taken unchanged") << QByteArray("<r><Date>2024-03-05 17:08:09</Date><Url>u</Url><SHA1> x </SHA1></r>")
                                          << stamp << "u" << " x " << true;
    QTest::newRow("not XML") << QByteArray("<r><Date>2024-03-05 17:08:09</Date>") << QDateTime() << "" << "" << false;
}

void TestUpdateDocuments::deviceDefinition()
{
    QFETCH(QByteArray, document);
    QFETCH(QDateTime, date);
    QFETCH(QString, url);
    QFETCH(QString, sha1);
    QFETCH(bool, valid);

    const DeviceDefinitionInfo info = parseDeviceDefinition(document);
    QCOMPARE(info.date.isValid(), date.isValid());
    if (date.isValid()) {
        QCOMPARE(info.date, date);
        QCOMPARE(info.date.timeSpec(), Qt::LocalTime);
    }
    QCOMPARE(info.url.toString(), url);
    QCOMPARE(info.sha1, sha1);
    QCOMPARE(info.isValid(), valid);
}

void TestUpdateDocuments::fileHash_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("computed");

    // FIPS 180 check values.
    const QString abc = QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
    QTest::newRow("abc") << QByteArray("abc") << abc << true << abc;
    QTest::newRow("expected in upper case") << QByteArray("abc") << abc.toUpper() << true << abc;
    QTest::newRow("other content") << QByteArray("abd") << abc << false
                                   << QStringLiteral("cb4cc28df0fdbe0ecf9d9662e294b118092a5735");
    QTest::newRow("empty file") << QByteArray("") << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709") << true
                                << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    QTest::newRow("missing file") << QByteArray() << abc << false << QStringLiteral("untouched");
}

void TestUpdateDocuments::fileHash()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(bool, matches);
    QFETCH(QString, computed);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Update"));
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString got = QStringLiteral("untouched");
    QCOMPARE(fileHashMatches(path, expected, QCryptographicHash::Sha1, &got), matches);
    QCOMPARE(got, computed);
    QCOMPARE(fileHashMatches(path, expected, QCryptographicHash::Sha1), matches);
}

QTEST_GUILESS_MAIN(TestUpdateDocuments)
#include "tst_updatedocuments.moc"
