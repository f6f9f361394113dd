// The spin-box menu action, the progress dialog and the wireless
// connection: small pieces of the widget set that no path uses yet.
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#include "ActionSpinbox.h"
#include "Eventually.h"
#include "ProgressDlg.h"
#include "WirelessConnection.h"

#include "Screenshots.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QNetworkConfigurationManager>
#include <QNetworkSession>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

// Long work in the GUI thread that reports percent and can be cancelled.
class Worker : public QObject
{
    Q_OBJECT

public:
    int cancels = 0;

signals:
    void progress(int percent);

public slots:
    void cancel() { ++cancels; }
};

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void spinBoxActionKeepsTheLastSpinBox()
    {
        ActionSpinbox action(QStringLiteral("Count"));
        QCOMPARE(action.text(), QStringLiteral("Count"));
        QVERIFY(!action.spinBox());

        auto *menu = new QMenu;
        menu->addAction(&action);
        menu->popup(QPoint(10, 10));
        QTRY_VERIFY_WITH_TIMEOUT(action.spinBox(), kEventuallyMs);
        QSpinBox *inMenu = action.spinBox();
        QCOMPARE(inMenu->parentWidget(), menu);
        saveScreenshot(menu, QStringLiteral("action-spinbox"));

        QToolBar bar;
        bar.addAction(&action);
        QVERIFY(action.spinBox());
        QVERIFY(action.spinBox() != inMenu);
        QCOMPARE(action.spinBox()->parentWidget(), &bar);

        // The last one goes with its tool bar; the action then has none.
        bar.removeAction(&action);
        QTRY_VERIFY_WITH_TIMEOUT(!action.spinBox(), kEventuallyMs);
        delete menu;
        QVERIFY(!action.spinBox());
    }

    void progressDialogFollowsTheWorker()
    {
        QWidget parent;
        parent.show();
        Worker worker;
        auto *dlg = new ProgressDlg(&parent);
        QVERIFY(!dlg->dialog());
        dlg->start(tr("Working"), &worker);
        QPointer<QProgressDialog> first = dlg->dialog();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->parentWidget(), &parent);
        QCOMPARE(first->labelText(), QStringLiteral("Working"));
        QCOMPARE(first->maximum(), 100);

        emit worker.progress(40);
        QCOMPARE(first->value(), 40);
        saveScreenshot(first, QStringLiteral("progress-dialog"));
        emit worker.progress(100);
        QVERIFY(first->isVisible());

        auto *cancel = first->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
        QCOMPARE(worker.cancels, 1);
        cancel->click();
        QCOMPARE(worker.cancels, 2);
        QVERIFY(first->isVisible());

        // A second start replaces the first dialog.
        Worker other;
        dlg->start(tr("Again"), &other);
        QVERIFY(first.isNull());
        QPointer<QProgressDialog> second = dlg->dialog();
        QCOMPARE(second->labelText(), QStringLiteral("Again"));
        emit other.progress(70);
        QCOMPARE(second->value(), 70);

        dlg->finish();
        QVERIFY(second.isNull());
        QVERIFY(!dlg->dialog());
        dlg->start(tr("Last"), &other);
        second = dlg->dialog();
        delete dlg;
        QVERIFY(second.isNull());
    }

    void progressDialogInCzech()
    {
        PictureLanguage words(QStringLiteral("cs"));
        QVERIFY(words.isLoaded());
        QWidget parent;
        Worker worker;
        ProgressDlg dlg(&parent);
        dlg.start(QStringLiteral("Kopírování"), &worker);
        emit worker.progress(60);
        QCOMPARE(dlg.dialog()->findChild<QPushButton *>()->text(), QStringLiteral("Zrušit"));
        saveScreenshot(dlg.dialog(), QStringLiteral("progress-dialog-cs"));
    }

    void wirelessWithoutAConfigurationFailsAtOnce()
    {
        QNetworkConfigurationManager manager;
        for (const QNetworkConfiguration &c : manager.allConfigurations()) {
            if (c.isValid() && (c.state() & QNetworkConfiguration::Defined)
                && c.bearerType() == QNetworkConfiguration::BearerWLAN)
                QSKIP("this machine has a wireless configuration");
        }
        QObject owner;
        QElapsedTimer clock;
        clock.start();
        openWirelessConnection(&owner);
        QVERIFY(clock.elapsed() < 5000);
        auto *session = owner.findChild<QNetworkSession *>();
        QVERIFY(session);
        QVERIFY(!session->configuration().isValid());
        QVERIFY(!session->isOpen());
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
