// The parameter exchange step by step on a real device-bus core, answered
// by the simulator's register file (an independent reading of the runs):
// what each request carries, how answers change the table, progress,
// commands and errors.
#include "DeviceStruct.h"
#include "ParamExchange.h"
#include "SimRegisters.h"
#include "SimWire.h"

#include <QtTest>
#include <cstring>

namespace {

const uint32_t kUnit = 0x3001A401;
// As often as a page tries a command the link refuses.
const int kPageTries = 10;

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// A register as the pages build it from a definition's kind bits.
DevParam param(uint16_t address, uint8_t size, int kind)
{
    DevParam p;
    p.address = address;
    p.size = size;
    p.flags = uint8_t((kind & 0x07) | ((kind & 0x08) ? DevParam::Float : 0));
    return p;
}

DevParam given(uint16_t address, uint8_t size, uint32_t value, bool isFloat = false)
{
    DevParam p = param(address, size, 3);
    p.value = value;
    p.flags |= DevParam::HasValue | (isFloat ? DevParam::Float : 0);
    return p;
}

uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct Exchange {
    DeviceStruct bus;
    ParamExchange ex{&bus};
    unitsim::SimRegisterFile unit; // what the unit holds
    QVector<DevParamVector> loaded;
    QVector<int> confirmed;
    QVector<int> failed;            // commands that will get no answer
    QVector<uint32_t> units;        // the unit of each confirmation and failure
    QStringList errors;
    QVector<int> progress;          // every change, as the worker emits them
    int percentage = 0;
    bool echoWrong = false;
    uint8_t status = 0;             // non-zero: the unit refuses

    Exchange()
    {
        bus.addDevice(kUnit, 0, 0x1234, 0, 0, 1);
        ParamExchange::Events e;
        e.valuesLoaded = [this](const DevParamVector& v) { loaded.append(v); };
        e.commandConfirmed = [this](int a, uint32_t serial) {
            confirmed.append(a);
            units.append(serial);
        };
        e.commandFailed = [this](int a, uint32_t serial) {
            failed.append(a);
            units.append(serial);
        };
        e.error = [this](const QString& t) { errors.append(t); };
        e.progress = [this](int p) {
            if (p != percentage) {
                percentage = p;
                progress.append(p);
            }
        };
        ex.setEvents(e);
    }

    void activate(const QVector<DevParam>& params)
    {
        DeviceSettings s;
        s.deviceId = kUnit;
        s.hardwareId = 0x1234;
        s.protocol = 1;
        for (const DevParam& p : params)
            s.params.append(p);
        ex.setActiveDevice(s);
    }

    // The request the next frame carries; empty when none is queued.
    QByteArray next()
    {
        int length = 0;
        const uint8_t* p = bus.takeNext(&length);
        return p ? QByteArray(reinterpret_cast<const char*>(p), length) : QByteArray();
    }

    void answer(const QByteArray& request, const QByteArray& data)
    {
        QByteArray d;
        unitsim::putLe32(d, kUnit);
        d += data;
        const QByteArray a = unitsim::busPacket(quint8(request[0]), request[1], d);
        bus.processPacket(reinterpret_cast<const uint8_t*>(a.constData()), a.size());
    }

    // Sends the next request to the unit and answers it; the request.
    QByteArray serve()
    {
        const QByteArray r = next();
        if (r.size() < 7)
            return r;
        const QByteArray data = r.mid(7);
        if (r[1] == 'W')
            answer(r, status ? QByteArray(1, char(status)) : unit.answerRead(data));
        else if (r[1] == 'T')
            answer(r, status ? QByteArray(1, char(status)) : unit.answerWrite(data, quint8(r[0]), 0, echoWrong));
        else if (r[1] == 'X')
            answer(r, QByteArray());
        return r;
    }

    // Steps and serves until nothing more is asked; the requests seen.
    QVector<QByteArray> run(int rounds = 200, int elapsed = 20)
    {
        QVector<QByteArray> seen;
        for (int i = 0; i < rounds && ex.activeDeviceId(); ++i) {
            ex.step(elapsed);
            const QByteArray r = serve();
            if (!r.isEmpty())
                seen.append(r);
        }
        return seen;
    }

    const DevParam* table(uint16_t address) const
    {
        for (const DevParam& p : ex.activeDevice().params)
            if (p.address == address)
                return &p;
        return nullptr;
    }
    int loadedCount() const
    {
        int n = 0;
        for (const DevParamVector& v : loaded)
            n += v.size();
        return n;
    }
};

} // namespace

class TestParamExchange : public QObject {
    Q_OBJECT

private slots:
    void contiguousRegistersAreReadAsOneRun()
    {
        Exchange x;
        x.activate({param(100, 4, 1), param(104, 4, 1), param(108, 2, 1)});
        x.ex.step(20);
        const QByteArray r = x.next();
        QCOMPARE(r.mid(1).toHex(' '), hex("57" "07" "01A40130" "64000A").toHex(' '));
    }

    void sevenRunsGoInTwoRequests()
    {
        Exchange x;
        QVector<DevParam> table;
        for (uint16_t a = 0; a <= 60; a += 10) {
            table.append(param(a, 1, 1));
            x.unit.define(a, 1);
            x.unit.setInt(a, a + 1);
        }
        x.activate(table);
        x.ex.step(20);
        const QByteArray first = x.next();
        QCOMPARE(first.mid(7), hex("000001" "0A0001" "140001" "1E0001" "280001"));
        // The second request waits for the first one's answer.
        x.ex.step(100);
        QCOMPARE(x.next(), first);
        x.answer(first, x.unit.answerRead(first.mid(7)));
        x.ex.step(20);
        QCOMPARE(x.next().mid(7), hex("320001" "3C0001"));
        QCOMPARE(x.table(40)->value, 41u);
        QCOMPARE(x.progress, (QVector<int>{71}));
    }

    // A table as the pages build it, loaded against the unit's values.
    void loadReportsEveryValueAndReachesFullProgress()
    {
        Exchange x;
        QVector<DevParam> table;
        uint16_t a = 0;
        for (int i = 0; i < 60; ++i) {
            const uint8_t size = uint8_t(1 << (i % 3));
            const bool isFloat = size == 4 && i % 2 == 0;
            table.append(param(a, size, isFloat ? 0x0B : 3));
            x.unit.define(a, size, isFloat ? unitsim::Float : unitsim::Writable);
            if (isFloat)
                x.unit.setFloat(a, i * 0.5f);
            else
                x.unit.setInt(a, -i);
            a = uint16_t(a + size + (i % 7 == 0 ? 3 : 0)); // a few gaps
        }
        table.append(param(2048, 2, 4)); // live: not read on loading
        x.activate(table);
        x.run();
        QCOMPARE(x.loadedCount(), 60);
        QCOMPARE(x.progress.last(), 100);
        QVERIFY(std::is_sorted(x.progress.begin(), x.progress.end()));
        for (const DevParam& p : x.ex.activeDevice().params) {
            if (p.address == 2048) {
                QVERIFY(!(p.flags & DevParam::HasValue));
                continue;
            }
            QVERIFY(p.flags & DevParam::HasValue);
            QCOMPARE(p.value, x.unit.raw(p.address));
        }
        QVERIFY(!x.ex.shortReads());
        // Idle: nothing until the countdown runs out, then nothing to ask.
        QVERIFY(x.run(60).isEmpty());
    }

    void aRegisterNeverAnsweredIsGivenUp()
    {
        Exchange x;
        x.unit.define(0, 2);
        x.activate({param(0, 2, 3), param(2, 1, 3)});
        int asked = 0;
        for (int i = 0; i < 100; ++i) {
            x.ex.step(100);
            const QByteArray r = x.next();
            if (r.isEmpty())
                continue;
            asked += r.contains(hex("020001"));
            x.answer(r, hex("00" "000002" "0700")); // register 2 never comes back
        }
        const DevParam* lost = x.table(2);
        QCOMPARE(lost->flags & 0x07, int(DevParam::Live));
        QVERIFY(asked <= ParamExchange::MaxReadTries);
        QCOMPARE(x.progress.last(), 100);
        QCOMPARE(x.table(0)->value, 7u);
    }

    void writeThenReadBack()
    {
        Exchange x;
        x.unit.define(10, 2);
        x.unit.define(12, 4, unitsim::Float);
        x.unit.define(16, 1, unitsim::ReadOnly);
        x.activate({param(10, 2, 3), param(12, 4, 0x0B), param(16, 1, 1)});
        x.run();
        x.loaded.clear();
        x.progress.clear();
        x.ex.write({given(10, 2, uint32_t(-1234)), given(12, 4, bitsOf(2.5f), true)});
        QVERIFY(x.ex.writeBusy());
        QCOMPARE(x.progress, (QVector<int>{0}));
        const QVector<QByteArray> sent = x.run(10);
        QCOMPARE(sent.first().mid(7), hex("02" "0A0006" "2EFB" "00002040"));
        QCOMPARE(x.unit.intValue(10), -1234);
        QCOMPARE(x.unit.floatValue(12), 2.5f);
        QVERIFY(!x.ex.writeBusy());
        QCOMPARE(x.progress.last(), 100);
        QCOMPARE(x.loadedCount(), 2); // both confirmed
        // Read back from the unit.
        x.loaded.clear();
        x.ex.refresh({param(10, 2, 3), param(12, 4, 0x0B)});
        x.run(10);
        QCOMPARE(x.loadedCount(), 2);
        QCOMPARE(x.loaded.first().first().value & 0xFFFF, uint32_t(uint16_t(-1234)));
    }

    void aWrongEchoIsWrittenAgain()
    {
        Exchange x;
        x.unit.define(10, 2);
        x.activate({param(10, 2, 3)});
        x.run();
        x.ex.write({given(10, 2, 500)});
        x.echoWrong = true;
        QVector<QByteArray> writes;
        for (const QByteArray& r : x.run(20, 100))
            if (r[1] == 'T')
                writes.append(r);
        QVERIFY(writes.size() >= 2); // sent again after every wrong echo
        QVERIFY(x.table(10)->flags & DevParam::Changed);
        QVERIFY(x.ex.writeBusy());
        x.echoWrong = false;
        x.run(5, 100);
        QVERIFY(!(x.table(10)->flags & DevParam::Changed));
        QCOMPARE(x.progress.last(), 100);
        QCOMPARE(x.unit.intValue(10), 500);
    }

    void writesConvertThePagesValue()
    {
        Exchange x;
        x.unit.define(0, 4);
        x.unit.define(4, 1);
        x.activate({param(0, 4, 3), param(4, 1, 3)});
        x.run();
        x.ex.write({given(0, 4, bitsOf(1.9f), true)});
        QCOMPARE(x.table(0)->value, 1u);
        QVERIFY(x.table(0)->flags & DevParam::Changed);
        // Not a number: not taken, nothing to write.
        x.run(5);
        x.ex.write({given(4, 4, bitsOf(std::numeric_limits<float>::quiet_NaN()), true)});
        QVERIFY(!(x.table(4)->flags & DevParam::Changed));
        QVERIFY(!x.ex.writeBusy());
        // Unknown addresses are ignored.
        x.ex.write({given(99, 1, 1)});
        QVERIFY(!x.ex.writeBusy());
    }

    void commandsAreConfirmedByTheirEcho()
    {
        Exchange x;
        x.unit.define(0, 2);
        x.activate({param(0, 2, 3)});
        x.run();
        x.unit.setCommandArea(2200, 100);
        QCOMPARE(x.ex.execCommand(2201, 300, 2, kUnit), 0);
        QCOMPARE(x.ex.execCommand(2202, 1, 1, kUnit), 1); // one request per unit at a time
        QCOMPARE(x.ex.execCommand(2202, 1, 3, kUnit), 1); // no such size
        x.ex.step(20);
        const QByteArray r = x.serve();
        QCOMPARE(r.mid(1).toHex(' '), hex("54" "0A" "01A40130" "02" "990802" "2C01").toHex(' '));
        x.ex.step(20);
        QCOMPARE(x.confirmed, (QVector<int>{2201}));
        QCOMPARE(x.unit.commands.size(), 1);
        QCOMPARE(x.unit.commands[0].value, 300);

        // An answer echoing a register the command did not name confirms
        // nothing: the command ends as failed, nothing else is confirmed.
        QCOMPARE(x.ex.execCommand(2203, 301, 2, kUnit), 0);
        x.ex.step(20);
        const QByteArray other = x.next();
        QCOMPARE(other[1], 'T');
        x.answer(other, hex("00" "B808" "02" "2D01"));
        x.ex.step(20);
        QCOMPARE(x.confirmed, (QVector<int>{2201}));
        QCOMPARE(x.failed, (QVector<int>{2203}));
        QCOMPARE(x.units, (QVector<uint32_t>{kUnit, kUnit}));
        QVERIFY(x.errors.isEmpty());
    }

    // A command or reboot refused because a refresh read was on its way:
    // once that read is answered the exchange asks nothing more until the
    // retry is in (the rest of the refresh follows it), or, with no retry,
    // until the wait is over.
    void aRefusedCommandGoesBeforeTheNextRead_data()
    {
        QTest::addColumn<bool>("reboot");
        QTest::addColumn<bool>("retry");
        QTest::newRow("command, retried") << false << true;
        QTest::newRow("command, given up") << false << false;
        QTest::newRow("reboot, retried") << true << true;
        QTest::newRow("reboot, given up") << true << false;
    }
    void aRefusedCommandGoesBeforeTheNextRead()
    {
        QFETCH(bool, reboot);
        QFETCH(bool, retry);
        Exchange x;
        // Ten live values need three reads to refresh.
        QVector<DevParam> table;
        DevParamVector all;
        for (uint16_t a = 0; a < 40; a += 4) {
            table.append(param(a, 4, 1));
            all.append(param(a, 4, 1));
            x.unit.define(a, 4);
        }
        x.unit.setCommandArea(2200, 100);
        x.activate(table);
        x.run();
        QCOMPARE(x.percentage, 100);
        const auto send = [&] { return reboot ? x.ex.reboot(kUnit, 0) : x.ex.execCommand(2201, 1, 1, kUnit); };

        x.ex.refresh(all);
        x.ex.step(20);
        const QByteArray read = x.next();
        QCOMPARE(read[1], 'W');
        QCOMPARE(send(), 1);
        x.answer(read, x.unit.answerRead(read.mid(7)));
        const int quiet = ParamExchange::CommandWaitMs / 20 - 1;
        for (int i = 0; i < quiet; ++i) {
            x.ex.step(20);
            QVERIFY2(x.next().isEmpty(), qPrintable(QString::number(i)));
        }
        int reads = 0;
        if (retry) {
            QCOMPARE(send(), 0);
            x.ex.step(20);
            QCOMPARE(x.serve()[1], reboot ? 'X' : 'T');
        }
        for (const QByteArray& r : x.run(20))
            reads += r[1] == 'W';
        QCOMPARE(reads, 2);
        if (!reboot)
            QCOMPARE(x.unit.commands.size(), retry ? 1 : 0);
        QVERIFY(x.errors.isEmpty());
    }

    void rebootGoesToTheNamedUnit()
    {
        Exchange x;
        QCOMPARE(x.ex.reboot(kUnit, 170), 0);
        QCOMPARE(x.ex.reboot(kUnit, 170), 1); // pending
        QCOMPARE(x.ex.reboot(0, 170), 1);
        QCOMPARE(x.next().mid(1).toHex(' '), hex("58" "05" "01A40130" "AA").toHex(' '));
    }

    // The file transfer takes the link to a unit with useUnit and gives it
    // back with releaseUnit. A page's command goes to the unit the page
    // gave whenever the link is on that unit, whatever the transfer did
    // before; it is refused only while the link is on another unit. The
    // page's table is put aside meanwhile and comes back as it was, with
    // what the page changed while it was away. A command not yet sent when
    // the bus is reset reaches the page's unit once the link is back on
    // it, before any newer one, and is confirmed once; one that went out
    // is never sent again (the unit may have carried it out): its answer
    // is lost with the queue and it ends as failed.
    void commandsGoToThePagesUnitWheneverTheLinkIsOnIt_data()
    {
        QTest::addColumn<QString>("steps");
        // page: the page gives its unit; page0: the page lets it go;
        // use/useOther/use0: the transfer takes the page's unit, another
        // one or none; release: the transfer is done; write: the page
        // changes register 0 to 7 (it reaches the unit when the link is
        // back); cmd/refused: a command accepted or refused; still: the
        // link stays with the transfer on the other unit; queued/sent: a
        // command accepted, still queued or sent and not yet answered;
        // reset: the bus is reset under the page (the link's watchdog, a
        // cancelled transfer); done: the link runs on; later: a newer
        // command, tried again as the page does until it is taken. A sent
        // command whose answer a reset drops fails.
        QTest::newRow("files of the page's unit, then its page")
            << "page0 use page cmd";
        QTest::newRow("files of the page's unit, released, then its page")
            << "page0 use release page cmd";
        QTest::newRow("files of the page's unit while it is shown")
            << "page use cmd release cmd";
        QTest::newRow("files of another unit, then back")
            << "page useOther refused write release cmd";
        QTest::newRow("files of another unit, then of the page's")
            << "page useOther refused use cmd release cmd";
        QTest::newRow("no page, files of a unit, released")
            << "page0 useOther release refused";
        QTest::newRow("files of no unit, then back")
            << "page use0 refused release cmd";
        QTest::newRow("files of another unit, the page let go meanwhile")
            << "page useOther page0 still release refused";
        QTest::newRow("files of another unit, the page given meanwhile")
            << "page0 useOther page still refused release cmd";
        QTest::newRow("a command on its way, files of another unit, then back")
            << "page sent useOther refused release done";
        QTest::newRow("a command queued, files of another unit, then back")
            << "page queued useOther release done";
        QTest::newRow("a command on its way, the bus reset under the page")
            << "page sent reset done";
        QTest::newRow("a command on its way, files of another unit, back and a newer one")
            << "page sent useOther release later";
        QTest::newRow("a command on its way, files of another unit, the page let go meanwhile")
            << "page sent useOther page0 release refused done";
        QTest::newRow("a command queued, files of another unit, the page let go meanwhile")
            << "page queued useOther page0 release refused done";
        QTest::newRow("a command queued, the bus reset under the page")
            << "page queued reset done";
        QTest::newRow("a command on its way, files of the page's unit")
            << "page sent use release done";
    }
    void commandsGoToThePagesUnitWheneverTheLinkIsOnIt()
    {
        QFETCH(QString, steps);
        const uint32_t other = 0x3002A402;
        Exchange x;
        x.bus.addDevice(other, 0, 0x1234, 0, 0, 1);
        x.unit.define(0, 2, unitsim::Writable);
        x.unit.setInt(0, 5);
        x.unit.setCommandArea(2200, 100);
        bool wrote = false;
        // The values of the commands the unit should get, in order, of
        // those accepted and not yet answered (and whether they went out),
        // and of those that end as failed.
        QVector<int> reaching, awaited, failing;
        QVector<bool> wentOut;
        // The bus drops its queue: what went out fails, the rest waits.
        const auto dropSent = [&] {
            for (int i = awaited.size() - 1; i >= 0; --i)
                if (wentOut[i]) {
                    failing.append(awaited.takeAt(i));
                    wentOut.remove(i);
                }
        };
        const auto commandValues = [&x] {
            QVector<int> values;
            for (const auto& c : x.unit.commands)
                if (c.address == 2203)
                    values.append(c.value);
            return values;
        };
        const auto runOn = [&] {
            for (const QByteArray& r : x.run())
                if (r[1] == 'T')
                    QCOMPARE(r.mid(3, 4).toHex(), QByteArray("01a40130"));
            reaching += awaited;
            awaited.clear();
            wentOut.clear();
        };
        for (const QString& step : steps.split(' ')) {
            if (step == QLatin1String("page")) {
                x.activate({param(0, 2, 3)});
                if (x.ex.activeDeviceId() == kUnit)
                    x.run();
                QCOMPARE(x.ex.pageUnit(), kUnit);
            } else if (step == QLatin1String("still")) {
                QCOMPARE(x.ex.activeDeviceId(), other);
            } else if (step == QLatin1String("page0")) {
                x.ex.setActiveDevice(DeviceSettings());
                // None can reach the unit any more.
                failing += awaited;
                awaited.clear();
                wentOut.clear();
            } else if (step == QLatin1String("use")) {
                x.ex.useUnit(kUnit);
            } else if (step == QLatin1String("useOther")) {
                if (x.ex.activeDeviceId() == kUnit)
                    dropSent();
                x.ex.useUnit(other);
            } else if (step == QLatin1String("use0")) {
                if (x.ex.activeDeviceId() == kUnit)
                    dropSent();
                x.ex.useUnit(0);
            } else if (step == QLatin1String("release")) {
                x.ex.releaseUnit();
                QCOMPARE(x.ex.activeDeviceId(), x.ex.pageUnit());
            } else if (step == QLatin1String("write")) {
                x.ex.write({given(0, 2, 7)});
                wrote = true;
            } else if (step == QLatin1String("cmd")) {
                QCOMPARE(x.ex.execCommand(2203, 400, 2, kUnit), 0);
                x.ex.step(20);
                QCOMPARE(x.serve().mid(1, 6).toHex(' '), hex("54" "0A" "01A40130").toHex(' '));
                x.run();
                QCOMPARE(x.confirmed.last(), 2203);
                reaching.append(400);
            } else if (step == QLatin1String("queued") || step == QLatin1String("sent")) {
                const int value = 300 + awaited.size();
                QCOMPARE(x.ex.execCommand(2203, value, 2, kUnit), 0);
                awaited.append(value);
                wentOut.append(step == QLatin1String("sent"));
                if (step == QLatin1String("sent")) {
                    x.ex.step(20);
                    QCOMPARE(x.next()[1], 'T');
                }
            } else if (step == QLatin1String("reset")) {
                dropSent();
                x.bus.reset(false);
            } else if (step == QLatin1String("done")) {
                runOn();
            } else if (step == QLatin1String("later")) {
                int tries = 0;
                while (x.ex.execCommand(2203, 401, 2, kUnit) != 0 && ++tries < kPageTries) {
                    x.ex.step(20);
                    x.serve();
                }
                QVERIFY(tries < kPageTries);
                awaited.append(401);
                wentOut.append(false);
                runOn();
            } else {
                QCOMPARE(step, QStringLiteral("refused"));
                QCOMPARE(x.ex.execCommand(2203, 400, 2, kUnit), 1);
                if (x.ex.activeDeviceId() != 0) {
                    x.ex.step(20);
                    QVERIFY(x.next().isEmpty());
                }
            }
        }
        QCOMPARE(x.unit.intValue(0), wrote ? 7 : 5);
        QVERIFY(x.errors.isEmpty());
        QCOMPARE(commandValues(), reaching);
        QCOMPARE(int(x.confirmed.count(2203)), reaching.size());
        QCOMPARE(x.failed, QVector<int>(failing.size(), 2203));
        QCOMPARE(x.units, QVector<uint32_t>(x.confirmed.size() + x.failed.size(), kUnit));
        if (x.ex.pageUnit() != 0) {
            // The page's table came back whole, its value read.
            QVERIFY(x.table(0));
            QVERIFY(x.table(0)->flags & DevParam::HasValue);
        }
    }

    // A reboot names its unit, wherever the link is.
    void rebootGoesWhileTheLinkIsOnAnotherUnit()
    {
        const uint32_t other = 0x3002A402;
        Exchange x;
        x.bus.addDevice(other, 0, 0x1234, 0, 0, 1);
        x.activate({param(0, 2, 3)});
        x.ex.useUnit(other);
        QCOMPARE(x.ex.reboot(other, 0), 0);
        QCOMPARE(x.next().mid(1, 6).toHex(' '), hex("58" "05" "02A40230").toHex(' '));
    }

    // A reboot of the page's unit goes after the commands waiting to go,
    // and waits for the link while the file transfer has it on another
    // unit; one that went out is never sent again, one dropped before it
    // went out goes once the link is back. Each reaches the unit once.
    void aRebootOfThePagesUnitGoesAfterWhatWaits_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("wire"); // the ids of the commands and reboots taken off the bus, in order
        // queued/sent: a command or reboot accepted, then still queued or
        // sent; cmd/reboot: given while the link is elsewhere.
        QTest::newRow("a command waiting, files of another unit, a reboot meanwhile")
            << "queued useOther reboot release" << "TX";
        QTest::newRow("a reboot queued, files of another unit")
            << "rebootQueued useOther release" << "X";
        QTest::newRow("a reboot on its way, files of another unit")
            << "rebootSent useOther release" << "X";
        QTest::newRow("a reboot on its way, the bus reset")
            << "rebootSent reset" << "X";
        QTest::newRow("a reboot queued, the bus reset")
            << "rebootQueued reset" << "X";
    }
    void aRebootOfThePagesUnitGoesAfterWhatWaits()
    {
        QFETCH(QString, steps);
        QFETCH(QString, wire);
        const uint32_t other = 0x3002A402;
        Exchange x;
        x.bus.addDevice(other, 0, 0x1234, 0, 0, 1);
        x.unit.define(0, 2, unitsim::Writable);
        x.unit.setCommandArea(2200, 100);
        x.activate({param(0, 2, 3)});
        x.run();
        QString taken;
        const auto note = [&taken](const QByteArray& r) {
            if (r.size() > 1 && (r[1] == 'T' || r[1] == 'X'))
                taken += QLatin1Char(r[1]);
        };
        for (const QString& step : steps.split(' ')) {
            if (step == QLatin1String("queued")) {
                QCOMPARE(x.ex.execCommand(2203, 300, 2, kUnit), 0);
            } else if (step == QLatin1String("rebootQueued") || step == QLatin1String("rebootSent")) {
                QCOMPARE(x.ex.reboot(kUnit, 0), 0);
                if (step == QLatin1String("rebootSent"))
                    note(x.next());
            } else if (step == QLatin1String("reboot")) {
                QCOMPARE(x.ex.reboot(kUnit, 0), 0);
                x.ex.step(20);
                QVERIFY(x.next().isEmpty()); // nothing goes to the page's unit meanwhile
            } else if (step == QLatin1String("useOther")) {
                x.ex.useUnit(other);
            } else if (step == QLatin1String("release")) {
                x.ex.releaseUnit();
            } else {
                QCOMPARE(step, QStringLiteral("reset"));
                x.bus.reset(false);
            }
        }
        for (const QByteArray& r : x.run())
            note(r);
        QCOMPARE(taken, wire);
        QVERIFY(x.failed.isEmpty());
        QVERIFY(x.errors.isEmpty());
    }

    // A command given for another unit than the page's (another window
    // named its unit) is refused; the page's commands that the link can no
    // longer answer end as failed, named by their unit.
    void commandsGoOnlyToTheirUnit()
    {
        const uint32_t other = 0x3002A402;
        Exchange x;
        x.bus.addDevice(other, 0, 0x1234, 0, 0, 1);
        x.unit.define(0, 2);
        x.unit.setCommandArea(2200, 100);
        x.activate({param(0, 2, 3)});
        x.run();
        QCOMPARE(x.ex.execCommand(2203, 300, 2, other), 1);
        QCOMPARE(x.ex.execCommand(2203, 300, 2, 0), 1);
        QCOMPARE(x.ex.execCommand(2203, 300, 2, kUnit), 0);
        x.ex.step(20);
        QCOMPARE(x.next()[1], 'T');
        DeviceSettings window;
        window.deviceId = other;
        x.ex.setActiveDevice(window);
        QCOMPARE(x.ex.execCommand(2203, 301, 2, kUnit), 1);
        QCOMPARE(x.failed, QVector<int>{2203});
        QCOMPARE(x.units, QVector<uint32_t>{kUnit});
        QVERIFY(x.unit.commands.isEmpty());
    }

    // While the file transfer holds the link on the page's unit the
    // exchange is not stepped; the answers to its commands are still taken
    // as they come, however long the transfer runs. An error the unit
    // gives meanwhile stops the exchange only once the transfer is done,
    // and a command never answered ends as failed once.
    void commandAnswersBesideATransferOnThePagesUnit_data()
    {
        QTest::addColumn<QString>("unitDoes");
        QTest::newRow("answers") << "answers";
        QTest::newRow("refuses") << "refuses";
        QTest::newRow("does not answer") << "silent";
    }
    void commandAnswersBesideATransferOnThePagesUnit()
    {
        QFETCH(QString, unitDoes);
        Exchange x;
        x.unit.define(0, 2);
        x.activate({param(0, 2, 3)});
        x.run();
        x.unit.setCommandArea(2200, 100);
        QCOMPARE(x.ex.execCommand(2202, 1, 1, kUnit), 0);
        const int reported = x.loadedCount();
        // A block of the transfer's beside it.
        const uint8_t block = 1;
        QVERIFY(x.bus.queueRequest('e', &block, 1, 0, 25));
        // Three times as long as an answer is kept unread.
        for (int tick = 0; tick < 3 * DeviceStruct::MaxAnswerAge; ++tick) {
            x.ex.takeCommandAnswers();
            const QByteArray r = x.next();
            if (r.size() > 7 && r[1] == 'T' && unitDoes != QLatin1String("silent")) {
                const QByteArray data = r.mid(7);
                x.answer(r, unitDoes == QLatin1String("refuses") ? QByteArray(1, char(unitsim::StatusRefused))
                                                                 : x.unit.answerWrite(data, quint8(r[0]), 0, false));
            }
            // Ages the answers kept; no time passes for the keep-alive.
            x.bus.poll(0);
        }
        QVERIFY(x.errors.isEmpty());
        QCOMPARE(x.ex.activeDeviceId(), kUnit);
        QCOMPARE(x.loadedCount(), reported); // nothing is reported beside the transfer
        QVERIFY(x.failed.isEmpty());
        QCOMPARE(x.confirmed, unitDoes == QLatin1String("answers") ? QVector<int>{2202} : QVector<int>());
        // The transfer is done: the exchange goes on, or stops on the error
        // (a request that ran out unanswered lost the unit).
        x.ex.step(20);
        QVERIFY(x.failed.isEmpty());
        if (unitDoes == QLatin1String("answers")) {
            QVERIFY(x.errors.isEmpty());
            QCOMPARE(x.ex.activeDeviceId(), kUnit);
        } else {
            QCOMPARE(x.errors, QStringList{unitDoes == QLatin1String("refuses") ? QStringLiteral("Error writing device")
                                                                                : QStringLiteral("Device disconnected")});
            QCOMPARE(x.ex.activeDeviceId(), 0u);
            QVERIFY(x.confirmed.isEmpty());
        }
    }

    void errorsStopTheExchange_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("text");
        QTest::newRow("read refused") << 0 << "Error reading device";
        QTest::newRow("write refused") << 1 << "Error writing device";
        QTest::newRow("unit lost") << 2 << "Device disconnected";
    }
    void errorsStopTheExchange()
    {
        QFETCH(int, cause);
        QFETCH(QString, text);
        Exchange x;
        x.unit.define(0, 2);
        x.activate({param(0, 2, 3)});
        if (cause != 0)
            x.run();
        if (cause == 1)
            x.ex.write({given(0, 2, 5)});
        if (cause == 2)
            x.bus.markAllLost();
        else
            x.status = unitsim::StatusRefused;
        const int reported = x.loadedCount();
        x.run(10);
        QCOMPARE(x.errors, QStringList{text});
        QCOMPARE(x.ex.activeDeviceId(), 0u);
        QVERIFY(x.ex.activeDevice().params.isEmpty());
        QCOMPARE(x.loadedCount(), reported);
        QVERIFY(x.next().isEmpty()); // the queue was reset
    }

    // Runs are walked within the answer: a run claiming more than arrived
    // takes nothing, and a register past its run's end is not taken.
    void answersAreReadWithinTheirBytes()
    {
        Exchange x;
        x.activate({param(0, 2, 1), param(2, 4, 1)});
        x.ex.step(20);
        const QByteArray r = x.next();
        x.answer(r, hex("00" "000006" "0100")); // claims 6, carries 2
        x.ex.step(20);
        QVERIFY(!(x.table(0)->flags & DevParam::HasValue));
        QVERIFY(x.ex.shortReads());
        x.ex.step(100);
        x.answer(x.next(), hex("00" "000003" "010002")); // register 2 cut by its run
        x.ex.step(20);
        QVERIFY(x.table(0)->flags & DevParam::HasValue);
        QVERIFY(!(x.table(2)->flags & DevParam::HasValue));
    }

    void aNewUnitOrNoneResetsTheExchange()
    {
        Exchange x;
        x.unit.define(0, 2);
        x.activate({param(0, 2, 3)});
        x.run();
        QCOMPARE(x.percentage, 100);
        // The same unit with a fresh table starts loading again.
        x.activate({param(0, 2, 3)});
        QCOMPARE(x.percentage, 0);
        x.run();
        QCOMPARE(x.percentage, 100);
        DeviceSettings none;
        x.ex.setActiveDevice(none);
        QCOMPARE(x.ex.activeDeviceId(), 0u);
        QCOMPARE(x.percentage, 100);
        x.ex.step(1000);
        QVERIFY(x.next().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestParamExchange)
#include "tst_paramexchange.moc"
