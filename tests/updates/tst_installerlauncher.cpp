/*
 * Tests InstallerLauncher::launch by swapping in a fake code-signing verifier and a fake
 * detached-process starter, both of which record their calls. initTestCase writes a services file
 * naming the publisher before the Config singleton is first created. init gives each test a fresh
 * temporary folder, a dummy installer file and new fakes, and cleanup unhooks the fakes before
 * destroying them. FakePrompts and OpenedUrls, made inside each test, capture the message boxes
 * shown and the URLs opened during launch.
 */
#include "Config.h"
#include "TestDataHome.h"
#include "InstallerLauncher.h"
#include "platform/CodeSigningVerifier.h"
#include "platform/DetachedProcessStarter.h"

#include "FakePrompts.h"
#include "OpenedUrls.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Written into the services file, and expected as the verifier's publisher whenever launch is
// called without one.
const QString publisher = QStringLiteral("Orvatek Test Publisher");

} // namespace

class TestInstallerLauncher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void refusedFileIsDeletedAndNeverStarted();
    void emptyPublisherRefusesEverything();
    void verifiedFileStarts();
    void startFailureOpensTheFolder();
    void systemVerifierRefusesRealFile();

private:
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_installer;
    std::unique_ptr<FakeCodeSigningVerifier> m_verifier;
    std::unique_ptr<FakeDetachedProcessStarter> m_starter;
};

void TestInstallerLauncher::initTestCase()
{
    // This must run before the services file is written and before Config::instance() is first
    // called, so both use the test data home.
    QVERIFY(useTestDataHome(m_home));
    QFile services(servicesFilePath());
    QVERIFY(services.open(QIODevice::WriteOnly));
    services.write("{\"InstallerPublisher\":\"" + publisher.toUtf8() + "\"}");
    services.close();
    QVERIFY(Config::instance());
}

void TestInstallerLauncher::cleanupTestCase()
{
    // The singleton is deleted here, so it lives across all tests.
    delete Config::instance();
}

void TestInstallerLauncher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The name holds spaces and a '#'; the program path and folder URL checks below must carry
    // them unchanged.
    m_installer = m_dir->filePath(QStringLiteral("ORV Setup #2.exe"));
    QFile f(m_installer);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // This is not a real executable, so only the fakes decide whether it is accepted or started.
    f.write("MZ not really an installer");
    f.close();
    // Each test starts with a verifier that refuses and a starter that succeeds; tests flip these
    // with setAccept and setSucceed.
    m_verifier = std::make_unique<FakeCodeSigningVerifier>(false);
    m_starter = std::make_unique<FakeDetachedProcessStarter>(true);
    setCodeSigningVerifier(m_verifier.get());
    setDetachedProcessStarter(m_starter.get());
}

void TestInstallerLauncher::cleanup()
{
    // The launcher is unhooked before the fakes are reset, so it is never left pointing at a
    // destroyed object.
    setCodeSigningVerifier(nullptr);
    setDetachedProcessStarter(nullptr);
    m_verifier.reset();
    m_starter.reset();
    m_dir.reset();
}

void TestInstallerLauncher::refusedFileIsDeletedAndNeverStarted()
{
    FakePrompts prompts;
    OpenedUrls opened;
    // The two-argument call takes the publisher from the configuration.
    QVERIFY(!InstallerLauncher::launch(nullptr, m_installer));

    QCOMPARE(m_verifier->calls().size(), 1);
    QCOMPARE(m_verifier->calls().at(0).filePath, m_installer);
    QCOMPARE(m_verifier->calls().at(0).publisher, publisher); // from the service settings
    QVERIFY(!QFileInfo::exists(m_installer));
    QVERIFY(m_starter->calls().isEmpty());
    QCOMPARE(prompts.calls.size(), 1);
    QCOMPARE(prompts.calls.at(0).icon, QMessageBox::Critical);
    QCOMPARE(prompts.calls.at(0).title, QStringLiteral("Error"));
    QCOMPARE(prompts.calls.at(0).text, QStringLiteral("Unable to start the updater, please update manually."));
    QVERIFY(opened.urls.isEmpty());
}

void TestInstallerLauncher::emptyPublisherRefusesEverything()
{
    m_verifier->setAccept(true);
    FakePrompts prompts;
    OpenedUrls opened;
    // An explicit empty publisher makes launch refuse and delete the file, even though the
    // verifier would accept.
    QVERIFY(!InstallerLauncher::launch(nullptr, m_installer, QString()));
    QVERIFY(!QFileInfo::exists(m_installer));
    QVERIFY(m_starter->calls().isEmpty());
    QCOMPARE(prompts.calls.size(), 1);
    QVERIFY(opened.urls.isEmpty());
}

void TestInstallerLauncher::verifiedFileStarts()
{
    m_verifier->setAccept(true);
    FakePrompts prompts;
    OpenedUrls opened;
    QVERIFY(InstallerLauncher::launch(nullptr, m_installer));

    QCOMPARE(m_starter->calls().size(), 1);
    const FakeDetachedProcessStarter::Call call = m_starter->calls().at(0);
    QCOMPARE(call.program, m_installer);
    QVERIFY(call.arguments.isEmpty());
    // The installer runs from the application's directory, not from the folder it was saved in.
    QCOMPARE(call.workingDirectory, QCoreApplication::applicationDirPath());
    QVERIFY(QFileInfo::exists(m_installer));
    QVERIFY(prompts.calls.isEmpty());
    QVERIFY(opened.urls.isEmpty());
}

void TestInstallerLauncher::startFailureOpensTheFolder()
{
    m_verifier->setAccept(true);
    m_starter->setSucceed(false);
    FakePrompts prompts;
    OpenedUrls opened;
    int openedWhileBoxShown = -1;
    // Records how many URLs had been opened when the box appeared.
    prompts.onCall = [&](const FakePrompts::Call &) { openedWhileBoxShown = opened.urls.size(); };
    QVERIFY(!InstallerLauncher::launch(nullptr, m_installer));

    QCOMPARE(m_starter->calls().size(), 1);
    QCOMPARE(prompts.calls.size(), 1);
    QCOMPARE(prompts.calls.at(0).title, QStringLiteral("Error"));
    QCOMPARE(openedWhileBoxShown, 0); // the box first, then the folder
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_dir->path())});
    QVERIFY(QFileInfo::exists(m_installer)); // kept for the user to run by hand
}

void TestInstallerLauncher::systemVerifierRefusesRealFile()
{
    // A real executable with no trust store to vouch for it.
    SystemCodeSigningVerifier system;
    // The test binary itself is refused for this publisher by the real verifier.
    QVERIFY(!system.verify(QCoreApplication::applicationFilePath(), publisher));

    // With no fake installed, launch must still refuse and delete the dummy file.
    setCodeSigningVerifier(nullptr);
    FakePrompts prompts;
    QVERIFY(!InstallerLauncher::launch(nullptr, m_installer));
    QVERIFY(!QFileInfo::exists(m_installer));
    QVERIFY(m_starter->calls().isEmpty());
    QCOMPARE(prompts.calls.size(), 1);
}

QTEST_MAIN(TestInstallerLauncher)
#include "tst_installerlauncher.moc"
