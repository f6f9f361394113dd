#pragma once

// A self-signed certificate for a local https server at 127.0.0.1, made
// with the openssl tool in a folder of its own that lives as long as the
// object. A client trusts it by trusting the file at certificatePath(), or
// the folder at hashedFolder() (where it lies under its hashed name, as the
// system's certificates do).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class TestCertificate
{
public:
    TestCertificate()
    {
        if (!m_dir.isValid())
            return;
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                       certificatePath()});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            qWarning("openssl: %s", openssl.readAll().constData());
            return;
        }
        QFile certificate(certificatePath());
        QFile key(m_dir.filePath(QStringLiteral("key.pem")));
        if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            m_certificate = certificate.readAll();
            m_key = key.readAll();
        }
        const QString folder = m_dir.filePath(QStringLiteral("hashed"));
        if (QDir().mkpath(folder) && QFile::copy(certificatePath(), folder + QStringLiteral("/server.pem"))
            && QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("rehash"), folder}) == 0)
            m_folder = folder;
    }

    bool isValid() const { return !m_certificate.isEmpty() && !m_key.isEmpty(); }
    QString certificatePath() const { return m_dir.filePath(QStringLiteral("certificate.pem")); }
    // Empty when it could not be made.
    QString hashedFolder() const { return m_folder; }
    QByteArray certificate() const { return m_certificate; }
    QByteArray key() const { return m_key; }

private:
    QTemporaryDir m_dir;
    QByteArray m_certificate;
    QByteArray m_key;
    QString m_folder;
};
