#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the command line asks of this run. A text stays null until its
// option is met; an option followed by an empty argument still counts.
struct StartupOptions
{
    bool test = false;   // "-test"
    bool noTest = false; // "-notest"
    QString port;        // "-com" <name>: fixes the serial port
    QString title;       // "-label" / "-text" <title>: the last one counts
    QString configSuffix; // "-cfg" <suffix>
};

// args are the process arguments as 8-bit strings, the program first.
// An option that takes a value consumes the next argument whatever it is,
// and is ignored when it is the last one; anything unknown is skipped.
StartupOptions parseStartupOptions(const QList<QByteArray> &args);
