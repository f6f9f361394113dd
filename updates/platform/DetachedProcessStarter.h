#pragma once
// Starts a program that outlives this one (the downloaded installer). Tests
// put a fake in its place so that nothing is ever run.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

class DetachedProcessStarter {
public:
    virtual ~DetachedProcessStarter() = default;
    // False when the program could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory) = 0;
};

class SystemDetachedProcessStarter : public DetachedProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override;
};

// Starts nothing: records each request and answers as told.
class FakeDetachedProcessStarter : public DetachedProcessStarter {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    explicit FakeDetachedProcessStarter(bool succeed = true) : succeed_(succeed) {}
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override;
    void setSucceed(bool succeed);
    QList<Call> calls() const;

private:
    mutable QMutex lock_;
    bool succeed_;
    QList<Call> calls_;
};

// The starter in use (the system's unless one was installed); null restores
// the system's. Not owned.
DetachedProcessStarter& detachedProcessStarter();
void setDetachedProcessStarter(DetachedProcessStarter* starter);
