// A unit's configuration page over the real serial worker beside what else
// uses the link: the file transfer on the page's unit or on another one,
// resets of the bus, another window naming its unit, a serial port that
// goes away, a reboot asked for while a command waits, and the main
// window's keys around a docked page. Simulated KALVIX and Kor6 units with
// files, over a pty.
#include "Eventually.h"
#include "WidgetExBusConfig.h"

#include "DeviceModel.h"
#include "DevicePageFixture.h"
#include "FakePrompts.h"
#include "FileFolder.h"
#include "Screenshots.h"
#include "SimulatedUnitPage.h"
#include "WidgetExBusParams.h"

#include <QAction>
#include <QAtomicInt>
#include <QMainWindow>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace unitsim;

namespace {

const quint32 kKalvix = 0x6007A402;
const quint32 kKor6 = 0x6008A403;
const int kBigFile = 8000;
const int kLongFile = 40000;

// The receiver on the bus and the engine unit behind its port, each with
// files, online behind the worker.
bool bringUnitsOnline(SimulatedLink &link)
{
    const QVector<QPair<const char *, quint32>> units{{"Kor6", kKor6}, {"KALVIX", kKalvix}};
    for (const auto &unit : units) {
        const DeviceTypeRecord *record = catalogueRecord(unit.first);
        if (!record)
            return false;
        UnitConfig config = simConfigOf(*record, unit.second);
        config.features |= 0x04;
        const bool receiver = unit.second == kKor6;
        config.extensionPorts = receiver ? 1 : 0;
        if (!(receiver ? link.sim.addUnit(config) : link.sim.addUnit(config, kKor6, 1)))
            return false;
        link.sim.withUnit(unit.second, [&](SimUnit &u) {
            defineRegisters(u, *record);
            u.files.addFile("flight1.log", QByteArray(300, 'x'));
            u.files.addFile("big.bin", QByteArray(kBigFile, 'b'));
        });
    }
    if (!link.start())
        return false;
    link.openSimPort();
    return QTest::qWaitFor([&] { return link.stateOf(kKalvix) == 1 && link.stateOf(kKor6) == 1; }, kEventuallyMs);
}

// The page host of the workspace's dock, as far as a page sees it.
struct Dock {
    QWidget host;
    Dock()
    {
        new QVBoxLayout(&host);
        host.resize(640, 900);
        host.show();
    }
};

// The unit's page (in the dock when given one, else as its own window),
// its values loaded and its telemetry page open; null when that did not
// happen.
QPointer<WidgetExBusConfig> openTelemetry(SimulatedLink &link, quint32 serial, Dock *dock)
{
    QPointer<WidgetExBusConfig> page;
    if (dock) {
        page = WidgetExBusConfig::instance();
        if (!page) {
            page = WidgetExBusConfig::create(Device(), link.worker, &dock->host, true);
            dock->host.layout()->addWidget(page);
        }
        page->setDevice(*link.device(serial));
    } else {
        page = openSimulatedUnitPage(link, serial);
    }
    const char *const open = "open_Kalvix_Telemetry.qml";
    const bool ready =
        QTest::qWaitFor([&] { return page && page->model()->loaded() == 100 && findItem(page->rootObject(), open); },
                        kEventuallyMs)
        && QMetaObject::invokeMethod(findItem(page->rootObject(), open), "clicked")
        && QTest::qWaitFor([&] { return page && findItem(page->rootObject(), "overrideSwitch"); }, kEventuallyMs);
    return ready ? page : nullptr;
}

int commandsTo(SimulatedLink &link, quint32 serial, int address)
{
    QVector<SimCommand> all;
    link.sim.withUnit(serial, [&](SimUnit &u) { all = u.registers.commands; });
    return int(std::count_if(all.begin(), all.end(), [address](const SimCommand &c) { return c.address == address; }));
}

int timesOf(const QSignalSpy &spy, int address)
{
    return int(std::count_if(spy.begin(), spy.end(), [address](const QList<QVariant> &e) { return e[0].toInt() == address; }));
}

// Waits for `flag` (set in another thread) without taking any event of
// this thread, so that what that thread queued here stays in the queue.
bool setWithoutEvents(const QAtomicInt &flag)
{
    QElapsedTimer waited;
    waited.start();
    while (!flag.loadAcquire() && waited.elapsed() < kEventuallyMs)
        QThread::msleep(5);
    return flag.loadAcquire() != 0;
}

// The unit refuses until the link gives up on it; true once the link's
// error is queued here, with no event of this thread taken meanwhile.
bool linkErrorOnItsWay(SimulatedLink &link, quint32 serial)
{
    // Set in the worker's thread as it gives up on the unit.
    const auto failed = std::make_shared<QAtomicInt>(0);
    const QMetaObject::Connection seen = QObject::connect(
        link.worker, &SerialPortWrapper::ExBusError, link.worker,
        [failed](const QString &) { failed->storeRelease(1); }, Qt::DirectConnection);
    link.sim.setFailure(FailureMode::Refuse, serial);
    const bool queued = setWithoutEvents(*failed);
    QObject::disconnect(seen);
    return queued;
}

// Keeps the worker from ticking, so that nothing it queued goes out on the
// wire, while it still takes the calls made to it (also blocking ones);
// release() lets it tick again, after `then` ran in its thread.
class WorkerHold
{
public:
    explicit WorkerHold(SerialPortWrapper *worker)
    {
        QMetaObject::invokeMethod(
            worker,
            [this, worker] {
                m_holding = 1;
                QElapsedTimer waited;
                waited.start();
                // Bounded, so that a failed test does not hang the worker.
                while (!m_released && waited.elapsed() < kEventuallyMs) {
                    QCoreApplication::sendPostedEvents(worker, QEvent::MetaCall);
                    QThread::msleep(1);
                }
                if (m_released && m_then)
                    m_then();
                m_holding = 2;
            },
            Qt::QueuedConnection);
        // Without taking events here: what the worker sent this thread
        // stays queued until the test lets it in.
        QElapsedTimer waited;
        waited.start();
        while (m_holding.loadAcquire() == 0 && waited.elapsed() < kEventuallyMs)
            QThread::msleep(1);
    }
    ~WorkerHold() { release(); }
    bool holding() const { return m_holding.loadAcquire() == 1; }
    void release(std::function<void()> then = nullptr)
    {
        if (m_holding.loadAcquire() != 1)
            return;
        m_then = std::move(then);
        m_released.storeRelease(1);
        if (!QTest::qWaitFor([this] { return m_holding.loadAcquire() == 2; }, kEventuallyMs))
            qWarning("the worker was never let go");
    }

private:
    QAtomicInt m_holding{0};
    QAtomicInt m_released{0};
    std::function<void()> m_then;
};

// What the file transfer reports, taken in this thread.
struct TransferReports : QObject
{
    QVector<QVariant> results;
    int percent = 0;
    explicit TransferReports(SerialPortWrapper *worker)
    {
        connect(worker, &SerialPortWrapper::ftpOperationResult, this, [this](QVariant v) { results.append(v); });
        connect(worker, &SerialPortWrapper::percentageChanged, this, [this](int p) { percent = p; });
    }
};

// The unit's long file read to `path`, as the file window asks.
bool readLongFile(SimulatedLink &link, quint32 serial, const QString &path)
{
    return QMetaObject::invokeMethod(link.worker, "ftpReadFile", Qt::QueuedConnection,
                                     Q_ARG(Device, *link.device(serial)), Q_ARG(QString, QStringLiteral("long.bin")),
                                     Q_ARG(QString, path), Q_ARG(int, kLongFile));
}

// The unit refuses writes to that register and carries out the rest.
void refuseRegister(SimulatedLink &link, quint32 serial, int address)
{
    link.sim.withUnit(serial, [address](SimUnit &u) {
        u.setHandler('T', [address](SimUnit &unit, const SimRequest &req, Reply &r) {
            const QByteArray data = req.data();
            QByteArray d = unit.serialBytes();
            if (data.size() >= 3 && (uchar(data[1]) | (uchar(data[2]) << 8)) == address)
                d.append(char(StatusRefused));
            else
                d.append(unit.registers.answerWrite(data, req.counter(), req.timeMs, false));
            r.send('T', d);
        });
    });
}

int readsOf(SimulatedLink &link, quint32 serial)
{
    int n = 0;
    for (const SimRequest &r : link.sim.requests(serial))
        n += r.id() == 'W';
    return n;
}

} // namespace

class TestPageLink : public QObject
{
    Q_OBJECT

    PageTestSession m_session;

private slots:
    void initTestCase() { m_session.start(); }
    void cleanupTestCase() { m_session.finish(); }
    void cleanup()
    {
        const QString fault = m_session.leftovers();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The file transfer takes the link to the unit whose files are listed
    // or read, and gives it back when it is done. A page's "Motor Stop"
    // reaches the unit it was given for whenever the link is on that unit,
    // whatever the transfer did before; the docked override's set-points
    // and the page's live values go on after a transfer on another unit
    // (the page shows the transfer's progress meanwhile, so it sends none),
    // and the transfer is not disturbed by the page.
    void pageCommandsBesideTheFileTransfer_data()
    {
        QTest::addColumn<bool>("docked");
        QTest::addColumn<QString>("before");   // the unit whose page shows before the transfer, or none
        QTest::addColumn<bool>("overrideOn");  // the override drives the engine during the transfer
        QTest::addColumn<QString>("transfer"); // "list <unit>" or "read <unit>"
        QTest::addColumn<QString>("outcome");  // "stop" or "set-points"
        QTest::newRow("files of the unit, then its page")
            << false << "" << false << "list KALVIX" << "stop";
        QTest::newRow("files of the unit, then the dock switched to it")
            << true << "Kor6" << false << "list KALVIX" << "stop";
        QTest::newRow("files of the unit while its dock shows it")
            << true << "KALVIX" << false << "list KALVIX" << "stop";
        QTest::newRow("files of another unit, then the docked override")
            << true << "KALVIX" << true << "list Kor6" << "set-points";
        QTest::newRow("a download from another unit under the docked override")
            << true << "KALVIX" << true << "read Kor6" << "set-points";
    }
    void pageCommandsBesideTheFileTransfer()
    {
        QFETCH(bool, docked);
        QFETCH(QString, before);
        QFETCH(bool, overrideOn);
        QFETCH(QString, transfer);
        QFETCH(QString, outcome);
        const auto serialOf = [](const QString &name) { return name == QLatin1String("Kor6") ? kKor6 : kKalvix; };
        std::unique_ptr<Dock> dock(docked ? new Dock : nullptr);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        QVector<QVariant> results;
        connect(link.worker, &SerialPortWrapper::ftpOperationResult, this, [&](QVariant v) { results.append(v); });

        QPointer<WidgetExBusConfig> page;
        if (!before.isEmpty()) {
            if (before == QLatin1String("KALVIX")) {
                page = openTelemetry(link, kKalvix, dock.get());
                QVERIFY(page);
            } else {
                page = WidgetExBusConfig::create(*link.device(serialOf(before)), link.worker, &dock->host, true);
                dock->host.layout()->addWidget(page);
                QTRY_VERIFY_WITH_TIMEOUT(page->model()->hw() != 0 && page->model()->loaded() == 100, kEventuallyMs);
            }
        }
        std::unique_ptr<QSignalSpy> errorSpy(page ? new QSignalSpy(page->model(), &DeviceModel::error) : nullptr);
        QQuickItem *overrideSwitch = page ? findItem(page->rootObject(), "overrideSwitch") : nullptr;
        if (overrideOn) {
            QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
            findItem(page->rootObject(), "overridePower")->setProperty("value", 20);
            overrideSwitch->setProperty("checked", true);
            QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) >= 1, kEventuallyMs);
            // The transfer starts right after a set-point went out, so that
            // none is being tried again while it holds the link (that one
            // would end in the error should the transfer outlast its tries).
            const int setPoints = commandsTo(link, kKalvix, 2203);
            QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) > setPoints, kEventuallyMs);
        }

        const quint32 transferUnit = serialOf(transfer.section(' ', 1));
        const Device unit = *link.device(transferUnit);
        if (transfer.startsWith(QLatin1String("list"))) {
            QVERIFY(QMetaObject::invokeMethod(link.worker, "ftpListFiles", Qt::QueuedConnection,
                                              Q_ARG(Device, unit), Q_ARG(QString, QString())));
        } else {
            QVERIFY(QMetaObject::invokeMethod(link.worker, "ftpReadFile", Qt::QueuedConnection, Q_ARG(Device, unit),
                                              Q_ARG(QString, QStringLiteral("big.bin")),
                                              Q_ARG(QString, temp.filePath(QStringLiteral("big.bin"))),
                                              Q_ARG(int, kBigFile)));
        }

        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
        if (transfer.startsWith(QLatin1String("list"))) {
            QCOMPARE(results[0].value<QVector<FileFolder>>().size(), 2);
        } else {
            QCOMPARE(results[0], QVariant(0));
            QCOMPARE(QFileInfo(temp.filePath(QStringLiteral("big.bin"))).size(), qint64(kBigFile));
        }

        if (outcome == QLatin1String("set-points")) {
            const int setPoints = commandsTo(link, kKalvix, 2203);
            const int reads = readsOf(link, kKalvix);
            QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) >= setPoints + 3, kEventuallyMs);
            QTRY_VERIFY_WITH_TIMEOUT(readsOf(link, kKalvix) > reads, kEventuallyMs);
            QVERIFY(overrideSwitch->property("checked").toBool());
            QVERIFY(errorSpy->isEmpty());
            overrideSwitch->setProperty("checked", false);
        } else {
            if (!page || page->device().id != kKalvix)
                page = openTelemetry(link, kKalvix, dock.get());
            QVERIFY(page);
            QSignalSpy pageErrors(page->model(), &DeviceModel::error);
            QMetaObject::invokeMethod(findItem(page->rootObject(), "motorStop"), "clicked");
            const SimCommand stop = waitForOneCommand(link, kKalvix);
            QCOMPARE(stop.address, quint16(2202));
            QCOMPARE(stop.value, 1);
            QVERIFY(pageErrors.isEmpty());
        }
        if (!docked) {
            page->close();
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        }
    }

    // A command goes out on the wire once. Whatever else takes the link
    // (the file transfer on another unit or on the page's own, for longer
    // than an answer is kept; a cancelled transfer; update mode), a stop
    // the unit carried out and answered is confirmed once; only one whose
    // answer never came (a reset of the bus as the link's watchdog does, a
    // unit that does not answer) ends in the error, once. A stop that went
    // out is never sent again; one not yet sent goes once the link is
    // back, before what is given later, a reboot from the dock meanwhile
    // included. Counted at the unit.
    void aCommandGoesOutOnce_data()
    {
        QTest::addColumn<bool>("docked");
        QTest::addColumn<bool>("sent");    // the unit has it when the link goes away
        // "list/read <unit>", "cancel" (a download from the page's unit,
        // cancelled at once), "cancel later" (cancelled once an answer
        // would have aged out), "update" (update mode on and off) or "reset"
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("reboot");  // the dock asks for a reboot while the transfer holds the link
        QTest::addColumn<bool>("answers"); // the unit answers the stop it carried out
        QTest::newRow("files of another unit with a stop on its way, dock")
            << true << true << "list Kor6" << false << true;
        QTest::newRow("a download from another unit with a stop on its way, window")
            << false << true << "read Kor6" << false << true;
        QTest::newRow("the bus reset with a stop on its way, dock")
            << true << true << "reset" << false << true;
        QTest::newRow("a cancelled download from the unit with a stop on its way, window")
            << false << true << "cancel" << false << true;
        QTest::newRow("files of another unit with a stop not yet sent, dock")
            << true << false << "list Kor6" << false << true;
        QTest::newRow("a download from another unit with a stop not yet sent, a reboot meanwhile, dock")
            << true << false << "read Kor6" << true << true;
        QTest::newRow("a long download from the unit with a stop on its way, dock")
            << true << true << "read KALVIX" << false << true;
        QTest::newRow("a long download from the unit with a stop not yet sent, window")
            << false << false << "read KALVIX" << false << true;
        QTest::newRow("a long download from the unit cancelled late with a stop on its way, window")
            << false << true << "cancel later" << false << true;
        QTest::newRow("update mode with a stop on its way, dock")
            << true << true << "update" << false << true;
        QTest::newRow("a download from the unit with a stop never answered, dock")
            << true << true << "read KALVIX" << false << false;
        QTest::newRow("update mode with a stop never answered, window")
            << false << true << "update" << false << false;
    }
    void aCommandGoesOutOnce()
    {
        QFETCH(bool, docked);
        QFETCH(bool, sent);
        QFETCH(QString, cause);
        QFETCH(bool, reboot);
        QFETCH(bool, answers);
        std::unique_ptr<Dock> dock(docked ? new Dock : nullptr);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        QVector<QVariant> results;
        connect(link.worker, &SerialPortWrapper::ftpOperationResult, this, [&](QVariant v) { results.append(v); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, dock.get());
        QVERIFY(page);
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy dropped(page->model(), &DeviceModel::commandDropped);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        const auto clickStop = [&] { QMetaObject::invokeMethod(findItem(page->rootObject(), "motorStop"), "clicked"); };
        SerialPortWrapper *worker = link.worker;
        // The page's own unit: a file that takes far longer to come than an
        // answer is kept unread.
        const bool ownUnit = cause == QLatin1String("read KALVIX") || cause == QLatin1String("cancel later");
        const QString file = ownUnit ? QStringLiteral("long.bin") : QStringLiteral("big.bin");
        const int fileSize = ownUnit ? kLongFile : kBigFile;
        const QString path = temp.filePath(file);
        int percent = 0;
        connect(worker, &SerialPortWrapper::percentageChanged, this, [&](int p) { percent = p; });
        int updaterReports = 0;
        connect(worker, &SerialPortWrapper::UpdaterUpdatingStatusChanged, this, [&] { ++updaterReports; });
        if (ownUnit)
            link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        if (!answers) {
            // The unit carries every command out and answers none.
            link.sim.withUnit(kKalvix, [](SimUnit &u) {
                u.setHandler('T', [](SimUnit &unit, const SimRequest &req, Reply &) {
                    unit.registers.answerWrite(req.data(), req.counter(), req.timeMs, false);
                });
            });
        }
        // Runs in the worker's thread, so that nothing goes out before it.
        const auto goAway = [worker, cause, path, file, fileSize] {
            const quint32 unit = cause.endsWith(QLatin1String("Kor6")) ? kKor6 : kKalvix;
            Device d;
            d.id = unit;
            if (cause == QLatin1String("reset")) {
                worker->resetDevices(false);
            } else if (cause == QLatin1String("update")) {
                worker->setUpdateMode(true);
            } else if (cause.startsWith(QLatin1String("list"))) {
                worker->ftpListFiles(d, QString());
            } else {
                worker->ftpReadFile(d, file, path, fileSize);
                if (cause == QLatin1String("cancel"))
                    worker->ftpCancel();
            }
        };

        int stops = 0;
        if (sent) {
            // The unit answers late: the stop is still unanswered when the
            // link goes away right after the unit carried it out.
            link.sim.withUnit(kKalvix, [](SimUnit &u) { u.lateMs = 300; });
            link.sim.setFailure(FailureMode::LateAnswers, kKalvix);
            clickStop();
            stops = 1;
            QVERIFY(QTest::qWaitFor([&] { return commandsTo(link, kKalvix, 2202) == 1; }, kEventuallyMs));
            // The stop's answer is on its way; the unit's own file comes at
            // its usual pace.
            if (ownUnit)
                link.sim.setFailure(FailureMode::None, kKalvix);
            QVERIFY(QMetaObject::invokeMethod(worker, goAway, Qt::QueuedConnection));
        } else {
            // The link takes the stop and goes away before its next frame.
            // A busy machine keeps the page's live reads on their way more
            // often: tried at other moments of the reads' round.
            bool taken = false;
            while (stops < 100 && !taken) {
                WorkerHold hold(worker);
                QVERIFY(hold.holding());
                clickStop();
                ++stops;
                taken = page->pendingCommand().addr == 2202;
                if (taken) {
                    hold.release(goAway);
                } else {
                    // A live read was on its way: the stop goes on a retry.
                    hold.release();
                    QTRY_COMPARE_WITH_TIMEOUT(executed.size(), stops, kEventuallyMs);
                    QTest::qWait(10 + 17 * (stops % 7));
                }
            }
            QVERIFY2(taken, "the link never took a stop at once");
            if (reboot)
                emit page->model()->reboot();
        }
        if (cause == QLatin1String("cancel later")) {
            // Cancelled well after the stop's answer came, as the link
            // keeps none unread for long.
            QTRY_VERIFY_WITH_TIMEOUT(percent >= 60 && percent < 100, kEventuallyMs);
            QVERIFY(results.isEmpty());
            QVERIFY(link.invoke("ftpCancel"));
            QTRY_COMPARE_WITH_TIMEOUT(percent, 100, kEventuallyMs);
        }
        if (cause == QLatin1String("update")) {
            // Update mode holds the link well past the stop's answer.
            QTRY_VERIFY_WITH_TIMEOUT(updaterReports > 0, kEventuallyMs);
            QTest::qWait(1000);
            QVERIFY(link.invoke("setUpdateMode", Q_ARG(bool, false)));
        }
        if (cause.startsWith(QLatin1String("list")) || cause.startsWith(QLatin1String("read"))) {
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
            // A unit busy with a request it never answers refuses the
            // transfer's opening until that request ran out.
            if (cause.startsWith(QLatin1String("read")) && answers) {
                QCOMPARE(results[0], QVariant(0));
                QCOMPARE(QFileInfo(path).size(), qint64(fileSize));
            }
        }

        const auto commandErrors = [&] {
            int n = 0;
            for (const QList<QVariant> &e : errors)
                n += e[0].toString() == QLatin1String("Error executing command");
            return n;
        };
        const auto otherErrors = [&] {
            QStringList rest;
            for (const QList<QVariant> &e : errors)
                if (e[0].toString() != QLatin1String("Error executing command"))
                    rest.append(e[0].toString());
            return rest;
        };
        if (!answers) {
            // Its unit never answered: that alone ends it, in one error (the
            // link takes a unit that lets a request run out as gone, unless
            // it answered something else since).
            QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
            QTest::qWait(1000);
            QCOMPARE(errors.size(), 1);
            QVERIFY2(QStringList({"Error executing command", "Device disconnected"}).contains(errors[0][0].toString()),
                     qPrintable(errors[0][0].toString()));
            QCOMPARE(timesOf(executed, 2202), 0);
            // A link error ends what the page waited for as dropped.
            QCOMPARE(timesOf(dropped, 2202), errors[0][0].toString() == QLatin1String("Device disconnected") ? 1 : 0);
        } else {
            // Every stop ends once: confirmed, or in the error when its
            // answer was lost. Update mode leaves every unit: the page
            // hears its unit went, once.
            const QStringList linkErrors =
                cause == QLatin1String("update") ? QStringList{QStringLiteral("Device disconnected")} : QStringList();
            QTRY_COMPARE_WITH_TIMEOUT(timesOf(executed, 2202) + commandErrors(), stops, kEventuallyMs);
            QTRY_COMPARE_WITH_TIMEOUT(otherErrors(), linkErrors, kEventuallyMs);
            QTest::qWait(1000);
            QCOMPARE(timesOf(executed, 2202) + commandErrors(), stops);
            QCOMPARE(otherErrors(), linkErrors);
            QCOMPARE(timesOf(dropped, 2202), 0);
            if (linkErrors.isEmpty()) {
                // No link error: every error the page heard is a stop's.
                QTRY_COMPARE_WITH_TIMEOUT(timesOf(executed, 2202) + errors.size(), stops, kEventuallyMs);
                QCOMPARE(timesOf(executed, 2202) + errors.size(), stops);
                for (const QList<QVariant> &e : errors)
                    QCOMPARE(e[0].toString(), QStringLiteral("Error executing command"));
            }
        }
        // The unit carried each out once.
        QCOMPARE(commandsTo(link, kKalvix, 2202), stops);
        QCOMPARE(commandsTo(link, kKor6, 2202), 0);
        if (answers && (!sent || cause != QLatin1String("reset"))) {
            // Whatever took the link, the answer on its way confirms the
            // stop, and what had not gone out goes once the link is back.
            QCOMPARE(commandErrors(), 0);
            if (cause != QLatin1String("update"))
                QVERIFY(errors.isEmpty());
            QCOMPARE(timesOf(executed, 2202), stops);
            if (page)
                QCOMPARE(page->pendingCommand().addr, 0);
        }
        if (reboot) {
            QVector<SimReboot> reboots;
            QVector<SimCommand> all;
            QTRY_VERIFY_WITH_TIMEOUT(link.sim.withUnit(kKalvix, [&](SimUnit &u) { reboots = u.registers.reboots; })
                                         && reboots.size() == 1, kEventuallyMs);
            link.sim.withUnit(kKalvix, [&](SimUnit &u) { all = u.registers.commands; });
            QVERIFY(all.last().address == 2202 && all.last().timeMs < reboots.first().timeMs);
            QTest::qWait(300);
            link.sim.withUnit(kKalvix, [&](SimUnit &u) { reboots = u.registers.reboots; });
            QCOMPARE(reboots.size(), 1);
        }
        link.sim.setFailure(FailureMode::None, kKalvix);
        if (!docked && page) {
            page->close();
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        }
    }

    // A download from the page's own unit goes on to its end when the page
    // lets the unit go meanwhile: its window closed, or the dock switched
    // to another unit. The transfer is not the page's.
    void aTransferOnThePagesUnitOutlivesThePage_data()
    {
        QTest::addColumn<bool>("docked"); // the dock switches to another unit; else the window closes
        QTest::newRow("the window closed") << false;
        QTest::newRow("the dock switched to another unit") << true;
    }
    void aTransferOnThePagesUnitOutlivesThePage()
    {
        QFETCH(bool, docked);
        std::unique_ptr<Dock> dock(docked ? new Dock : nullptr);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, dock.get());
        QVERIFY(page);
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKalvix, path));
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 20 && percent < 100, kEventuallyMs);
        if (docked) {
            page->setDevice(*link.device(kKor6));
        } else {
            page->close();
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
        QCOMPARE(results[0], QVariant(0));
        QCOMPARE(QFileInfo(path).size(), qint64(kLongFile));
    }

    // The unit refuses one command while a transfer on it holds the link:
    // that command ends in the error, once. A stop given after it, which
    // the unit carried out and answered, is confirmed (or, refused by the
    // link, never reaches the unit), and the transfer ends as it would
    // have: a download with its file, an upload with the listing after it.
    void aRefusalBesideTheTransferEndsOnlyItsCommand_data()
    {
        QTest::addColumn<QString>("transfer"); // "read" or "write"
        QTest::newRow("a download from the page's unit") << "read";
        QTest::newRow("an upload to the page's unit") << "write";
    }
    void aRefusalBesideTheTransferEndsOnlyItsCommand()
    {
        QFETCH(QString, transfer);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        const QString local = temp.filePath(QStringLiteral("long.bin"));
        if (transfer == QLatin1String("read")) {
            link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        } else {
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(kLongFile, 'u')) == kLongFile);
        }
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, nullptr);
        QVERIFY(page);
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy dropped(page->model(), &DeviceModel::commandDropped);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        refuseRegister(link, kKalvix, 2201);
        if (transfer == QLatin1String("read")) {
            QVERIFY(readLongFile(link, kKalvix, local));
        } else {
            QVERIFY(QMetaObject::invokeMethod(link.worker, "ftpWriteFile", Qt::QueuedConnection,
                                              Q_ARG(Device, *link.device(kKalvix)),
                                              Q_ARG(QString, QStringLiteral("up.bin")), Q_ARG(QString, local)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 5 && percent < 100, kEventuallyMs);
        const auto refusedSent = [&] {
            for (const SimRequest &r : link.sim.requests(kKalvix)) {
                const QByteArray d = r.data();
                if (r.id() == 'T' && d.size() >= 3 && (uchar(d[1]) | (uchar(d[2]) << 8)) == 2201)
                    return true;
            }
            return false;
        };
        QMetaObject::invokeMethod(findItem(page->rootObject(), "command_2201"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(refusedSent(), kEventuallyMs);
        QMetaObject::invokeMethod(findItem(page->rootObject(), "motorStop"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2202) == 1 || !errors.isEmpty() || !results.isEmpty(),
                                 kEventuallyMs);
        QVERIFY2(percent < 100, "the transfer ended before the stop went out");
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), transfer == QLatin1String("read") ? 1 : 2, kEventuallyMs);
        QCOMPARE(results[0], QVariant(0));
        if (transfer == QLatin1String("read"))
            QCOMPARE(QFileInfo(local).size(), qint64(kLongFile));
        else
            QVERIFY2(results[1].canConvert<QVector<FileFolder>>(), qPrintable(results[1].toString()));
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), kEventuallyMs);
        QTest::qWait(1000);
        QCOMPARE(errors.size(), 1);
        // What the unit carried out and answered is confirmed.
        QCOMPARE(timesOf(executed, 2202), commandsTo(link, kKalvix, 2202));
        QCOMPARE(timesOf(dropped, 2202) + timesOf(executed, 2202), 1);
        QCOMPARE(commandsTo(link, kKalvix, 2201), 0);
        if (page) {
            page->close();
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        }
    }

    // The unit's refusal of a command comes while a download from it holds
    // the link, after the dock let the unit go and came back to it (to
    // another unit, or to none, and back): the command was dropped when the
    // dock left, so the refusal ends nothing. The page shown again gets no
    // error and reads its unit once the download is done.
    void aLateRefusalIsTheFormerShowings_data()
    {
        QTest::addColumn<bool>("viaNone"); // the dock showed no unit in between, else the other unit
        QTest::newRow("the other unit and back") << false;
        QTest::newRow("no unit and back") << true;
    }
    void aLateRefusalIsTheFormerShowings()
    {
        QFETCH(bool, viaNone);
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        // The unit refuses register 2201, its answer leaving only once the
        // test let it (the simulator waits meanwhile).
        const auto refusalHeld = std::make_shared<QAtomicInt>(0);
        const auto refusalGo = std::make_shared<QAtomicInt>(0);
        link.sim.withUnit(kKalvix, [refusalHeld, refusalGo](SimUnit &u) {
            u.setHandler('T', [refusalHeld, refusalGo](SimUnit &unit, const SimRequest &req, Reply &r) {
                const QByteArray data = req.data();
                QByteArray d = unit.serialBytes();
                if (data.size() >= 3 && (uchar(data[1]) | (uchar(data[2]) << 8)) == 2201) {
                    refusalHeld->storeRelease(1);
                    QElapsedTimer waited;
                    waited.start();
                    while (!refusalGo->loadAcquire() && waited.elapsed() < 2000)
                        QThread::msleep(2);
                    d.append(char(StatusRefused));
                } else {
                    d.append(unit.registers.answerWrite(data, req.counter(), req.timeMs, false));
                }
                r.send('T', d);
            });
        });
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKalvix, path));
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 5 && percent < 100, kEventuallyMs);
        QMetaObject::invokeMethod(findItem(page->rootObject(), "command_2201"), "clicked");
        // The simulator answers nothing while it holds the refusal: held
        // briefly, so that the download's own silence limit is not what
        // ends it on a busy machine.
        QVERIFY(setWithoutEvents(*refusalHeld));
        QSignalSpy errors(page->model(), &DeviceModel::error);
        page->setDevice(viaNone ? Device() : *link.device(kKor6));
        page->setDevice(*link.device(kKalvix));
        // Both reach the worker before the refusal does: it goes once the
        // worker took them.
        QVERIFY(QMetaObject::invokeMethod(
            link.worker, [refusalGo] { refusalGo->storeRelease(1); }, Qt::QueuedConnection));
        QVERIFY2(percent < 100 && results.isEmpty(), "the download ended before the refusal came");
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
        QCOMPARE(results[0], QVariant(0));
        QCOMPARE(QFileInfo(path).size(), qint64(kLongFile));
        QTRY_VERIFY_WITH_TIMEOUT(page->model()->loaded() == 100 && readsOf(link, kKalvix) > 0, kEventuallyMs);
        const int reads = readsOf(link, kKalvix);
        QTest::qWait(1500);
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        QCOMPARE(prompts.calls.size(), 0);
        QCOMPARE(page->device().id, kKalvix);
        QCOMPARE(page->settings().deviceId, kKalvix);
        QVERIFY(readsOf(link, kKalvix) > reads); // the page's live values go on
    }

    // The dock leaves the unit a download runs from (for the other unit, or
    // for none) and comes back to it, with the override on or not; or a
    // command is given to the other unit meanwhile. The download ends with
    // its file; a command goes only to the unit it was given for, once
    // (the other unit's is refused while the download holds the link, or
    // reaches it after); the page shown at the end reads its unit.
    void theDockLeavesTheTransfersUnit_data()
    {
        QTest::addColumn<QString>("via");      // "Kor6" or "none"
        QTest::addColumn<bool>("back");        // the dock comes back to the transfer's unit
        QTest::addColumn<bool>("overrideOn");
        QTest::newRow("to the other unit and back") << "Kor6" << true << false;
        QTest::newRow("to no unit and back") << "none" << true << false;
        QTest::newRow("to the other unit and back, override on") << "Kor6" << true << true;
        QTest::newRow("to the other unit, a command to it") << "Kor6" << false << false;
    }
    void theDockLeavesTheTransfersUnit()
    {
        QFETCH(QString, via);
        QFETCH(bool, back);
        QFETCH(bool, overrideOn);
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        if (overrideOn) {
            QQuickItem *overrideSwitch = findItem(page->rootObject(), "overrideSwitch");
            QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
            findItem(page->rootObject(), "overridePower")->setProperty("value", 20);
            overrideSwitch->setProperty("checked", true);
            QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) >= 2, kEventuallyMs);
        }
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKalvix, path));
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 10 && percent < 100, kEventuallyMs);
        page->setDevice(via == QLatin1String("none") ? Device() : *link.device(kKor6));
        QTest::qWait(200);
        const int setPoints = commandsTo(link, kKalvix, 2203);
        if (back) {
            page->setDevice(*link.device(kKalvix));
            QTest::qWait(200);
            page->executeCommand(2202, 1, 0, 1);
        } else {
            page->executeCommand(2202, 1, 0, 1);
        }
        QVERIFY2(results.isEmpty(), "the download ended before the dock switched");
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
        QCOMPARE(results[0], QVariant(0));
        QCOMPARE(QFileInfo(path).size(), qint64(kLongFile));
        const quint32 shown = back ? kKalvix : kKor6;
        if (back) {
            QTRY_COMPARE_WITH_TIMEOUT(timesOf(executed, 2202), 1, kEventuallyMs);
            QCOMPARE(commandsTo(link, kKalvix, 2202), 1);
        } else {
            // Refused (one error) or carried out once by its unit.
            QTRY_VERIFY_WITH_TIMEOUT(timesOf(executed, 2202) == 1 || !errors.isEmpty(), kEventuallyMs);
            QCOMPARE(commandsTo(link, kKor6, 2202), timesOf(executed, 2202));
            QCOMPARE(commandsTo(link, kKalvix, 2202), 0);
            if (!errors.isEmpty()) {
                // The refusal ended the page, as a refused command does.
                QTest::qWait(1000);
                QCOMPARE(errors.size(), 1);
                QCOMPARE(errors[0][0].toString(), QStringLiteral("Error executing command"));
                QCOMPARE(commandsTo(link, kKor6, 2202) + commandsTo(link, kKalvix, 2202), 0);
                return;
            }
        }
        QCOMPARE(page->device().id, shown);
        // The page reads its unit again: its values come and go on.
        const int reads = readsOf(link, shown);
        QTRY_VERIFY_WITH_TIMEOUT(readsOf(link, shown) > reads + 2, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->model()->loaded(), 100, kEventuallyMs);
        QTest::qWait(1000);
        QCOMPARE(commandsTo(link, kKor6, 2203), 0);
        if (overrideOn)
            QCOMPARE(commandsTo(link, kKalvix, 2203), setPoints); // the override ended when the dock left
        QCOMPARE(commandsTo(link, kKalvix, 2202), back ? 1 : 0);
        if (back) {
            QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        } else {
            QVERIFY(errors.size() <= 1);
        }
        QCOMPARE(page->settings().deviceId, shown);
    }

    // The docked override while the link is asked for something else: a
    // long download from the override's own unit ends with its file (the
    // page shows its progress meanwhile and sends no set-point), and the
    // set-points go on after it, the override still on; update mode asked
    // for takes the line (the set-points do not hold it back for good).
    void theOverrideBesideTheLinksOtherUses_data()
    {
        QTest::addColumn<QString>("use"); // "download" or "update"
        QTest::newRow("a download from its unit") << "download";
        QTest::newRow("update mode") << "update";
    }
    void theOverrideBesideTheLinksOtherUses()
    {
        QFETCH(QString, use);
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        int updaterReports = 0;
        connect(link.worker, &SerialPortWrapper::UpdaterUpdatingStatusChanged, this, [&] { ++updaterReports; });
        QQuickItem *overrideSwitch = findItem(page->rootObject(), "overrideSwitch");
        QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
        findItem(page->rootObject(), "overridePower")->setProperty("value", 20);
        overrideSwitch->setProperty("checked", true);
        QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) >= 3, kEventuallyMs);
        if (use == QLatin1String("update")) {
            QVERIFY(link.invoke("setUpdateMode", Q_ARG(bool, true)));
            QTRY_VERIFY_WITH_TIMEOUT(updaterReports > 0, kEventuallyMs);
            QVERIFY(link.invoke("setUpdateMode", Q_ARG(bool, false)));
            return;
        }
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKalvix, path));
        QTRY_VERIFY_WITH_TIMEOUT(page->model()->loaded() < 100, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 3 * kEventuallyMs);
        QCOMPARE(results[0], QVariant(0));
        QCOMPARE(QFileInfo(path).size(), qint64(kLongFile));
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        const int after = commandsTo(link, kKalvix, 2203);
        QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) > after + 2, kEventuallyMs);
        QVERIFY(overrideSwitch->property("checked").toBool());
        QVERIFY(errors.isEmpty());
        overrideSwitch->setProperty("checked", false);
    }

    // While a download from the page's unit runs: the unit refuses a
    // command and then the page lets the unit go (its window closed), or
    // the dock switches to the other unit and the download is cancelled at
    // once. No error box comes for a unit no longer shown; a cancelled
    // download reports nothing, its progress ends, and the link lists the
    // unit's files again.
    void thePageLetsGoBesideADownload_data()
    {
        QTest::addColumn<QString>("what"); // "refusal, then closed" or "switch, then cancel"
        QTest::newRow("refusal, then closed") << "refusal, then closed";
        QTest::newRow("switch, then cancel") << "switch, then cancel";
    }
    void thePageLetsGoBesideADownload()
    {
        QFETCH(QString, what);
        const bool refusal = what.startsWith(QLatin1String("refusal"));
        std::unique_ptr<Dock> dock(refusal ? nullptr : new Dock);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, dock.get());
        QVERIFY(page);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        refuseRegister(link, kKalvix, 2201);
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKalvix, path));
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 10 && percent < 100, kEventuallyMs);
        if (refusal) {
            page->executeCommand(2201, 1, 0, 1);
            const auto refusedSent = [&] {
                for (const SimRequest &r : link.sim.requests(kKalvix)) {
                    const QByteArray d = r.data();
                    if (r.id() == 'T' && d.size() >= 3 && (uchar(d[1]) | (uchar(d[2]) << 8)) == 2201)
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(refusedSent(), kEventuallyMs);
            QTest::qWait(200);
            QVERIFY2(results.isEmpty(), "the download ended before the page closed");
            page->close();
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
            QCOMPARE(results[0], QVariant(0));
            QTest::qWait(1000);
            QCOMPARE(prompts.calls.size(), 0);
        } else {
            page->setDevice(*link.device(kKor6));
            QVERIFY(link.invoke("ftpCancel"));
            QTRY_COMPARE_WITH_TIMEOUT(percent, 100, kEventuallyMs);
            const int reads = readsOf(link, kKor6);
            QTRY_VERIFY_WITH_TIMEOUT(readsOf(link, kKor6) > reads + 2, kEventuallyMs);
            QTest::qWait(1000);
            QVERIFY(results.isEmpty());
            QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
            QCOMPARE(page->settings().deviceId, kKor6);
            QCOMPARE(page->model()->loaded(), 100);
        }
        QVERIFY(QMetaObject::invokeMethod(link.worker, "ftpListFiles", Qt::QueuedConnection,
                                          Q_ARG(Device, *link.device(kKalvix)), Q_ARG(QString, QString())));
        const int listed = refusal ? 2 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), listed, kEventuallyMs);
        QVERIFY2(results.last().canConvert<QVector<FileFolder>>(), qPrintable(results.last().toString()));
    }

    // The dock switches to the unit a download runs from (the page showed
    // the other unit before): a command given there meanwhile reaches that
    // unit once and is confirmed, the page's former unit gets none, and the
    // page reads its new unit once the download is done.
    void theDockSwitchesToTheTransfersUnit()
    {
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        link.sim.withUnit(kKor6, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKor6, path));
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 10 && percent < 100, kEventuallyMs);
        page->setDevice(*link.device(kKor6));
        QTest::qWait(200);
        page->executeCommand(2202, 1, 0, 1);
        QTRY_VERIFY_WITH_TIMEOUT(timesOf(executed, 2202) == 1 || !errors.isEmpty(), kEventuallyMs);
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        QVERIFY2(results.isEmpty(), "the download ended before the command was confirmed");
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
        QCOMPARE(results[0], QVariant(0));
        QCOMPARE(QFileInfo(path).size(), qint64(kLongFile));
        const int reads = readsOf(link, kKor6);
        QTRY_VERIFY_WITH_TIMEOUT(readsOf(link, kKor6) > reads + 2, kEventuallyMs);
        QTest::qWait(1000);
        QCOMPARE(commandsTo(link, kKor6, 2202), 1);
        QCOMPARE(commandsTo(link, kKalvix, 2202), 0);
        QCOMPARE(timesOf(executed, 2202), 1);
        QVERIFY(errors.isEmpty());
        QCOMPARE(page->settings().deviceId, kKor6);
        QCOMPARE(page->model()->loaded(), 100);
    }

    // Update mode is asked for while a download from the page's unit runs,
    // and left again: the download ends (done or failed, reported once),
    // its progress no longer shows (the page that let its unit go would
    // stay at the transfer's percentage for good), the page hears once that
    // its unit went, and the link lists files again.
    void updateModeInTheMiddleOfATransfer()
    {
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QTemporaryDir temp;
        TransferReports reports(link.worker);
        const QVector<QVariant> &results = reports.results;
        const int &percent = reports.percent;
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.files.addFile("long.bin", QByteArray(kLongFile, 'l')); });
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        int updaterReports = 0;
        connect(link.worker, &SerialPortWrapper::UpdaterUpdatingStatusChanged, this, [&] { ++updaterReports; });
        const QString path = temp.filePath(QStringLiteral("long.bin"));
        QVERIFY(readLongFile(link, kKalvix, path));
        QTRY_VERIFY_WITH_TIMEOUT(percent >= 20 && percent < 100, kEventuallyMs);
        QVERIFY(link.invoke("setUpdateMode", Q_ARG(bool, true)));
        QTRY_VERIFY_WITH_TIMEOUT(updaterReports > 0, kEventuallyMs);
        QTest::qWait(500);
        QVERIFY(link.invoke("setUpdateMode", Q_ARG(bool, false)));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(percent, 100, kEventuallyMs);
        QTest::qWait(1000);
        QCOMPARE(results.size(), 1);
        QVERIFY2(errors.size() <= 1, qPrintable(QString::number(errors.size())));
        // The link is usable again: the unit's files can be listed.
        QVERIFY(QMetaObject::invokeMethod(link.worker, "ftpListFiles", Qt::QueuedConnection,
                                          Q_ARG(Device, *link.device(kKalvix)), Q_ARG(QString, QString())));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, kEventuallyMs);
        QVERIFY2(results[1].canConvert<QVector<FileFolder>>(), qPrintable(results[1].toString()));
    }

    // A confirmation or a failure names the unit it is about, and is only
    // about the commands given before the dock switched: after the dock is
    // switched to another unit (and back), a late confirmation of the unit
    // shown before, or the failure of the stop still on its way when the
    // dock left it, reaches none of the commands given since, also when
    // they are of the same unit and register. Where the new command is
    // refused, it can only end in the error.
    void aLateConfirmationIsOnlyItsUnits_data()
    {
        QTest::addColumn<bool>("back");    // the dock goes back to the unit before the new command
        QTest::addColumn<bool>("answered"); // the unit answered the first stop before the switch
        QTest::newRow("another unit, the former's confirmation late") << false << true;
        QTest::newRow("the same unit again, its confirmation late") << true << true;
        QTest::newRow("the same unit again, its stop's failure late") << true << false;
    }
    void aLateConfirmationIsOnlyItsUnits()
    {
        QFETCH(bool, back);
        QFETCH(bool, answered);
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        // Set in the worker's thread as it confirms.
        const auto confirmedByKalvix = std::make_shared<QAtomicInt>(0);
        connect(
            link.worker, &SerialPortWrapper::ExBusCommandConfirmed, link.worker,
            [confirmedByKalvix](int addr, uint32_t serial) {
                if (addr == 2202 && serial == kKalvix)
                    confirmedByKalvix->storeRelease(1);
            },
            Qt::DirectConnection);
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.lateMs = 300; });
        link.sim.setFailure(FailureMode::LateAnswers, kKalvix);
        QMetaObject::invokeMethod(findItem(page->rootObject(), "motorStop"), "clicked");
        QVERIFY(QTest::qWaitFor([&] { return commandsTo(link, kKalvix, 2202) == 1; }, kEventuallyMs));
        // This thread takes no event until the new command is in: the
        // confirmation waits in its queue meanwhile.
        if (answered)
            QVERIFY(setWithoutEvents(*confirmedByKalvix));
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy dropped(page->model(), &DeviceModel::commandDropped);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        const quint32 newUnit = back ? kKalvix : kKor6;
        if (answered)
            link.sim.setFailure(FailureMode::Refuse, newUnit);
        {
            WorkerHold hold(link.worker);
            page->setDevice(*link.device(kKor6));
            if (back)
                page->setDevice(*link.device(kKalvix));
            page->executeCommand(2202, 1, 0, 1);
            QCOMPARE(page->pendingCommand().addr, 2202);
        }
        if (answered) {
            QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
            QCOMPARE(errors[0][0].toString(), QStringLiteral("Error writing device"));
            QCOMPARE(timesOf(executed, 2202), 0);
            // The stop shown before ended when the dock switched, the new
            // command with its refusal.
            QCOMPARE(timesOf(dropped, 2202), 2);
            QCOMPARE(commandsTo(link, kKor6, 2202), 0); // refused, so not carried out
            QCOMPARE(commandsTo(link, kKalvix, 2202), 1);
        } else {
            // The new stop goes out once and is confirmed.
            QTRY_COMPARE_WITH_TIMEOUT(timesOf(executed, 2202), 1, kEventuallyMs);
            QTest::qWait(1000);
            QCOMPARE(commandsTo(link, kKalvix, 2202), 2);
            QCOMPARE(timesOf(executed, 2202), 1);
            QCOMPARE(timesOf(dropped, 2202), 1);
            QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
            QCOMPARE(page->pendingCommand().addr, 0);
        }
        link.sim.setFailure(FailureMode::None);
    }

    // A link error that ended the unit shown before, still on its way when
    // the dock is switched to another unit (or to it and straight back,
    // the unit answering again), ends none of the new commands and closes
    // nothing. Once the page let its unit go (the window or the dock
    // closed), the error shows no box and no message for a unit no longer
    // shown.
    void aLateLinkErrorIsTheFormerUnits_data()
    {
        QTest::addColumn<QString>("then"); // "switch", "switch and back", "close"
        QTest::addColumn<bool>("docked");
        QTest::newRow("another unit") << "switch" << true;
        QTest::newRow("another unit and back") << "switch and back" << true;
        QTest::newRow("the window closed") << "close" << false;
        QTest::newRow("the dock closed") << "close" << true;
    }
    void aLateLinkErrorIsTheFormerUnits()
    {
        QFETCH(QString, then);
        QFETCH(bool, docked);
        std::unique_ptr<Dock> dock(docked ? new Dock : nullptr);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, dock.get());
        QVERIFY(page);
        // This thread takes no event until the page is done: the error
        // waits in its queue meanwhile.
        QVERIFY(linkErrorOnItsWay(link, kKalvix));
        const bool back = then == QLatin1String("switch and back");
        if (back)
            link.sim.setFailure(FailureMode::None, kKalvix);
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        if (then == QLatin1String("close")) {
            page->close();
            QTest::qWait(500);
            QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
            QCOMPARE(prompts.calls.size(), 0);
            if (docked) {
                QVERIFY(page);
                QCOMPARE(page->settings().deviceId, 0u);
                QVERIFY(page->model()->message().isEmpty());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
            }
            link.sim.setFailure(FailureMode::None);
            return;
        }
        page->setDevice(*link.device(kKor6));
        if (back)
            page->setDevice(*link.device(kKalvix));
        page->executeCommand(2202, 1, 0, 1);
        QTRY_COMPARE_WITH_TIMEOUT(timesOf(executed, 2202), 1, kEventuallyMs);
        QVERIFY2(errors.isEmpty(), errors.isEmpty() ? "" : qPrintable(errors[0][0].toString()));
        QVERIFY(page);
        const quint32 shown = back ? kKalvix : kKor6;
        QCOMPARE(page->device().id, shown);
        QCOMPARE(commandsTo(link, shown, 2202), 1);
        QCOMPARE(commandsTo(link, back ? kKor6 : kKalvix, 2202), 0);
        link.sim.setFailure(FailureMode::None);
    }

    // The raw parameter window names its unit to the link as a page does.
    // The docked page's set-points still go only to the page's unit: with
    // the link elsewhere they end in the error, and the window's unit gets
    // none.
    void anotherWindowsUnitGetsNoneOfThePagesCommands()
    {
        Dock dock;
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, &dock);
        QVERIFY(page);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        QQuickItem *overrideSwitch = findItem(page->rootObject(), "overrideSwitch");
        QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
        findItem(page->rootObject(), "overridePower")->setProperty("value", 20);
        overrideSwitch->setProperty("checked", true);
        QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) >= 1, kEventuallyMs);
        std::unique_ptr<WidgetExBusParams> window(new WidgetExBusParams(*link.device(kKor6), link.worker, nullptr));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
        QCOMPARE(errors[0][0].toString(), QStringLiteral("Error executing command"));
        const int setPoints = commandsTo(link, kKalvix, 2203);
        // Longer than a whole run of retries: nothing more comes of it.
        QTest::qWait((WidgetExBusConfig::CommandRetries + 5) * WidgetExBusConfig::CommandRetryMs);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(commandsTo(link, kKor6, 2203), 0);
        QCOMPARE(commandsTo(link, kKalvix, 2203), setPoints);
    }

    // The serial port goes away under the page (the adapter pulled): the
    // unit cannot be reached any more, and the page ends as on a link
    // error, with what waits: one critical "Device disconnected"; the
    // window closes, the dock lets the unit go.
    void portClosedUnderThePage_data()
    {
        QTest::addColumn<bool>("docked");
        QTest::addColumn<bool>("overrideOn");
        QTest::addColumn<bool>("switching"); // the dock switches to another unit as the port goes
        QTest::newRow("window, the override on") << false << true << false;
        QTest::newRow("dock, nothing waiting") << true << false << false;
        QTest::newRow("dock, switched to another unit as the port goes") << true << true << true;
    }
    void portClosedUnderThePage()
    {
        QFETCH(bool, docked);
        QFETCH(bool, overrideOn);
        QFETCH(bool, switching);
        std::unique_ptr<Dock> dock(docked ? new Dock : nullptr);
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, dock.get());
        QVERIFY(page);
        QSignalSpy errors(page->model(), &DeviceModel::error);
        QSignalSpy dropped(page->model(), &DeviceModel::commandDropped);
        QQuickItem *overrideSwitch = findItem(page->rootObject(), "overrideSwitch");
        if (overrideOn) {
            QTRY_VERIFY_WITH_TIMEOUT(overrideSwitch->isEnabled(), kEventuallyMs);
            overrideSwitch->setProperty("checked", true);
            QTRY_VERIFY_WITH_TIMEOUT(commandsTo(link, kKalvix, 2203) >= 1, kEventuallyMs);
        }
        if (switching) {
            page->setDevice(*link.device(kKor6));
            page->executeCommand(2202, 1, 0, 1);
        }
        link.sim.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!link.openStatus.isEmpty() && !link.openStatus.last(), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kEventuallyMs);
        QCOMPARE(errors[0][0].toString(), QStringLiteral("Device disconnected"));
        QCOMPARE(errors[0][1].toBool(), true);
        if (docked) {
            QTRY_COMPARE_WITH_TIMEOUT(page->settings().deviceId, 0u, kEventuallyMs);
            QCOMPARE(page->model()->hw(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        }
        // Longer than a whole run of retries: nothing more comes of it.
        QTest::qWait((WidgetExBusConfig::CommandRetries + 3) * WidgetExBusConfig::CommandRetryMs);
        QCOMPARE(errors.size(), 1);
        if (switching) {
            // The new unit's stop went out before the port went, or ended
            // with the page; nothing of it waits.
            QVERIFY(timesOf(dropped, 2202) + commandsTo(link, kKor6, 2202) >= 1);
            QCOMPARE(page->pendingCommand().addr, 0);
            QCOMPARE(page->waitingCommand().addr, 0);
        }
    }

    // A reboot asked for while a command still waits to go out (the unit
    // answers slowly, so it is being tried again): the command goes out
    // first and ends as executed, then the reboot; it is never dropped
    // without a word.
    void rebootAfterAWaitingCommand()
    {
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openTelemetry(link, kKalvix, nullptr);
        QVERIFY(page);
        DeviceModel *model = page->model();
        QSignalSpy errors(model, &DeviceModel::error);
        QSignalSpy dropped(model, &DeviceModel::commandDropped);
        QSignalSpy executed(model, &DeviceModel::commandExecuted);
        // Slow answers to the page's live reads keep a request on its way
        // much of the time, so a command finds the unit busy now and then.
        link.sim.withUnit(kKalvix, [](SimUnit &u) { u.lateMs = 300; });
        link.sim.setFailure(FailureMode::LateAnswers, kKalvix);
        bool rebooted = false;
        for (int i = 0; i < 20 && !rebooted; ++i) {
            QMetaObject::invokeMethod(findItem(page->rootObject(), "command_2201"), "clicked");
            if (page->waitingCommand().addr == 2201) {
                emit model->reboot();
                rebooted = true;
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(commandsTo(link, kKalvix, 2201), i + 1, kEventuallyMs);
            }
        }
        QVERIFY2(rebooted, "no command was ever refused");
        QVector<SimCommand> clears;
        QVector<SimReboot> reboots;
        QTRY_VERIFY_WITH_TIMEOUT(link.sim.withUnit(kKalvix, [&](SimUnit &u) { reboots = u.registers.reboots; })
                                     && reboots.size() == 1, kEventuallyMs);
        link.sim.withUnit(kKalvix, [&](SimUnit &u) {
            for (const SimCommand &c : u.registers.commands)
                if (c.address == 2201)
                    clears.append(c);
        });
        QVERIFY(!clears.isEmpty());
        QVERIFY(clears.last().timeMs < reboots.first().timeMs);
        const auto clearsOf = [](const QSignalSpy &spy) {
            return int(std::count_if(spy.begin(), spy.end(), [](const QList<QVariant> &e) { return e[0].toInt() == 2201; }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(clearsOf(executed), clears.size(), kEventuallyMs);
        QCOMPARE(clearsOf(dropped), 0);
        QVERIFY(errors.isEmpty());
        link.sim.setFailure(FailureMode::None, kKalvix);
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }

    // The mechanism controller's "Motor PWM" has no register behind it: it
    // keeps the value it sent once the unit confirmed it, also after the
    // unit's next reports (there is no value of the unit to follow).
    // Pictured in English and Czech.
    void sliderWithoutARegisterKeepsItsValue_data() { addPictureLanguageRows(); }
    void sliderWithoutARegisterKeepsItsValue()
    {
        QFETCH(QString, language);
        PictureLanguage words(language);
        QVERIFY(words.isLoaded());
        const DeviceTypeRecord *record = catalogueRecord("ESC-EC");
        QVERIFY(record);
        const quint32 serial = 0x6009A404;
        SimulatedLink link;
        QVERIFY(bringSimulatedUnitOnline(link, *record, serial));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page = openSimulatedUnitPage(link, serial);
        QTRY_VERIFY_WITH_TIMEOUT(page->model()->loaded() == 100 && findItem(page->rootObject(), "advancedSwitch"),
                                 kEventuallyMs);
        QQuickItem *root = page->rootObject();
        // The advanced pages, with the installation's code.
        QQuickItem *home = qvariant_cast<QQuickItem *>(findItem(root, "stack")->property("currentItem"));
        QVERIFY(home);
        QObject *dialog = qvariant_cast<QObject *>(home->property("codeDialog"));
        QVERIFY(dialog);
        QMetaObject::invokeMethod(findItem(root, "advancedSwitch"), "toggle");
        QMetaObject::invokeMethod(findItem(root, "advancedSwitch"), "toggled");
        dialog->findChild<QObject *>(QStringLiteral("codeField"))->setProperty("text", QStringLiteral("0000"));
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "open_Brinkel_EC_Calibration.qml")->isEnabled(), kEventuallyMs);
        QMetaObject::invokeMethod(findItem(root, "open_Brinkel_EC_Calibration.qml"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "pwmSlider") && findItem(root, "pwmSlider")->isEnabled(), kEventuallyMs);
        QQuickItem *slider = findItem(root, "pwmSlider");
        QSignalSpy executed(page->model(), &DeviceModel::commandExecuted);

        slider->setProperty("pressed", true);
        slider->setProperty("value", 30);
        slider->setProperty("pressed", false);
        const SimCommand pwm = waitForOneCommand(link, serial);
        QCOMPARE(pwm.address, quint16(8205));
        QCOMPARE(pwm.value, 30);
        QTRY_COMPARE_WITH_TIMEOUT(executed.size(), 1, kEventuallyMs);
        // The unit's live values come in twice more.
        QSignalSpy reports(page->model(), &QAbstractItemModel::modelReset);
        QTRY_VERIFY_WITH_TIMEOUT(reports.size() >= 2, kEventuallyMs);
        QCOMPARE(slider->property("value").toInt(), 30);
        page->resize(640, 1500);
        QTest::qWait(300);
        QVERIFY(!saveScreenshot(page, "pagelink-Brinkel_EC-calibration-pwm-" + language).isEmpty());
        page->close();
        QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
    }

    // The page's Quit and Close keys act only where the page is a window of
    // its own. Docked, the keys are the main window's (here its Exit and
    // Close log file, with the main window's own keys): they are not made
    // ambiguous, and Close does not let the unit go.
    void pageKeysOnlyInItsOwnWindow_data()
    {
        QTest::addColumn<bool>("docked");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("triggered"); // the main window's action the key runs
        QTest::addColumn<bool>("pageKeepsUnit");
        QTest::newRow("dock, Ctrl+Q") << true << int(Qt::Key_Q) << "Exit" << true;
        QTest::newRow("dock, Ctrl+F4") << true << int(Qt::Key_F4) << "Close log file" << true;
        QTest::newRow("dock, Ctrl+W") << true << int(Qt::Key_W) << "" << true;
        QTest::newRow("window, Ctrl+W") << false << int(Qt::Key_W) << "" << false;
    }
    void pageKeysOnlyInItsOwnWindow()
    {
        QFETCH(bool, docked);
        QFETCH(int, key);
        QFETCH(QString, triggered);
        QFETCH(bool, pageKeepsUnit);
        QMainWindow mainWindow;
        QStringList ran;
        for (const auto &entry : {qMakePair(QStringLiteral("Exit"), QStringLiteral("Ctrl+Q")),
                                  qMakePair(QStringLiteral("Close log file"), QStringLiteral("Ctrl+F4"))}) {
            auto *action = new QAction(entry.first, &mainWindow);
            action->setShortcut(QKeySequence(entry.second));
            mainWindow.addAction(action);
            connect(action, &QAction::triggered, this, [&ran, entry] { ran << entry.first; });
        }
        auto *central = new QWidget;
        new QVBoxLayout(central);
        mainWindow.setCentralWidget(central);
        mainWindow.resize(800, 900);
        mainWindow.show();
        SimulatedLink link;
        QVERIFY(bringUnitsOnline(link));
        FakePrompts prompts;
        QPointer<WidgetExBusConfig> page;
        if (docked) {
            page = WidgetExBusConfig::create(*link.device(kKalvix), link.worker, central, true);
            central->layout()->addWidget(page);
        } else {
            page = openSimulatedUnitPage(link, kKalvix);
        }
        QTRY_VERIFY_WITH_TIMEOUT(page->model()->loaded() == 100 && page->model()->hw() != 0, kEventuallyMs);
        QWidget *target = docked ? static_cast<QWidget *>(&mainWindow) : page.data();
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target));
        if (docked)
            page->setFocus();
        QTest::keyClick(target->windowHandle(), Qt::Key(key), Qt::ControlModifier);
        QTest::qWait(100);
        QCOMPARE(ran, triggered.isEmpty() ? QStringList() : QStringList{triggered});
        if (pageKeepsUnit) {
            QCOMPARE(page->settings().deviceId, kKalvix);
            QCOMPARE(page->model()->hw() != 0, true);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!page, kEventuallyMs);
        }
    }
};

QTEST_MAIN(TestPageLink)
#include "tst_pagelink.moc"
