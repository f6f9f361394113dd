#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// Starts a downloaded program installer, but only once its signature has
// been verified to come from the expected publisher ("InstallerPublisher"
// of the service settings). A file that fails is deleted and never run.
class InstallerLauncher
{
    Q_DECLARE_TR_FUNCTIONS(InstallerLauncher)

public:
    // True when the installer is running; the caller then closes the main
    // window. Otherwise the user has been told, with parent as the boxes'
    // parent, and the program goes on.
    static bool launch(QWidget *parent, const QString &filePath);
    // The same against a given publisher; empty refuses every file.
    static bool launch(QWidget *parent, const QString &filePath, const QString &publisher);
};
