#pragma once
// One status report of the firmware updater, sent by value to the GUI.

#include <QMetaType>
#include <QString>

enum UpdaterState {
    UpdaterSearching = 0,
    UpdaterDetected = 1,
    UpdaterConnected = 2,
    UpdaterUpdateRequested = 3,
    UpdaterFinished = 5,
    UpdaterError = 6,
};

struct UpdatingStatus {
    int state = UpdaterSearching;
    int progress = -1;   // percent; -1 when none
    int isError = 0;     // 1 when the message reports a failure
    int tries = 0;       // information requests without a good answer
    int score = 0;       // detection score while searching
    int index = -1;      // list row of an update requested by row
    QString message;
    QString path;        // image file of an update requested by file
};

Q_DECLARE_METATYPE(UpdatingStatus)
