#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QTranslator>
#include <QWidget>

// Keeps what a window looked like in a test, for a person to look at: the
// grab goes to the folder named by ORV_SCREENSHOTS, else to "screenshots"
// in the test's working folder. Returns the file written (empty on failure).
inline QString screenshotPath(const QString &name)
{
    QString dir = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (dir.isEmpty())
        dir = QDir::current().filePath(QStringLiteral("screenshots"));
    if (!QDir().mkpath(dir))
        return QString();
    return QDir(dir).filePath(name + QStringLiteral(".png"));
}

inline QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = screenshotPath(name);
    return !path.isEmpty() && widget->grab().save(path) ? path : QString();
}

// A picture drawn off screen (a widget that paints through OpenGL, which
// the off-screen platform cannot grab).
inline QString saveScreenshot(const QImage &image, const QString &name)
{
    const QString path = screenshotPath(name);
    return !path.isEmpty() && image.save(path) ? path : QString();
}

// The program's texts and number format in one language while it lives,
// for pictures in English and Czech; then back to American English.
class PictureLanguage
{
public:
    explicit PictureLanguage(const QString &language)
    {
        m_loaded = m_translator.load(QStringLiteral(":/Translations/ORV_") + language + QStringLiteral(".qm"));
        QCoreApplication::installTranslator(&m_translator);
        QLocale::setDefault(QLocale(language));
    }
    ~PictureLanguage()
    {
        QCoreApplication::removeTranslator(&m_translator);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    PictureLanguage(const PictureLanguage &) = delete;
    PictureLanguage &operator=(const PictureLanguage &) = delete;
    bool isLoaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// The data rows of a picture test: one per language, in the column
// "language" that PictureLanguage takes.
inline void addPictureLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Czech") << QStringLiteral("cs");
}
