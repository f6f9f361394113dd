#include "Translations.h"

#include "StartupOptions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setupTranslations(QCoreApplication *app, int argc, char **argv)
{
    QString code = QLocale::system().name().left(2);
    auto *toolkit = new QTranslator(app);
    auto *program = new QTranslator(app);

    QList<QByteArray> args;
    for (int i = 0; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    const QString option = parseStartupOptions(args).language;
    if (!option.isNull())
        code = option;

    for (;;) {
        code = code.toLower();
        QLocale::setDefault(QLocale(code));
        toolkit->load(QStringLiteral("qt_") + QLocale().name(),
                      QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        if (program->load(QStringLiteral(":/Translations/ORV_") + code)
            || program->load(QStringLiteral("ORV_") + code))
            break;
        if (code == QLatin1String("en"))
            break;
        code = QStringLiteral("en");
    }

    app->installTranslator(toolkit);
    app->installTranslator(program);
}
