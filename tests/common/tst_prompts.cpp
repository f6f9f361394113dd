// The real message box behind Prompts::choice: the buttons answer with
// their index, and the cancelling button also answers Escape and the title
// bar's close; without one the box can only be answered by a button.
#include "Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs the action on the box once it is shown (the box runs its own loop).
void whenShown(const std::function<void(QMessageBox *)> &action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(box);
    });
    timer->start();
}

QAbstractButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<int>("escapeIndex");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::newRow("first button") << 1 << "Reconnect" << 0;
        QTest::newRow("cancelling button") << 1 << "Close" << 1;
        QTest::newRow("escape") << 1 << "escape" << 1;
        QTest::newRow("title bar") << 1 << "close" << 1;
        QTest::newRow("escape without a cancelling button") << -1 << "escape" << 0;
        QTest::newRow("title bar without a cancelling button") << -1 << "close" << 0;
    }

    void choice()
    {
        QFETCH(int, escapeIndex);
        QFETCH(QString, how);
        QFETCH(int, answer);
        DialogPrompts prompts;
        bool ignored = false;
        whenShown([&](QMessageBox *box) {
            QCOMPARE(box->text(), QStringLiteral("The port is gone."));
            if (how == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                box->close();
            else
                buttonNamed(box, how)->click();
            if (box->isVisible()) {
                // Not a way to answer this box: a button still has to.
                ignored = true;
                buttonNamed(box, QStringLiteral("Reconnect"))->click();
            }
        });
        const int got = prompts.choice(nullptr, QMessageBox::Critical, QStringLiteral("Critical Error"),
                                       QStringLiteral("The port is gone."),
                                       {QStringLiteral("Reconnect"), QStringLiteral("Close")}, -1, escapeIndex);
        QCOMPARE(got, answer);
        QCOMPARE(ignored, escapeIndex < 0);
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
