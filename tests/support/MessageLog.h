#pragma once

// Collects the Qt message log of every thread while it lives, so a test
// can assert on diagnostics written by a worker thread. Messages still reach
// the handler that was installed before.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class MessageLog
{
public:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    MessageLog()
    {
        QMutexLocker guard(&lock());
        active() = this;
        m_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        QMutexLocker guard(&lock());
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QList<Entry> entries() const
    {
        QMutexLocker guard(&lock());
        return m_entries;
    }
    // The texts of one type, in order.
    QStringList texts(QtMsgType type) const
    {
        QStringList out;
        for (const Entry &e : entries()) {
            if (e.type == type)
                out << e.text;
        }
        return out;
    }
    // Texts of any type that begin with prefix.
    QStringList startingWith(const QString &prefix) const
    {
        QStringList out;
        for (const Entry &e : entries()) {
            if (e.text.startsWith(prefix))
                out << e.text;
        }
        return out;
    }
    bool contains(QtMsgType type, const QString &text) const { return texts(type).contains(text); }
    void clear()
    {
        QMutexLocker guard(&lock());
        m_entries.clear();
    }

private:
    static QMutex &lock()
    {
        static QMutex m;
        return m;
    }
    static MessageLog *&active()
    {
        static MessageLog *log = nullptr;
        return log;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker guard(&lock());
            if (MessageLog *log = active()) {
                log->m_entries.append({type, text});
                previous = log->m_previous;
            }
        }
        if (previous)
            previous(type, context, text);
    }

    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};
