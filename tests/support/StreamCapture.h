#pragma once

// What the process writes to a standard stream (1 or 2) while the capture
// lives, read back by take(). Streams of the C library are flushed around
// it.

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class StreamCapture
{
public:
    explicit StreamCapture(int fd) : m_fd(fd)
    {
        std::fflush(nullptr);
        if (m_file.open()) {
            m_saved = dup(fd);
            dup2(m_file.handle(), fd);
        }
    }
    ~StreamCapture() { take(); }
    StreamCapture(const StreamCapture &) = delete;
    StreamCapture &operator=(const StreamCapture &) = delete;

    // Ends the capture (once) and returns what was written.
    QByteArray take()
    {
        if (m_saved >= 0) {
            std::fflush(nullptr);
            dup2(m_saved, m_fd);
            close(m_saved);
            m_saved = -1;
            QFile f(m_file.fileName());
            if (f.open(QIODevice::ReadOnly))
                m_text = f.readAll();
        }
        return m_text;
    }

private:
    int m_fd;
    int m_saved = -1;
    QTemporaryFile m_file;
    QByteArray m_text;
};
