/*
 * Checks the program's translation catalogues in four ways. An update script is run into a
 * temporary folder, and every message in its Czech output must be translated. The compiled
 * catalogues must load from the resources. The checked-in Czech catalogue must use one agreed word
 * per idea, and count-dependent texts must pick the right plural form. Sources are found two
 * directories above ORV_TEST_DATA.
 */
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The catalogues must hold every text the sources mark for translation,
// each with its Czech translation, and must be compiled into the program.
class TestTranslations : public QObject
{
    Q_OBJECT

    static QString sourceRoot() { return QDir(qEnvironmentVariable("ORV_TEST_DATA") + "/../..").canonicalPath(); }

private slots:
    void everyTextHasItsCzechTranslation()
    {
        // The script's catalogues go to a temporary folder, which is removed after the test.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess lupdate;
        // Merged channels put warnings and normal output in one stream, so any output at all fails
        // the check below.
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start("bash", {sourceRoot() + "/scripts/update-translations.sh", out.path()});
        // Waits up to two minutes; a slower run fails the test.
        QVERIFY(lupdate.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(lupdate.readAll()).trimmed();
        QCOMPARE(lupdate.exitCode(), 0);
        // Warnings name texts lupdate could not collect (a tr() outside a
        // class, say), which would then never be translated.
        QVERIFY2(output.isEmpty(), qPrintable(output));

        QFile file(out.path() + "/ORV_cs.ts");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QVERIFY(doc.setContent(&file));
        QStringList unfinished;
        const QDomNodeList messages = doc.elementsByTagName("message");
        for (int i = 0; i < messages.size(); ++i) {
            const QDomElement message = messages.at(i).toElement();
            const QDomElement translation = message.firstChildElement("translation");
            // A message counts as untranslated when it is marked unfinished or when its
            // translation is empty.
            if (translation.attribute("type") == "unfinished" || translation.text().isEmpty())
                unfinished << message.parentNode().firstChildElement("name").text() + ": "
                                  + message.firstChildElement("source").text();
        }
        // An empty catalogue would pass the next check, so at least one message is required.
        QVERIFY2(messages.size() > 0, "no texts collected");
        QVERIFY2(unfinished.isEmpty(), qPrintable("Without Czech translation (run scripts/update-translations.sh):\n"
                                                  + unfinished.join('\n')));
    }

    void catalogsAreCompiledIn()
    {
        QTranslator czech;
        QVERIFY(czech.load(":/Translations/ORV_cs"));
        // The Czech catalogue must give a translation for a known text.
        QCOMPARE(czech.translate("Logger", "Application exit"), QStringLiteral("Ukončení aplikace"));
        QTranslator english;
        QVERIFY(english.load(":/Translations/ORV_en"));
        // The English catalogue holds no translation for it. An empty result makes Qt fall back to
        // the source text.
        QVERIFY(english.translate("Logger", "Application exit").isEmpty());
    }

    // One Czech word per idea: every text whose English names the idea uses
    // the chosen word, and never the one it replaced.
    void oneWordPerIdea_data()
    {
        QTest::addColumn<QString>("english");   // the idea in the source text
        QTest::addColumn<QString>("czech");     // the chosen word
        QTest::addColumn<QString>("forbidden"); // words it replaced
        QTest::addColumn<QString>("apart");     // sources that name something else
        // (?-i) switches case-insensitive matching off, so only the upper-case "LOG files" is set
        // apart.
        QTest::newRow("log file") << R"(\blog files?\b)" << "záznam" << R"(soubor\w* záznam)"
                                  << "(?-i)^LOG files"; // the file type, named by its extension
        QTest::newRow("import") << R"(\bimport)" << "import" << "" << "";
        QTest::newRow("export") << R"(\bexport)" << "export" << R"(\bulož)" << "";
        // A button says what it does, in the same verb on every window.
        QTest::newRow("import button") << "^import$" << "^importovat$" << "" << "";
        QTest::newRow("export button") << "^export$" << "^exportovat$" << "" << "";
        // Configuration and settings share one Czech stem, and the replaced stem is forbidden for
        // both.
        QTest::newRow("configuration") << R"(\bconfig)" << "nastav" << "konfigur" << "";
        QTest::newRow("settings") << R"(\bsettings?\b)" << "nastav" << "konfigur" << "";
        QTest::newRow("throttle override") << "override|manual throttle" << "ruční ovládání" << "přebití|vstup plynu"
                                           << "";
        QTest::newRow("sensor") << R"(\bsensors?\b)" << "senzor" << "snímač|čidl"
                                << R"(\bO2 sensor\b)"; // an oxygen probe: "sonda"
        QTest::newRow("info") << "^info$" << "^informace$" << "" << "";
        QTest::newRow("throttle in and out") << "^throttle (in|out)(put)?$" << "^(vstup|výstup) plynu$" << "" << "";
        QTest::newRow("start and stop") << "^start/stop$" << "^spustit/zastavit$" << "" << "";
        // The File menu's exports, each named by the verb.
        QTest::newRow("export actions") << "^export (to excel|log file|to kml)" << "^exportovat" << "" << "";
        // Refresh and reset sit in one tool bar: two verbs.
        QTest::newRow("refresh") << R"(^refresh\b)" << "obnov" << "načíst|reset" << "";
        // Reset texts about statistics are set apart, and reset must not be rendered with the
        // refresh stem.
        QTest::newRow("reset") << R"(^(really )?reset\b)" << "reset" << "obnov|^výchozí nastavení$"
                               << "statistics";
        // %1 stays in the pattern as literal text, since the regular expression gives it no
        // special meaning.
        QTest::newRow("configuration page") << "^(%1: device properties|device config)$"
                                            << "^(%1: )?nastavení zařízení$" << "" << "";
        QTest::newRow("program name after a noun") << "^ORV Manager (update|license)$" << "ORV Manageru$" << ""
                                                   << "";
        QTest::newRow("start height time") << "start height time" << "čas startovní výšky" << "" << "";
        QTest::newRow("motor time") << "^motor(-on)? time$" << "^doba chodu motoru$" << "" << "";
        QTest::newRow("endpoints") << "endpoints" << "koncové polohy" << "koncové body" << "";
    }

    void oneWordPerIdea()
    {
        QFETCH(QString, english);
        QFETCH(QString, czech);
        QFETCH(QString, forbidden);
        QFETCH(QString, apart);
        // Every pattern, including forbidden and apart, is matched case-insensitively unless the
        // pattern turns that off itself.
        const auto pattern = [](const QString &text) {
            return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
        };
        // Reads the checked-in Czech catalogue, not the compiled one.
        QFile file(sourceRoot() + "/resources/translations/ORV_cs.ts");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QVERIFY(doc.setContent(&file));
        int matched = 0;
        QStringList wrong;
        const QDomNodeList messages = doc.elementsByTagName("message");
        for (int i = 0; i < messages.size(); ++i) {
            const QDomElement message = messages.at(i).toElement();
            const QString source = message.firstChildElement("source").text();
            // A message is judged only if its source names the idea and is not set apart.
            if (!pattern(english).match(source).hasMatch()
                || (!apart.isEmpty() && pattern(apart).match(source).hasMatch()))
                continue;
            ++matched;
            const QString translation = message.firstChildElement("translation").text();
            // A translation is wrong when it lacks the chosen word or, where a forbidden pattern
            // is given, contains a forbidden word.
            if (!pattern(czech).match(translation).hasMatch()
                || (!forbidden.isEmpty() && pattern(forbidden).match(translation).hasMatch()))
                wrong << source + " -> " + translation;
        }
        // A row whose English matches no message no longer tests anything, so it fails.
        QVERIFY2(matched > 0, "the idea names no text");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    // A count in a sentence takes the plural form of its language.
    void pluralForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        const char *cs = "Přiblížení 3-5 stáhne %1 %2. ";
        // Czech takes one form for 1, another for 2 to 4, and a third from 5 upward, including 22.
        QTest::newRow("cs 1") << "cs" << 1 << QString::fromUtf8(cs).arg(1).arg("dlaždici");
        QTest::newRow("cs 2") << "cs" << 2 << QString::fromUtf8(cs).arg(2).arg("dlaždice");
        QTest::newRow("cs 4") << "cs" << 4 << QString::fromUtf8(cs).arg(4).arg("dlaždice");
        QTest::newRow("cs 5") << "cs" << 5 << QString::fromUtf8(cs).arg(5).arg("dlaždic");
        QTest::newRow("cs 22") << "cs" << 22 << QString::fromUtf8(cs).arg(22).arg("dlaždic");
        QTest::newRow("en 1") << "en" << 1 << "Zoom 3-5 downloads 1 tile. ";
        QTest::newRow("en 2") << "en" << 2 << "Zoom 3-5 downloads 2 tiles. ";
    }

    void pluralForms()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, text);
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/Translations/ORV_" + language));
        // The count passed to translate picks the plural form. The context and source text must
        // match the catalogue entry exactly.
        const QString form = catalogue.translate("DialogMapExport", "Zoom %1-%2 downloads %3 tiles. %4", nullptr, count);
        // %4 is filled with an empty string, which leaves the trailing space in the expected text.
        QCOMPARE(form.arg(3).arg(5).arg(count).arg(QString()), text);
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
