#pragma once

#include <QFile>

// A file being recorded into. While one is open no writer may put another
// file in its place: what is recorded after would go on into the removed
// file and be lost. Every writer of a file the user chose asks clash()
// first, and the whole-file commits and the download's move refuse such a
// target too. Any thread may ask.
class RecordedFile : public QFile
{
public:
    using QFile::QFile;
    ~RecordedFile() override;

    bool open(OpenMode mode) override;
    void close() override;

    // Whether path leads to a file open for recording, under any of its
    // names (a link, another spelling, a second name).
    static bool isRecorded(const QString &path);
    // Why nothing may be written to path now, as plain text; empty when it
    // may.
    static QString clash(const QString &path);

private:
    void release();
};
