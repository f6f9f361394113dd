// Profile scripts read from files made by iconv, played on a driven clock,
// and the executors' set-points and recording requests on a bare model.
#include "DeviceProfiler.h"

#include "Config.h"
#include "DeviceFixtures.h"
#include "DeviceModel.h"
#include "ExternalTool.h"
#include "FakePrompts.h"
#include "ProfilerExecutor.h"
#include "TestFiles.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records what the profiler hands over, with the driven time.
class RecordingExecutor : public ProfilerExecutor
{
public:
    struct Call
    {
        int type;
        QVariant value;
        int setPoint;
        qint64 at;
    };
    QVector<Call> calls;
    int executeStep(const ProfileStep &step, int value) override
    {
        calls.append({step.type, step.value, value, now()});
        return 0;
    }
    QVector<int> types() const
    {
        QVector<int> t;
        for (const Call &c : calls)
            t.append(c.type);
        return t;
    }
};

// A profiler on a clock the test moves, ticked by hand.
struct Player
{
    DeviceProfiler profiler;
    qint64 clock = 0;
    RecordingExecutor *executor = new RecordingExecutor;

    Player()
    {
        profiler.holdTimer(true);
        profiler.setClock([this] { return clock; });
        profiler.setExecutor(executor);
        executor->calls.clear();
    }
    void tick(int ms = DeviceProfiler::TickMs)
    {
        clock += ms;
        QMetaObject::invokeMethod(&profiler, "updateProfiler");
    }
};

QByteArray windows1250(const QString &text)
{
    return runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                             QStringLiteral("WINDOWS-1250")},
                   text.toUtf8());
}

QString writeScript(const QTemporaryDir &dir, const QByteArray &bytes, const char *name = "profile.txt")
{
    const QString path = dir.filePath(QLatin1String(name));
    return writeTestFile(path, bytes) ? path : QString();
}

// A unit of a type whose executor sends set-points, and what it sent.
struct ExecutorBench
{
    DeviceModel model;
    qint64 clock = 0;
    QVector<QVector<int>> commands; // addr, value, meaning, size
    QVector<QVariantList> logFiles;
    QVector<bool> stops;

    explicit ExecutorBench(const Device &unit)
    {
        model.setDevice(unit);
        model.profiler()->setClock([this] { return clock; });
        QObject::connect(&model, &DeviceModel::command, [this](int a, int v, int m, int s) {
            commands.append({a, v, m, s});
        });
        QObject::connect(&model, &DeviceModel::setLogFile, [this](const QString &f, int i, bool e) {
            logFiles.append({f, i, e});
        });
        QObject::connect(&model, &DeviceModel::stopLogging, [this](bool s) { stops.append(s); });
    }
    SetPointExecutor *executor() { return qobject_cast<SetPointExecutor *>(model.profiler()->executor()); }
    void play(const ProfileStep &step, int value = 0) { executor()->executeStep(step, value); }
    void confirm(int addr) { emit model.commandExecuted(addr, 0, 0); }
};

ProfileStep step(int type, int p1 = 0, int p2 = 0, const QVariant &value = QVariant())
{
    ProfileStep s;
    s.type = type;
    s.param1 = p1;
    s.param2 = p2;
    s.value = value;
    return s;
}

Device efiUnit() { return testUnit("EFI", 0xEA02, 1, 0x0100); }
Device kalvixUnit() { return testUnit("KALVIX", 0xEA03, 1, 0x0100); }

} // namespace

class TestDeviceProfiler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanupTestCase() { delete Config::instance(); }

    // Windows-1250 commands with Czech letters, a UTF-8 name, LF and CR LF.
    void scriptRowsAndDuration()
    {
        QTemporaryDir dir;
        const QString body = QStringLiteral(
            "comment;Zahřátí motoru \r\n"
            "comment;\n"
            "comment\r\n"
            "# poznámka uprostřed\n"
            "rpm;3000;90000\r\n"
            "rpm;tři;1000\n"
            "rpm;3000\n"
            "delay;250\n"
            "delay;3661000\r\n"
            "delay;x\n"
            "power;10;50;5000\n"
            "power;deset;50;5000\n"
            "power;10;50\n"
            "set; highPower ;1\n"
            "set;highPower;jedna\n"
            "log_on;?;200;1\n"
            "log_on\n"
            "log_off\n"
            "log_off;7\n"
            "Rpm;3000;1000\n"
            "stop\n"
            "\n"
            "log_on;zkouška.log");
        const QByteArray bytes = QByteArray("#  Zkušební profil ž \r\n") + windows1250(body);
        const QString path = writeScript(dir, bytes);

        DeviceProfiler profiler;
        QSignalSpy duration(&profiler, &DeviceProfiler::durationChanged);
        QSignalSpy name(&profiler, &DeviceProfiler::profilerNameChanged);
        QVERIFY(profiler.loadProfile(path));
        QCOMPARE(profiler.profilerName(), QStringLiteral("Zkušební profil ž"));
        const QStringList expected = {
            QStringLiteral("<b>Zahřátí motoru</b>"),
            QStringLiteral("<b></b>"),
            QStringLiteral("<b>?\?</b>"),
            QStringLiteral("Constant 3000Rpm for 1min 30s"),
            QStringLiteral("Unknown command"),
            QStringLiteral("Unknown command"),
            QStringLiteral("Delay 0.25s"),
            QStringLiteral("Delay 1h 1min"),
            QStringLiteral("Unknown command"),
            QStringLiteral("Power set from 10% to 50% for 5s"),
            QStringLiteral("Unknown command"),
            QStringLiteral("Unknown command"),
            QStringLiteral("highPower = 1"),
            QStringLiteral("Unknown command"),
            QStringLiteral("Start logging (interval 200ms)"),
            QStringLiteral("Unknown command"),
            QStringLiteral("Stop logging"),
            QStringLiteral("Stop logging"),
            QStringLiteral("Start logging (interval 1000ms)"),
        };
        QCOMPARE(profiler.profilerList(), expected);
        QCOMPARE(profiler.steps().size(), expected.size());
        // Only well-formed rpm, power and delay steps count.
        QCOMPARE(profiler.profilerDuration(), 90000 + 250 + 3661000 + 5000);
        QCOMPARE(duration.count(), 1);
        QCOMPARE(duration[0][0].toInt(), profiler.profilerDuration());
        QCOMPARE(name.count(), 1);

        const QVector<ProfileStep> &s = profiler.steps();
        QCOMPARE(s[0].type, int(ProfileStep::StepComment));
        QCOMPARE(s[3].param1, 3000);
        QCOMPARE(s[3].param2, 90000);
        QCOMPARE(s[4].type, int(ProfileStep::StepUnknown));
        QCOMPARE(s[9].param3, 5000);
        QCOMPARE(s[12].value.toString(), QStringLiteral("highPower"));
        QCOMPARE(s[12].param1, 1);
        QCOMPARE(s[14].value.toString(), QStringLiteral("?"));
        QCOMPARE(s[14].param1, 200);
        QCOMPARE(s[14].param2 & 0xFF, 1);
        QVERIFY(!s[16].value.isValid());
        QCOMPARE(s[17].value.toInt(), 7);
        QCOMPARE(s[18].value.toString(), QStringLiteral("zkouška.log"));
        QCOMPARE(s[18].param2, 0);

        // A first line that is a command: no name, and the line is a step.
        QVERIFY(profiler.loadProfile(writeScript(dir, "delay;100\n#Not a name\n", "second.txt")));
        QCOMPARE(profiler.profilerName(), QString());
        QCOMPARE(profiler.profilerList(), QStringList{QStringLiteral("Delay 0.1s")});

        // A byte-order mark before the name line or the first command.
        QVERIFY(profiler.loadProfile(writeScript(dir, "\xEF\xBB\xBF# Marked\ndelay;100\n", "bom-name.txt")));
        QCOMPARE(profiler.profilerName(), QStringLiteral("Marked"));
        QCOMPARE(profiler.profilerList(), QStringList{QStringLiteral("Delay 0.1s")});
        QVERIFY(profiler.loadProfile(writeScript(dir, "\xEF\xBB\xBF" "delay;100\n", "bom-step.txt")));
        QCOMPARE(profiler.profilerName(), QString());
        QCOMPARE(profiler.profilerList(), QStringList{QStringLiteral("Delay 0.1s")});

        // Nothing to open: empty again, and false.
        QVERIFY(!profiler.loadProfile(dir.filePath(QStringLiteral("missing.txt"))));
        QVERIFY(profiler.steps().isEmpty());
        QVERIFY(profiler.profilerList().isEmpty());
        QCOMPARE(profiler.profilerDuration(), 0);
        QVERIFY(!profiler.loadProfile(writeScript(dir, windows1250(QStringLiteral("stop\nhalt\n")), "none.txt")));
    }

    // Against the rule computed in python.
    void durationTextAgainstAnIndependentComputation()
    {
        const QList<qint64> values = {0, 1, 9, 250, 999, 1000, 2500, 5000, 9999, 10000, 59999, 60000, 90000,
                                      3599999, 3600000, 3661000, 86400000, 123456789};
        QStringList args;
        for (qint64 v : values)
            args << QString::number(v);
        const QByteArray script =
            "import sys\n"
            "for a in sys.argv[1:]:\n"
            "    ms = int(a); h = ms // 3600000; m = (ms // 60000) % 60; s = (ms // 1000) % 60\n"
            "    if ms >= 3600000: print('%dh %dmin' % (h, m))\n"
            "    elif m > 0: print('%dmin %ds' % (m, s))\n"
            "    elif s > 9: print('%ds' % s)\n"
            "    else: print('%ss' % ('%.3g' % (s + (ms % 1000) / 1000.0)))\n";
        const QList<QByteArray> lines =
            runTool(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + args)
                .trimmed()
                .split('\n');
        QCOMPARE(lines.size(), values.size());
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(formatDuration(values[i]), QString::fromUtf8(lines[i]));
    }

    // The first step at the first tick, untimed steps one tick each, the
    // overrun of a timed step taken off the next one, the ramp on its line.
    void playbackOnADrivenClock()
    {
        QTemporaryDir dir;
        Player p;
        QVERIFY(p.profiler.loadProfile(writeScript(dir, "rpm;3000;250\n"
                                                        "delay;350\n"
                                                        "comment;x\n"
                                                        "set;highPower;1\n"
                                                        "power;10;50;1000\n"
                                                        "log_off\n")));
        QSignalSpy profiling(&p.profiler, &DeviceProfiler::profilingChanged);
        p.profiler.setProfiling(true);
        QVERIFY(p.profiler.profiling());
        QCOMPARE(p.profiler.profilerItem(), -1);

        QVector<int> items;
        QVector<int> remaining;
        for (int i = 0; i < 40 && p.profiler.profiling(); ++i) {
            p.tick();
            items.append(p.profiler.profilerItem());
            remaining.append(p.profiler.profilerStepRemaining());
        }
        QVERIFY(!p.profiler.profiling());
        QCOMPARE(profiling.count(), 2);
        // rpm 250 ms: ticks at 100, 200, 300; 50 ms over. The 350 ms delay
        // starts with 300 left: 3 ticks. Then one tick each for the comment and the
        // set, 15 for the ramp (1000 + 500 hold), one for log_off.
        QVector<int> expected = {0, 0, 0, 1, 1, 1, 2, 3};
        for (int i = 0; i < 15; ++i)
            expected.append(4);
        expected << 5 << -1;
        QCOMPARE(items, expected);
        QCOMPARE(p.profiler.profilerStepRemaining(), 0);

        // Power set-points against the line from 100 to 500 over 1000 ms,
        // measured from the ramp's first tick, then 500 for the hold.
        QVector<int> ramp;
        qint64 start = -1;
        for (const RecordingExecutor::Call &c : p.executor->calls) {
            if (c.type != ProfileStep::StepPower)
                continue;
            if (start < 0)
                start = c.at;
            ramp.append(c.setPoint);
            const double t = double(c.at - start);
            QCOMPARE(c.setPoint, int(100 + 400 * qMin(1.0, t / 1000.0)));
        }
        QCOMPARE(ramp.size(), 15);
        QCOMPARE(ramp.first(), 100);
        QCOMPARE(ramp.mid(10), QVector<int>(5, 500));
        // Timed steps go to the executor on every tick; the comment never;
        // the end hands over a log_off without a value.
        QCOMPARE(p.executor->types().mid(0, 8), (QVector<int>{4, 4, 4, 6, 6, 6, 8, 5}));
        QCOMPARE(p.executor->types().count(ProfileStep::StepComment), 0);
        QCOMPARE(p.executor->calls.last().type, int(ProfileStep::StepLogOff));
        QVERIFY(!p.executor->calls.last().value.isValid());
        QCOMPARE(p.executor->types().count(ProfileStep::StepLogOff), 2);
    }

    void remainingSecondsAndStop()
    {
        QTemporaryDir dir;
        Player p;
        QVERIFY(p.profiler.loadProfile(writeScript(dir, "rpm;3000;2500\ndelay;1000\n")));
        QSignalSpy remaining(&p.profiler, &DeviceProfiler::remainingTimeChanged);
        p.profiler.setProfiling(true);
        p.tick();
        QCOMPARE(p.profiler.profilerStepRemaining(), 2);
        p.tick(600);
        QCOMPARE(p.profiler.profilerStepRemaining(), 1);
        QCOMPARE(remaining.count(), 2);
        p.executor->calls.clear();
        p.profiler.setProfiling(false);
        QCOMPARE(p.profiler.profilerItem(), -1);
        QCOMPARE(p.profiler.profilerStepRemaining(), 0);
        QCOMPARE(p.profiler.remainingMs(), 0);
        QCOMPARE(p.executor->types(), QVector<int>{ProfileStep::StepLogOff});

        // Without steps playback ends at the first tick.
        QVERIFY(!p.profiler.loadProfile(writeScript(dir, "", "empty.txt")));
        p.profiler.setProfiling(true);
        p.tick();
        QVERIFY(!p.profiler.profiling());
    }

    // "?" asks at every run; the answer names the file, a cancel stops.
    void logFileQuestion()
    {
        QTemporaryDir dir;
        FakePrompts prompts;
        Config::instance()->openDir = dir.path();
        Player p;
        QVERIFY(p.profiler.loadProfile(writeScript(dir, "log_on;?;200\ndelay;1000\n")));
        int indexWhileAsked = -2;
        int callsWhileAsked = -1;
        prompts.onCall = [&](const FakePrompts::Call &) {
            // The real dialog runs an event loop: ticks in it do nothing.
            const int before = p.profiler.profilerItem();
            p.tick();
            p.tick();
            indexWhileAsked = p.profiler.profilerItem() == before ? before : -3;
            callsWhileAsked = p.executor->calls.size();
        };
        const QString answer = dir.filePath(QStringLiteral("logs/run.log"));
        for (int run = 0; run < 2; ++run) {
            prompts.fileAnswers << answer;
            p.executor->calls.clear();
            p.profiler.setProfiling(true);
            p.tick();
            QCOMPARE(prompts.calls.size(), run + 1);
            QCOMPARE(indexWhileAsked, 0);
            QCOMPARE(callsWhileAsked, 0);
            QCOMPARE(p.executor->calls.size(), 1);
            QCOMPARE(p.executor->calls[0].type, int(ProfileStep::StepLogOn));
            QCOMPARE(p.executor->calls[0].value.toString(), answer);
            p.tick();
            QCOMPARE(p.profiler.profilerItem(), 1);
            p.profiler.setProfiling(false);
        }
        const FakePrompts::Call &asked = prompts.calls.first();
        QCOMPARE(asked.kind, FakePrompts::SaveFile);
        QCOMPARE(asked.title, QStringLiteral("Log file export"));
        QCOMPARE(asked.filter, QStringLiteral("LOG files (*.log);;All files(*.*)"));
        QCOMPARE(asked.dir, QDir(dir.path()).absolutePath());
        QCOMPARE(p.profiler.steps()[0].value.toString(), QStringLiteral("?"));
        QCOMPARE(Config::instance()->openDir, dir.filePath(QStringLiteral("logs")));

        // Cancelled: playback stops and the executor only hears log_off.
        p.executor->calls.clear();
        p.profiler.setProfiling(true);
        p.tick();
        QVERIFY(!p.profiler.profiling());
        QCOMPARE(p.profiler.profilerItem(), -1);
        QCOMPARE(p.executor->types(), QVector<int>{ProfileStep::StepLogOff});
    }

    void executorByHardwareId_data()
    {
        QTest::addColumn<Device>("unit");
        QTest::addColumn<QByteArray>("className");
        QTest::newRow("EFI 1") << testUnit("EFI", 0xEA02, 1, 0x0100) << QByteArray("EFIExecutor");
        QTest::newRow("EFI 2") << testUnit("EFI", 0xEA02, 2, 0x0200) << QByteArray("EFIExecutor");
        QTest::newRow("KALVIX EA03") << kalvixUnit() << QByteArray("TESTERExecutor");
        QTest::newRow("KALVIX EA05") << testUnit("KALVIX", 0xEA05, 1, 0x0100) << QByteArray("TESTERExecutor");
        QTest::newRow("ESC-EC EA05") << testUnit("ESC-EC", 0xEA05, 2, 0x0100) << QByteArray("TESTERExecutor");
        QTest::newRow("ESC-EC EA00") << testUnit("ESC-EC", 0xEA00, 2, 0x0100) << QByteArray("ProfilerExecutor");
        QTest::newRow("Kor6") << testUnit("Kor6", 0xEA89, 1, 0x0102) << QByteArray("ProfilerExecutor");
        QTest::newRow("unknown EA02") << testUnit("Other", 0xEA02, 1, 0x0100) << QByteArray("ProfilerExecutor");
    }
    void executorByHardwareId()
    {
        QFETCH(Device, unit);
        QFETCH(QByteArray, className);
        // Registered by name before anything asked for them.
        QVERIFY(QMetaType::type("EFIExecutor*") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("TESTERExecutor*") != QMetaType::UnknownType);
        DeviceModel model;
        model.setDevice(efiUnit());
        QPointer<ProfilerExecutor> earlier = model.profiler()->executor();
        model.setDevice(unit);
        ProfilerExecutor *executor = model.profiler()->executor();
        QVERIFY(executor);
        QVERIFY(!earlier);
        QCOMPARE(QByteArray(executor->metaObject()->className()), className);
        QCOMPARE(executor->model(), className == "ProfilerExecutor" ? nullptr : &model);
    }

    void setPoints_data()
    {
        QTest::addColumn<Device>("unit");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("highPowerBit");
        QTest::newRow("EFI") << efiUnit() << 4 << 0x10000;
        QTest::newRow("force gauge") << kalvixUnit() << 2 << 0;
    }
    void setPoints()
    {
        QFETCH(Device, unit);
        QFETCH(int, size);
        QFETCH(int, highPowerBit);
        ExecutorBench b(unit);
        QVERIFY(b.executor());

        // rpm 3000, again only after the unit confirmed it.
        b.play(step(ProfileStep::StepRpm, 3000, 1000));
        QCOMPARE(b.commands, (QVector<QVector<int>>{{2204, 3000, 0, size}}));
        b.play(step(ProfileStep::StepRpm, 3000, 1000));
        QCOMPARE(b.commands.size(), 1);
        b.confirm(2205);
        QVERIFY(b.executor()->busy);
        b.play(step(ProfileStep::StepRpm, 3000, 1000));
        QCOMPARE(b.commands.size(), 1);
        b.confirm(2204);
        QVERIFY(!b.executor()->busy);
        b.play(step(ProfileStep::StepRpm, 3000, 1000));
        QCOMPARE(b.commands.size(), 2);

        // highPower on the engine unit only; another name changes nothing
        // but still sends.
        b.confirm(2204);
        b.play(step(ProfileStep::StepSet, 1, 0, QStringLiteral("highPower")));
        QCOMPARE(b.commands.last(), (QVector<int>{2204, 3000 + highPowerBit, 0, size}));
        b.confirm(2204);
        b.play(step(ProfileStep::StepSet, 0, 0, QStringLiteral("lowPower")));
        QCOMPARE(b.commands.size(), 4);
        QCOMPARE(b.commands.last(), (QVector<int>{2204, 3000 + highPowerBit, 0, size}));
        b.confirm(2204);

        // A power ramp's set-point goes to Override.
        b.play(step(ProfileStep::StepPower, 10, 50), 140);
        QCOMPARE(b.commands.last(), (QVector<int>{2203, 140 + highPowerBit, 0, size}));

        // log_on: recording restarts with the step's file, and power 0 goes
        // out at once, without highPower, even while a command is open.
        QVERIFY(b.executor()->busy);
        b.play(step(ProfileStep::StepLogOn, 200, 1, QStringLiteral("/tmp/run.log")));
        QCOMPARE(b.stops, QVector<bool>{true});
        QCOMPARE(b.logFiles, (QVector<QVariantList>{{QStringLiteral("/tmp/run.log"), 200, true}}));
        QVERIFY(b.model.logging());
        QCOMPARE(b.commands.last(), (QVector<int>{2203, 0, 0, size}));
        QVERIFY(!b.executor()->highPower);

        // log_off: recording off, the set-point in force once more.
        b.confirm(2203);
        b.play(step(ProfileStep::StepLogOff));
        QVERIFY(!b.model.logging());
        QCOMPARE(b.commands.size(), 7);
        QCOMPARE(b.commands.last(), (QVector<int>{2203, 0, 0, size}));
    }

    // A set-point unconfirmed for a second counts as lost and goes again.
    void lostConfirmation()
    {
        ExecutorBench b(efiUnit());
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        b.clock += 999;
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        QCOMPARE(b.commands.size(), 1);
        b.clock += 1;
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        QCOMPARE(b.commands.size(), 2);
        QCOMPARE(b.commands.last(), (QVector<int>{2204, 3000, 0, 4}));
        // The wait starts again from the new command.
        b.clock += 500;
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        QCOMPARE(b.commands.size(), 2);
    }

    // A set-point that will never be confirmed (dropped or refused for
    // good) does not hold the player up: the next tick sends again. One
    // of another register changes nothing.
    void droppedSetPointDoesNotWait()
    {
        ExecutorBench b(efiUnit());
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        QCOMPARE(b.commands.size(), 1);
        emit b.model.commandDropped(2201, 1, 0);
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        QCOMPARE(b.commands.size(), 1);
        emit b.model.commandDropped(2204, 3000, 0);
        b.play(step(ProfileStep::StepRpm, 3000, 5000));
        QCOMPARE(b.commands.size(), 2);
        QCOMPARE(b.commands.last(), (QVector<int>{2204, 3000, 0, 4}));
    }

    void modelLoadsProfiles()
    {
        QTemporaryDir dir;
        DeviceModel model;
        model.setDevice(efiUnit());
        QSignalSpy changed(&model, &DeviceModel::profilerChanged);
        const QString path = writeScript(dir, "rpm;3000;1000\n");
        QVERIFY(model.profileDevice(QUrl::fromLocalFile(path).toString()));
        QCOMPARE(model.profiler()->profilerList().size(), 1);
        QVERIFY(!model.profileDevice(QString()));
        QVERIFY(model.profiler()->profilerList().isEmpty());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.property("profiler").value<DeviceProfiler *>(), model.profiler());
    }
};

QTEST_MAIN(TestDeviceProfiler)
#include "tst_deviceprofiler.moc"
