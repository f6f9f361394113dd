/*
 * Tests the file logger through its global Logger::current pointer, which the static Logger::log
 * writes to. Each Logger opened on a path adds a banner of three lines. Each log call writes a
 * time-stamped line, with any further lines of a multi-line message following bare. Destroying the
 * logger appends an exit line and two empty lines, and sets current back to null. Logging with no
 * current logger, or with one whose file could not be opened, writes nothing and creates no file.
 */
#include "Logger.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestLogger : public QObject
{
    Q_OBJECT

private:
    // The file ends with a newline, so splitting leaves a final empty element; the line counts
    // below include it.
    static QStringList readLines(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }

    static const QRegularExpression &stampRe()
    {
        // Matches the 21-character "dd.MM.yyyy | hh:mm:ss" stamp at the start of a line; this is
        // why message text is compared from mid(21).
        static const QRegularExpression re(
            QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\| \\d\\d:\\d\\d:\\d\\d"));
        return re;
    }

private slots:
    // Clears the pointer even if a test failed before its logger was deleted, so no later test
    // logs through a dead object.
    void cleanup() { Logger::current = nullptr; }

    void bannerLinesAndExit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("App.log"));
        for (int run = 0; run < 2; ++run) {
            auto *log = new Logger(path);
            Logger::current = log;
            QVERIFY(!log->hasError());
            Logger::log(QStringLiteral("System"), QStringLiteral("first"));
            Logger::log(QString(), QStringLiteral("two\nlines"));
            delete log;
            QVERIFY(Logger::current == nullptr);
        }
        const QStringList lines = readLines(path);
        // Per run: 3 banner lines, 3 lines of messages, exit line, 2 empty.
        QCOMPARE(lines.size(), 2 * 9 + 1);
        for (int run = 0; run < 2; ++run) {
            const QStringList l = lines.mid(run * 9, 9);
            QCOMPARE(l[0], QString(80, QLatin1Char('#')));
            QCOMPARE(l[2], l[0]);
            // The banner middle line is 80 wide: "# " (2) plus the stamp (21) plus 56 spaces plus
            // "#" (1) gives 80.
            QCOMPARE(l[1].size(), 80);
            QVERIFY(l[1].startsWith(QLatin1String("# ")));
            QVERIFY(l[1].endsWith(QString(56, QLatin1Char(' ')) + QLatin1Char('#')));
            const QDateTime t = QDateTime::fromString(l[1].mid(2, 21), QStringLiteral("dd.MM.yyyy | hh:mm:ss"));
            QVERIFY(t.isValid());
            // The stamp must parse and lie within a minute of now, so it is the local time of
            // writing.
            QVERIFY(qAbs(t.secsTo(QDateTime::currentDateTime())) < 60);

            QVERIFY(stampRe().match(l[3]).hasMatch());
            QCOMPARE(l[3].mid(21), QStringLiteral(" | System ... first"));
            // An empty category leaves out the " | category" part, so only " ... " follows the
            // stamp.
            QCOMPARE(l[4].mid(21), QStringLiteral(" ... two"));
            // The second line of a multi-line message is written as it is, with no stamp.
            QCOMPARE(l[5], QStringLiteral("lines"));
            QCOMPARE(l[6].mid(21), QStringLiteral(" ... Application exit"));
            QVERIFY(stampRe().match(l[6]).hasMatch());
            QCOMPARE(l[7], QString());
            QCOMPARE(l[8], QString());
        }
        QCOMPARE(lines.last(), QString());
    }

    void unopenableLogWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/App.log"));
        // No logger is current yet; the call must do nothing rather than fail.
        Logger::log(QStringLiteral("System"), QStringLiteral("before any log"));
        {
            Logger log(path);
            Logger::current = &log;
            QVERIFY(log.hasError());
            Logger::log(QStringLiteral("System"), QStringLiteral("lost"));
        }
        // The "missing" directory does not exist, so the file cannot be opened and nothing creates
        // it.
        QVERIFY(!QFile::exists(path));
        Logger::log(QStringLiteral("System"), QStringLiteral("after the log"));
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
