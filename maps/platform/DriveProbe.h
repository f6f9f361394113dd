#pragma once
// Where the transmitter watcher learns which drives exist and what they
// are: the drive root, an id, the removable flag and the storage's vendor
// and product texts. On Windows the storage descriptor of each drive
// letter; on Linux the block devices mounted in this process's view, with
// the kernel's removable flag, vendor and model. Tests put a fake in its
// place.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>

struct DriveDescription {
    QString root;      // absolute, forward slashes, ending in "/"
    quint32 id = 0;    // unique per drive: the letter on Windows, the device number on Linux
    bool removable = false;
    QString vendor;
    QString product;
};

class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    virtual QList<DriveDescription> drives() const = 0;
};

// The system's drives. rootFolder prefixes "proc/self/mountinfo" and
// "sys/block" on Linux (tests point it at a fixture tree); unused on
// Windows.
class SystemDriveProbe : public DriveProbe {
public:
    explicit SystemDriveProbe(const QString& rootFolder = QStringLiteral("/"));
    QList<DriveDescription> drives() const override;

private:
    QString root_;
};

// A fixed list for tests; safe to change while a watcher polls.
class FakeDriveProbe : public DriveProbe {
public:
    QList<DriveDescription> drives() const override;
    void setDrives(const QList<DriveDescription>& drives);
    void addDrive(const DriveDescription& drive);
    void removeDrive(const QString& root);

private:
    mutable QMutex lock_;
    QList<DriveDescription> drives_;
};

// The probe in use (the system's unless one was installed); null restores
// the system's. Not owned.
DriveProbe& driveProbe();
void setDriveProbe(DriveProbe* probe);

// One line of /proc/self/mountinfo.
struct MountEntry {
    quint32 major = 0;
    quint32 minor = 0;
    QByteArray mountPoint; // escapes decoded
    QByteArray fsType;
    QByteArray source;     // escapes decoded
};

// Every well-formed line of a mountinfo text; others are passed over.
QVector<MountEntry> parseMountInfo(const QByteArray& text);
// "\040" and the like (three octal digits) back to their bytes.
QByteArray decodeMountEscapes(const QByteArray& field);
