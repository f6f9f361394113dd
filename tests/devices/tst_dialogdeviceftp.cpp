// The device file browser against a stand-in link (exact result codes) and
// end to end against a simulated unit with its file store over a pty.
#include "DialogDeviceFtp.h"
#include "Eventually.h"

#include "Config.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "FileTransferClient.h"
#include "LinkHarness.h"
#include "Screenshots.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

using namespace unitsim;

namespace {

// Plays the main window: only the method the browser calls by name.
class MainStandIn : public QWidget
{
    Q_OBJECT

public:
    QStringList opened;
    Q_INVOKABLE void openLogFile(const QString &path) { opened << path; }
};

FileFolder entry(const char *name, uint32_t size, bool folder = false)
{
    FileFolder f;
    f.name.initFrom(name);
    f.size = size;
    f.type = folder ? FileFolder::Folder : FileFolder::File;
    return f;
}

QVariant listing(const QVector<FileFolder> &entries)
{
    return QVariant::fromValue(entries);
}

Device unit(uint8_t features = 0x04)
{
    Device d;
    d.id = 0x6001A401;
    qstrncpy(d.name, "Kor6", sizeof d.name);
    d.versionHW = 0xEA89;
    d.protocol = 1;
    d.features = features;
    d.state = DeviceStateOnline;
    return d;
}

// The browser over the stand-in link, shown as the main window shows it.
struct Browser
{
    FakePrompts prompts;
    FakeLink link;
    MainStandIn main;
    QPointer<DialogDeviceFtp> dialog;

    explicit Browser(uint8_t features = 0x04)
    {
        dialog = new DialogDeviceFtp(unit(features), &link, &main);
        dialog->show();
    }

    template<class T> T *child(const char *name) const { return dialog->findChild<T *>(QLatin1String(name)); }
    QTreeWidget *files() const { return child<QTreeWidget>("files"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }

    // The listing arrives from the link's thread.
    void list(const QVector<FileFolder> &entries)
    {
        link.emitFtpResult(listing(entries));
        link.flush();
    }
    void result(int code)
    {
        link.emitFtpResult(QVariant(code));
        link.flush();
    }

    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < files()->topLevelItemCount(); ++i)
            out << files()->topLevelItem(i)->text(0);
        return out;
    }
    QWidget *cell(int row) const { return files()->itemWidget(files()->topLevelItem(row), 1); }
    QString sizeText(int row) const { return cell(row)->findChild<QLabel *>()->text(); }
    QPushButton *downloadButton(int row) const { return cell(row)->findChildren<QPushButton *>().value(0); }
    QPushButton *deleteButton(int row) const { return cell(row)->findChildren<QPushButton *>().value(1); }

    // Enabled = idle: Close shown, Cancel hidden.
    bool idle() const
    {
        return button("btnRefresh")->isEnabled() && files()->isEnabled() && !button("btnClose")->isHidden()
               && button("btnCancel")->isHidden();
    }
    bool busy() const
    {
        return !button("btnRefresh")->isEnabled() && !files()->isEnabled() && !button("btnSelect")->isEnabled()
               && button("btnClose")->isHidden() && !button("btnCancel")->isHidden();
    }
};

QVector<FileFolder> sampleListing()
{
    return {entry("Logs", 0, true), entry("z.bin", 1234567), entry("A.LOG", 450), entry("b.txt", 12)};
}

} // namespace

class TestDialogDeviceFtp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString openDir() const { return m_dir.filePath(QStringLiteral("open")); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(openDir()));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("chosen"))));
    }

    // Stops the configuration's serial thread while the application lives.
    void cleanupTestCase() { delete Config::instance(); }

    void init() { Config::instance()->openDir = openDir(); }

    void opensOnTheRootListing()
    {
        Browser b;
        QVERIFY(b.link.waitFor("ftpListFiles"));
        const FakeLink::Call call = b.link.callsTo("ftpListFiles").first();
        QCOMPARE(call.args[0].value<Device>().id, unit().id);
        QCOMPARE(call.args[1].toString(), QString());
        QCOMPARE(b.dialog->windowTitle(), QStringLiteral("View files \"Kor6\""));
        QVERIFY(b.busy());

        // Rows in the order received; sizes as the byte formatter gives them.
        b.list(sampleListing());
        QCOMPARE(b.names(), (QStringList{"Logs", "z.bin", "A.LOG", "b.txt"}));
        QCOMPARE(b.sizeText(0), QStringLiteral("0 B"));
        QCOMPARE(b.sizeText(1), QStringLiteral("1 MB"));
        QCOMPARE(b.sizeText(2), QStringLiteral("450 B"));
        QCOMPARE(b.files()->topLevelItem(2)->data(0, Qt::UserRole).value<FileFolder>().size, 450u);
        QVERIFY(b.idle());
        QVERIFY(b.button("btnSelect")->isEnabled());
        QVERIFY(!b.deleteButton(3)->isHidden());

        // Refresh empties the list and asks again; the controls stay.
        b.button("btnRefresh")->click();
        QCOMPARE(b.files()->topLevelItemCount(), 0);
        QVERIFY(b.dialog->entries().isEmpty());
        QVERIFY(b.link.waitFor("ftpListFiles", 2));
        QVERIFY(b.idle());

        b.button("btnClose")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!b.dialog, kEventuallyMs);
    }

    void readOnlyUnitDownloadsOnly()
    {
        Browser b(0x04 | DialogDeviceFtp::ReadOnlyFeature);
        b.list(sampleListing());
        QVERIFY(b.idle());
        QVERIFY(!b.button("btnSelect")->isEnabled());
        for (int row = 0; row < 4; ++row)
            QVERIFY(b.deleteButton(row)->isHidden());

        const QString target = m_dir.filePath("chosen/z.bin");
        b.prompts.fileAnswers << target;
        b.downloadButton(1)->click();
        QVERIFY(b.link.waitFor("ftpReadFile"));
        const QVariantList args = b.link.callsTo("ftpReadFile").first().args;
        QCOMPARE(args[0].value<Device>().id, unit().id);
        QCOMPARE(args[1].toString(), QStringLiteral("z.bin"));
        QCOMPARE(args[2].toString(), target);
        QCOMPARE(args[3].toInt(), 1234567);
        QVERIFY(b.busy());
        b.result(0);
        QVERIFY(b.idle());
        QVERIFY(!b.button("btnSelect")->isEnabled());
    }

    void downloadOffersToOpenLogs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        QTest::newRow("upper-case .LOG, yes") << "A.LOG" << int(QMessageBox::Yes) << true << true;
        QTest::newRow(".nmea, no") << "flight.nmea" << int(QMessageBox::No) << true << false;
        QTest::newRow(".TXT, yes") << "notes.TXT" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("other extension") << "image.bin" << int(QMessageBox::Yes) << false << false;
        QTest::newRow("log only in the name") << "log.bin" << int(QMessageBox::Yes) << false << false;
        QTest::newRow("markup in the name, yes") << "a<b> & c.log" << int(QMessageBox::Yes) << true << true;
    }

    void downloadOffersToOpenLogs()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opened);

        Browser b;
        const QByteArray utf8 = name.toUtf8();
        b.list({entry("first", 1), entry(utf8.constData(), 777)});
        const QString target = m_dir.filePath("chosen/") + name;
        b.prompts.fileAnswers << target;
        b.prompts.buttonAnswers << QMessageBox::StandardButton(answer);
        b.downloadButton(1)->click();

        QCOMPARE(b.prompts.calls.size(), 1);
        const FakePrompts::Call save = b.prompts.calls.first();
        QCOMPARE(save.kind, FakePrompts::SaveFile);
        QCOMPARE(save.title, QStringLiteral("Save file"));
        QCOMPARE(save.dir, openDir() + QDir::separator() + name);
        QCOMPARE(save.filter, QStringLiteral("All files (*.*)"));
        QCOMPARE(Config::instance()->openDir, m_dir.filePath("chosen"));
        QCOMPARE(b.files()->currentItem()->text(0), name);
        QVERIFY(b.link.waitFor("ftpReadFile"));
        QCOMPARE(b.link.callsTo("ftpReadFile").first().args[3].toInt(), 777);
        QVERIFY(b.busy());

        b.result(0);
        QCOMPARE(b.prompts.calls.size(), asked ? 2 : 1);
        if (asked) {
            QCOMPARE(b.prompts.calls[1].title, QStringLiteral("Open log file"));
            QCOMPARE(b.prompts.calls[1].text, QStringLiteral("Open log file?<br><b>%1</b>").arg(target.toHtmlEscaped()));
        }
        QCOMPARE(b.main.opened, opened ? QStringList{target} : QStringList());
        if (opened) {
            QTRY_VERIFY_WITH_TIMEOUT(!b.dialog, kEventuallyMs);
            return;
        }
        QVERIFY(b.dialog->isVisible());
        QVERIFY(b.idle());
        QVERIFY(b.dialog->downloadPath().isEmpty());
    }

    // A download that did not end well is never offered for opening, not
    // even when a later operation succeeds.
    void unfinishedDownloadIsForgotten()
    {
        Browser b;
        b.list(sampleListing());
        b.prompts.fileAnswers << m_dir.filePath("chosen/A.LOG");
        b.downloadButton(2)->click();
        QVERIFY(b.link.waitFor("ftpReadFile"));
        b.result(2);
        QCOMPARE(b.prompts.calls.last().text, QStringLiteral("Error reading/writing file"));
        QVERIFY(b.dialog->downloadPath().isEmpty());

        b.list(sampleListing());
        b.prompts.fileAnswers << m_dir.filePath("chosen/A.LOG");
        b.downloadButton(2)->click();
        QVERIFY(b.link.waitFor("ftpReadFile", 2));
        QElapsedTimer clock;
        clock.start();
        b.button("btnCancel")->click();
        QVERIFY(b.link.waitFor("ftpCancel"));
        QVERIFY(b.dialog->downloadPath().isEmpty());
        // The list is asked for again a second later.
        QVERIFY(b.link.waitFor("ftpListFiles", 2, 3000));
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        b.list(sampleListing());

        // An upload's success asks nothing about the earlier downloads.
        const int before = b.prompts.calls.size();
        b.prompts.fileAnswers << m_dir.filePath("chosen/new.bin");
        b.button("btnSelect")->click();
        QVERIFY(b.link.waitFor("ftpWriteFile"));
        b.result(0);
        QCOMPARE(b.prompts.calls.size(), before + 1); // the chooser only
        QVERIFY(b.main.opened.isEmpty());
        QVERIFY(b.idle());
    }

    void uploadNameLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sent");
        QTest::newRow("22 bytes") << QString(22, QChar('n')) << true;
        QTest::newRow("23 bytes") << QString(23, QChar('n')) << false;
        QTest::newRow("24 bytes") << QString(24, QChar('n')) << false;
        QTest::newRow("11 two-byte letters") << QString(11, QChar(0x10D)) << true;
        QTest::newRow("11 two-byte letters and one more byte") << QString(11, QChar(0x10D)) + "a" << false;
    }

    void uploadNameLimits()
    {
        QFETCH(QString, name);
        QFETCH(bool, sent);
        Browser b;
        b.list(sampleListing());
        const QString source = m_dir.filePath("chosen/") + name;
        b.prompts.fileAnswers << source;
        b.button("btnSelect")->click();

        const FakePrompts::Call open = b.prompts.calls.first();
        QCOMPARE(open.kind, FakePrompts::OpenFile);
        QCOMPARE(open.title, QStringLiteral("Open file"));
        QCOMPARE(open.dir, openDir());
        QCOMPARE(b.child<QLabel>("filename")->text(), name);
        QCOMPARE(b.dialog->sourcePath(), source);
        if (sent) {
            QCOMPARE(b.prompts.calls.size(), 1);
            QVERIFY(b.link.waitFor("ftpWriteFile"));
            const QVariantList args = b.link.callsTo("ftpWriteFile").first().args;
            QCOMPARE(args[0].value<Device>().id, unit().id);
            QCOMPARE(args[1].toString(), name);
            QCOMPARE(args[2].toString(), source);
            QVERIFY(b.busy());
            // A success is followed by the link's fresh listing.
            b.result(0);
            QVERIFY(b.idle());
            QVERIFY(b.child<QLabel>("filename")->text().isEmpty());
        } else {
            QCOMPARE(b.prompts.calls.size(), 2);
            QCOMPARE(b.prompts.calls[1].icon, QMessageBox::Warning);
            QCOMPARE(b.prompts.calls[1].title, QStringLiteral("Error"));
            QCOMPARE(b.prompts.calls[1].text, FileTransferClient::nameTooLongText(name));
            b.link.flush();
            QCOMPARE(b.link.count("ftpWriteFile"), 0);
            QVERIFY(b.idle());
        }
    }

    void uploadChooserCancelled()
    {
        Browser b;
        b.list(sampleListing());
        b.child<QLabel>("filename")->setText("left over");
        b.button("btnSelect")->click();
        QVERIFY(b.child<QLabel>("filename")->text().isEmpty());
        b.link.flush();
        QCOMPARE(b.link.count("ftpWriteFile"), 0);
        QVERIFY(b.idle());
    }

    void uploadOverAnExistingName()
    {
        Browser b;
        b.list(sampleListing());
        b.prompts.fileAnswers << m_dir.filePath("chosen/b.txt");
        b.prompts.buttonAnswers << QMessageBox::No;
        b.button("btnSelect")->click();
        QCOMPARE(b.prompts.calls.size(), 2);
        QCOMPARE(b.prompts.calls[1].title, QStringLiteral("File exists"));
        QCOMPARE(b.prompts.calls[1].text, QStringLiteral("File \"b.txt\" exists. Overwrite?"));
        b.link.flush();
        QCOMPARE(b.link.count("ftpWriteFile"), 0);
        QVERIFY(b.idle());

        b.prompts.fileAnswers << m_dir.filePath("chosen/b.txt");
        b.prompts.buttonAnswers << QMessageBox::Yes;
        b.button("btnSelect")->click();
        QVERIFY(b.link.waitFor("ftpWriteFile"));

        // Names compare with case: another case is a new file.
        b.result(0);
        b.prompts.calls.clear();
        b.prompts.fileAnswers << m_dir.filePath("chosen/B.TXT");
        b.button("btnSelect")->click();
        QCOMPARE(b.prompts.calls.size(), 1);
        QVERIFY(b.link.waitFor("ftpWriteFile", 2));
    }

    void deleteAsksFirst()
    {
        Browser b;
        b.list(sampleListing());
        b.prompts.buttonAnswers << QMessageBox::No << QMessageBox::Yes;
        b.deleteButton(3)->click();
        QCOMPARE(b.prompts.calls.size(), 1);
        QCOMPARE(b.prompts.calls[0].title, b.dialog->windowTitle());
        QCOMPARE(b.prompts.calls[0].text, QStringLiteral("Really delete <b>\"b.txt\"</b>?"));
        QCOMPARE(b.files()->currentItem()->text(0), QStringLiteral("b.txt"));
        b.link.flush();
        QCOMPARE(b.link.count("ftpDeleteFile"), 0);

        b.deleteButton(3)->click();
        QVERIFY(b.link.waitFor("ftpDeleteFile"));
        QCOMPARE(b.link.callsTo("ftpDeleteFile").first().args[1].toString(), QStringLiteral("b.txt"));
        QVERIFY(b.idle());

        // The question is rich text: a name is shown as it is, never as markup.
        b.list({entry("<i>a</i>&b", 3)});
        b.prompts.calls.clear();
        b.prompts.buttonAnswers << QMessageBox::No;
        b.deleteButton(0)->click();
        QCOMPARE(b.prompts.calls[0].text, QStringLiteral("Really delete <b>\"&lt;i&gt;a&lt;/i&gt;&amp;b\"</b>?"));
    }

    void failureCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << 5 << "Error opening file";
        QTest::newRow("7") << 7 << "Method unsupported";
        QTest::newRow("2") << 2 << "Error reading/writing file";
        QTest::newRow("9") << 9 << "File operation error [9]";
    }

    void failureCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        Browser b;
        b.list(sampleListing());
        b.prompts.fileAnswers << m_dir.filePath("chosen/up.bin");
        b.button("btnSelect")->click();
        QVERIFY(b.busy());
        b.result(code);
        QCOMPARE(b.prompts.calls.size(), 2);
        QCOMPARE(b.prompts.calls[1].icon, QMessageBox::Warning);
        QCOMPARE(b.prompts.calls[1].title, QStringLiteral("File operation error"));
        QCOMPARE(b.prompts.calls[1].text, text);
        QCOMPARE(b.files()->topLevelItemCount(), 0);
        QVERIFY(b.dialog->entries().isEmpty());
        QVERIFY(b.idle());
        QVERIFY(b.child<QLabel>("filename")->text().isEmpty());
        // Results of other kinds change nothing.
        b.link.emitFtpResult(QStringLiteral("0"));
        b.link.flush();
        QCOMPARE(b.prompts.calls.size(), 2);
    }

    void screenshots()
    {
        const QVector<FileFolder> files = {entry("Logs", 0, true), entry("Flight_0042.log", 183422),
                                           entry("config.jsn", 2048), entry("Telemetry_long_name.txt", 56)};
        {
            Browser b;
            b.list(files);
            QVERIFY(!saveScreenshot(b.dialog, QStringLiteral("devicefiles-en")).isEmpty());
        }
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        QCoreApplication::installTranslator(&czech);
        {
            Browser b;
            b.list(files);
            QVERIFY(!saveScreenshot(b.dialog, QStringLiteral("devicefiles-cs")).isEmpty());
            QCOMPARE(b.button("btnSelect")->text(), QStringLiteral("Nahrát soubor"));
        }
        QCoreApplication::removeTranslator(&czech);
    }

    // The real worker over a pty to a simulated unit with files.
    void endToEnd()
    {
        const quint32 serial = 0x6001A401;
        LinkHarness link;
        UnitConfig config;
        config.serial = serial;
        config.hardwareId = 0xEA89;
        config.name = "Kor6";
        config.features = 0x04;
        config.telemetry = false;
        QVERIFY(link.sim.addUnit(config));
        link.sim.withUnit(serial, [](SimUnit &u) {
            u.files.addFile("flight.log", testPattern(3000));
            u.files.addFolder("Logs");
            u.files.addFile("data.bin", testPattern(40000));
        });
        QVERIFY(link.start());
        QVector<int> percentages;
        connect(link.worker, &SerialPortWrapper::percentageChanged, this, [&](int p) { percentages.append(p); });
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(serial), int(DeviceStateOnline), kEventuallyMs);

        FakePrompts prompts;
        MainStandIn main;
        QPointer<DialogDeviceFtp> dialog = new DialogDeviceFtp(*link.device(serial), link.worker, &main);
        dialog->show();
        auto files = dialog->findChild<QTreeWidget *>("files");
        auto names = [&] {
            QStringList out;
            for (int i = 0; i < files->topLevelItemCount(); ++i)
                out << files->topLevelItem(i)->text(0);
            return out;
        };
        auto buttonOf = [&](const QString &name, int index) {
            const QList<QTreeWidgetItem *> items = files->findItems(name, Qt::MatchExactly);
            return items.isEmpty() ? nullptr
                                   : files->itemWidget(items.first(), 1)->findChildren<QPushButton *>().value(index);
        };
        QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{"Logs", "data.bin", "flight.log"}), kEventuallyMs);
        QVERIFY(files->isEnabled());
        saveScreenshot(dialog, QStringLiteral("devicefiles-simulated"));

        // Download a log, then decline opening it.
        const QString logPath = m_dir.filePath("chosen/flight.log");
        prompts.fileAnswers << logPath;
        prompts.buttonAnswers << QMessageBox::No;
        buttonOf("flight.log", 0)->click();
        QTRY_COMPARE_WITH_TIMEOUT(prompts.calls.size(), 2, kEventuallyMs);
        QCOMPARE(prompts.calls[1].title, QStringLiteral("Open log file"));
        QCOMPARE(readTestFile(logPath), testPattern(3000));
        QVERIFY(main.opened.isEmpty());

        // Upload: found in the unit's store and in the fresh listing.
        const QString source = m_dir.filePath("chosen/up.bin");
        QVERIFY(writeTestFile(source, testPattern(450)));
        prompts.fileAnswers << source;
        dialog->findChild<QPushButton *>("btnSelect")->click();
        QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{"Logs", "data.bin", "flight.log", "up.bin"}), kEventuallyMs);
        link.sim.withUnit(serial, [](SimUnit &u) { QCOMPARE(u.files.data("up.bin"), testPattern(450)); });

        // Delete it again.
        prompts.buttonAnswers << QMessageBox::Yes;
        buttonOf("up.bin", 1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{"Logs", "data.bin", "flight.log"}), kEventuallyMs);
        link.sim.withUnit(serial, [](SimUnit &u) { QVERIFY(!u.files.contains("up.bin")); });

        // A download cancelled halfway leaves nothing at the chosen place.
        const QString bigPath = m_dir.filePath("chosen/data.bin");
        const int callsBefore = prompts.calls.size();
        percentages.clear();
        prompts.fileAnswers << bigPath;
        buttonOf("data.bin", 0)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!percentages.isEmpty() && percentages.last() > 5, kEventuallyMs);
        dialog->findChild<QPushButton *>("btnCancel")->click();
        QTRY_COMPARE_WITH_TIMEOUT(files->topLevelItemCount(), 0, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{"Logs", "data.bin", "flight.log"}), kEventuallyMs);
        QVERIFY(!QFile::exists(bigPath));
        QCOMPARE(prompts.calls.size(), callsBefore + 1); // the chooser, no message

        // A unit falling silent mid-download.
        percentages.clear();
        prompts.fileAnswers << bigPath;
        buttonOf("data.bin", 0)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!percentages.isEmpty() && percentages.last() > 5, kEventuallyMs);
        link.sim.setFailure(FailureMode::Silence, serial);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.calls.last().text, QStringLiteral("Error reading/writing file"), kEventuallyMs);
        QCOMPARE(files->topLevelItemCount(), 0);
        QVERIFY(!QFile::exists(bigPath));
        delete dialog;
    }
};

QTEST_MAIN(TestDialogDeviceFtp)
#include "tst_dialogdeviceftp.moc"
