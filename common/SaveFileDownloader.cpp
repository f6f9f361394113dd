#include "SaveFileDownloader.h"

#include "WholeFile.h"
#include "internal/SaveFileHooks.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace {

SaveFileHooks::MoveFunction g_move = nullptr;

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

bool SaveFileDownloader::replaceFile(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(nativePath(from), nativePath(to), ec);
    return !ec;
}

bool SaveFileHooks::defaultMove(const QString &from, const QString &to, bool replace)
{
    if (replace)
        return SaveFileDownloader::replaceFile(from, to);
#ifdef Q_OS_LINUX
    // One step that refuses any existing name, a dangling link included;
    // a hard link does the same where the file system lacks that step.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
#else
    return QFile::rename(from, to);
#endif
}

void SaveFileHooks::setMove(MoveFunction move)
{
    g_move = move;
}

SaveFileDownloader::SaveFileDownloader(const QUrl &url, const QString &targetPath, QObject *parent)
    : AbstractDownloader(url, DefaultMaximumSize, parent)
    , m_targetPath(QFile(targetPath).fileName())
{
}

SaveFileDownloader::~SaveFileDownloader()
{
    cancelForDestruction();
    discardTemporary();
}

QIODevice *SaveFileDownloader::outputDevice()
{
    return &m_file;
}

bool SaveFileDownloader::openOutput()
{
    discardTemporary();
    // Always a new file, under a name nobody can foresee: a file or link
    // that lies beside the target is never truncated or written through.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString tag;
        for (int i = 0; i < 6; ++i)
            tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        m_file.setFileName(m_targetPath + QLatin1Char('.') + tag + QStringLiteral(".jsdownload"));
        if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            m_ownsTemporary = true;
            return true;
        }
        const QFileInfo taken(m_file.fileName());
        if (!taken.exists() && !taken.isSymLink())
            return false; // the folder refuses it, not the name
    }
    return false;
}

QString SaveFileDownloader::openErrorText() const
{
    return QStringLiteral("Unable to open output file: %1. Download failed.").arg(m_file.fileName());
}

void SaveFileDownloader::abortCleanup()
{
    discardTemporary();
}

void SaveFileDownloader::discardTemporary()
{
    if (m_file.isOpen())
        m_file.close();
    if (m_ownsTemporary)
        m_file.remove();
    m_ownsTemporary = false;
}

bool SaveFileDownloader::finish()
{
    bool stored = true;
    if (m_file.isOpen()) {
        stored = m_file.flush();
        m_file.close();
        stored = stored && m_file.error() == QFileDevice::NoError;
    }
    QString why = m_file.errorString();

    // A body that did not reach the disk whole is never moved or copied.
    if (stored) {
        // The move replaces an existing target in one step, so the old file
        // stays until the new one is complete; a target to be kept makes it
        // fail instead.
        const SaveFileHooks::MoveFunction move = g_move ? g_move : &SaveFileHooks::defaultMove;
        if (move(m_file.fileName(), m_targetPath, m_replaceExisting)) {
            m_ownsTemporary = false;
            return true;
        }
        if (!m_replaceExisting && QFileInfo::exists(m_targetPath))
            why = QStringLiteral("A file of that name already exists.");
        else if (copyToTarget(why))
            return true;
    }

    qCritical("Unable to rename file '%s'!", qUtf8Printable(m_file.fileName()));
    qCritical("%s", qUtf8Printable(why));
    m_errorText = tr("Unable to save output file '%1'.").arg(m_targetPath);
    return false;
}

bool SaveFileDownloader::copyToTarget(QString &why)
{
    QFile source(m_file.fileName());
    if (!source.open(QIODevice::ReadOnly)) {
        why = source.errorString();
        return false;
    }
    const auto copyBlocks = [&](QFileDevice &target) {
        char block[4096];
        for (;;) {
            const qint64 n = source.read(block, sizeof block);
            if (n < 0) {
                why = source.errorString();
                return false;
            }
            if (n == 0)
                return true;
            if (target.write(block, n) != n) {
                why = target.errorString();
                return false;
            }
        }
    };
    if (!m_replaceExisting) {
        // Only a file this copy created itself is written, or removed again.
        QFile target(m_targetPath);
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            why = target.errorString();
            return false;
        }
        bool copied = copyBlocks(target);
        if (copied && !target.flush()) {
            why = target.errorString();
            copied = false;
        }
        if (!copied) {
            target.close();
            target.remove();
            return false;
        }
        target.setPermissions(source.permissions());
        target.close();
    } else {
        // Written beside the target and moved onto it only when complete.
        QSaveFile target(m_targetPath);
        if (!target.open(QIODevice::WriteOnly)) {
            why = target.errorString();
            return false;
        }
        if (!copyBlocks(target))
            return false;
        target.setPermissions(source.permissions());
        if (!commitWhole(target)) {
            why = target.errorString();
            return false;
        }
    }
    source.close();
    source.remove();
    m_ownsTemporary = false;
    return true;
}
