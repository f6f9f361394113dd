#pragma once

// The application a fuzz target of widgets runs in: off screen, with Qt
// Quick drawing in software, unless the environment says otherwise.

#include <QApplication>

inline QApplication *startFuzzApplication(const char *name)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    return new QApplication(argc, argv);
}
