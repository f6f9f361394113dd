/*
 * Tests the map wizard dialog against fake transmitter drives built in a temporary home folder and
 * announced through a FakeDriveProbe. Each test plugs in drives with a Config/config.jsn giving
 * version and hardware, opens the wizard, walks its pages (transmitter list, action, work, map),
 * and checks button states and what lands on the drive. Installed trees are compared with the
 * repository's app tree through sha256sum listings. init resets the app tree to the compiled-in
 * one, marked as a real app, and cleanup unplugs and deletes every drive, so tests can reuse drive
 * names. Some tests run CMake on the resources folder to see how the build marks the placeholder.
 */
#include "Config.h"
#include "Eventually.h"
#include "TestDataHome.h"
#include "DarkStyle.h"
#include "DialogMapExport.h"
#include "DialogMapWizard.h"
#include "platform/DriveProbe.h"

#include "FakePrompts.h"
#include "MapTestServices.h"
#include "Screenshots.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Labels expected on action button 2: updateText when the installed main chunk differs from the
// one carried, reinstallText when it is identical.
const QString updateText = QStringLiteral("Update   (A different version has been detected. Please make an update.)");
const QString reinstallText = QStringLiteral("Reinstall   (You are using the latest version.)");

// The app tree as the repository holds it.
QString appSourceFolder()
{
    // Resolved against ORV_TEST_DATA, two levels up, so the test needs that variable to point into
    // the repository's test data.
    return QDir(qEnvironmentVariable("ORV_TEST_DATA")).absoluteFilePath(QStringLiteral("../../resources/Apps/GPS_LOGGER"));
}

// "sum  relative/path" lines of sha256sum over every file below folder.
QStringList checksums(const QString &folder)
{
    // Paths are made relative and sorted, so two trees with the same files give the same list
    // whatever their location or iteration order.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    QProcess sum;
    // Running in folder makes sha256sum print relative paths, so the lines of two different trees
    // can be compared.
    sum.setWorkingDirectory(folder);
    sum.start(QStringLiteral("sha256sum"), files);
    // On a 30 s timeout a single marker line is returned instead of an empty list, so a comparison
    // with another tree fails rather than matching.
    if (!sum.waitForFinished(30000))
        return {QStringLiteral("sha256sum failed")};
    return QString::fromLatin1(sum.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Private slots run in declaration order, so the placeholder tests, the picture tests and finally
// the style test come after the plain install tests.
class TestMapWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Installed as the drive probe in initTestCase; plugIn adds drives to it and cleanup empties
    // it.
    FakeDriveProbe m_probe;
    // What the build itself says of the tree it carries, read before any
    // test sets a tree of its own.
    QString m_builtTree;
    // Both this and m_builtTree are taken in initTestCase, before init first calls setAppTree and
    // overwrites what the build set.
    bool m_builtPlaceholder = false;

    // A transmitter's drive below the test folder.
    DriveDescription plugIn(const QString &name, quint32 id, int hw = 690, const QString &version = QStringLiteral("5.04"))
    {
        // Each drive lives at <home>/drives/<name>, and its config.jsn carries the version and hw
        // given, e.g. {"version":"5.04","hw":690} by default.
        const QString folder = m_home.filePath(QStringLiteral("drives/") + name);
        QDir().mkpath(folder + QStringLiteral("/Config"));
        writeTestFile(folder + QStringLiteral("/Config/config.jsn"),
                      QStringLiteral(R"({"version":"%1","hw":%2})").arg(version).arg(hw).toUtf8());
        DriveDescription d;
        // The trailing slash lets tests append "Maps", "Apps" or "Config/..." straight onto root,
        // and the list shows root in this form.
        d.root = folder + QLatin1Char('/');
        d.id = id;
        d.removable = true;
        d.vendor = QStringLiteral("VANTIX");
        d.product = QStringLiteral("VX/VS Flash");
        // Only the probe entry makes the wizard see the drive; the folder alone is not enough.
        m_probe.addDrive(d);
        return d;
    }

    // Item texts in list order, so a whole list can be compared in one QCOMPARE.
    static QStringList listTexts(DialogMapWizard *wizard)
    {
        QStringList texts;
        for (int i = 0; i < wizard->transmitterList()->count(); ++i)
            texts << wizard->transmitterList()->item(i)->text();
        return texts;
    }

    // A wizard on the action page for the drive.
    DialogMapWizard *atActionPage(const DriveDescription &drive)
    {
        // The wizard fills its list from the probe after it is shown, so the wait below is needed
        // before any row can be chosen.
        auto *wizard = new DialogMapWizard(nullptr, 20);
        wizard->show();
        // On timeout the wizard is returned still on the first page, and the caller's currentId
        // check then fails.
        if (!QTest::qWaitFor([&] { return wizard->transmitterList()->count() > 0; }, kEventuallyMs))
            return wizard;
        for (int i = 0; i < wizard->transmitterList()->count(); ++i) {
            // Rows are matched by the root stored under Qt::UserRole; with no match no row is set
            // by this loop.
            if (wizard->transmitterList()->item(i)->data(Qt::UserRole).toString() == drive.root)
                wizard->transmitterList()->setCurrentRow(i);
        }
        // One step past the transmitter list; callers check that the action page was reached.
        wizard->next();
        return wizard;
    }

    // Configures the program's resources folder alone, as the build does,
    // for the app tree at folder; the resource list it writes (empty when
    // the configuration fails, with CMake's errors in errors).
    static QString configureResources(const QString &build, const QString &folder, QString *errors)
    {
        // Returns an empty string with errors untouched when ORV_CMAKE is unset or the probe
        // folder or its CMakeLists cannot be made; errors is written only after CMake has
        // finished, and must not be null.
        const QString cmake = qEnvironmentVariable("ORV_CMAKE");
        const QString resources =
            QDir(qEnvironmentVariable("ORV_TEST_DATA")).absoluteFilePath(QStringLiteral("../../resources"));
        // The probe project sits beside the build folder, e.g. ".../build-source" for ".../build",
        // so two calls with different build folders do not share a source tree.
        const QString probe = build + QStringLiteral("-source");
        if (cmake.isEmpty() || !QDir().mkpath(probe))
            return QString();
        // A minimal project that pulls in the real resources folder with "resources" as its binary
        // folder, which is why the list is read from build/resources/apps/apps.qrc.
        const QByteArray project = "cmake_minimum_required(VERSION 3.22)\nproject(resources_probe CXX)\n"
                                   "find_package(Qt5 5.15 REQUIRED COMPONENTS Core)\n"
                                   "add_subdirectory(\"" + resources.toUtf8() + "\" resources)\n";
        if (!writeTestFile(probe + QStringLiteral("/CMakeLists.txt"), project))
            return QString();
        QProcess run;
        // ORV_TX_APP_DIR hands the resources build the app tree to package instead of the
        // repository's own.
        run.start(cmake, {QStringLiteral("-S"), probe, QStringLiteral("-B"), build,
                          QStringLiteral("-DORV_TX_APP_DIR=") + folder});
        // A configure that takes longer than 120 s counts as a failure, with errors left as it
        // was.
        if (!run.waitForFinished(120000))
            return QString();
        *errors = QString::fromUtf8(run.readAllStandardError());
        // A failing configure still leaves CMake's stderr in errors for the caller's message.
        if (run.exitCode() != 0)
            return QString();
        return QString::fromUtf8(readTestFile(build + QStringLiteral("/resources/apps/apps.qrc")));
    }

private slots:
    void initTestCase()
    {
        // Taken before any init, so these are the values the build itself set.
        m_builtTree = DialogMapWizard::appTree();
        m_builtPlaceholder = DialogMapWizard::appIsPlaceholder();
        QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
        QCoreApplication::setApplicationName(QStringLiteral("MapWizardTest"));
        QVERIFY(useTestDataHome(m_home));
        QVERIFY(setMapServices({{"TileUrl", ""}}));
        // From here the wizard sees only drives added through plugIn; cleanupTestCase takes the
        // probe back out before m_probe is destroyed with the test object.
        setDriveProbe(&m_probe);
    }

    void cleanupTestCase()
    {
        setDriveProbe(nullptr);
        // Deletes the configuration singleton that the tests used.
        delete Config::instance();
    }

    // The compiled-in tree, taken for the real app unless a test says not.
    void init() { DialogMapWizard::setAppTree(QStringLiteral(":/Apps/GPS_LOGGER"), false); }

    void cleanup()
    {
        // Unplugging before removing folders keeps the wizard from listing a drive whose files are
        // gone; the next test then starts with no drives.
        m_probe.setDrives({});
        QDir(m_home.filePath("drives")).removeRecursively();
    }

    void listsTransmitters()
    {
        // E gets hardware 677 and version 4.10, F hardware 678 and the default 5.04; only E's line
        // carries the incompatible note.
        const DriveDescription old = plugIn(QStringLiteral("E"), 'E', 677, QStringLiteral("4.10"));
        const DriveDescription current = plugIn(QStringLiteral("F"), 'F', 678);
        // QPointer turns null once WA_DeleteOnClose has deleted the wizard after close, which the
        // end of the test waits for.
        QPointer<DialogMapWizard> wizard = new DialogMapWizard(nullptr, 20);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("GPS Logger App"));
        QVERIFY(wizard->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(wizard->windowModality(), Qt::ApplicationModal);
        wizard->show();
        QTRY_COMPARE_WITH_TIMEOUT(wizard->transmitterList()->count(), 2, kEventuallyMs);
        QTest::qWait(100); // more polls: still one line each
        // Each line is the quoted root, a tab, the version, a tab and the note, which is empty for
        // compatible hardware, as for F.
        QCOMPARE(listTexts(wizard),
                 (QStringList{QStringLiteral("\"%1\"\tVX/VS Version 4.10\t(Incompatible hardware)").arg(old.root),
                              QStringLiteral("\"%1\"\tVX/VS Version 5.04\t").arg(current.root)}));
        // Qt::UserRole + 1 holds the probe's id for the drive, here 'E'.
        QCOMPARE(wizard->transmitterList()->item(0)->data(Qt::UserRole + 1).toUInt(), uint('E'));
        saveScreenshot(wizard, QStringLiteral("map-wizard"));

        // Nothing chosen: no "Next", "&Skip" on.
        wizard->transmitterList()->setCurrentRow(-1);
        QVERIFY(!wizard->button(QWizard::NextButton)->isEnabled());
        QVERIFY(wizard->button(QWizard::CustomButton1)->isEnabled());
        QCOMPARE(wizard->button(QWizard::CustomButton1)->text(), QStringLiteral("&Skip"));
        wizard->transmitterList()->setCurrentRow(1);
        QVERIFY(wizard->button(QWizard::NextButton)->isEnabled());
        QVERIFY(!wizard->button(QWizard::CustomButton1)->isEnabled());
        QCOMPARE(wizard->exportView()->exportDir(), current.root + QStringLiteral("Maps"));

        // A new version on the same letter is not listed anew...
        writeTestFile(current.root + QStringLiteral("Config/config.jsn"), R"({"version":"5.07","hw":678})");
        QTest::qWait(100);
        QCOMPARE(wizard->transmitterList()->count(), 2);
        QVERIFY(wizard->transmitterList()->item(1)->text().contains(QStringLiteral("VX/VS Version 5.04")));
        // Unplugging every drive empties the list and clears both the export folder and driveRoot.
        m_probe.setDrives({});
        QTRY_COMPARE_WITH_TIMEOUT(wizard->transmitterList()->count(), 0, kEventuallyMs);
        // ...unplugging the only chosen one clears the choice...
        QVERIFY(!wizard->button(QWizard::NextButton)->isEnabled());
        QVERIFY(wizard->button(QWizard::CustomButton1)->isEnabled());
        QCOMPARE(wizard->exportView()->exportDir(), QString());
        QCOMPARE(wizard->driveRoot(), QString());
        // ...and plugged in again it shows its current version.
        plugIn(QStringLiteral("F"), 'F', 700, QStringLiteral("5.10"));
        QTRY_COMPARE_WITH_TIMEOUT(wizard->transmitterList()->count(), 1, kEventuallyMs);
        QVERIFY(wizard->transmitterList()->item(0)->text().contains(QStringLiteral("VX/VS Version 5.10")));

        // "&Skip" goes to the map page.
        wizard->transmitterList()->setCurrentRow(-1);
        QTest::mouseClick(wizard->button(QWizard::CustomButton1), Qt::LeftButton);
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::MapPageId));
        QVERIFY(!wizard->button(QWizard::CustomButton1)->isEnabled());
        QCOMPARE(wizard->button(QWizard::FinishButton)->text(), QStringLiteral("&Close"));
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    void installCopiesTheTree()
    {
        // G uses hardware 690 and version 5.04 and has no Apps folder yet.
        const DriveDescription drive = plugIn(QStringLiteral("G"), 'G');
        QPointer<DialogMapWizard> wizard = atActionPage(drive);
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::ActionPageId));
        // Not installed: only "Install", and it is chosen.
        QVERIFY(wizard->actionGroup()->isEnabled());
        // Buttons are used by index: 0 no action, 1 install, 2 update/reinstall, 3 uninstall.
        QVERIFY(wizard->actionButton(1)->isChecked());
        QVERIFY(!wizard->actionButton(0)->isEnabled());
        QVERIFY(!wizard->actionButton(2)->isEnabled());
        QVERIFY(!wizard->actionButton(3)->isEnabled());
        // The copy is done by the time the map page is current, so the files can be checked at
        // once.
        wizard->next();
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::MapPageId));

        const QStringList copied = checksums(drive.root + QStringLiteral("Apps"));
        // The compiled-in tree is copied into <root>/Apps: 117 files, byte for byte the
        // repository's tree.
        QCOMPARE(copied.size(), 117);
        QCOMPARE(copied, checksums(appSourceFolder()));
        // The app can replace its own files.
        QVERIFY(QFileInfo(drive.root + QStringLiteral("Apps/DED-Iva/Res/pilot.png")).permissions()
                & QFileDevice::WriteOwner);
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    // The build marks the tree it carries as the placeholder exactly when it
    // is the repository's placeholder, and the wizard goes by that mark
    // without being told.
    void buildSaysWhetherItCarriesThePlaceholder()
    {
        // The built main chunk matching the repository's byte for byte is taken to mean the build
        // carries the repository's placeholder.
        QFile built(QStringLiteral(":/Apps/GPS_LOGGER/DED-Iva.lc"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        const bool placeholder = built.readAll() == readTestFile(appSourceFolder() + QStringLiteral("/DED-Iva.lc"));
        // The ":/Apps/placeholder" resource is the mark, present exactly when the carried chunk is
        // the placeholder.
        QCOMPARE(QFile::exists(QStringLiteral(":/Apps/placeholder")), placeholder);
        QCOMPARE(m_builtTree, QStringLiteral(":/Apps/GPS_LOGGER"));
        QCOMPARE(m_builtPlaceholder, placeholder);
        // Undoes init's setting, so the wizard runs with what the build said of itself.
        DialogMapWizard::setAppTree(m_builtTree, m_builtPlaceholder);
        const DriveDescription drive = plugIn(QStringLiteral("P"), 'P');
        QPointer<DialogMapWizard> wizard = atActionPage(drive);
        // With the placeholder the note shows and install is off; with a real app the note is
        // hidden and install is offered.
        QCOMPARE(wizard->placeholderNote()->isVisible(), placeholder);
        QCOMPARE(wizard->actionButton(1)->isEnabled(), !placeholder);
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    // The build knows the placeholder by its content: a copy of it anywhere
    // is the placeholder, a real app is not, even where the placeholder lay.
    void placeholderKnownByContent_data()
    {
        // "repository" uses the repository's tree as it is; every other row builds a tree in the
        // temporary folder with the same folder names.
        QTest::addColumn<QString>("tree"); // how the tree is made
        QTest::addColumn<QString>("answer");
        QTest::newRow("the repository's placeholder") << "repository" << "placeholder";
        QTest::newRow("a copy of the placeholder elsewhere") << "copy" << "placeholder";
        QTest::newRow("a real app named like the placeholder's folder") << "real app" << "app";
        QTest::newRow("a real app copied over the placeholder") << "over" << "app";
    }
    void placeholderKnownByContent()
    {
        QFETCH(QString, tree);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        // Same trailing path as the repository's tree, so only content can tell the two apart.
        QString folder = dir.filePath(QStringLiteral("resources/Apps/GPS_LOGGER"));
        if (tree == QLatin1String("repository")) {
            folder = appSourceFolder();
        } else {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/DED-Iva/Res")));
            const QByteArray placeholder = readTestFile(appSourceFolder() + QStringLiteral("/DED-Iva.lc"));
            // The explicit size keeps the bytes after the embedded NUL, which the const char*
            // constructor alone would cut off.
            const QByteArray real("\x1bLuaS\0real transmitter app, author Vantix", 42);
            // Only "copy" receives the placeholder's main chunk; "real app" and "over" get the
            // other bytes, and every row gets the repository's pilot.png.
            QVERIFY(writeTestFile(folder + QStringLiteral("/DED-Iva.lc"), tree == QLatin1String("copy") ? placeholder : real));
            QVERIFY(writeTestFile(folder + QStringLiteral("/DED-Iva/Res/pilot.png"),
                                  readTestFile(appSourceFolder() + QStringLiteral("/DED-Iva/Res/pilot.png"))));
        }
        // What the build of the resources decides for that tree: the mark
        // is compiled in exactly when it names the placeholder.
        QString errors;
        // Each configure gets its own build folder inside dir, so nothing is cached from another
        // row or run.
        const QString qrc = configureResources(dir.filePath(QStringLiteral("build")), folder, &errors);
        QVERIFY2(!qrc.isEmpty(), qPrintable(errors));
        // The main chunk is always packaged, placeholder or not.
        QVERIFY(qrc.contains(QLatin1String("alias=\"Apps/GPS_LOGGER/DED-Iva.lc\"")));
        QCOMPARE(qrc.contains(QLatin1String("alias=\"Apps/placeholder\"")), answer == QLatin1String("placeholder"));

        // A tree without the main chunk is no app at all.
        if (tree == QLatin1String("real app")) {
            QVERIFY(QFile::remove(folder + QStringLiteral("/DED-Iva.lc")));
            // A fresh build2 folder keeps the first configure's cache out of this run; errors now
            // holds this run's stderr.
            QVERIFY(configureResources(dir.filePath(QStringLiteral("build2")), folder, &errors).isEmpty());
            QVERIFY2(errors.simplified().contains(QLatin1String("holds no DED-Iva.lc")), qPrintable(errors));
        }
    }

    // With the placeholder neither install nor update is offered, whatever
    // the transmitter holds, and passing the work page leaves its app as it
    // was; uninstall stays for an app that is there.
    void placeholderIsNeverInstalled_data()
    {
        // Row 2 writes the repository's own placeholder chunk onto the drive, so the placeholder
        // may already be installed there.
        QTest::addColumn<int>("installed"); // 0 none, 1 another app, 2 the placeholder itself
        QTest::newRow("nothing installed") << 0;
        QTest::newRow("another app") << 1;
        QTest::newRow("the placeholder") << 2;
    }
    void placeholderIsNeverInstalled()
    {
        QFETCH(int, installed);
        // ":/Apps/GPS_LOGGER" marked as the placeholder, whatever the build said.
        DialogMapWizard::setAppTree(QStringLiteral(":/Apps/GPS_LOGGER"), true);
        const DriveDescription drive = plugIn(QStringLiteral("Q"), 'Q');
        const QString apps = drive.root + QStringLiteral("Apps");
        // For rows 1 and 2 a chunk and a Res picture are put on the drive, so uninstall becomes
        // possible.
        if (installed) {
            QDir().mkpath(apps + QStringLiteral("/DED-Iva/Res"));
            QVERIFY(writeTestFile(apps + QStringLiteral("/DED-Iva.lc"),
                                  installed == 1 ? QByteArray("the real app")
                                                 : readTestFile(appSourceFolder() + QStringLiteral("/DED-Iva.lc"))));
            QVERIFY(writeTestFile(apps + QStringLiteral("/DED-Iva/Res/pilot.png"), "its picture"));
        }
        // Only a drive with an app has a tree to list; for row 0 the later check is that Apps
        // never appears.
        const QStringList before = installed ? checksums(apps) : QStringList();

        QPointer<DialogMapWizard> wizard = atActionPage(drive);
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::ActionPageId));
        QVERIFY(wizard->placeholderNote()->isVisible());
        QVERIFY(wizard->placeholderNote()->text().contains(QStringLiteral("placeholder")));
        QVERIFY(!wizard->actionButton(1)->isEnabled());
        QVERIFY(!wizard->actionButton(2)->isEnabled());
        // With install and update off, "No action" is the only choice to proceed with, and it is
        // preselected.
        QVERIFY(wizard->actionButton(0)->isEnabled());
        QVERIFY(wizard->actionButton(0)->isChecked());
        QCOMPARE(wizard->actionButton(3)->isEnabled(), installed != 0);
        // The placeholder build shows the plain label instead of the update or reinstall texts,
        // since it compares nothing.
        QCOMPARE(wizard->actionButton(2)->text(), QStringLiteral("Update/Reinstall"));
        // Even a choice forced past the disabled buttons copies nothing.
        wizard->actionButton(installed ? 2 : 1)->setChecked(true);
        wizard->next();
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::MapPageId));
        // Passing the work page leaves the drive's files as they were, or without any Apps folder
        // at all.
        if (installed)
            QCOMPARE(checksums(apps), before);
        else
            QVERIFY(!QFileInfo::exists(apps));
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    void installedAppIsCompared_data()
    {
        // Only the main chunk is put on the drive, changed as the row says.
        QTest::addColumn<int>("change"); // 0 identical, 1 a byte, 2 shorter
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("updateLabel");

        // Identical content preselects button 0 with the reinstall label; any difference
        // preselects update (2) with the update label.
        QTest::newRow("identical") << 0 << 0 << reinstallText;
        QTest::newRow("one byte") << 1 << 2 << updateText;
        QTest::newRow("shorter") << 2 << 2 << updateText;
    }

    void installedAppIsCompared()
    {
        QFETCH(int, change);
        QFETCH(int, checked);
        QFETCH(QString, updateLabel);
        const DriveDescription drive = plugIn(QStringLiteral("H"), 'H');
        QByteArray app = readTestFile(appSourceFolder() + QStringLiteral("/DED-Iva.lc"));
        if (change == 1)
            app[app.size() / 2] = char(app.at(app.size() / 2) ^ 1);
        if (change == 2)
            app.chop(1);
        QDir().mkpath(drive.root + QStringLiteral("Apps"));
        QVERIFY(writeTestFile(drive.root + QStringLiteral("Apps/DED-Iva.lc"), app));

        QPointer<DialogMapWizard> wizard = atActionPage(drive);
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::ActionPageId));
        QVERIFY(wizard->actionButton(checked)->isChecked());
        QCOMPARE(wizard->actionButton(2)->text(), updateLabel);
        // Install is off as soon as a main chunk is on the drive, while no action, update and
        // uninstall stay on.
        QVERIFY(!wizard->actionButton(1)->isEnabled());
        for (int i : {0, 2, 3})
            QVERIFY(wizard->actionButton(i)->isEnabled());
        // Only the identical row takes a picture and passes the work page, since no action leaves
        // the chunk untouched.
        if (change == 0) {
            saveScreenshot(wizard, QStringLiteral("map-wizard-action"));
            // "No action" passes the work page at once.
            wizard->next();
            QCOMPARE(wizard->currentId(), int(DialogMapWizard::MapPageId));
            QCOMPARE(readTestFile(drive.root + QStringLiteral("Apps/DED-Iva.lc")), app);
        }
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    void uninstallAsks()
    {
        // FakePrompts records each message box and answers it from buttonAnswers in queue order.
        FakePrompts prompts;
        const DriveDescription drive = plugIn(QStringLiteral("J"), 'J');
        QDir().mkpath(drive.root + QStringLiteral("Apps/DED-Iva/Res"));
        writeTestFile(drive.root + QStringLiteral("Apps/DED-Iva.lc"), "old");
        writeTestFile(drive.root + QStringLiteral("Apps/DED-Iva/Res/a.wav"), "x");
        // A second app in Apps that uninstall must leave alone.
        writeTestFile(drive.root + QStringLiteral("Apps/Other.lc"), "kept");

        // No: the work page stays, the app too.
        prompts.buttonAnswers.enqueue(QMessageBox::No);
        QPointer<DialogMapWizard> wizard = atActionPage(drive);
        wizard->actionButton(3)->setChecked(true);
        wizard->next();
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Confirmation"));
        QCOMPARE(prompts.calls[0].text, QStringLiteral("Really uninstall GPS Logger App and all its settings?"));
        // After a refusal the wizard stays on the work page and deletes nothing.
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::WorkPageId));
        QVERIFY(QFile::exists(drive.root + QStringLiteral("Apps/DED-Iva.lc")));
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);

        // Yes: the app goes, the wizard closes; other apps stay.
        prompts.buttonAnswers.enqueue(QMessageBox::Yes);
        // The same QPointer is reused; it was null since the first wizard closed.
        wizard = atActionPage(drive);
        wizard->actionButton(3)->setChecked(true);
        wizard->next();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
        QVERIFY(!QFile::exists(drive.root + QStringLiteral("Apps/DED-Iva.lc")));
        QVERIFY(!QDir(drive.root + QStringLiteral("Apps/DED-Iva")).exists());
        QVERIFY(QFile::exists(drive.root + QStringLiteral("Apps/Other.lc")));
    }

    void failedCopyIsUndone()
    {
        FakePrompts prompts;
        const DriveDescription drive = plugIn(QStringLiteral("K"), 'K');
        // A plain file where the app's folder belongs.
        QDir().mkpath(drive.root + QStringLiteral("Apps"));
        // A file named DED-Iva where the copy needs a folder, so copying the tree fails.
        writeTestFile(drive.root + QStringLiteral("Apps/DED-Iva"), "in the way");
        QPointer<DialogMapWizard> wizard = atActionPage(drive);
        // No main chunk is on the drive, so install is preselected even with DED-Iva present.
        QVERIFY(wizard->actionButton(1)->isChecked());
        wizard->next();
        // A failed install ends with one critical message and the wizard closing itself.
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Installation failed"));
        QCOMPARE(prompts.calls[0].icon, QMessageBox::Critical);
        // The message is HTML naming source and destination, the destination being
        // <root>/Apps/DED-Iva/.
        QVERIFY(prompts.calls[0].text.startsWith(QStringLiteral("Unable to copy application files.<br>Aborting.<ul><li>Source: ")));
        QVERIFY(prompts.calls[0].text.contains(QStringLiteral("<li>Destination: ") + drive.root + QStringLiteral("Apps/DED-Iva/")));
        // The main chunk is not left on the drive after the failure.
        QVERIFY(!QFile::exists(drive.root + QStringLiteral("Apps/DED-Iva.lc")));
    }

    // Every page in English and Czech, for a person to look at: the list
    // of two drives, the action page with its longest label, the work page
    // held by a refused uninstall, and the map page.
    void picturesOfEveryPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("cs") << QStringLiteral("cs");
    }

    void picturesOfEveryPage()
    {
        QFETCH(QString, language);
        // Held for the whole test, so every page below is shown in that language.
        PictureLanguage words(language);
        QVERIFY(words.isLoaded());
        FakePrompts prompts;
        // Queued for the uninstall confirmation further down, keeping the wizard on the work page.
        prompts.buttonAnswers.enqueue(QMessageBox::No);
        // E is incompatible (hardware 677, version 4.10); F has hardware 690 and an "older" main
        // chunk, so update is preselected on its action page.
        plugIn(QStringLiteral("E"), 'E', 677, QStringLiteral("4.10"));
        const DriveDescription drive = plugIn(QStringLiteral("F"), 'F', 690);
        QDir().mkpath(drive.root + QStringLiteral("Apps"));
        writeTestFile(drive.root + QStringLiteral("Apps/DED-Iva.lc"), "older");

        QPointer<DialogMapWizard> wizard = new DialogMapWizard(nullptr, 20);
        wizard->show();
        QTRY_COMPARE_WITH_TIMEOUT(wizard->transmitterList()->count(), 2, kEventuallyMs);
        // Row 0 is E, so this text ends with the hardware note.
        const QString incompatible = wizard->transmitterList()->item(0)->text();
        // For Czech the title and the note must be translated, while the line still ends with the
        // closing parenthesis of its note.
        if (language == QLatin1String("cs")) {
            QVERIFY(wizard->windowTitle() != QLatin1String("GPS Logger App"));
            QVERIFY(incompatible.endsWith(QStringLiteral(")")));
            QVERIFY(!incompatible.endsWith(QStringLiteral("(Incompatible hardware)")));
        }
        const QString suffix = QLatin1Char('-') + language;
        // saveScreenshot is expected to give a non-empty result for each picture, which these
        // tests require.
        QVERIFY(!saveScreenshot(wizard, QStringLiteral("map-wizard-intro") + suffix).isEmpty());

        wizard->transmitterList()->setCurrentRow(1);
        wizard->next();
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::ActionPageId));
        QVERIFY(wizard->actionButton(2)->isChecked());
        QVERIFY(!saveScreenshot(wizard, QStringLiteral("map-wizard-action") + suffix).isEmpty());

        // Choosing uninstall and refusing it leaves the wizard on the work page for its picture.
        wizard->actionButton(3)->setChecked(true);
        wizard->next();
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::WorkPageId));
        QCOMPARE(prompts.calls.size(), 1);
        QVERIFY(!saveScreenshot(wizard, QStringLiteral("map-wizard-work") + suffix).isEmpty());

        // From the work page next() moves on to the map page, with the export folder on F.
        wizard->next();
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::MapPageId));
        QCOMPARE(wizard->exportView()->exportDir(), drive.root + QStringLiteral("Maps"));
        QVERIFY(!saveScreenshot(wizard, QStringLiteral("map-wizard-maps") + suffix).isEmpty());
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);

        // A build with the placeholder says so on the action page.
        DialogMapWizard::setAppTree(QStringLiteral(":/Apps/GPS_LOGGER"), true);
        wizard = atActionPage(drive);
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::ActionPageId));
        QVERIFY(wizard->placeholderNote()->isVisible());
        // In Czech the note must not keep the English word.
        if (language == QLatin1String("cs"))
            QVERIFY(!wizard->placeholderNote()->text().contains(QStringLiteral("placeholder")));
        QVERIFY(!saveScreenshot(wizard, QStringLiteral("map-wizard-action-placeholder") + suffix).isEmpty());
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    // Last: the program's style stays on the application.
    void picturesInTheProgramStyle()
    {
        // QApplication takes the style; it stays for the rest of the run, which is why this test
        // runs last.
        QApplication::setStyle(new DarkStyle);
        // Here E is compatible (hardware 690) and F incompatible, the reverse of the other tests.
        const DriveDescription drive = plugIn(QStringLiteral("E"), 'E', 690);
        plugIn(QStringLiteral("F"), 'F', 677, QStringLiteral("4.10"));
        QPointer<DialogMapWizard> wizard = new DialogMapWizard(nullptr, 20);
        wizard->show();
        QTRY_COMPARE_WITH_TIMEOUT(wizard->transmitterList()->count(), 2, kEventuallyMs);
        saveScreenshot(wizard, QStringLiteral("map-wizard-dark"));
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
        // E has no app, so install is preselected and the next step copies the tree before the map
        // page.
        wizard = atActionPage(drive);
        saveScreenshot(wizard, QStringLiteral("map-wizard-action-dark"));
        wizard->next();
        QCOMPARE(wizard->currentId(), int(DialogMapWizard::MapPageId));
        saveScreenshot(wizard, QStringLiteral("map-wizard-maps-dark"));
        wizard->close();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }
};

// Builds the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TestMapWizard)
#include "tst_mapwizard.moc"
