#include "FramelessWindow.h"

#include "Screenshots.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

namespace {

// A mouse event as the window system would deliver it, at a global point.
void sendMouse(QWidget *to, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
{
    const QPoint local = to->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

class TestFramelessWindow : public QObject
{
    Q_OBJECT

    static QWidget *part(FramelessWindow &w, const char *name) { return w.findChild<QWidget *>(QLatin1String(name)); }

    static void showAt(FramelessWindow &w, const QRect &geometry)
    {
        w.setGeometry(geometry);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setGeometry(geometry);
    }

private slots:
    void styleFollowsStateAndActivity_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QString>("frameBorder");
        QTest::addColumn<QString>("titleBackground");
        QTest::addColumn<bool>("shadow");

        QTest::newRow("active") << false << true << 15 << "palette(highlight)" << "palette(shadow)" << true;
        QTest::newRow("active maximised") << true << true << 0 << "palette(dark)" << "palette(shadow)" << false;
        QTest::newRow("inactive") << false << false << 15 << "#000000" << "palette(dark)" << true;
        QTest::newRow("inactive maximised") << true << false << 0 << "palette(shadow)" << "palette(dark)" << false;
    }

    void styleFollowsStateAndActivity()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, active);
        QFETCH(int, margin);
        QFETCH(QString, frameBorder);
        QFETCH(QString, titleBackground);
        QFETCH(bool, shadow);

        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        // Full screen is the maximised look the application state restyles.
        if (maximised)
            w.setWindowState(Qt::WindowFullScreen);
        QMetaObject::invokeMethod(&w, "on_applicationStateChanged",
                                  Q_ARG(Qt::ApplicationState, active ? Qt::ApplicationActive : Qt::ApplicationInactive));
        QCOMPARE(w.layout()->contentsMargins(), QMargins(margin, margin, margin, margin));
        QVERIFY(part(w, "windowFrame")->styleSheet().contains("border: 1px solid " + frameBorder));
        QVERIFY(part(w, "windowTitlebar")->styleSheet().contains("background-color: " + titleBackground));
        QCOMPARE(part(w, "windowTitlebar")->styleSheet().contains("border-top-left-radius: 5px"), !maximised);
        auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(part(w, "windowFrame")->graphicsEffect());
        QCOMPARE(effect != nullptr, shadow);
        if (effect) {
            QCOMPARE(effect->blurRadius(), 9.0);
            QCOMPARE(effect->offset(), QPointF(0, 0));
            QCOMPARE(effect->color(), w.palette().color(active ? QPalette::Highlight : QPalette::Shadow));
        }
        saveScreenshot(&w, QStringLiteral("frameless-") + QTest::currentDataTag());
    }

    void maximisedOrMinimisedKeepsItsStyle()
    {
        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        w.setWindowState(Qt::WindowMaximized);
        QMetaObject::invokeMethod(&w, "on_applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
        QVERIFY(part(w, "windowFrame")->styleSheet().contains("border: 1px solid palette(dark)"));
    }

    void buttonsAndDoubleClickSwitchState()
    {
        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        auto *maximize = w.findChild<QToolButton *>("maximizeButton");
        auto *restore = w.findChild<QToolButton *>("restoreButton");
        QVERIFY(maximize->isVisible());
        QVERIFY(!restore->isVisible());

        maximize->click();
        QVERIFY(w.isMaximized());
        QVERIFY(restore->isVisible());
        QVERIFY(!maximize->isVisible());
        QCOMPARE(w.layout()->contentsMargins(), QMargins());
        restore->click();
        QCOMPARE(w.windowState(), Qt::WindowNoState);
        QVERIFY(maximize->isVisible());
        QVERIFY(!restore->isVisible());
        QCOMPARE(w.layout()->contentsMargins().left(), 15);

        QWidget *title = part(w, "windowTitlebar");
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(w.isMaximized());
        QTest::mouseDClick(title, Qt::LeftButton);
        QCOMPARE(w.windowState(), Qt::WindowNoState);

        w.findChild<QToolButton *>("minimizeButton")->click();
        QVERIFY(w.isMinimized());
        w.setWindowState(Qt::WindowNoState);
        w.findChild<QToolButton *>("closeButton")->click();
        QVERIFY(!w.isVisible());
    }

    void titleBarDragMovesTheWindow()
    {
        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        QWidget *title = part(w, "windowTitlebar");
        const QPoint start = title->mapToGlobal(QPoint(100, 10));
        const QPoint before = w.pos();
        sendMouse(title, QEvent::MouseButtonPress, start, Qt::LeftButton);
        sendMouse(title, QEvent::MouseMove, start + QPoint(37, -21), Qt::LeftButton);
        sendMouse(title, QEvent::MouseButtonRelease, start + QPoint(37, -21), Qt::NoButton);
        QCOMPARE(w.pos(), before + QPoint(37, -21));
        // No button held: nothing moves.
        sendMouse(title, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);
        QCOMPARE(w.pos(), before + QPoint(37, -21));
    }

    void edgesResize_data()
    {
        QTest::addColumn<QPoint>("at"); // in the window, 500 x 300
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QRect>("after"); // after a drag by (20, 10): the edge follows the pointer

        QTest::newRow("left") << QPoint(5, 150) << int(Qt::SizeHorCursor) << QRect(125, 100, 475, 300);
        QTest::newRow("right") << QPoint(495, 150) << int(Qt::SizeHorCursor) << QRect(100, 100, 516, 300);
        QTest::newRow("top") << QPoint(250, 5) << int(Qt::SizeVerCursor) << QRect(100, 115, 500, 285);
        QTest::newRow("bottom") << QPoint(250, 295) << int(Qt::SizeVerCursor) << QRect(100, 100, 500, 306);
        QTest::newRow("top left") << QPoint(5, 5) << int(Qt::SizeFDiagCursor) << QRect(125, 115, 475, 285);
        QTest::newRow("bottom right") << QPoint(495, 295) << int(Qt::SizeFDiagCursor) << QRect(100, 100, 516, 306);
        QTest::newRow("top right") << QPoint(495, 5) << int(Qt::SizeBDiagCursor) << QRect(100, 115, 516, 285);
        QTest::newRow("bottom left") << QPoint(5, 295) << int(Qt::SizeBDiagCursor) << QRect(125, 100, 475, 306);
    }

    void edgesResize()
    {
        QFETCH(QPoint, at);
        QFETCH(int, cursor);
        QFETCH(QRect, after);

        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        const QPoint global = w.geometry().topLeft() + at;
        sendMouse(&w, QEvent::MouseButtonPress, global, Qt::LeftButton);
        QCOMPARE(int(w.cursor().shape()), cursor);
        sendMouse(&w, QEvent::MouseMove, global + QPoint(20, 10), Qt::LeftButton);
        QCOMPARE(w.geometry(), after);
        sendMouse(&w, QEvent::MouseButtonRelease, global + QPoint(20, 10), Qt::NoButton);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // Released: moving no longer resizes.
        sendMouse(&w, QEvent::MouseMove, global + QPoint(60, 60), Qt::NoButton);
        QCOMPARE(w.geometry(), after);
    }

    void hoverShowsTheEdgeCursor()
    {
        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        sendMouse(&w, QEvent::MouseMove, w.geometry().topLeft() + QPoint(495, 150), Qt::NoButton);
        QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
        sendMouse(&w, QEvent::MouseMove, w.geometry().topLeft() + QPoint(250, 150), Qt::NoButton);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void nothingResizesWhileMaximised()
    {
        FramelessWindow w;
        showAt(w, QRect(100, 100, 500, 300));
        w.findChild<QToolButton *>("maximizeButton")->click();
        const QRect maximised = w.geometry();
        const QPoint global = maximised.topLeft() + QPoint(3, 100);
        sendMouse(&w, QEvent::MouseButtonPress, global, Qt::LeftButton);
        sendMouse(&w, QEvent::MouseMove, global + QPoint(40, 0), Qt::LeftButton);
        sendMouse(&w, QEvent::MouseButtonRelease, global + QPoint(40, 0), Qt::NoButton);
        QCOMPARE(w.geometry(), maximised);
        QVERIFY(w.cursor().shape() != Qt::SizeHorCursor);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("cs") << QStringLiteral("cs");
    }

    void pictures()
    {
        QFETCH(QString, language);
        PictureLanguage words(language);
        QVERIFY(words.isLoaded());
        FramelessWindow w;
        w.setWindowIcon(w.style()->standardIcon(QStyle::SP_ComputerIcon));
        auto *content = new QLabel(QStringLiteral("Content"));
        content->setAlignment(Qt::AlignCenter);
        w.setContent(content);
        const QString title = w.windowTitle();
        w.setWindowTitle(title);
        QCOMPARE(w.findChild<QLabel *>("titleText")->text(), title);
        if (language == QLatin1String("cs"))
            QVERIFY(title != QLatin1String("Frameless Window (Dark Style)"));
        showAt(w, QRect(100, 100, 420, 260));
        QVERIFY(!saveScreenshot(&w, QStringLiteral("frameless-window-") + language).isEmpty());
    }
};

QTEST_MAIN(TestFramelessWindow)
#include "tst_framelesswindow.moc"
