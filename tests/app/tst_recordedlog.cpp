// The log being recorded is kept from every writer of a file the user
// chooses: each refuses it with its own error box naming the reason, writes
// nothing there, and the recording goes on into the file, which holds all
// of it after the stop.
#include "ChartFixture.h"
#include "Config.h"
#include "DeviceFixtures.h"
#include "DeviceModel.h"
#include "DialogDeviceFtp.h"
#include "ExFrameBuilder.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "TestDataHome.h"
#include "WidgetExBusParams.h"
#include "WidgetGraphExport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

namespace {

// Every timestamp is taken from Base, samples being k steps of 100 after it.
constexpr qint64 Base = 1700000000000LL;
constexpr quint32 Unit = 0x1001A401;

// Sends one data frame per k from from to to inclusive, each carrying item 1 of Unit with value k;
// for example 1 to 20 sends 20 frames whose last value is 20.
void sendSamples(TelemetryData &store, int from, int to)
{
    using namespace ExFrameBuilder;
    for (int k = from; k <= to; ++k)
        store.decodeTelemetry(frame(Base + k * 100, exPacket(Data, Unit, item(1, 1, encodeValue(1, k, 1)))));
}

// The unit handed to the settings window, the settings page and the file browser, marked online
// with a fixed id.
Device kor6()
{
    Device d = testUnit("Kor6", 0xEA89, 1, 0x0102);
    d.id = 0x6001A401;
    d.state = DeviceStateOnline;
    return d;
}

// The expected refusal text; the path is HTML-escaped because it goes into rich text, so "second
// <b>.png" appears as "second &lt;b&gt;.png".
QString reason(const QString &path)
{
    return path.toHtmlEscaped() + QStringLiteral(" is the log being recorded. Stop the recording, or choose another "
                                                 "file.");
}

} // namespace

class TestRecordedLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(useTestDataHome(m_home));
        Config::instance()->checkDev = false;
    }

    void cleanupTestCase() { delete Config::instance(); }

    // One row per writer, each aimed at the recorded file by its own name
    // or by a second name of it.
    void writersRefuseTheRecording_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("secondName");
        for (bool second : {false, true}) {
            const char *how = second ? ", by a second name" : "";
            QTest::addRow("chart image%s", how) << "chart" << second;
            QTest::addRow("unit settings from the raw window%s", how) << "raw" << second;
            QTest::addRow("unit settings from the page%s", how) << "page" << second;
            QTest::addRow("file download from the unit%s", how) << "download" << second;
        }
    }

    void writersRefuseTheRecording()
    {
        QFETCH(QString, writer);
        QFETCH(bool, secondName);
        using namespace ExFrameBuilder;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rec.log"));
        FakePrompts prompts;
        ChartFixture f;
        TelemetryData &store = f.store;
        // A fixed clock keeps the recorded timestamps independent of the wall clock.
        store.setClock([] { return Base; });
        store.setLogFile(path, 100, false);
        store.setLogging(true);
        QVERIFY(store.isLogOutputOpen());
        // These text frames name the unit and its item 1, so the recorded log holds a variable for
        // the samples sent next.
        store.decodeTelemetry(frame(Base, exPacket(Text, Unit, textBody(0, "Kor6", ""))));
        store.decodeTelemetry(frame(Base, exPacket(Text, Unit, textBody(1, "Voltage", "V"))));
        sendSamples(store, 1, 20);

        QString target = path;
        if (secondName) {
            target = dir.filePath(QStringLiteral("second <b>.png"));
            // A hard link makes a second name for the same file; the refusal must follow the file,
            // not the text of its path, and the angle brackets also test escaping.
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()), 0);
        }

        QString title;
        QString text;
        if (writer == QLatin1String("chart")) {
            f.announce();
            f.add(Unit, 1);
            auto *dialog = new WidgetGraphExport(f.chart.get(), nullptr);
            dialog->selectFile(target);
            dialog->sizeBox()->setCurrentIndex(0);
            prompts.buttonAnswers << QMessageBox::Yes; // were it asked to overwrite
            dialog->accept();
            delete dialog;
            title = QStringLiteral("Export PNG image");
            text = QStringLiteral("<b>Unable to export the image:</b><ul><li>%1</li></ul>");
        } else if (writer == QLatin1String("raw")) {
            FakeLink link;
            QWidget main;
            auto *window = new WidgetExBusParams(kor6(), &link, &main);
            QVERIFY(link.waitFor("setActiveDevice"));
            DevParamVector answer;
            // Every parameter the window asked for is answered with value 1, so it has settings to
            // export.
            for (const DevParam &p : link.callsTo("setActiveDevice").last().args[0].value<DeviceSettings>().params) {
                DevParam v = p;
                v.value = 1;
                v.flags |= DevParam::HasValue;
                answer.append(v);
            }
            link.emitValues(answer);
            link.emitProgress(100);
            link.flush();
            prompts.fileAnswers << target;
            window->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
            delete window;
            title = QStringLiteral("Error");
            text = QStringLiteral("<b>Unable to export device<br> configuration to a file:</b><ul><li>%1</li></ul>");
        } else if (writer == QLatin1String("page")) {
            DeviceModel model;
            QVERIFY(model.setDevice(kor6()));
            QSignalSpy errors(&model, &DeviceModel::error);
            // The page raises no box: it returns false and emits the reason with false, so text
            // stays empty and the box check below is skipped.
            QVERIFY(!model.exportSetting(QUrl::fromLocalFile(target).toString()));
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors[0][0].toString().toHtmlEscaped(), reason(target));
            QCOMPARE(errors[0][1].toBool(), false);
        } else {
            FakeLink link;
            QWidget main;
            auto *dialog = new DialogDeviceFtp(kor6(), &link, &main);
            FileFolder entry;
            entry.name.initFrom("flight.log");
            entry.size = 3000;
            entry.type = FileFolder::File;
            link.emitFtpResult(QVariant::fromValue(QVector<FileFolder>{entry}));
            link.flush();
            auto *files = dialog->findChild<QTreeWidget *>(QStringLiteral("files"));
            QCOMPARE(files->topLevelItemCount(), 1);
            prompts.fileAnswers << target;
            files->itemWidget(files->topLevelItem(0), 1)->findChild<QPushButton *>()->click();
            // Nothing is asked of the unit, and the browser stays usable.
            QVERIFY(link.callsTo("ftpReadFile").isEmpty());
            QVERIFY(files->isEnabled());
            delete dialog;
            title = QStringLiteral("File operation error");
            text = QStringLiteral("<b>Unable to download the file:</b><ul><li>%1</li></ul>");
        }
        // The refusal box is the last call, whatever was asked before it.
        if (!text.isEmpty()) {
            QVERIFY(!prompts.calls.isEmpty());
            const FakePrompts::Call &box = prompts.calls.last();
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, title);
            QCOMPARE(box.text, text.arg(reason(target)));
        }

        // The recording goes on into its file and keeps all of it.
        QVERIFY(store.isLogOutput(path));
        sendSamples(store, 21, 40);
        store.setLogging(false);
        QVERIFY(!store.isLogOutputOpen());
        TelemetryData recorded;
        QVERIFY(recorded.openLogFile(path));
        const TelemetryVar *volts = recorded.record.findVariable(Unit, 1);
        QVERIFY(volts);
        // Forty values ending with 40 prove that both halves of the recording reached the file and
        // no writer cut or overwrote it.
        QCOMPARE(volts->values().size(), 40);
        QCOMPARE(volts->values().constLast().rawValue(), 40);
    }
};

QTEST_MAIN(TestRecordedLog)
#include "tst_recordedlog.moc"
