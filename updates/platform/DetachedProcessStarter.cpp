#include "DetachedProcessStarter.h"

#include <QProcess>

#include <atomic>

bool SystemDetachedProcessStarter::startDetached(const QString& program, const QStringList& arguments,
                                                 const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool FakeDetachedProcessStarter::startDetached(const QString& program, const QStringList& arguments,
                                               const QString& workingDirectory)
{
    QMutexLocker guard(&lock_);
    calls_.append({program, arguments, workingDirectory});
    return succeed_;
}

void FakeDetachedProcessStarter::setSucceed(bool succeed)
{
    QMutexLocker guard(&lock_);
    succeed_ = succeed;
}

QList<FakeDetachedProcessStarter::Call> FakeDetachedProcessStarter::calls() const
{
    QMutexLocker guard(&lock_);
    return calls_;
}

namespace {
std::atomic<DetachedProcessStarter*> installed{nullptr};
}

DetachedProcessStarter& detachedProcessStarter()
{
    static SystemDetachedProcessStarter system;
    DetachedProcessStarter* s = installed.load();
    return s ? *s : system;
}

void setDetachedProcessStarter(DetachedProcessStarter* starter)
{
    installed.store(starter);
}
