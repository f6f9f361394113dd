#include "InstallerLauncher.h"

#include "Config.h"
#include "Prompts.h"
#include "platform/CodeSigningVerifier.h"
#include "platform/DetachedProcessStarter.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

bool InstallerLauncher::launch(QWidget *parent, const QString &filePath)
{
    const Config *config = Config::instance();
    return launch(parent, filePath,
                  config ? config->services().text(QStringLiteral("InstallerPublisher")) : QString());
}

bool InstallerLauncher::launch(QWidget *parent, const QString &filePath, const QString &publisher)
{
    const QString title = tr("Error");
    const QString text = tr("Unable to start the updater, please update manually.");

    if (publisher.isEmpty() || !codeSigningVerifier().verify(filePath, publisher)) {
        // Whatever it is, it must not be run later by mistake either.
        QFile::remove(filePath);
        Prompts::critical(parent, title, text);
        return false;
    }
    if (detachedProcessStarter().startDetached(filePath, QStringList(), QCoreApplication::applicationDirPath()))
        return true;
    Prompts::critical(parent, title, text);
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
    return false;
}
