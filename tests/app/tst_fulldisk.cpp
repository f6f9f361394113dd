#include "Config.h"
#include "DeviceSettings.h"
#include "Eventually.h"
#include "FileSizeLimit.h"
#include "HttpTestServer.h"
#include "LayoutDocument.h"
#include "SaveFileDownloader.h"
#include "TestLeaves.h"
#include "WidgetContainer.h"
#include "WidgetManager.h"
#include "internal/SaveFileHooks.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The full disk of a download comes only once its body is complete: the
// move onto the target fails, and the copy that follows finds no room.
std::unique_ptr<FileSizeLimit> g_downloadLimit;
rlim_t g_downloadLimitBytes = 0;

bool moveFailsIntoAFullDisk(const QString &, const QString &, bool)
{
    if (g_downloadLimitBytes > 0)
        g_downloadLimit = std::make_unique<FileSizeLimit>(g_downloadLimitBytes);
    return false;
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

    WidgetManager *m_hub = nullptr;
    std::unique_ptr<HttpTestServer> m_server;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerTestLeaves();
        m_hub = new WidgetManager(nullptr, this);
        WidgetManager::setCurrent(m_hub);
        m_server = std::make_unique<HttpTestServer>();
    }

    void cleanup()
    {
        SaveFileHooks::setMove(nullptr);
        g_downloadLimit.reset();
        g_downloadLimitBytes = 0;
    }

    void cleanupTestCase() { delete Config::instance(); }

    // A file the program saves whole does not fit the disk but for its last
    // byte: the save says it failed, the earlier file keeps its bytes and
    // nothing of the save stays beside it.
    void saveKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings") << "settings";
        QTest::newRow("layout") << "layout";
        QTest::newRow("unit settings export") << "unit";
        QTest::newRow("download copied onto its target") << "download";
    }

    void saveKeepsTheEarlierFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = QStringLiteral("target");
        const QString path = dir.filePath(name);

        // save writes the current state to a path, under a file size limit
        // when one is given; grow makes the state's file longer.
        std::function<bool(const QString &, rlim_t)> save;
        std::function<void()> grow;

        Config config;
        QMainWindow main;
        DeviceSettings unit;
        QByteArray body = "the earlier download";
        if (kind == QLatin1String("settings")) {
            save = [&](const QString &to, rlim_t limit) {
                config.filePath = to;
                std::unique_ptr<FileSizeLimit> full;
                if (limit > 0)
                    full = std::make_unique<FileSizeLimit>(limit);
                return config.save() == ErrSuccess;
            };
            grow = [&] { config.openDir = QStringLiteral("/a/folder/chosen/since"); };
        } else if (kind == QLatin1String("layout")) {
            auto *root = new WidgetContainer(&main);
            main.setCentralWidget(root);
            root->createWidget(QStringLiteral("Maps"));
            save = [&](const QString &to, rlim_t limit) {
                std::unique_ptr<FileSizeLimit> full;
                if (limit > 0)
                    full = std::make_unique<FileSizeLimit>(limit);
                return LayoutDocument::saveFile(to, &main) == ErrSuccess;
            };
            grow = [root] { root->createWidget(QStringLiteral("Graph")); }; // in its place, a longer name
        } else if (kind == QLatin1String("unit")) {
            unit.hardwareIds.append(0xEA89);
            unit.protocols.append(1);
            save = [&](const QString &to, rlim_t limit) {
                std::unique_ptr<FileSizeLimit> full;
                if (limit > 0)
                    full = std::make_unique<FileSizeLimit>(limit);
                return unit.exportConfig(to, QStringLiteral("Kor6")) == ErrSuccess;
            };
            const auto addParam = [&unit](uint16_t address) {
                DevParam p;
                p.address = address;
                p.size = 1;
                p.flags = DevParam::Readable | DevParam::Writable | DevParam::HasValue;
                p.value = 42;
                unit.params.append(p);
                unit.params.sort();
            };
            addParam(1);
            grow = [addParam] { addParam(7); };
        } else {
            SaveFileHooks::setMove(&moveFailsIntoAFullDisk);
            save = [&](const QString &to, rlim_t limit) {
                HttpTestServer::Route r;
                r.body = body;
                m_server->route("/f", r);
                g_downloadLimitBytes = limit;
                SaveFileDownloader d(m_server->url(QStringLiteral("/f")), to);
                bool downloaded = false;
                bool failed = false;
                connect(&d, &AbstractDownloader::downloaded, this, [&] { downloaded = true; });
                connect(&d, &AbstractDownloader::error, this, [&] { failed = true; });
                d.start();
                const bool finished = QTest::qWaitFor([&] { return downloaded || failed; }, kEventuallyMs);
                g_downloadLimit.reset();
                g_downloadLimitBytes = 0;
                return finished && downloaded && !failed;
            };
            grow = [&] { body = "the newer download, a little longer"; };
        }

        QVERIFY(save(path, 0));
        const QByteArray earlier = readAll(path);
        QVERIFY(!earlier.isEmpty());
        grow();
        const QString whole = dir.filePath(QStringLiteral("whole"));
        QVERIFY(save(whole, 0));
        const qint64 size = QFileInfo(whole).size();
        QVERIFY2(size > earlier.size(), readAll(whole).constData());
        QVERIFY(QFile::remove(whole));

        if (kind == QLatin1String("download")) {
            // The failed copy is logged: the rename, then why.
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Unable to rename file")));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*")));
        }
        QVERIFY(!save(path, rlim_t(size - 1)));
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
