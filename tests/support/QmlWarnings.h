#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects what the QML engine reports about the program's own QML (the
// documents under qrc:/Qml and the test pages standing in for them): any
// such warning is a fault in a page. Everything is still passed on to the
// handler that was installed before. Install one for a test's lifetime.
class QmlWarnings
{
public:
    QmlWarnings()
    {
        self() = this;
        m_previous = qInstallMessageHandler(&QmlWarnings::handle);
    }
    ~QmlWarnings()
    {
        qInstallMessageHandler(m_previous);
        self() = nullptr;
    }

    // Messages are recorded when they name one of these (qrc:/Qml/ always).
    void watch(const QString &fragment) { m_fragments << fragment; }

    QStringList take()
    {
        QMutexLocker lock(&m_mutex);
        QStringList out = m_seen;
        m_seen.clear();
        return out;
    }

private:
    static QmlWarnings *&self()
    {
        static QmlWarnings *instance = nullptr;
        return instance;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QmlWarnings *w = self();
        if (w && type != QtDebugMsg && type != QtInfoMsg) {
            bool ours = message.contains(QLatin1String("qrc:/Qml/")) || message.contains(QLatin1String("qrc:///Qml/"));
            for (const QString &f : qAsConst(w->m_fragments))
                ours = ours || message.contains(f);
            if (ours) {
                QMutexLocker lock(&w->m_mutex);
                w->m_seen << message;
            }
        }
        if (w && w->m_previous)
            w->m_previous(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_fragments;
    QMutex m_mutex;
    QStringList m_seen;
};
