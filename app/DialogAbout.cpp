#include "DialogAbout.h"
#include "ui_DialogAbout.h"

#include "AboutSettings.h"
#include "BuildDate.h"
#include "Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>

namespace {
QString &licenseFolderOverride()
{
    static QString folder;
    return folder;
}
}

DialogAbout::DialogAbout(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAbout)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ui->descLabel->setText(description());
    ui->descLabel->setOpenExternalLinks(true);
    ui->descLabel->setWordWrap(true);

    loadDocument(ui->releaseText, QStringLiteral("ReleaseNotes.html"));
    loadDocument(ui->licenseText, QStringLiteral("License.html"));
    loadDocument(ui->qtLicenseText, QStringLiteral("LICENSE.QT"));

    ui->tabWidget->setCurrentIndex(0);
}

DialogAbout::~DialogAbout()
{
    delete ui;
}

QString DialogAbout::licenseFolder()
{
    const QString &folder = licenseFolderOverride();
    if (!folder.isEmpty())
        return folder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/License");
}

void DialogAbout::setLicenseFolder(const QString &folder)
{
    licenseFolderOverride() = folder;
}

QString DialogAbout::description()
{
    const QString maker = QStringLiteral(ORV_MAKER_NAME).toHtmlEscaped();
    const QString country = QStringLiteral(ORV_MAKER_COUNTRY).toHtmlEscaped();
    const QUrl driverPage(QStringLiteral(ORV_DRIVER_URL));

    QString text = QStringLiteral("<h3>ORV Manager&nbsp;&nbsp;<i>%1</i></h3>").arg(Config::programVersion().toString());
    text += QStringLiteral("<p><b>%1</b>").arg(maker);
    if (!country.isEmpty())
        text += QStringLiteral("<br>") + country;
    text += QStringLiteral("</p>");
    text += QStringLiteral("<p>%1</p>")
                .arg(tr("Built with Qt %1 on %2")
                         .arg(QStringLiteral(QT_VERSION_STR), QStringLiteral(ORV_BUILD_DATE)));
    text += QStringLiteral("<p>") + tr("ORV USB interface drivers: ")
            + QStringLiteral("<a href=\"%1\">%2</a>")
                  .arg(driverPage.toString(QUrl::FullyEncoded).toHtmlEscaped(), driverPage.host().toHtmlEscaped())
            + QStringLiteral("<br><font size=\"2\">")
            + tr("If you don't see a ORV USB interface in the list of serial ports, download software drivers from the link above.")
            + QStringLiteral("</font></p><br>");
    return text;
}

void DialogAbout::loadDocument(QTextBrowser *browser, const QString &fileName)
{
    const QString path = QDir(licenseFolder()).filePath(fileName);
    if (fileName.endsWith(QLatin1String(".html"))) {
        // fromLocalFile: a path with a blank, "#" or "%" stays one file name.
        browser->setSource(QUrl::fromLocalFile(path));
    } else {
        // The browser would read any other file as HTML, running the lines
        // of a plain-text licence together and dropping its "<...>" parts.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            browser->setPlainText(QString::fromUtf8(file.readAll()));
    }
    if (browser->toPlainText().isEmpty())
        browser->setHtml(tr("<p><b>Text not found.</b></p>"));
}
