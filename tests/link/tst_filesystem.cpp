// The local file layer and the order of file listings, checked on real
// files in a temporary folder.
#include "FileFolder.h"
#include "FileSystem.h"
#include "TextBuf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Exercises the local file layer against real files and folders in QTemporaryDir folders, and
// checks sortFileFolders on FileFolder lists built by hand. Small helpers build entries, write
// files, set modification times at UTC noon and gather a folder listing through fsOpenDir,
// fsReadDir and fsCloseDir into a map keyed by name. Each slot makes its own temporary folder, so
// no test sees another's files. Slots that change the current folder restore it before checking
// anything, so a failed check does not leave the process elsewhere. Listing, stat, FAT date, read
// and write, path text, line reader, make, rename, remove and clear calls are each checked for
// their success and failure results.
FileFolder entry(const char* name, bool folder, uint32_t size = 0)
{
    FileFolder f;
    f.name.initFrom(name);
    f.type = folder ? FileFolder::Folder : FileFolder::File;
    f.size = size;
    return f;
}

// Names in list order, taken as UTF-8, so a whole sorted list compares with one QStringList.
QStringList namesOf(const QVector<FileFolder>& list)
{
    QStringList out;
    for (const FileFolder& f : list)
        out << QString::fromUtf8(f.name.text());
    return out;
}

// True only when the file opened and every byte went out; WriteOnly truncates a file that already
// exists.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Midday UTC of the date, so no time zone moves it to another day.
time_t utcNoon(int year, int month, int day)
{
    // Zeroed so minutes, seconds and the daylight flag are 0; timegm reads the fields as UTC, with
    // years counted from 1900 and months from 0.
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    return timegm(&t);
}

// Sets both the access and the modification time to when; utime gives 0 on success.
bool setModified(const QString& path, time_t when)
{
    struct utimbuf times = {when, when};
    return utime(QFile::encodeName(path).constData(), &times) == 0;
}

// Every entry of the folder by name (through the layer).
QMap<QString, FileFolder> listFolder(const char* path)
{
    QMap<QString, FileFolder> out;
    FsDirHandle dir = nullptr;
    // A folder that cannot be opened gives an empty map, so the failure shows as missing keys in
    // the checks.
    if (fsOpenDir(path, &dir) != FsOk)
        return out;
    FileFolder e;
    // One entry is reused for every read and copied into the map. Keys sort as QString compares
    // them, so a folder with Logs and a.bin comes back as ".", "..", "Logs", "a.bin". A repeated
    // name would replace the earlier entry.
    while (fsReadDir(path, &dir, e) == FsOk)
        out.insert(QString::fromUtf8(e.name.text()), e);
    fsCloseDir(&dir);
    return out;
}

} // namespace

class TestFileSystem : public QObject {
    Q_OBJECT

private slots:
    void listingOrder_data()
    {
        QTest::addColumn<QStringList>("names"); // "/" marks a folder
        QTest::addColumn<QStringList>("sorted");
        // Folders come before files, and within each group names compare with case folded: data,
        // Logs, then A.log, b.txt.
        QTest::newRow("folders first, case folded")
            << QStringList{"b.txt", "Logs/", "A.log", "data/"}
            << QStringList{"data", "Logs", "A.log", "b.txt"};
        // '_' lies between the upper- and lower-case letters: folding to
        // lower case puts it first, folding to upper case would not.
        QTest::newRow("underscore") << QStringList{"Ab", "A_1"} << QStringList{"A_1", "Ab"};
        // A name that is the start of another sorts first: a, ab, abc once folded.
        QTest::newRow("prefix first") << QStringList{"abc", "AB", "a"} << QStringList{"a", "AB", "abc"};
        // Bytes compare unsigned: UTF-8 letters come after ASCII.
        QTest::newRow("bytes unsigned") << QStringList{"\xC3\xA9t\xC3\xA9", "zulu", "Echo"}
                                        << QStringList{"Echo", "zulu", "\xC3\xA9t\xC3\xA9"};
        // Plain byte order, not numeric: '1' is below '9', so 10 comes before 9. Folded b is a
        // prefix of b1, so b comes before B1.
        QTest::newRow("digits before letters") << QStringList{"b", "10", "9", "B1"}
                                               << QStringList{"10", "9", "b", "B1"};
    }
    void listingOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QVector<FileFolder> list;
        for (const QString& n : names) {
            // A trailing '/' in the table marks a folder. It is chopped off before the name is
            // stored, and the size stays 0.
            const bool folder = n.endsWith('/');
            list.append(entry(n.chopped(folder ? 1 : 0).toUtf8().constData(), folder));
        }
        sortFileFolders(list);
        QCOMPARE(namesOf(list), sorted);
    }

    void copiesOwnTheirName()
    {
        FileFolder a = entry("first", false, 12);
        FileFolder b = a;
        // Changing a after the copy must leave b's name as it was, so each FileFolder holds its
        // own name text.
        a.name.assignText("changed");
        QCOMPARE(QByteArray(b.name.text()), QByteArray("first"));
        // Registration comes before the lookups by type name below, which can only find the types
        // once they are registered.
        registerFileFolderMetaTypes();
        // A round trip through QVariant must keep the entry and its name.
        const QVariant v = QVariant::fromValue(QVector<FileFolder>{b});
        QVERIFY(v.canConvert<QVector<FileFolder>>());
        QCOMPARE(QByteArray(v.value<QVector<FileFolder>>().first().name.text()), QByteArray("first"));
        QVERIFY(QMetaType::type("QVector<FileFolder>") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("FileFolder") != QMetaType::UnknownType);
    }

    void fatDates()
    {
        // A FAT date packs (year-1980)<<9 | month<<5 | day: 44<<9 is 22528, 3<<5 is 96, and adding
        // 15 gives 22639.
        QCOMPARE(fsFatDatePack(2024, 3, 15), uint16_t(22639));
        uint16_t year = 0;
        uint8_t month = 0, day = 0;
        // Unpacking returns the day and writes the year and month through the pointers.
        QCOMPARE(fsFatDateUnpack(22639, &year, &month, &day), uint8_t(15));
        QCOMPARE(year, uint16_t(2024));
        QCOMPARE(month, uint8_t(3));
        // The earliest FAT date: 0<<9 plus 1<<5 plus 1 gives 33.
        QCOMPARE(fsFatDatePack(1980, 1, 1), uint16_t(33));
        // The latest: 127<<9 plus 12<<5 plus 31 is 65024 + 384 + 31 = 65439, which is 0xFF9F.
        QCOMPARE(fsFatDatePack(2107, 12, 31), uint16_t(0xFF9F));

        QTemporaryDir dir;
        const QString file = dir.filePath("old.log");
        QVERIFY(writeFile(file, "12345"));
        QVERIFY(setModified(file, utcNoon(2024, 3, 15)));
        FileFolder st;
        // fsStat gives 1 for a path that exists and fills date, size and type. For a missing path
        // it gives 0.
        QCOMPARE(fsStat(QFile::encodeName(file).constData(), st), 1);
        QCOMPARE(st.date, uint16_t(22639));
        QCOMPARE(st.size, 5u);
        QCOMPARE(st.type, uint8_t(FileFolder::File));
        QCOMPARE(fsStat(QFile::encodeName(dir.filePath("none")).constData(), st), 0);
        // Before 1980 the year field cannot hold it: no date.
        QVERIFY(setModified(file, utcNoon(1975, 6, 1)));
        QCOMPARE(fsStat(QFile::encodeName(file).constData(), st), 1);
        QCOMPARE(st.date, uint16_t(0));
    }

    void readDirGivesEveryEntry()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Logs"));
        QVERIFY(writeFile(dir.filePath("a.bin"), QByteArray(300, 'a')));
        // One folder and one 300-byte file with a known date. The listing also returns the . and
        // .. entries.
        QVERIFY(setModified(dir.filePath("a.bin"), utcNoon(2024, 3, 15)));
        const QByteArray path = QFile::encodeName(dir.path());
        const QMap<QString, FileFolder> got = listFolder(path.constData());
        QCOMPARE(got.keys(), (QStringList{".", "..", "Logs", "a.bin"}));
        QCOMPARE(got["Logs"].type, uint8_t(FileFolder::Folder));
        // The . entry is typed as a folder, like a real subfolder.
        QCOMPARE(got["."].type, uint8_t(FileFolder::Folder));
        QCOMPARE(got["a.bin"].type, uint8_t(FileFolder::File));
        QCOMPARE(got["a.bin"].size, 300u);
        QCOMPARE(got["a.bin"].date, uint16_t(22639));

        // The empty path is the current folder, its names relative to it.
        const QString before = QDir::currentPath();
        // The old folder is restored right after the listing, before any check, so a failed check
        // cannot leave the process in the temporary folder.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QMap<QString, FileFolder> here = listFolder("");
        QDir::setCurrent(before);
        QCOMPARE(here.keys(), got.keys());
        QCOMPARE(here["a.bin"].size, 300u);

        FsDirHandle none = nullptr;
        // A missing folder gives FsCannotOpen and leaves the handle null.
        QCOMPARE(fsOpenDir(QFile::encodeName(dir.filePath("missing")).constData(), &none), int(FsCannotOpen));
        QVERIFY(none == nullptr);
        QCOMPARE(fsCloseDir(&none), int(FsOk)); // harmless when closed
    }

    void readsAndWrites()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath("fifty"));
        QVERIFY(writeFile(dir.filePath("fifty"), QByteArray(50, 'f')));
        FileHandle h;
        QCOMPARE(fsOpenRead(path.constData(), h), int(FsOk));
        QCOMPARE(fsFileSize(h), 50u);
        char buf[200];
        // n starts at 99, so the check shows that fsRead sets it to the count it read.
        uint32_t n = 99;
        // The 200-byte buffer takes all 50 bytes in one call.
        QCOMPARE(fsRead(buf, 200, h, &n), int(FsOk));
        QCOMPARE(n, 50u);
        // At the end a read still reports FsOk, with zero bytes, and the end flag is set after it.
        QCOMPARE(fsRead(buf, 200, h, &n), int(FsOk));
        QCOMPARE(n, 0u);
        QVERIFY(fsEof(h.file));
        // Moves to byte 10 from the start.
        QCOMPARE(fsSeek(10, h.file), int(FsOk));
        QCOMPARE(fsTell(h.file), 10L);
        QCOMPARE(fsFileSize(h), 50u);
        QCOMPARE(fsTell(h.file), 10L); // the size leaves the position alone
        // fsClose gives 0 on success. A flush that fails shows as nonzero, as the full-disk test
        // checks.
        QCOMPARE(fsClose(h), 0);

        FileHandle missing;
        QCOMPARE(fsOpenRead(QFile::encodeName(dir.filePath("none")).constData(), missing), int(FsCannotOpen));
        // A failed open leaves no stream in the handle.
        QVERIFY(!missing.file);
        // Opening for writing does not create missing folders.
        QCOMPARE(fsOpenWrite(QFile::encodeName(dir.filePath("no/such/folder")).constData(), missing),
                 int(FsCannotOpen));

        // Reading a stream opened for writing is a read error.
        FileHandle w;
        QCOMPARE(fsOpenWrite(path.constData(), w), int(FsOk));
        QCOMPARE(fsRead(buf, 10, w, &n), int(FsReadError));
        // CR, LF and 0x1A are written as they are.
        QCOMPARE(fsWrite("\r\n\x1A", 3, w), int(FsOk));
        QCOMPARE(fsClose(w), 0);
        QFile back(dir.filePath("fifty"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("\r\n\x1A")); // truncated, bytes untranslated

        // Exclusive creation refuses a file that exists.
        FileHandle fresh;
        // The file written above exists, so exclusive creation refuses it. A new name succeeds.
        QCOMPARE(fsOpenWriteNew(path.constData(), fresh), int(FsCannotOpen));
        QCOMPARE(fsOpenWriteNew(QFile::encodeName(dir.filePath("new")).constData(), fresh), int(FsOk));
        fsClose(fresh);
    }

    void fullDiskIsNoSuccess()
    {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full here");
        FileHandle h;
        // /dev/full accepts the open, but every write to it fails for lack of space.
        QCOMPARE(fsOpenWrite("/dev/full", h), int(FsOk));
        // Small writes are buffered and fail when the buffer is flushed.
        QCOMPARE(fsWrite("abc", 3, h), int(FsOk));
        QVERIFY(fsClose(h) != 0);
        QCOMPARE(fsOpenWrite("/dev/full", h), int(FsOk));
        // 1<<17 is 131072 bytes. Unlike three bytes, this write is large enough that fsWrite
        // itself reports the failure as FsFailed.
        const QByteArray big(1 << 17, 'x');
        QCOMPARE(fsWrite(big.constData(), uint32_t(big.size()), h), int(FsFailed));
        fsClose(h);
    }

    void pathTexts_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("extension");
        QTest::addColumn<bool>("wav");
        QTest::addColumn<QByteArray>("stripped");
        // Only the upper-case extension counts as a wav here; the lower-case row gives false.
        QTest::newRow("wav upper") << QByteArray("a/b/Sound.WAV") << QByteArray("WAV") << true << QByteArray("a/b");
        // A backslash also separates parts, so stripping x\y.wav leaves x.
        QTest::newRow("wav lower") << QByteArray("x\\y.wav") << QByteArray("wav") << false << QByteArray("x");
        // No dot gives no extension. No separator leaves nothing after stripping.
        QTest::newRow("no dot") << QByteArray("WAV") << QByteArray("") << false << QByteArray("");
        // The dot in the folder a.b is not the last one, so the extension is gz and stripping
        // keeps /a.b.
        QTest::newRow("last dot") << QByteArray("/a.b/c.tar.gz") << QByteArray("gz") << false << QByteArray("/a.b");
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << false << QByteArray("");
    }
    void pathTexts()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, extension);
        QFETCH(bool, wav);
        QFETCH(QByteArray, stripped);
        QCOMPARE(QByteArray(fsExtension(path.constData())), extension);
        QCOMPARE(fsIsWav(path.constData()), wav);
        TextBuf b;
        b.initFrom(path.constData());
        // Removes the last part and its separator in place.
        fsStripLastPart(b);
        QCOMPARE(QByteArray(b.text()), stripped);
        // Works on a copy, because fsToUpper changes the bytes in place. Its result is compared
        // with Qt's upper-casing of the original.
        QByteArray upper = path;
        QCOMPARE(QByteArray(fsToUpper(upper.data())), path.toUpper());
    }

    void lineReaders_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QByteArray>>("lines");
        // Mode 1 drops leading and trailing spaces and tabs. Text after the last newline is a
        // final line, here empty.
        QTest::newRow("blanks dropped") << QByteArray("  abc \t\n") << 1 << QList<QByteArray>{"abc", ""};
        QTest::newRow("as it stands") << QByteArray("  abc \t\n") << 0 << QList<QByteArray>{"  abc \t", ""};
        // CR and LF each end a line, so a\r\nb gives an empty line between a and b.
        QTest::newRow("crlf gives an empty line") << QByteArray("a\r\nb") << 0 << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("crlf mode 1") << QByteArray("a \r\n  b  ") << 1 << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("only blanks") << QByteArray(" \t \n") << 1 << QList<QByteArray>{"", ""};
        // Without a final newline, the last line is y and no empty line follows it.
        QTest::newRow("no newline at the end") << QByteArray("x\ny") << 2 << QList<QByteArray>{"x", "y"};
    }
    // Reads until the end flag, with both readers, and compares them.
    void lineReaders()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, mode);
        QFETCH(QList<QByteArray>, lines);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("t"), text));
        const QByteArray path = QFile::encodeName(dir.filePath("t"));

        // Opened in binary so the reader sees the bytes unchanged.
        FILE* f = std::fopen(path.constData(), "rb");
        QVERIFY(f);
        QList<QByteArray> got;
        TextBuf line;
        bool end = false;
        // Each call gives one line. That includes the call that sets end, so the last line is
        // appended too.
        while (!end) {
            QCOMPARE(fsReadLine(&line, f, &end, mode), int(FsOk));
            got.append(QByteArray(line.text(), int(line.length())));
        }
        std::fclose(f);
        QCOMPARE(got, lines);

        f = std::fopen(path.constData(), "rb");
        FsLineReader reader;
        QList<QByteArray> buffered;
        // The buffered reader keeps its state in reader and signals the end by a result other than
        // FsOk.
        while (fsReadLineBuffered(&line, f, &reader, mode) == FsOk)
            buffered.append(QByteArray(line.text(), int(line.length())));
        std::fclose(f);
        // The buffered reader stops once its last block is consumed, so a
        // text ending in a newline gives no trailing empty line there.
        QList<QByteArray> expected = lines;
        if (text.endsWith('\n'))
            expected.removeLast();
        QCOMPARE(buffered, expected);
        // A null line with a null stream gives FsMissingArgument, as does a null stream alone
        // below.
        QCOMPARE(fsReadLine(nullptr, nullptr, &end, 0), int(FsMissingArgument));
        QCOMPARE(fsReadLineBuffered(&line, nullptr, &reader, 0), int(FsMissingArgument));
    }

    // Lines longer than and across the 128-byte blocks.
    void bufferedReaderAcrossBlocks()
    {
        QByteArray text;
        QList<QByteArray> lines;
        for (int i = 0; i < 40; ++i) {
            const QByteArray l = QByteArray::number(i) + ":" + QByteArray(i * 7 % 300, char('a' + i % 26));
            lines.append(l);
            // Every line ends in a newline, so the buffered reader gives no trailing empty line
            // here.
            text += l + "\n";
        }
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("t"), text));
        FILE* f = std::fopen(QFile::encodeName(dir.filePath("t")).constData(), "rb");
        FsLineReader reader;
        TextBuf line;
        QList<QByteArray> got;
        while (fsReadLineBuffered(&line, f, &reader, 0) == FsOk)
            got.append(QByteArray(line.text(), int(line.length())));
        std::fclose(f);
        QCOMPARE(got, lines);
    }

    void makePath()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // With true, the last part is a file name: a/b/c is made but file.txt is not.
        fsMakePath("./a/b/c/file.txt", true);
        fsMakePath("/x/y/", false); // the leading '/' is dropped: relative
        fsMakeDir("single");
        // The old folder is restored before the checks, for the same reason as in the listing
        // test.
        QDir::setCurrent(before);
        QDir d(dir.path());
        QVERIFY(d.exists("a/b/c"));
        QVERIFY(!d.exists("a/b/c/file.txt"));
        QVERIFY(d.exists("x/y"));
        QVERIFY(d.exists("single"));
    }

    void renameAndRemove()
    {
        QTemporaryDir dir;
        const QByteArray a = QFile::encodeName(dir.filePath("a"));
        const QByteArray b = QFile::encodeName(dir.filePath("b"));
        QVERIFY(writeFile(dir.filePath("a"), "1"));
        QCOMPARE(fsRename(a.constData(), b.constData()), int(FsOk));
        // After the rename, a no longer exists, so a second rename fails.
        QCOMPARE(fsRename(a.constData(), b.constData()), int(FsFailed));
        QCOMPARE(fsUnlink(b.constData()), int(FsOk));
        // The same holds for unlinking and, below, for removing a folder twice.
        QCOMPARE(fsUnlink(b.constData()), int(FsFailed));
        QVERIFY(QDir(dir.path()).mkdir("d"));
        QCOMPARE(fsRmdir(QFile::encodeName(dir.filePath("d")).constData()), int(FsOk));
        QCOMPARE(fsRmdir(QFile::encodeName(dir.filePath("d")).constData()), int(FsFailed));
    }

    void removeTreeLeavesLinkedFoldersAlone()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        QVERIFY(d.mkpath("tree/one/two"));
        QVERIFY(d.mkpath("outside"));
        QVERIFY(writeFile(dir.filePath("tree/one/two/f"), "x"));
        QVERIFY(writeFile(dir.filePath("tree/g"), "y"));
        QVERIFY(writeFile(dir.filePath("outside/keep"), "keep"));
        // A link inside the tree points to a folder outside it. Removing the tree must take away
        // the link without walking into the folder it points to.
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("tree/one/link")));
        QCOMPARE(fsRemoveTree(QFile::encodeName(dir.filePath("tree")).constData()), int(FsOk));
        QVERIFY(!d.exists("tree"));
        QVERIFY(QFile::exists(dir.filePath("outside/keep")));

        // The tree is already gone, so it cannot be opened.
        QCOMPARE(fsRemoveTree(QFile::encodeName(dir.filePath("tree")).constData()), int(FsCannotOpen));
        // A path that does not fit the walk's buffer is refused.
        QCOMPARE(fsRemoveTree(QByteArray(PATH_MAX + 10, 'a').constData()), int(FsFailed));
    }

    void clearCurrentFolderStaysInIt()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        QVERIFY(d.mkpath("work/sub"));
        QVERIFY(writeFile(dir.filePath("work/sub/f"), "1"));
        QVERIFY(writeFile(dir.filePath("work/g"), "2"));
        QVERIFY(writeFile(dir.filePath("sibling"), "3"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.filePath("work")));
        // An empty path stands for the current folder; sizeof path, 64, is the room the call may
        // use in this buffer.
        char path[64] = "";
        const int r = fsClearDir(path, sizeof path);
        QDir::setCurrent(before);
        QCOMPARE(r, int(FsOk));
        // work is left empty, and sibling, one level up, still exists, so the clearing did not
        // climb out of the current folder.
        QCOMPARE(QDir(dir.filePath("work")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::exists(dir.filePath("sibling")));
    }
};

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
