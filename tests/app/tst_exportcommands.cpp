// The main window's export commands: "Export to Excel" opens the export
// dialog without blocking the window; the hub's track export request runs
// the KML dialog modally over the window, then asks for the file.

#include "Config.h"
#include "DialogExportExcel.h"
#include "DialogKMLExport.h"
#include "Eventually.h"
#include "FakePrompts.h"
#include "MainWindow.h"
#include "TestLeaves.h"
#include "TelemetryRecords.h"
#include "WidgetManager.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

class TestExportCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    static QAction *action(MainWindow &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        registerTestLeaves();
        Config::instance();
    }

    void cleanupTestCase() { delete Config::instance(); }

    void excelCommandOpensTheDialog()
    {
        FakePrompts prompts;
        MainWindow w;
        QVERIFY(w.isReady());
        addFormulaVariable(w.telemetryData()->record, 0x4000, QStringLiteral("Vario"), 1, QStringLiteral("Altitude"),
                           QStringLiteral("m"), 1, 0, 0, 100, 10, [](int k) { return k; });
        w.show();

        action(w, "actionExport_to_Excel")->trigger();
        QList<DialogExportExcel *> dialogs = w.findChildren<DialogExportExcel *>();
        QCOMPARE(dialogs.size(), 1);
        QPointer<DialogExportExcel> dialog = dialogs.first();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), &w);
        QCOMPARE(dialog->findChild<QListWidget *>("listWidget")->count(), 2);

        // Each use makes a dialog of its own; closing deletes it.
        action(w, "actionExport_to_Excel")->trigger();
        QCOMPARE(w.findChildren<DialogExportExcel *>().size(), 2);
        dialog->close();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventuallyMs);
        QCOMPARE(w.findChildren<DialogExportExcel *>().size(), 1);
        QVERIFY(prompts.calls.isEmpty());
    }

    void trackExportRequestRunsTheKmlDialog()
    {
        FakePrompts prompts;
        MainWindow w;
        QVERIFY(w.isReady());
        w.show();
        prompts.calls.clear(); // what showing the window said
        QList<QPointer<QWidget>> seen;
        auto answer = [&seen, &w](QDialogButtonBox::StandardButton button) {
            QTimer::singleShot(0, [&seen, &w, button] {
                auto *dialog = qobject_cast<DialogKMLExport *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->parentWidget(), &w);
                seen << dialog;
                dialog->findChild<QDialogButtonBox *>("buttonBox")->button(button)->setEnabled(true);
                dialog->findChild<QDialogButtonBox *>("buttonBox")->button(button)->click();
            });
        };
        answer(QDialogButtonBox::Cancel);
        w.widgetManager()->GPSExport();
        QCOMPARE(seen.size(), 1);
        QVERIFY(prompts.calls.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(seen.first().isNull(), kEventuallyMs); // a local object of the command

        answer(QDialogButtonBox::Ok);
        w.widgetManager()->GPSExport();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls.first().title, QStringLiteral("Save as KML file"));
        QCOMPARE(prompts.calls.first().parent, &w);
    }
};

QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
