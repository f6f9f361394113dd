/*
 * Tests date and date-time formats derived from locales, the widening of two-digit year fields,
 * and file icon lookup. The icon tests swap in a shell icon source that records every request.
 * This lets them check how many lookups happen, which flags they carry and when a cached result is
 * used instead. Where the shell has no icon, or is not asked, the tests check that the icon
 * provider's generic icons stand in. The cleanup slot removes the source and empties QPixmapCache,
 * so each test starts with no shell and no cached pixmaps.
 */
#include "FileIcons.h"
#include "LocaleFormat.h"
#include "internal/DateFormat.h"
#include "platform/ShellIcons.h"

#include <QFileIconProvider>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for a shell that knows icons for "pdf" files only.
class FakeShell : public ShellIconSource
{
public:
    // One recorded icon() request; calls keeps them in arrival order, so tests can check both the
    // count and the flags of each lookup.
    struct Call
    {
        QString fileName;
        unsigned flags;
    };
    QList<Call> calls;

    QPixmap icon(const QString &fileName, unsigned flags) override
    {
        calls.append({fileName, flags});
        // Any name not ending in ".pdf" yields a null pixmap, which the tests use as "the shell
        // knows no icon for this suffix".
        if (!fileName.endsWith(QLatin1String(".pdf")))
            return QPixmap();
        // The Small flag selects 16x16 and its absence 32x32, so a combined icon shows which
        // requests were made by its available sizes.
        QPixmap p((flags & Small) ? 16 : 32, (flags & Small) ? 16 : 32);
        p.fill(Qt::red);
        return p;
    }
};

} // namespace

class TestLocaleIcons : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function; without it a FakeShell that has gone out of scope would stay
    // installed, and pixmaps cached by one test would answer lookups in the next.
    void cleanup()
    {
        setShellIconSource(nullptr);
        QPixmapCache::clear();
    }

    void localeFormats_data();
    void localeFormats();
    void yearWidening_data();
    void yearWidening();
    void platformHasNoShellIcons();
    void shellIconsCachedPerSuffix();
    void providerIconsWithoutShell();
    void folderIconIsKept();
};

void TestLocaleIcons::localeFormats_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateTime");
    QTest::newRow("en_US") << "en_US" << "M/d/yyyy" << "M/d/yyyy h:mm AP";
    QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy" << "dd.MM.yyyy HH:mm";
    QTest::newRow("cs_CZ") << "cs_CZ" << "dd.MM.yyyy" << "dd.MM.yyyy H:mm";
    QTest::newRow("en_GB") << "en_GB" << "dd/MM/yyyy" << "dd/MM/yyyy HH:mm";
    QTest::newRow("ja_JP") << "ja_JP" << "yyyy/MM/dd" << "yyyy/MM/dd H:mm";
}

void TestLocaleIcons::localeFormats()
{
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, dateTime);
    // Each row pairs a locale with the exact date and date-time patterns expected; every expected
    // pattern has a four-digit year field.
    const QLocale l(locale);
    QCOMPARE(localeDateFormat(l), date);
    QCOMPARE(localeDateTimeFormat(l), dateTime);
    // The format really writes four digits.
    QCOMPARE(l.toString(QDate(2024, 3, 5), localeDateFormat(l)).count(QStringLiteral("2024")), 1);
}

void TestLocaleIcons::yearWidening_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("widened");
    // Only a lowercase run of exactly two y's is widened to four; one, three or split y's,
    // uppercase Y and formats without a year come back unchanged.
    QTest::newRow("two") << "d.M.yy" << "d.M.yyyy";
    QTest::newRow("four") << "d.M.yyyy" << "d.M.yyyy";
    QTest::newRow("one") << "d.M.y" << "d.M.y";
    QTest::newRow("three") << "yyy-M-d" << "yyy-M-d";
    QTest::newRow("split") << "y/M/y" << "y/M/y";
    QTest::newRow("upper case") << "d.M.YY" << "d.M.YY";
    QTest::newRow("none") << "HH:mm" << "HH:mm";
}

void TestLocaleIcons::yearWidening()
{
    QFETCH(QString, format);
    QFETCH(QString, widened);
    QCOMPARE(widenTwoDigitYear(format), widened);
}

void TestLocaleIcons::platformHasNoShellIcons()
{
    // Cleanup left no source installed, so the lookup yields a null pixmap even for a suffix
    // FakeShell would know.
    QVERIFY(shellIcon(QStringLiteral("a.pdf"), ShellIconSource::Icon | ShellIconSource::UseFileAttributes).isNull());
    // With no shell icon the provider's generic file icon stands in.
    const QIcon icon = fileIcon(QStringLiteral("/nowhere/a.pdf"));
    // Equal cache keys mean both names got the very same icon, even though their suffixes differ.
    QCOMPARE(icon.cacheKey(), fileIcon(QStringLiteral("/nowhere/b.txt")).cacheKey());
}

void TestLocaleIcons::shellIconsCachedPerSuffix()
{
    FakeShell shell;
    setShellIconSource(&shell);
    const QIcon icon = fileIcon(QStringLiteral("/data/manual.pdf"));
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // The first ".pdf" lookup asks twice, once with Small and once without, giving the 16 and 32
    // sizes above.
    QCOMPARE(shell.calls.size(), 2);
    const unsigned base = ShellIconSource::Icon | ShellIconSource::UseFileAttributes;
    // Only the bare file name reaches the shell, without "/data/", so the shell sees a name, not a
    // location.
    QCOMPARE(shell.calls[0].fileName, QStringLiteral("manual.pdf"));
    QCOMPARE(shell.calls[0].flags, base | ShellIconSource::Small);
    QCOMPARE(shell.calls[1].flags, base);

    // Same suffix: from the cache, the shell is not asked again.
    QCOMPARE(fileIcon(QStringLiteral("/other/guide.pdf")).availableSizes().size(), 2);
    QCOMPARE(shell.calls.size(), 2);

    // A suffix the shell does not know is asked each time (nothing cached)
    // and falls back to the provider's file icon.
    const QIcon txt = fileIcon(QStringLiteral("notes.txt"));
    QCOMPARE(txt.cacheKey(), fileIcon(QStringLiteral("more.txt")).cacheKey());
    QVERIFY(txt.cacheKey() != icon.cacheKey());
    // Six calls: 2 for manual.pdf, then 2 for notes.txt and 2 for more.txt, because a null shell
    // answer is not cached.
    QCOMPARE(shell.calls.size(), 6);
}

void TestLocaleIcons::providerIconsWithoutShell()
{
    FakeShell shell;
    setShellIconSource(&shell);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("setup.exe"));
    QFile f(exe);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    // "Makefile" has no suffix, and setup.exe exists on disk; neither lookup reaches the shell, as
    // the empty call list below shows.
    fileIcon(dir.filePath(QStringLiteral("Makefile")));
    fileIcon(exe);
    QVERIFY(shell.calls.isEmpty());
    // A program that does not exist is looked up by its suffix.
    fileIcon(dir.filePath(QStringLiteral("gone.exe")));
    // gone.exe does not exist, so it costs the usual two shell requests, one small and one large.
    QCOMPARE(shell.calls.size(), 2);
}

void TestLocaleIcons::folderIconIsKept()
{
    QVERIFY(iconProvider());
    // The provider is created once and the same pointer is handed out on every call.
    QCOMPARE(iconProvider(), iconProvider());
    const QIcon a = folderIcon();
    // Repeated folderIcon() calls return one shared icon, shown by the equal cache keys.
    QCOMPARE(a.cacheKey(), folderIcon().cacheKey());
}

QTEST_MAIN(TestLocaleIcons)
#include "tst_localeicons.moc"
