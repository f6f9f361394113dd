#pragma once
// Whether a downloaded program may be started: its embedded signature must
// be valid, chain to a trusted root and name the expected publisher. Only
// Windows can tell; elsewhere nothing passes, so nothing downloaded is ever
// started there. Tests put a fake in its place.

#include <QMutex>
#include <QString>
#include <QStringList>

class CodeSigningVerifier {
public:
    virtual ~CodeSigningVerifier() = default;
    // True only when every check passes.
    virtual bool verify(const QString& filePath, const QString& publisher) const = 0;
};

// The platform's trust check (Windows; an empty publisher never passes);
// refuses everything elsewhere.
class SystemCodeSigningVerifier : public CodeSigningVerifier {
public:
    bool verify(const QString& filePath, const QString& publisher) const override;
};

// Answers as told and records what it was asked.
class FakeCodeSigningVerifier : public CodeSigningVerifier {
public:
    struct Call {
        QString filePath;
        QString publisher;
    };

    explicit FakeCodeSigningVerifier(bool accept = false) : accept_(accept) {}
    bool verify(const QString& filePath, const QString& publisher) const override;
    void setAccept(bool accept);
    QList<Call> calls() const;

private:
    mutable QMutex lock_;
    bool accept_;
    mutable QList<Call> calls_;
};

// The verifier in use (the system's unless one was installed); null
// restores the system's. Not owned.
CodeSigningVerifier& codeSigningVerifier();
void setCodeSigningVerifier(CodeSigningVerifier* verifier);
