#pragma once

class QCoreApplication;

// Chooses the interface language (the system's, or the first "-l<code>"
// argument), makes its locale the default and installs two catalogues with
// the application as their parent: the toolkit's own for the locale and the
// program's, English when the program has none for the language.
void setupTranslations(QCoreApplication *app, int argc, char **argv);
