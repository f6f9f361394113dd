#pragma once

#include <QGuiApplication>
#include <QScreen>

// Qt 5.15's offscreen platform plugin never frees its screen at exit. A
// test that runs a QGuiApplication calls this once (in initTestCase) so the
// screen stays reachable from a global and LeakSanitizer does not report
// Qt's own blocks. A plain pointer, as it must outlive the static
// destructors that run before the leak check.
inline QScreen *offscreenScreenKeeper = nullptr;

inline void keepOffscreenScreenReachable()
{
    offscreenScreenKeeper = QGuiApplication::primaryScreen();
}
