#include "Config.h"
#include "DeviceUpdater.h"
#include "DialogUpdater.h"
#include "Eventually.h"
#include "Logger.h"
#include "SerialComboBox.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "SimpleWebViewer.h"
#include "UnitSimulator.h"
#include "platform/SerialPortInfoSource.h"

#include "FakePrompts.h"
#include "OpenedUrls.h"
#include "FirmwareImages.h"
#include "Screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace unitsim;

namespace {

// The HTML status line the dialog shows for the unit of bootConfig(). updateOverThePort compares
// its plain text, and screenshots feeds it back in as a report.
const QString kConnected = QStringLiteral(
    "Connected: ID = [04660:41985], Firmware version: <b> 1.05</b> <i>(HW=EA.02, BL= 1.03)</i>");

// Only the identity fields are set; every other field keeps its default.
BootloaderConfig bootConfig()
{
    BootloaderConfig c;
    c.deviceId = 0x1234A401;
    c.hardwareId = 0xEA02;
    c.bootloaderVersion = 0x0103;
    c.firmwareVersion = 0x0105;
    return c;
}

// One block of the status browser as read back by statusLines: the name of its first image, the
// text after the '|' and the href of each anchor in it.
struct StatusLine
{
    QString icon;
    QString text; // what follows the time stamp
    QStringList links;
};

// Builds an UpdatingStatus so the tests can call updaterStatusChanged without a device or updater
// behind it.
UpdatingStatus report(int state, const QString &message, int isError = 0)
{
    UpdatingStatus s;
    s.state = state;
    s.message = message;
    s.isError = isError;
    return s;
}

} // namespace

class TestDialogUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void updateOverThePort();
    void emptyEntryDisablesUpdate();
    void releaseNoteLinks_data();
    void releaseNoteLinks();
    void clickedLinkReachesTheDesktop();
    void fileChooser();
    void portSelector_data();
    void portSelector();
    void progressBar();
    void hiddenListAndDescription();
    void overviewVersionColumn();
    void screenshots();

private:
    // Looks a widget up by objectName. It warns and returns null when the name is missing, so a
    // renamed widget shows up in the log before the null is dereferenced.
    template <typename T>
    T *child(DialogUpdater &d, const char *name) const
    {
        T *w = d.findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }
    QList<StatusLine> statusLines(DialogUpdater &d) const;
    QStringList statusTexts(DialogUpdater &d) const
    {
        QStringList texts;
        for (const StatusLine &l : statusLines(d))
            texts << l.text;
        return texts;
    }
    // Gives an empty list while App.log does not exist yet and drops empty lines. The log grows
    // across tests, so callers compare against a count taken earlier.
    QStringList appLogLines() const
    {
        QFile f(m_home.filePath(QStringLiteral("App.log")));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString firmware(const QString &name) const { return m_firmware->filePath(name); }
    // Creates a small file in the current firmware folder. A failing QVERIFY here returns from
    // touch only, not from the calling test.
    void touch(const QString &name) const
    {
        QFile f(firmware(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }

    // m_home and m_log live for the whole run; m_firmware is recreated for each test by init and
    // dropped by cleanup.
    QTemporaryDir m_home;
    std::unique_ptr<Logger> m_log;
    std::unique_ptr<QTemporaryDir> m_firmware;
    FakeSerialPortInfoSource m_ports;
};

// A block with no '|' is skipped entirely, so only time-stamped lines count. Only the first image
// of a block is kept as its icon, while every anchor is collected.
QList<StatusLine> TestDialogUpdater::statusLines(DialogUpdater &d) const
{
    QList<StatusLine> lines;
    auto *status = child<QTextBrowser>(d, "statusText");
    for (QTextBlock b = status->document()->begin(); b.isValid(); b = b.next()) {
        StatusLine line;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat() && line.icon.isEmpty())
                line.icon = f.charFormat().toImageFormat().name();
            if (f.charFormat().isAnchor())
                line.links << f.charFormat().anchorHref();
        }
        const QString text = b.text();
        const int bar = text.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        line.text = text.mid(bar + 1).trimmed();
        lines << line;
    }
    return lines;
}

// The environment and the port source are set before Config::instance() is first called.
// Logger::current is set so that log lines land in App.log under the same temporary home.
void TestDialogUpdater::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    setSerialPortInfoSource(&m_ports);
    QVERIFY(Config::instance());
    m_log = std::make_unique<Logger>(m_home.filePath(QStringLiteral("App.log")));
    Logger::current = m_log.get();
}

// Tears down in reverse order: Logger::current is cleared before the Logger it points to is
// destroyed.
void TestDialogUpdater::cleanupTestCase()
{
    Logger::current = nullptr;
    m_log.reset();
    delete Config::instance();
    setSerialPortInfoSource(nullptr);
}

// The folder is given with a trailing slash. portFixed is reset because portSelector sets it and
// it would otherwise carry into later tests.
void TestDialogUpdater::init()
{
    m_firmware = std::make_unique<QTemporaryDir>();
    QVERIFY(m_firmware->isValid());
    setFirmwareFolder(m_firmware->path() + QLatin1Char('/'));
    Config::instance()->portFixed = false;
}

void TestDialogUpdater::cleanup()
{
    setFirmwareFolder(QString());
    m_firmware.reset();
}

// The simulator enters the bootloader before start(), and the fake port list offers only its pty.
// The firmware folder holds one image and two PDFs, but only one PDF is expected to be linked.
void TestDialogUpdater::updateOverThePort()
{
    UnitSimulator sim;
    sim.enterBootloader(bootConfig());
    QVERIFY(sim.start());
    SerialPortDescription port;
    port.portName = sim.portName();
    port.description = QStringLiteral("simulated units");
    m_ports.setPorts({port});

    const QByteArray image = fwimg::image({}, {300, 300, 300, 300});
    QVERIFY(fwimg::write(firmware("Rovanta_130_2.05_UPD.bin"), image));
    touch(QStringLiteral("Rovanta_ReleaseNotes_EN.pdf"));
    touch(QStringLiteral("Other_ReleaseNotes.pdf"));
    Config *config = Config::instance();
    // Taken before the dialog exists, so only the lines this test adds are checked against the
    // log.
    const int logBefore = appLogLines().size();

    auto dialog = std::make_unique<DialogUpdater>();
    QList<StatusLine> lines = statusLines(*dialog);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].text, QStringLiteral("Updater initialization"));
    QCOMPARE(lines[0].icon, QString::fromLatin1(DialogUpdater::iconInfo));
    QCOMPARE(lines[1].text, QStringLiteral("Serial port closed"));
    QCOMPARE(lines[1].icon, QString::fromLatin1(DialogUpdater::iconError));

    // The port opens: the controls start over and the unit is found.
    QCOMPARE(config->setSerialPort(sim.portName()), 0);
    auto *list = child<QComboBox>(*dialog, "updateList");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, kEventuallyMs);
    // The dialog answered the opened port by asking for update mode again,
    // which starts the search over; a person takes longer than that.
    auto *updater = qobject_cast<DeviceUpdater *>(config->serialLink->manager(SerialPortWrapper::ModeUpdate));
    QVERIFY(updater);
    // Reads the updater's state inside the serial link's thread and blocks until it is read. A
    // blocking queued call into the caller's own thread would deadlock, so serialLink must live
    // elsewhere.
    const auto updaterState = [&] {
        int state = -1;
        QMetaObject::invokeMethod(config->serialLink, [&] { state = updater->status().state; },
                                  Qt::BlockingQueuedConnection);
        return state;
    };
    QTRY_COMPARE_WITH_TIMEOUT(updaterState(), int(UpdaterConnected), kEventuallyMs);
    // Delivers the queued status reports so that the list and status checks below see everything
    // reported up to the connection.
    QCoreApplication::processEvents(); // what it reported on the way
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QString());
    QCOMPARE(list->itemText(1), QStringLiteral("Rovanta_130_2.05_UPD.bin"));
    QVERIFY(list->isVisibleTo(dialog.get()));
    QVERIFY(child<QPushButton>(*dialog, "selectBtn")->isVisibleTo(dialog.get()));
    // mid(2) skips the two lines shown at construction; the restart after the port opened begins
    // with its own initialization line.
    const QStringList started = statusTexts(*dialog).mid(2);
    QCOMPARE(started.first(), QStringLiteral("Updater initialization"));
    QCOMPARE(started.mid(started.size() - 2),
             (QStringList{"Device detected", QTextDocumentFragment::fromHtml(kConnected).toPlainText()}));
    QVERIFY(!saveScreenshot(dialog.get(), QStringLiteral("updater-connected")).isEmpty());

    // Choosing the image offers its release notes.
    list->setCurrentIndex(1);
    QCOMPARE(dialog->updateFile(), firmware("Rovanta_130_2.05_UPD.bin"));
    QCOMPARE(child<QLabel>(*dialog, "pathLbl")->text(), dialog->updateFile());
    lines = statusLines(*dialog);
    QCOMPARE(lines.last().text, QStringLiteral("Info: Rovanta_ReleaseNotes_EN.pdf"));
    QCOMPARE(lines.last().links,
             QStringList{QUrl::fromLocalFile(firmware("Rovanta_ReleaseNotes_EN.pdf")).toString(QUrl::FullyEncoded)});

    auto *update = child<QPushButton>(*dialog, "updateBtn");
    auto *bar = child<QProgressBar>(*dialog, "progressBar");
    // Counts percentage signals that arrive while the bar is visible. A queued connection means
    // the bar is sampled in this thread.
    int barShown = 0;
    connect(config->serialLink, &SerialPortWrapper::percentageChanged, this,
            [&] { barShown += bar->isVisibleTo(dialog.get()) ? 1 : 0; }, Qt::QueuedConnection);
    QVERIFY(update->isEnabled());
    update->click();
    // The controls change at once on click, before any answer from the unit: update is disabled,
    // the list is hidden and the port selector is disabled.
    QVERIFY(!update->isEnabled());
    QVERIFY(!list->isVisibleTo(dialog.get()));
    QVERIFY(!child<SerialComboBox>(*dialog, "comboSerial")->isEnabled());
    QTRY_VERIFY2_WITH_TIMEOUT(statusTexts(*dialog).contains(QStringLiteral("Update finished")),
                              qPrintable(statusTexts(*dialog).join('|')), kEventuallyMs);
    QCOMPARE(sim.bootImage(), image.mid(16)); // programmed once, byte for byte
    QVERIFY(barShown > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisibleTo(dialog.get()), kEventuallyMs);
    QCOMPARE(bar->value(), 100);
    QVERIFY(child<QPushButton>(*dialog, "nextDevice")->isVisibleTo(dialog.get()));
    QVERIFY(child<SerialComboBox>(*dialog, "comboSerial")->isEnabled());
    QVERIFY(!saveScreenshot(dialog.get(), QStringLiteral("updater-finished")).isEmpty());

    // Every line also went to the application log, under "Updater". The
    // updater may add a line while the two are read: the lines shown so far
    // are compared.
    const QStringList shown = statusTexts(*dialog);
    // Waits until at least one new log line exists per shown status line, then compares that many
    // lines from logBefore on.
    QTRY_VERIFY_WITH_TIMEOUT(appLogLines().size() - logBefore >= shown.size(), kEventuallyMs);
    const QStringList logged = appLogLines().mid(logBefore, shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(logged[i].contains(QStringLiteral(" | Updater ... ")), qPrintable(logged[i]));
    const int finished = shown.indexOf(QStringLiteral("Update finished"));
    QVERIFY(finished >= 0);
    QVERIFY(logged[finished].endsWith(QStringLiteral(" ... Update finished")));
    // Exactly one logged line keeps the release-note link as an HTML anchor, while the status
    // browser shows it as a link.
    QVERIFY(logged.filter(QStringLiteral("Info: <a href=")).size() == 1);

    // "Next device..." searches again.
    const int detections = statusTexts(*dialog).count(QStringLiteral("Device detected"));
    child<QPushButton>(*dialog, "nextDevice")->click();
    QTRY_COMPARE_WITH_TIMEOUT(statusTexts(*dialog).count(QStringLiteral("Device detected")), detections + 1, kEventuallyMs);

    // The port closes and opens again: the controls start over each time.
    const int before = statusLines(*dialog).size();
    QCOMPARE(config->setSerialPort(QString()), 0);
    // A line of the running search may still come in before these.
    QTRY_VERIFY2_WITH_TIMEOUT(statusTexts(*dialog).mid(before).join('|').endsWith(
                                  QStringLiteral("Updater initialization|Serial port closed")),
                              qPrintable(statusTexts(*dialog).mid(before).join('|')), kEventuallyMs);
    QVERIFY(!update->isEnabled());
    QVERIFY(!list->isVisibleTo(dialog.get()));
    QVERIFY(child<QLabel>(*dialog, "pathLbl")->text().isEmpty());
    // Clearing the list means the count of 2 can only come from the list being filled again after
    // the reopen.
    list->clear();
    QCOMPARE(config->setSerialPort(sim.portName()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, kEventuallyMs); // in update mode again

    // Closing returns the link to the bus.
    dialog.reset();
    sim.leaveBootloader();
    sim.clearRecord();
    QTRY_VERIFY_WITH_TIMEOUT(!sim.frames().isEmpty(), kEventuallyMs);
    QCOMPARE(config->setSerialPort(QString()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!config->serialLink->parameters()->isOpen(), kEventuallyMs);
}

// Index 0 of the list is the empty entry, so the names start at index 1. Choosing the empty entry
// clears the file and the path label and disables update.
void TestDialogUpdater::emptyEntryDisablesUpdate()
{
    DialogUpdater dialog;
    dialog.updaterStatusChanged(report(UpdaterConnected, QStringLiteral("Connected")));
    dialog.updaterSetFirmwares({"A_1.bin", "B.bin"});
    auto *list = child<QComboBox>(dialog, "updateList");
    auto *update = child<QPushButton>(dialog, "updateBtn");
    list->setCurrentIndex(2);
    QCOMPARE(dialog.updateFile(), firmware("B.bin"));
    QVERIFY(update->isEnabled());
    list->setCurrentIndex(0);
    QVERIFY(dialog.updateFile().isEmpty());
    QVERIFY(child<QLabel>(dialog, "pathLbl")->text().isEmpty());
    QVERIFY(!update->isEnabled());

    // An empty list offers only the file chooser.
    dialog.updaterSetFirmwares({});
    QCOMPARE(statusTexts(dialog).last(), QStringLiteral("Select the update file"));
    QVERIFY(!list->isVisibleTo(&dialog));
    QVERIFY(child<QPushButton>(dialog, "selectBtn")->isVisibleTo(&dialog));
}

// Each row lists the PDFs expected to be linked. A name with an underscore links the PDFs starting
// with the text before its first underscore, in any letter case. A name without one links none. A
// leading underscore links every PDF. '*' in a name is taken literally. The .txt file and the
// folder named like a PDF are never linked.
void TestDialogUpdater::releaseNoteLinks_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QStringList>("linked");

    QTest::newRow("product notes") << "Rovanta_130_2.05_UPD.bin"
                                   << QStringList{"Rovanta_ReleaseNotes_EN.pdf", "rovanta notes #2.PDF"};
    QTest::newRow("no underscore") << "Rovanta130.bin" << QStringList{};
    QTest::newRow("leading underscore") << "_Rovanta.bin"
                                        << QStringList{"Other_Notes.pdf", "Rovanta_ReleaseNotes_EN.pdf",
                                                       "rovanta notes #2.PDF"};
    QTest::newRow("wildcard characters are plain") << "Rov*_1.bin" << QStringList{};
}

// Every new status line must be an Info line with one link whose local file is the named file in
// the firmware folder. The names are sorted, so the order the dialog shows them in does not
// matter.
void TestDialogUpdater::releaseNoteLinks()
{
    QFETCH(QString, image);
    QFETCH(QStringList, linked);
    touch(QStringLiteral("Rovanta_ReleaseNotes_EN.pdf"));
    touch(QStringLiteral("rovanta notes #2.PDF"));
    touch(QStringLiteral("Other_Notes.pdf"));
    touch(QStringLiteral("Rovanta_130.txt"));
    QVERIFY(QDir(m_firmware->path()).mkdir(QStringLiteral("Rovanta_folder.pdf")));

    DialogUpdater dialog;
    dialog.updaterSetFirmwares({image});
    const int before = statusLines(dialog).size();
    child<QComboBox>(dialog, "updateList")->setCurrentIndex(1);
    QStringList got;
    for (const StatusLine &l : statusLines(dialog).mid(before)) {
        QVERIFY(l.text.startsWith(QLatin1String("Info: ")));
        QCOMPARE(l.links.size(), 1);
        QCOMPARE(QUrl(l.links.first()).toLocalFile(), firmware(l.text.mid(6)));
        got << l.text.mid(6);
    }
    got.sort();
    linked.sort();
    QCOMPARE(got, linked);
}

// The characters '#', '&' and '<' check that the name survives both URL encoding and the HTML of
// the status line. Clicking hands the URL on, and the browser's source stays empty, so it does not
// navigate away from the log.
void TestDialogUpdater::clickedLinkReachesTheDesktop()
{
    touch(QStringLiteral("Rovanta notes #2 & <more>.pdf"));
    DialogUpdater dialog;
    dialog.updaterSetFirmwares({"Rovanta_1.bin"});
    child<QComboBox>(dialog, "updateList")->setCurrentIndex(1);
    const StatusLine line = statusLines(dialog).last();
    QCOMPARE(line.text, QStringLiteral("Info: Rovanta notes #2 & <more>.pdf"));
    QCOMPARE(line.links.size(), 1);

    OpenedUrls opened;
    auto *status = child<QTextBrowser>(dialog, "statusText");
    emit status->anchorClicked(QUrl(line.links.first()));
    QCOMPARE(opened.urls.size(), 1);
    QCOMPARE(opened.urls.first().toLocalFile(), firmware("Rovanta notes #2 & <more>.pdf"));
    QCOMPARE(status->source(), QUrl()); // the log itself stays
}

// With no answer queued, FakePrompts acts as a cancelled dialog and the earlier choice stays. A
// chosen file outside the firmware folder moves updateDir to that file's folder.
void TestDialogUpdater::fileChooser()
{
    FakePrompts prompts;
    Config *config = Config::instance();
    config->updateDir = m_firmware->path();
    DialogUpdater dialog;
    dialog.updaterSetFirmwares({"Unit_1.bin"});
    child<QComboBox>(dialog, "updateList")->setCurrentIndex(1);
    auto *update = child<QPushButton>(dialog, "updateBtn");
    auto *select = child<QPushButton>(dialog, "selectBtn");

    select->click(); // cancelled: the choice stays
    QCOMPARE(prompts.calls.size(), 1);
    QCOMPARE(prompts.calls[0].kind, FakePrompts::OpenFile);
    QCOMPARE(prompts.calls[0].title, QStringLiteral("Open update file"));
    QCOMPARE(prompts.calls[0].dir, m_firmware->path());
    QCOMPARE(prompts.calls[0].filter, QStringLiteral("Binary files (*.bin)"));
    QCOMPARE(dialog.updateFile(), firmware("Unit_1.bin"));
    QVERIFY(update->isEnabled());

    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("chosen.bin"));
    prompts.fileAnswers.enqueue(chosen);
    select->click();
    QCOMPARE(dialog.updateFile(), chosen);
    QCOMPARE(child<QLabel>(dialog, "pathLbl")->text(), chosen);
    QCOMPARE(QDir(config->updateDir), QDir(elsewhere.path()));
    QCOMPARE(child<SimpleWebViewer>(dialog, "descriptionText")->toPlainText(),
             QStringLiteral("Update file selected. Press Update to proceed."));
    QVERIFY(update->isEnabled());
}

void TestDialogUpdater::portSelector_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("chosen") << false;
    QTest::newRow("fixed on the command line") << true;
}

// Runs a full cycle for both a finished and a failed update. The port selector is disabled while
// programming and enabled afterwards unless the port is fixed. "Next device" only shows after
// success, and the last line's icon is the error icon only after a failure.
void TestDialogUpdater::portSelector()
{
    QFETCH(bool, fixed);
    Config::instance()->portFixed = fixed;
    DialogUpdater dialog;
    auto *selector = child<SerialComboBox>(dialog, "comboSerial");
    QCOMPARE(selector->isEnabled(), !fixed);
    for (int end : {int(UpdaterFinished), int(UpdaterError)}) {
        dialog.updaterStatusChanged(report(UpdaterConnected, QStringLiteral("Connected")));
        dialog.updaterSetFirmwares({"Unit_1.bin"});
        child<QComboBox>(dialog, "updateList")->setCurrentIndex(1);
        child<QPushButton>(dialog, "updateBtn")->click();
        QVERIFY(!selector->isEnabled()); // not while programming
        dialog.updaterStatusChanged(report(end, QStringLiteral("End"), end == UpdaterError));
        QCOMPARE(selector->isEnabled(), !fixed);
        QCOMPARE(child<QPushButton>(dialog, "nextDevice")->isVisibleTo(&dialog), end == UpdaterFinished);
        QCOMPARE(statusLines(dialog).last().icon,
                 QString::fromLatin1(end == UpdaterError ? DialogUpdater::iconError : DialogUpdater::iconInfo));
    }
}

// A value of -1 keeps both the value and the visibility. A value of 100 hides the bar but leaves
// it at 100.
void TestDialogUpdater::progressBar()
{
    DialogUpdater dialog;
    auto *bar = child<QProgressBar>(dialog, "progressBar");
    QVERIFY(!bar->isVisibleTo(&dialog));
    dialog.updaterUpdateProgress(40);
    QVERIFY(bar->isVisibleTo(&dialog));
    QCOMPARE(bar->value(), 40);
    dialog.updaterUpdateProgress(-1);
    QVERIFY(bar->isVisibleTo(&dialog));
    QCOMPARE(bar->value(), 40);
    dialog.updaterUpdateProgress(100);
    QVERIFY(!bar->isVisibleTo(&dialog));
    QCOMPARE(bar->value(), 100);
}

// The firmware list widget and the description stay usable even though their group box is hidden
// and only one tab is shown. Description lines are joined with a blank line and shown without
// markup; a whole HTML page shows as its text.
void TestDialogUpdater::hiddenListAndDescription()
{
    DialogUpdater dialog;
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("groupBox_2"))->isVisibleTo(&dialog));
    QCOMPARE(child<QTabWidget>(dialog, "tabWidget")->count(), 1);
    dialog.updaterSetFirmwares({"A_1.bin", "B_2.bin"});
    auto *fwList = child<QListWidget>(dialog, "fwList");
    QVERIFY(fwList->isEnabled());
    fwList->setCurrentRow(1);
    QVERIFY(child<QPushButton>(dialog, "updateBtn")->isEnabled());

    auto *description = child<SimpleWebViewer>(dialog, "descriptionText");
    dialog.updaterDetectedUpdateInfo({"First line", "<b>Second</b>"});
    QCOMPARE(description->toPlainText(), QStringLiteral("First line\n\nSecond"));
    dialog.updaterDetectedUpdateInfo({"<html><body><p>Whole page</p></body></html>"});
    QCOMPARE(description->toPlainText(), QStringLiteral("Whole page"));
}

// The version column shows the raw number as "major.minor" and keeps the number itself as its edit
// role; a value that is not a number shows as "0.00". The model sits in an inner scope so it is
// gone before the connection is closed and removed, since Qt warns when a connection in use is
// removed.
void TestDialogUpdater::overviewVersionColumn()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("overview"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    {
        UpdatesModel model;
        model.setQuery(QStringLiteral("SELECT 7, 'Unit', 291, 'notes', 'more' UNION ALL SELECT 8, 'Odd', 'x', '', ''"),
                       db);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("1.23")); // 0x0123
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("0.00"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Unit"));
        QCOMPARE(model.index(0, 2).data(Qt::EditRole).toInt(), 291);
        QVERIFY(!model.data(QModelIndex()).isValid());
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("overview"));
}

// The same filled dialog is shot in English and then in Czech at a fixed 800x600 size. The
// translator is removed before it goes out of scope.
void TestDialogUpdater::screenshots()
{
    touch(QStringLiteral("Rovanta_ReleaseNotes_EN.pdf"));
    const auto fill = [](DialogUpdater &d) {
        d.updaterStatusChanged(report(UpdaterDetected, QStringLiteral("Device detected")));
        d.updaterStatusChanged(report(UpdaterConnected, kConnected));
        d.updaterSetFirmwares({"Rovanta_130_2.05_UPD.bin", "Rovanta_130_2.04_UPD.bin"});
        d.findChild<QComboBox *>(QStringLiteral("updateList"))->setCurrentIndex(1);
    };
    {
        DialogUpdater dialog;
        fill(dialog);
        dialog.show();
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("updater-en")).isEmpty());
        QCOMPARE(dialog.size(), QSize(800, 600));
        // Programming: the choosers make way for the progress.
        dialog.findChild<QPushButton *>(QStringLiteral("updateBtn"))->click();
        dialog.updaterUpdateProgress(40);
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("updater-programming-en")).isEmpty());
    }
    QTranslator czech;
    QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
    QCoreApplication::installTranslator(&czech);
    {
        DialogUpdater dialog;
        fill(dialog);
        dialog.show();
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("updater-cs")).isEmpty());
        QCOMPARE(dialog.size(), QSize(800, 600));
        dialog.findChild<QPushButton *>(QStringLiteral("updateBtn"))->click();
        dialog.updaterUpdateProgress(40);
        QVERIFY(!saveScreenshot(&dialog, QStringLiteral("updater-programming-cs")).isEmpty());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Aktualizace zařízení"));
    }
    QCoreApplication::removeTranslator(&czech);
}

// QTEST_MAIN, unlike the guiless simulator tests, because this test creates widgets.
QTEST_MAIN(TestDialogUpdater)
#include "tst_dialogupdater.moc"
