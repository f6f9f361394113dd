#pragma once

#include "ErrorCode.h"

#include <QString>

class Json;
class QMainWindow;
class QWidget;
class WidgetContainer;

// The layout file: the main window's workspace tree ("Main-Container") and
// the floating windows ("Container"), each with its geometry and its own
// tree ("Container-Data"). Compact JSON of the program's writer; members
// are matched without regard to case when read.
class LayoutDocument
{
public:
    // The default layout compiled into the program.
    static const QString defaultLayoutPath;

    // Writes the top-level object (the central container when the window
    // has one, then every floating window that is not hidden) and ends the
    // writer; json.status() tells whether all of it was written.
    static void saveJson(Json &json, QMainWindow *mainWindow, bool isExport);
    // Builds the workspace from a document the reader has parsed: replaces
    // the central container, closes the old floating windows and opens the
    // saved ones. 19 for a failed read or a root that is not an object, 6
    // for a container or window without its data; the first failure ends
    // the load with what was built so far.
    static ErrorCode loadJson(Json &json, QMainWindow *mainWindow);

    // The same on a file. The file is replaced only by a complete document:
    // a failed save keeps the old one (result 19).
    static ErrorCode saveFile(const QString &path, QMainWindow *mainWindow);
    // 5 when there is no such file (nothing changed), 19 when it cannot be
    // read or parsed, otherwise loadJson's result.
    static ErrorCode loadFile(const QString &path, QMainWindow *mainWindow);

    // A new, hidden floating window ("DataWindow", the program's title) for
    // a root container.
    static QMainWindow *newDataWindow(QWidget *parent);
    // The main window's or a floating window's root container, or null.
    static WidgetContainer *rootContainer(QMainWindow *window);
};
