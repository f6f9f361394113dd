// A file open for recording keeps its place against whole-file saves, under
// whatever name they reach it; once closed, or removed and replaced by
// another file, it is an ordinary file again.
#include "RecordedFile.h"
#include "WholeFile.h"

#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool saveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitWhole(file);
}

} // namespace

class TestRecordedFile : public QObject
{
    Q_OBJECT

private slots:
    void savesKeepOffTheRecording_data()
    {
        QTest::addColumn<QString>("name"); // how the save names the file
        QTest::addColumn<bool>("kept");
        QTest::newRow("its own name") << "own" << true;
        QTest::newRow("another spelling") << "spelling" << true;
        QTest::newRow("a link") << "link" << true;
        QTest::newRow("a second name") << "second" << true;
        QTest::newRow("after the recording closed") << "closed" << false;
        QTest::newRow("a new file where it was removed") << "replaced" << false;
    }

    void savesKeepOffTheRecording()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rec.log"));
        RecordedFile recording(path);
        QVERIFY(recording.open(QIODevice::WriteOnly));
        QCOMPARE(recording.write("recorded"), qint64(8));
        QVERIFY(recording.flush());

        QString target = path;
        if (name == QLatin1String("spelling")) {
            target = dir.path() + QStringLiteral("/./sub/../rec.log");
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        } else if (name == QLatin1String("link")) {
            target = dir.filePath(QStringLiteral("link.log"));
            QVERIFY(QFile::link(path, target));
        } else if (name == QLatin1String("second")) {
            target = dir.filePath(QStringLiteral("second.log"));
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()), 0);
        } else if (name == QLatin1String("closed")) {
            recording.close();
        } else if (name == QLatin1String("replaced")) {
            QVERIFY(QFile::remove(path));
            QFile other(path);
            QVERIFY(other.open(QIODevice::WriteOnly));
        }

        QCOMPARE(RecordedFile::isRecorded(target), kept);
        QCOMPARE(RecordedFile::clash(target).isEmpty(), !kept);
        QCOMPARE(saveWhole(target, "saved"), !kept);
        QCOMPARE(readAll(target), kept ? QByteArray("recorded") : QByteArray("saved"));
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.log*")}, QDir::Files).size(),
                 name == QLatin1String("link") || name == QLatin1String("second") ? 2 : 1);
    }
};

QTEST_MAIN(TestRecordedFile)
#include "tst_recordedfile.moc"
