#include "RecordedFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The file itself, not its name: a link, another spelling of the path, a
// second name or a rename while recording all lead to it, and a new file
// put where the recorded one was removed is another file.
struct Identity
{
#ifdef Q_OS_UNIX
    dev_t device = 0;
    ino_t node = 0;
    bool operator==(const Identity &other) const { return device == other.device && node == other.node; }
#else
    QString canonical;
    bool operator==(const Identity &other) const { return canonical == other.canonical; }
#endif
};

bool identityOf(const QString &path, Identity *out)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    out->device = st.st_dev;
    out->node = st.st_ino;
    return true;
#else
    // A file open for writing cannot be renamed here.
    out->canonical = QFileInfo(path).canonicalFilePath();
    return !out->canonical.isEmpty();
#endif
}

bool identityOf(const QFile &file, Identity *out)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0)
        return false;
    out->device = st.st_dev;
    out->node = st.st_ino;
    return true;
#else
    return identityOf(file.fileName(), out);
#endif
}

// Asked from the serial thread too (a download's move).
QMutex &registryLock()
{
    static QMutex lock;
    return lock;
}

QHash<const RecordedFile *, Identity> &registry()
{
    static QHash<const RecordedFile *, Identity> files;
    return files;
}

} // namespace

RecordedFile::~RecordedFile()
{
    release();
}

bool RecordedFile::open(OpenMode mode)
{
    release();
    if (!QFile::open(mode))
        return false;
    Identity identity;
    if (identityOf(*this, &identity)) {
        QMutexLocker locker(&registryLock());
        registry().insert(this, identity);
    }
    return true;
}

void RecordedFile::close()
{
    release();
    QFile::close();
}

void RecordedFile::release()
{
    QMutexLocker locker(&registryLock());
    registry().remove(this);
}

bool RecordedFile::isRecorded(const QString &path)
{
    Identity identity;
    if (!identityOf(path, &identity))
        return false;
    QMutexLocker locker(&registryLock());
    for (const Identity &held : qAsConst(registry())) {
        if (held == identity)
            return true;
    }
    return false;
}

QString RecordedFile::clash(const QString &path)
{
    if (!isRecorded(path))
        return QString();
    return QCoreApplication::translate("RecordedFile",
                                       "%1 is the log being recorded. Stop the recording, or choose another file.")
        .arg(path);
}
