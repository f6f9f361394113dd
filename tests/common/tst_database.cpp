#include "ExternalTool.h"
#include "DatabaseManager.h"
#include "Logger.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the sqlite3 shell on the file: an oracle that shares no code with Qt.
QString sqlite(const QString &file, const QString &sql)
{
    return QString::fromUtf8(runTool(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql})).trimmed();
}

SensorDefaults record(quint32 id, quint8 param, const QString &label)
{
    SensorDefaults r;
    r.id = id;
    r.param = param;
    r.label = label;
    r.unit = QStringLiteral("m");
    r.unitConversion = QStringLiteral("ft.");
    r.defaultMin = -1.5;
    r.defaultMax = 250.25;
    r.defaultColor = 0xFF8040C0u;
    r.saveExcel = true;
    return r;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Db"));
        m_logPath = m_dir.filePath(QStringLiteral("App.log"));
        m_log = std::make_unique<Logger>(m_logPath);
        Logger::current = m_log.get();
    }
    void cleanup()
    {
        Logger::current = nullptr;
        m_log.reset();
        QFile::remove(m_path);
        QFile::remove(m_logPath);
    }

    void newFileGetsSchema();
    void oldTableIsMigrated();
    void foreignTableKeepsData();
    void openFailure();
    void insertKeepsExistingRow();
    void insertRejects_data();
    void insertRejects();
    void getSensorMissingLeavesRecord();
    void updateAndSaveExcel();
    void hostileTextIsStoredVerbatim();
    void unusableFiles();

private:
    // The lines init() wrote to the application log, without time stamps.
    QStringList logLines() const
    {
        QFile f(m_logPath);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("<no log>")};
        QStringList lines;
        const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\| \\d\\d:\\d\\d:\\d\\d(.*)$"));
        for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = stamp.match(l);
            if (m.hasMatch())
                lines << m.captured(1);
        }
        return lines;
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_logPath;
    std::unique_ptr<Logger> m_log;
};

void TestDatabase::newFileGetsSchema()
{
    {
        DatabaseManager db;
        QVERIFY(db.open(m_path));
        QVERIFY(db.init());
    }
    // name|type|notnull|default|pk of every column, in order.
    const QString info = sqlite(m_path, QStringLiteral(
        "select name, lower(type), \"notnull\", coalesce(dflt_value,''), pk from pragma_table_info('sensors');"));
    QCOMPARE(info, QStringLiteral(
        "id|integer|1||1\n"
        "param|integer|1||2\n"
        "label|varchar (20)|0||0\n"
        "unit|varchar (8)|0||0\n"
        "unitConversion|varchar (8)|0||0\n"
        "defaultMin|real|0||0\n"
        "defaultMax|real|0||0\n"
        "defaultColor|int|0||0\n"
        "updated|int|1|0|0\n"
        "saveExcel|int|1|1|0"));
    QCOMPARE(sqlite(m_path, QStringLiteral("pragma auto_vacuum;")), QStringLiteral("1"));
    QCOMPARE(logLines(), QStringList{QStringLiteral(" ... Database reinitialization")});

    // A second start on the same file changes nothing and logs nothing.
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());
    QCOMPARE(logLines().size(), 1);
}

void TestDatabase::oldTableIsMigrated()
{
    sqlite(m_path, QStringLiteral(
        "create table sensors (id integer not null, param integer not null, label varchar (20), "
        "unit varchar (8), unitConversion varchar (8),defaultMin real,defaultMax real,"
        "defaultColor int,updated int not null default 0,primary key (id,param));"
        "insert into sensors values (42, 1, 'Alt', 'm', 'ft.', 0, 100, 255, 1);"
        "insert into sensors values (42, 2, 'Vario', 'm/s', '', 0, 5, 0, 0);"));
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());
    QCOMPARE(sqlite(m_path, QStringLiteral("select id, param, label, updated, saveExcel from sensors order by param;")),
             QStringLiteral("42|1|Alt|1|1\n42|2|Vario|0|1"));
    SensorDefaults r;
    QVERIFY(db.getSensor(42, 1, r));
    QCOMPARE(r.unitConversion, QStringLiteral("ft."));
    QCOMPARE(r.defaultColor, 255u);
    QVERIFY(r.updated);
    QVERIFY(r.saveExcel);
    QVERIFY(logLines().isEmpty());
}

void TestDatabase::foreignTableKeepsData()
{
    sqlite(m_path, QStringLiteral("create table models (id integer primary key, name text);"
                                  "insert into models values (1, 'Glider');"));
    for (int run = 0; run < 2; ++run) {
        DatabaseManager db;
        QVERIFY(db.open(m_path));
        QVERIFY(db.init());
        QVERIFY(db.insertSensor(record(7, 1, QStringLiteral("Temp"))));
    }
    QCOMPARE(sqlite(m_path, QStringLiteral("select name from models;")), QStringLiteral("Glider"));
    QCOMPARE(sqlite(m_path, QStringLiteral("select count(*) from sensors;")), QStringLiteral("1"));
    // Every start with the foreign table reports a reinitialisation.
    QCOMPARE(logLines(), (QStringList{QStringLiteral(" ... Database reinitialization"), QStringLiteral(" ... Database reinitialization")}));
}

void TestDatabase::openFailure()
{
    DatabaseManager db;
    QVERIFY(!db.open(m_dir.filePath(QStringLiteral("missing/folder/Db"))));
    QVERIFY(!db.init());
    SensorDefaults r;
    QVERIFY(!db.insertSensor(record(1, 1, QStringLiteral("x"))));
    QVERIFY(!db.getSensor(1, 1, r));
}

void TestDatabase::insertKeepsExistingRow()
{
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());

    const SensorDefaults first = record(0x1234A802u, 5, QStringLiteral("Speed"));
    QVERIFY(db.insertSensor(first));
    SensorDefaults choice = first;
    choice.unitConversion = QStringLiteral("km/h");
    choice.defaultMin = 3;
    choice.defaultMax = 99;
    choice.defaultColor = 0x00112233;
    choice.saveExcel = false;
    QVERIFY(db.updateSensor(choice));

    QVERIFY(db.insertSensor(record(first.id, 5, QStringLiteral("Other")))); // ignored, but ran

    SensorDefaults got;
    QVERIFY(db.getSensor(first.id, 5, got));
    QCOMPARE(got.id, first.id);
    QCOMPARE(got.param, quint8(5));
    QCOMPARE(got.label, QStringLiteral("Speed"));
    QCOMPARE(got.unit, QStringLiteral("m"));
    QCOMPARE(got.unitConversion, QStringLiteral("km/h"));
    QCOMPARE(got.defaultMin, 3.0);
    QCOMPARE(got.defaultMax, 99.0);
    QCOMPARE(got.defaultColor, 0x00112233u);
    QVERIFY(got.updated);
    QVERIFY(!got.saveExcel);

    // Ids and colours above 2^31 survive the round trip.
    QVERIFY(db.insertSensor(record(0xFFFFA802u, 1, QStringLiteral("GPS"))));
    QVERIFY(db.getSensor(0xFFFFA802u, 1, got));
    QCOMPARE(got.id, 0xFFFFA802u);
    QCOMPARE(got.defaultColor, 0xFF8040C0u);
    QVERIFY(!got.updated);
    QCOMPARE(sqlite(m_path, QStringLiteral("select id, defaultColor, updated from sensors where param = 1;")),
             QStringLiteral("4294944770|4286595264|0"));
}

void TestDatabase::insertRejects_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no key") << 0u << 0 << "Label" << false;
    QTest::newRow("empty label") << 5u << 1 << "" << false;
    QTest::newRow("id 0, param set") << 0u << 3 << "Label" << true;
    QTest::newRow("param 0, id set") << 9u << 0 << "Device" << true;
}

void TestDatabase::insertRejects()
{
    QFETCH(quint32, id);
    QFETCH(int, param);
    QFETCH(QString, label);
    QFETCH(bool, accepted);
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());
    QCOMPARE(db.insertSensor(record(id, quint8(param), label)), accepted);
    QCOMPARE(sqlite(m_path, QStringLiteral("select count(*) from sensors;")),
             accepted ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestDatabase::getSensorMissingLeavesRecord()
{
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());
    QVERIFY(db.insertSensor(record(1, 1, QStringLiteral("A"))));
    SensorDefaults r = record(77, 3, QStringLiteral("Mine"));
    QVERIFY(!db.getSensor(1, 2, r));
    QCOMPARE(r.id, 77u);
    QCOMPARE(r.param, quint8(3));
    QCOMPARE(r.label, QStringLiteral("Mine"));
    bool flag = false;
    QVERIFY(!db.getSaveExcel(1, 2, flag));
    QVERIFY(!flag);
}

void TestDatabase::updateAndSaveExcel()
{
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());
    QVERIFY(db.insertSensor(record(10, 1, QStringLiteral("A"))));
    QVERIFY(db.insertSensor(record(10, 0, QStringLiteral("Dev"))));

    bool flag = false;
    QVERIFY(db.getSaveExcel(10, 1, flag));
    QVERIFY(flag);
    QVERIFY(db.setSaveExcel(10, 1, false));
    QVERIFY(db.getSaveExcel(10, 1, flag));
    QVERIFY(!flag);
    QCOMPARE(sqlite(m_path, QStringLiteral("select updated, saveExcel from sensors where param = 1;")),
             QStringLiteral("1|0"));

    // Rejected without touching the table.
    QVERIFY(!db.setSaveExcel(10, 0, false));
    QVERIFY(!db.setSaveExcel(0, 1, false));
    QVERIFY(!db.updateSensor(record(0, 0, QStringLiteral("Dev"))));
    QVERIFY(!db.updateSensor(record(10, 0, QString())));
    QCOMPARE(sqlite(m_path, QStringLiteral("select updated, saveExcel from sensors where param = 0;")),
             QStringLiteral("0|1"));

    // Label and unit stay as the unit reported them.
    SensorDefaults change = record(10, 1, QStringLiteral("Renamed"));
    change.unit = QStringLiteral("kPa");
    QVERIFY(db.updateSensor(change));
    QCOMPARE(sqlite(m_path, QStringLiteral("select label, unit, unitConversion, saveExcel from sensors where param = 1;")),
             QStringLiteral("A|m|ft.|1"));

    QVERIFY(db.clearSensors());
    QCOMPARE(sqlite(m_path, QStringLiteral("select count(*) from sensors;")), QStringLiteral("0"));
}

void TestDatabase::hostileTextIsStoredVerbatim()
{
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(db.init());
    const QString evil = QStringLiteral("x'); drop table sensors; --");
    SensorDefaults r = record(3, 4, evil);
    r.unitConversion = QStringLiteral("\"?");
    QVERIFY(db.insertSensor(r));
    QVERIFY(db.updateSensor(r));
    SensorDefaults got;
    QVERIFY(db.getSensor(3, 4, got));
    QCOMPARE(got.label, evil);
    QCOMPARE(got.unitConversion, QStringLiteral("\"?"));
    QCOMPARE(sqlite(m_path, QStringLiteral("select count(*) from sensors;")), QStringLiteral("1"));
}

void TestDatabase::unusableFiles()
{
    {
        // Not a database at all: the pragmas fail, nothing is logged.
        QFile junk(m_path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    {
        DatabaseManager db;
        QVERIFY(db.open(m_path));
        QVERIFY(!db.init());
    }
    QVERIFY(logLines().isEmpty());
    QFile::remove(m_path);

    // A view named sensors cannot be migrated: the error goes to the log.
    sqlite(m_path, QStringLiteral("create table t (a int); create view sensors as select a from t;"));
    DatabaseManager db;
    QVERIFY(db.open(m_path));
    QVERIFY(!db.init());
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral(" ... Database reinitialization"));
    QVERIFY2(lines[1].startsWith(QLatin1String(" | System ... ")) && lines[1].size() > 13, qPrintable(lines[1]));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
