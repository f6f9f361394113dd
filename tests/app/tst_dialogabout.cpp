#include "Config.h"
#include "DialogAbout.h"
#include "Eventually.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

const char *const browsers[] = {"releaseText", "licenseText", "qtLicenseText"};
const char *const documents[] = {"ReleaseNotes.html", "License.html", "LICENSE.QT"};

QString shown(DialogAbout &dialog, const char *browser)
{
    auto *text = dialog.findChild<QTextBrowser *>(QLatin1String(browser));
    return text ? text->toPlainText() : QStringLiteral("<no browser>");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class TestDialogAbout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DialogAbout::setLicenseFolder(QString()); }

    void showsTheDocumentsOfItsFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Characters a hand-built file URL gets wrong.
        const QString folder = tmp.path() + "/Program Files #2 100%/License";
        QVERIFY(QDir().mkpath(folder));
        write(folder + "/ReleaseNotes.html", "<html><body><h3>Release 1.14.0</h3><p>Notes here</p></body></html>");
        write(folder + "/License.html", "<html><body><p>MIT licence text</p></body></html>");
        write(folder + "/LICENSE.QT", "GNU LESSER GENERAL PUBLIC LICENSE\n Copyright (C) 2007 FSF <https://fsf.org/>\n");
        DialogAbout::setLicenseFolder(folder);

        DialogAbout dialog(nullptr);
        QCOMPARE(shown(dialog, "releaseText"), QStringLiteral("Release 1.14.0\nNotes here"));
        QCOMPARE(shown(dialog, "licenseText"), QStringLiteral("MIT licence text"));
        // A plain-text licence keeps its lines and its "<...>" address.
        QCOMPARE(shown(dialog, "qtLicenseText"),
                 QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE\n Copyright (C) 2007 FSF <https://fsf.org/>\n"));
    }

    void missingOrEmptyDocumentsSayTextNotFound_data()
    {
        QTest::addColumn<bool>("createFiles");
        QTest::newRow("folder missing") << false;
        QTest::newRow("files empty") << true;
    }

    void missingOrEmptyDocumentsSayTextNotFound()
    {
        QFETCH(bool, createFiles);
        QTemporaryDir tmp;
        const QString folder = tmp.path() + "/License";
        if (createFiles) {
            QVERIFY(QDir().mkpath(folder));
            for (const char *name : documents)
                write(folder + '/' + QLatin1String(name), QByteArray());
        }
        DialogAbout::setLicenseFolder(folder);
        DialogAbout dialog(nullptr);
        for (const char *browser : browsers)
            QCOMPARE(shown(dialog, browser), QStringLiteral("Text not found."));
    }

    void formAndDescription()
    {
        DialogAbout dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About"));
        QCOMPARE(dialog.size(), QSize(640, 480));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
        auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Release Notes"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("ORV Manager License"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Qt License"));

        auto *label = dialog.findChild<QLabel *>(QStringLiteral("descLabel"));
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        QVERIFY(label->openExternalLinks());
        QTextDocument doc;
        doc.setHtml(label->text());
        const QString text = doc.toPlainText();
        QVERIFY2(text.startsWith("ORV Manager  " + Config::programVersion().toString()), qPrintable(text));
        QCOMPARE(Config::programVersion().toString(), QStringLiteral("1.14.0"));
        QVERIFY2(text.contains(QStringLiteral("Orvatek")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Qt " QT_VERSION_STR)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ORV USB interface drivers: www.silabs.com")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("If you don't see a ORV USB interface in the list of serial ports, "
                                              "download software drivers from the link above.")),
                 qPrintable(text));
    }

    void driverLinkOpensTheSystemBrowser()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        DialogAbout dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("descLabel"));

        // Click where the label paints in its link colour.
        const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor link = label->palette().color(QPalette::Link);
        QPoint at(-1, -1);
        for (int y = 0; y < shot.height() && at.x() < 0; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (QColor(shot.pixel(x, y)) == link) {
                    at = QPoint(x, y) / shot.devicePixelRatio();
                    break;
                }
        QVERIFY2(at.x() >= 0, "no link drawn");
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, at);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://www.silabs.com/developers/usb-to-uart-bridge-vcp-drivers"))});
    }

    void severalOpenAtOnceEachDeletedOnClose()
    {
        QWidget window;
        QPointer<DialogAbout> first = new DialogAbout(&window);
        QPointer<DialogAbout> second = new DialogAbout(&window);
        first->show();
        second->show();
        QVERIFY(!first->isModal());
        QVERIFY(first->isVisible() && second->isVisible());

        first->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), kEventuallyMs);
        QVERIFY(second && second->isVisible());
        second->close();
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), kEventuallyMs);
    }

    void programFolderHoldsTheDocuments()
    {
        const QString folder = qEnvironmentVariable("ORV_PROGRAM_DIR") + "/License";
        for (const char *name : documents)
            QVERIFY2(QFileInfo(folder + '/' + QLatin1String(name)).size() > 0, name);

        DialogAbout::setLicenseFolder(folder);
        DialogAbout dialog(nullptr);
        QVERIFY(shown(dialog, "licenseText").contains(QStringLiteral("MIT License")));
        QVERIFY(shown(dialog, "qtLicenseText").contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
        QVERIFY(shown(dialog, "releaseText").contains(QStringLiteral("1.14.0")));
    }
};

QTEST_MAIN(TestDialogAbout)
#include "tst_dialogabout.moc"
