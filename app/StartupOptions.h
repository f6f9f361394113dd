#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the command line asks of this run. A text stays null until its
// option is met; an option followed by an empty argument still counts.
struct StartupOptions
{
    enum OpenGl { DefaultGl, AngleGl, SoftwareGl, NativeGl };

    OpenGl openGl = DefaultGl; // "-angle", "-swrast", "-nativegl": the first one found
    QString language;    // "-l<code>": the third and fourth characters of the first one
    bool test = false;   // "-test"
    bool noTest = false; // "-notest"
    QString port;        // "-com" <name>: fixes the serial port
    QString title;       // "-label" / "-text" <title>: the last one counts
    QString configSuffix; // "-cfg" <suffix>
    QString logFile;     // the first argument ending in .log, .nmea or .txt
};

// args are the process arguments as 8-bit strings, the program first.
// An option that takes a value consumes the next argument whatever it is,
// and is ignored when it is the last one; anything unknown is skipped.
// The language, OpenGL and log-file arguments are looked for among all
// arguments, option values included, as start-up takes them one by one.
// Values are decoded in the local 8-bit encoding, as Qt decodes arguments.
StartupOptions parseStartupOptions(const QList<QByteArray> &args);

// A log file named on the command line: a relative path is taken from the
// program's folder, not the working folder.
QString resolveStartupLogPath(const QString &path, const QString &programFolder);
