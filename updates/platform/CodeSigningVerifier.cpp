#include "CodeSigningVerifier.h"

#include <atomic>

#ifndef Q_OS_WIN
bool SystemCodeSigningVerifier::verify(const QString&, const QString&) const
{
    // No trust store here that vouches for an installer.
    return false;
}
#endif

bool FakeCodeSigningVerifier::verify(const QString& filePath, const QString& publisher) const
{
    QMutexLocker guard(&lock_);
    calls_.append({filePath, publisher});
    return accept_;
}

void FakeCodeSigningVerifier::setAccept(bool accept)
{
    QMutexLocker guard(&lock_);
    accept_ = accept;
}

QList<FakeCodeSigningVerifier::Call> FakeCodeSigningVerifier::calls() const
{
    QMutexLocker guard(&lock_);
    return calls_;
}

namespace {
std::atomic<CodeSigningVerifier*> installed{nullptr};
}

CodeSigningVerifier& codeSigningVerifier()
{
    static SystemCodeSigningVerifier system;
    CodeSigningVerifier* v = installed.load();
    return v ? *v : system;
}

void setCodeSigningVerifier(CodeSigningVerifier* verifier)
{
    installed.store(verifier);
}
