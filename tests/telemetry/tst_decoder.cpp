// Live telemetry frames through the store's decoder: the record it builds,
// the signals it gives, and the rows it leaves in a real SQLite database
// (read back with the sqlite3 program).

#include "ExternalTool.h"
#include "DatabaseManager.h"
#include "ExFrameBuilder.h"
#include "SensorDefaults.h"
#include "TelemetryData.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ExFrameBuilder;

namespace {

constexpr quint32 Dev = 0x0003A40A;   // manufacturer 0xA40A, device 3
constexpr quint32 Other = 0x0007A40A; // a second device of the same maker
constexpr qint64 Start = 1700000000000LL;

QByteArray name(quint32 dev, const QByteArray& text, qint64 t = 0)
{
    return frame(Start + t, exPacket(Text, dev, textBody(0, text, {})));
}

QByteArray label(quint32 dev, int param, const QByteArray& text, const QByteArray& unit, qint64 t = 0)
{
    return frame(Start + t, exPacket(Text, dev, textBody(quint8(param), text, unit)));
}

QByteArray data(quint32 dev, const QByteArray& items, qint64 t)
{
    return frame(Start + t, exPacket(Data, dev, items));
}

QByteArray message(quint32 dev, int cls, int type, const QByteArray& text, qint64 t)
{
    return frame(Start + t, exPacket(Message, dev, messageBody(quint8(cls), type, text)));
}

QVector<qint32> raws(const TelemetryVar* v)
{
    QVector<qint32> out;
    for (const TelemetryValue& s : v->values())
        out << s.rawValue();
    return out;
}

} // namespace

class TestDecoder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_dbPath;
    std::unique_ptr<DatabaseManager> m_db;
    std::unique_ptr<TelemetryData> m_store;
    bool m_ready = true;
    qint64 m_now = Start;

    // The sensors table as another program sees it.
    QStringList rows(const QString& where = QString())
    {
        const QByteArray out = runTool(
            QStringLiteral("sqlite3"),
            {QStringLiteral("-separator"), QStringLiteral("|"), m_dbPath,
             QStringLiteral("select id,param,label,unit,unitConversion,updated,saveExcel from sensors %1 "
                            "order by id,param")
                 .arg(where)});
        return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void insertRow(quint32 id, int param, const QString& label, const QString& unit, const QString& display = {})
    {
        SensorDefaults row;
        row.id = id;
        row.param = quint8(param);
        row.label = label;
        row.unit = unit;
        QVERIFY(m_db->insertSensor(row));
        if (!display.isEmpty()) {
            row.unitConversion = display;
            QVERIFY(m_db->updateSensor(row));
        }
    }

    void feed(const QByteArray& frame) { m_store->decodeTelemetry(frame); }

    TelemetryDataPackage& rec() { return m_store->record; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("sqlite3 is needed to read the database back");
    }

    void init()
    {
        static int n = 0;
        m_dbPath = m_dir.filePath(QStringLiteral("Db%1").arg(++n));
        m_db.reset(new DatabaseManager);
        QVERIFY(m_db->open(m_dbPath));
        QVERIFY(m_db->init());
        m_ready = true;
        m_now = Start;
        m_store.reset(new TelemetryData);
        m_store->setDatabase(m_db.get(), [this] { return m_ready; });
        m_store->setClock([this] { return m_now; });
    }

    void cleanup()
    {
        m_store.reset();
        m_db.reset();
    }

    void textPacketsBuildTheRecord()
    {
        m_store->setLogging(true);
        QCOMPARE(rec().startMs(), Start);
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        QSignalSpy added(m_store.get(), &TelemetryData::valueAdded);
        QStringList order;
        connect(m_store.get(), &TelemetryData::sensorsChanged, this, [&] { order << "changed"; });
        connect(m_store.get(), &TelemetryData::valueAdded, this, [&] { order << "added"; });

        // A new device is a new entry of the vector, which may move the
        // others: receivers bind again before they read values.
        feed(name(Dev, "MBar"));
        QCOMPARE(rec().sensors().size(), 1);
        QCOMPARE(rec().sensors().at(0).name(), QStringLiteral("MBar"));
        QCOMPARE(order, (QStringList{"changed", "added"}));
        QCOMPARE(added.at(0).at(0).value<const QVector<TelemetrySensor>*>(), &rec().sensors());

        feed(label(Dev, 2, "Voltage", "V"));
        feed(label(Dev, 1, "Current", "A"));
        feed(label(Dev, 3, "Flow", "mlM"));
        QCOMPARE(changed.count(), 4);
        const TelemetrySensor* dev = rec().findSensor(Dev);
        QCOMPARE(dev->variables().size(), 3);
        QCOMPARE(dev->variables().at(0).label(), QStringLiteral("Current"));
        QCOMPARE(dev->variables().at(1).label(), QStringLiteral("Voltage"));
        QCOMPARE(dev->variables().at(1).unit(), QStringLiteral("V"));
        QCOMPARE(dev->variables().at(1).deviceId(), Dev);

        // Rows of new names; a variable's row keeps the unit's first display
        // name ("mlM" is shown as "ml/m").
        const QString id = QString::number(Dev);
        QCOMPARE(rows(), (QStringList{id + "|0|MBar|||0|1", id + "|1|Current|A||0|1", id + "|2|Voltage|V||0|1",
                                      id + "|3|Flow|ml/m||0|1"}));

        // A new label of a known variable: the record follows, the table not.
        feed(label(Dev, 2, "Supply", "mV"));
        QCOMPARE(rec().findVariable(Dev, 2)->label(), QStringLiteral("Supply"));
        QCOMPARE(rec().findVariable(Dev, 2)->unit(), QStringLiteral("V"));
        QCOMPARE(added.count(), 2);
        // A new name of a known device: renamed without a signal.
        feed(name(Dev, "MBar 2"));
        QCOMPARE(rec().findSensor(Dev)->name(), QStringLiteral("MBar 2"));
        QCOMPARE(added.count(), 2);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(rows(QStringLiteral("where param = 2")), QStringList{id + "|2|Voltage|V||0|1"});
        QCOMPARE(rows(QStringLiteral("where param = 0")), QStringList{id + "|0|MBar|||0|1"});
    }

    void labelAndUnitLimits()
    {
        m_store->setLogging(true);
        feed(name(Dev, "MBar"));
        // A 20-byte label keeps its first 14 bytes; the unit follows all 20.
        feed(label(Dev, 4, "Temperature sensor 1", "\xB0" "C"));
        const TelemetryVar* v = rec().findVariable(Dev, 4);
        QVERIFY(v);
        QCOMPARE(v->label(), QStringLiteral("Temperature se"));
        QCOMPARE(v->unit(), QString::fromUtf8("°C"));
        QCOMPARE(rows(QStringLiteral("where param = 4")),
                 QStringList{QString::number(Dev) + QString::fromUtf8("|4|Temperature se|°C||0|1")});
    }

    void displayUnitFromTheTable()
    {
        insertRow(Dev, 0, QStringLiteral("Alti"), QString());
        insertRow(Dev, 4, QStringLiteral("Altitude"), QStringLiteral("m"), QStringLiteral("ft."));
        m_store->setLogging(true);
        // A device the record does not know but the table does.
        feed(label(Dev, 4, "Altitude", "m"));
        const TelemetryVar* alt = rec().findVariable(Dev, 4);
        QVERIFY(alt);
        QCOMPARE(rec().findSensor(Dev)->name(), QStringLiteral("Alti"));
        QCOMPARE(int(alt->unitKind()), 1);
        QCOMPARE(int(alt->displayUnitIndex()), 2);
        QCOMPARE(alt->displayUnit(), QStringLiteral("ft."));
        // The user's row stays as it was.
        QCOMPARE(rows(QStringLiteral("where param = 4")),
                 QStringList{QString::number(Dev) + "|4|Altitude|m|ft.|1|1"});
    }

    void unknownDeviceWithoutRow()
    {
        m_store->setLogging(true);
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        feed(label(Other, 5, "Temp", "mlM"));
        QCOMPARE(changed.count(), 1);
        const TelemetrySensor* dev = rec().findSensor(Other);
        QVERIFY(dev);
        QCOMPARE(dev->name(), QStringLiteral("Unknown sensor"));
        QCOMPARE(dev->variables().size(), 1);
        // On this path the row keeps the unit as sent.
        QCOMPARE(rows(), QStringList{QString::number(Other) + "|5|Temp|mlM||0|1"});
    }

    void textWhileNotLogging()
    {
        // Logging on briefly, so that the record knows the device.
        m_store->setLogging(true);
        feed(name(Dev, "MBar"));
        m_store->setLogging(false);
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        feed(name(Dev, "Renamed"));
        feed(label(Dev, 6, "Speed", "m/s"));
        QCOMPARE(rec().findSensor(Dev)->name(), QStringLiteral("Renamed"));
        QVERIFY(rec().findVariable(Dev, 6));
        QCOMPARE(changed.count(), 1);
        // Unknown devices are not added, but their names reach the table.
        feed(name(Other, "Gps"));
        feed(label(Other, 2, "Lat", ""));
        feed(label(0x0009A40A, 3, "Fuel", "ml"));
        QCOMPARE(rec().sensors().size(), 1);
        QCOMPARE(rows(QStringLiteral("where id <> %1").arg(Dev)),
                 (QStringList{QString::number(Other) + "|0|Gps|||0|1", QString::number(0x0009A40A) + "|3|Fuel|ml||0|1"}));
        // Other has a row of its own, so its variable waits for logging.
        QCOMPARE(rows(QStringLiteral("where id = %1 and param = 2").arg(Other)), QStringList{});
    }

    void dataPackets()
    {
        m_store->setLogging(true);
        feed(name(Dev, "MBar"));
        feed(label(Dev, 1, "Current", "A"));
        feed(label(Dev, 2, "Voltage", "V"));
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        QSignalSpy added(m_store.get(), &TelemetryData::valueAdded);

        feed(data(Dev, item(1, 1, encodeValue(1, 100, 1)) + item(2, 0, encodeValue(0, -27, 3)), 250));
        feed(data(Dev, item(1, 1, encodeValue(1, -100, 1)) + item(9, 0, encodeValue(0, 1, 0)), 500));
        QCOMPARE(added.count(), 2);
        QCOMPARE(changed.count(), 0);
        const TelemetryVar* current = rec().findVariable(Dev, 1);
        QCOMPARE(raws(current), (QVector<qint32>{100, -100}));
        QCOMPARE(current->values().at(0).timestamp(), 250);
        QCOMPARE(current->values().at(1).timestamp(), 500);
        QCOMPARE(current->values().at(0).decimals(), 1);
        QCOMPARE(current->maxIndex(), 0);
        QCOMPARE(current->minIndex(), 1);
        QCOMPARE(rec().findVariable(Dev, 2)->values().at(0).toDouble(), -0.027);
        // Param 9 is known neither to the record nor to the table: skipped.
        QVERIFY(!rec().findVariable(Dev, 9));
        QCOMPARE(rec().lastTimestamp(), qint64(500));

        // A variable that only the table knows is made from its row.
        insertRow(Dev, 0x21, QStringLiteral("Pressure"), QStringLiteral("kPa"), QStringLiteral("psi"));
        added.clear();
        QVector<QString> order;
        connect(m_store.get(), &TelemetryData::sensorsChanged, this, [&] { order << "changed"; });
        connect(m_store.get(), &TelemetryData::valueAdded, this, [&] { order << "added"; });
        feed(data(Dev, item(0x21, 8, encodeValue(8, 1013, 0)), 750));
        const TelemetryVar* p = rec().findVariable(Dev, 0x21);
        QVERIFY(p);
        QCOMPARE(p->label(), QStringLiteral("Pressure"));
        QCOMPARE(p->unit(), QStringLiteral("kPa"));
        QCOMPARE(p->displayUnit(), QStringLiteral("psi"));
        QCOMPARE(raws(p), QVector<qint32>{1013});
        QCOMPARE(order, (QVector<QString>{"changed", "added"}));
        QCOMPARE(rec().findSensor(Dev)->variables().last().paramId(), 0x21);
    }

    void dataForADeviceOnlyTheTableKnows()
    {
        insertRow(Other, 0, QStringLiteral("EVario"), QString());
        insertRow(Other, 3, QStringLiteral("Climb"), QStringLiteral("m/s"));
        m_store->setLogging(true);
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        feed(data(Other, item(3, 1, encodeValue(1, 12, 1)) + item(4, 1, encodeValue(1, 5, 0)), 100));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rec().findSensor(Other)->name(), QStringLiteral("EVario"));
        QCOMPARE(raws(rec().findVariable(Other, 3)), QVector<qint32>{12});
        QVERIFY(!rec().findVariable(Other, 4));
        // No row for the device at all: the items go nowhere.
        feed(data(0x0009A40A, item(1, 0, encodeValue(0, 1, 0)), 200));
        QVERIFY(!rec().findSensor(0x0009A40A));
    }

    void dataWhileNotLogging()
    {
        m_store->setLogging(true);
        feed(name(Dev, "MBar"));
        feed(label(Dev, 1, "Current", "A"));
        m_store->setLogging(false);
        QSignalSpy added(m_store.get(), &TelemetryData::valueAdded);
        feed(data(Dev, item(1, 1, encodeValue(1, 5, 0)), 100));
        QVERIFY(rec().findVariable(Dev, 1)->values().isEmpty());
        QCOMPARE(added.count(), 0);
        QCOMPARE(rec().lastTimestamp(), qint64(0));
    }

    void fifteenItemsAtMost()
    {
        m_store->setLogging(true);
        feed(name(Dev, "MBar"));
        QByteArray items;
        for (int p = 1; p <= 20; ++p) {
            feed(label(Dev, p, "V" + QByteArray::number(p), "V"));
            items += item(p, 0, encodeValue(0, p % 16, 0));
        }
        feed(data(Dev, items, 10));
        int stored = 0;
        for (const TelemetryVar& v : rec().findSensor(Dev)->variables())
            stored += v.values().size();
        QCOMPARE(stored, 15);
        QVERIFY(rec().findVariable(Dev, 16)->values().isEmpty());
    }

    void alarmRepetition()
    {
        m_store->setLogging(true);
        QSignalSpy status(m_store.get(), &TelemetryData::statusChanged);
        const auto codes = [&] {
            QString out;
            for (const TelemetryEvent& e : rec().events())
                out += QChar::fromLatin1(char(e.code()));
            return out;
        };
        feed(alarm(Start + 1000, 'A'));
        feed(alarm(Start + 2000, 'A')); // within 1500 ms: reported, not stored
        QCOMPARE(codes(), QStringLiteral("A"));
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("Alarm code: A"));
        QCOMPARE(rec().lastTimestamp(), qint64(2000));
        feed(alarm(Start + 2500, 'A')); // exactly 1500 ms: still a repetition
        QCOMPARE(codes(), QStringLiteral("A"));
        feed(alarm(Start + 2501, 'A')); // 1501 ms after the stored one
        QCOMPARE(codes(), QStringLiteral("AA"));
        feed(alarm(Start + 2600, 'B'));
        feed(alarm(Start + 2700, 'A'));
        QCOMPARE(codes(), QStringLiteral("AABA"));
        QCOMPARE(rec().events().last().timestamp(), 2700);
        QCOMPARE(rec().events().last().deviceId(), quint32(0));
        QVERIFY(rec().eventsChanged());

        // Not logging: reported only.
        m_store->stopLogging(true);
        status.clear();
        feed(alarm(Start + 9000, 'C'));
        QCOMPARE(status.count(), 1);
        QCOMPARE(codes(), QStringLiteral("AABA"));
    }

    void messages()
    {
        m_store->setLogging(true);
        QSignalSpy status(m_store.get(), &TelemetryData::statusChanged);
        const QByteArray text = QString::fromUtf8("  Přehřátí motoru ").toUtf8();
        feed(message(Dev, 4, 3, text, 1200));
        feed(message(Dev, 4, 3, text, 1300)); // messages are never merged
        QCOMPARE(rec().events().size(), 2);
        const TelemetryEvent& e = rec().events().at(0);
        QCOMPARE(e.text(), QString::fromUtf8("Přehřátí motoru"));
        QCOMPARE(e.deviceId(), Dev);
        QCOMPARE(e.kind(), 3);
        QCOMPARE(int(e.messageClass()), 4);
        QCOMPARE(e.timestamp(), 1200);
        QCOMPARE(status.at(0).at(0).toString(), QString::fromUtf8("  Přehřátí motoru "));
        m_store->setLogging(false);
        feed(message(Dev, 1, 1, "Hi", 1400));
        QCOMPARE(rec().events().size(), 2);
        QCOMPARE(status.count(), 3);
    }

    void ignoredFrames()
    {
        m_store->setLogging(true);
        feed(name(Dev, "MBar"));
        feed(label(Dev, 1, "Current", "A"));
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        QSignalSpy added(m_store.get(), &TelemetryData::valueAdded);
        QSignalSpy status(m_store.get(), &TelemetryData::statusChanged);
        // Another maker's unit.
        feed(frame(Start + 5, exPacket(Text, 0x0003A10A, textBody(0, "Foreign", {}))));
        // A reserved packet type.
        feed(frame(Start + 5, exPacket(Reserved, Dev, item(1, 1, encodeValue(1, 5, 0)))));
        // A label with a byte outside its set drops the whole packet.
        feed(label(Dev, 1, "Cur\x7Fnt", "A"));
        // A data packet cut short in its last item.
        QTest::ignoreMessage(QtCriticalMsg, "Reading outside array bounds!");
        feed(data(Dev, item(1, 1, encodeValue(1, 5, 0)) + item(1, 8, encodeValue(8, 6, 0)), 5).chopped(3));
        // Bytes that are neither a packet nor an alarm.
        feed(frame(Start + 5, QByteArray("\x10\x20\x30", 3)));
        QCOMPARE(changed.count() + added.count() + status.count(), 0);
        QCOMPARE(rec().findVariable(Dev, 1)->label(), QStringLiteral("Current"));
        QVERIFY(rec().findVariable(Dev, 1)->values().isEmpty());
        QCOMPARE(rec().sensors().size(), 1);
    }

    void smallestReceiveTime()
    {
        QCOMPARE(rec().smallestTimestamp(), 0);
        const auto at = [](qint64 receive) { return frame(receive, QByteArray("\x10\x20\x30", 3)); };
        feed(at(1000));
        QCOMPARE(rec().smallestTimestamp(), 1000);
        feed(at(900));
        QCOMPARE(rec().smallestTimestamp(), 900);
        feed(at(5000));
        QCOMPARE(rec().smallestTimestamp(), 900);
        // The low 32 bits of a real clock time.
        TelemetryData other;
        other.decodeTelemetry(at(Start));
        QCOMPARE(other.record.smallestTimestamp(), qint32(quint32(Start)));
    }

    void loadingIsSilent()
    {
        // A feeder gives its own times as receive times.
        const qint64 base = 10000 - Start;
        m_store->loadingStarted();
        QSignalSpy changed(m_store.get(), &TelemetryData::sensorsChanged);
        QSignalSpy added(m_store.get(), &TelemetryData::valueAdded);
        QSignalSpy status(m_store.get(), &TelemetryData::statusChanged);
        feed(name(Dev, "MBar", base));
        feed(label(Dev, 1, "Current", "A", base));
        feed(data(Dev, item(1, 1, encodeValue(1, 5, 0)), base + 300));
        feed(data(Dev, item(1, 1, encodeValue(1, 6, 0)), base + 100));
        feed(alarm(10200, 'X'));
        QCOMPARE(changed.count() + added.count() + status.count(), 0);
        QCOMPARE(rec().findVariable(Dev, 1)->values().size(), 2);
        QCOMPARE(rec().smallestTimestamp(), 10000);
        // With the start at 0 the times are the receive times; the end of the
        // load moves the record to start at its smallest one.
        QSignalSpy loaded(m_store.get(), &TelemetryData::logFileLoaded);
        QSignalSpy logging(m_store.get(), &TelemetryData::loggingStatusChanged);
        m_store->loadingFinished();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(logging.count(), 1);
        QCOMPARE(changed.count(), 1);
        const TelemetryVar* v = rec().findVariable(Dev, 1);
        QCOMPARE(v->values().at(0).timestamp(), 100);
        QCOMPARE(v->values().at(0).rawValue(), 6);
        QCOMPARE(v->values().at(1).timestamp(), 300);
        QCOMPARE(rec().events().at(0).timestamp(), 200);
        QCOMPARE(rec().lastTimestamp(), qint64(300));
        QVERIFY(!rec().isLogging());
        QVERIFY(rec().isFinished());
    }

    void databaseNotReady()
    {
        insertRow(Dev, 0, QStringLiteral("MBar"), QString());
        m_ready = false;
        m_store->setLogging(true);
        // Said once for each look-up that has to go to the database.
        QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
        QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
        feed(data(Dev, item(1, 1, encodeValue(1, 5, 0)), 100));
        feed(data(Dev, item(1, 1, encodeValue(1, 5, 0)), 120));
        // The lookup still runs (and here finds the row); decoding goes on.
        QCOMPARE(rec().sensors().size(), 1);
        // A database that became ready later is asked afresh.
        m_ready = true;
        insertRow(Dev, 1, QStringLiteral("Current"), QStringLiteral("A"));
        feed(data(Dev, item(1, 1, encodeValue(1, 5, 0)), 200));
        QCOMPARE(raws(rec().findVariable(Dev, 1)), QVector<qint32>{5});
    }

    void noDatabaseAtAll()
    {
        TelemetryData store;
        store.setClock([] { return Start; });
        store.setLogging(true);
        // Once for each of the rows (device and variable) it would ask for.
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtCriticalMsg, "Database not initialized!");
        store.decodeTelemetry(label(Dev, 1, "Current", "A"));
        store.decodeTelemetry(label(Dev, 0, "MBar", ""));
        store.decodeTelemetry(label(Dev, 0, "MBar", ""));
        QCOMPARE(store.record.findSensor(Dev)->name(), QStringLiteral("MBar"));
        QVERIFY(store.record.findVariable(Dev, 1));
    }
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
