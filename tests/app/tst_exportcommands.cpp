// The main window's export commands: "Export to Excel" opens the export
// dialog without blocking the window.

#include "Config.h"
#include "DialogExportExcel.h"
#include "FakePrompts.h"
#include "MainWindow.h"
#include "TestLeaves.h"
#include "TelemetryRecords.h"
#include "WidgetManager.h"

#include <QAction>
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
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(w.findChildren<DialogExportExcel *>().size(), 1);
        QVERIFY(prompts.calls.isEmpty());
    }
};

QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
