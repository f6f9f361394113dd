#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Keeps what a window looked like in a test, for a person to look at: the
// grab goes to the folder named by ORV_SCREENSHOTS, else to "screenshots"
// in the test's working folder. Returns the file written (empty on failure).
inline QString saveScreenshot(QWidget *widget, const QString &name)
{
    QString dir = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (dir.isEmpty())
        dir = QDir::current().filePath(QStringLiteral("screenshots"));
    if (!QDir().mkpath(dir))
        return QString();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}
