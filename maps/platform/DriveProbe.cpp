#include "DriveProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winioctl.h>
#endif

namespace {

QMutex probeLock;
DriveProbe* installedProbe = nullptr;

#ifndef Q_OS_WIN
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(4096)).trimmed();
}
#endif

} // namespace

QByteArray decodeMountEscapes(const QByteArray& field)
{
    const auto octal = [](char x) { return x >= '0' && x <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size() && octal(field.at(i + 1)) && octal(field.at(i + 2))
            && octal(field.at(i + 3))) {
            out.append(char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) | (field.at(i + 3) - '0')));
            i += 3;
            continue;
        }
        out.append(c);
    }
    return out;
}

QVector<MountEntry> parseMountInfo(const QByteArray& text)
{
    QVector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id, parent, major:minor, root, mount point, options, optional
        // fields up to "-", then type, source and super options.
        int separator = -1;
        for (int i = 6; i < fields.size(); ++i) {
            if (fields.at(i) == "-") {
                separator = i;
                break;
            }
        }
        if (separator < 0 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> device = fields.at(2).split(':');
        bool okMajor = false;
        bool okMinor = false;
        MountEntry e;
        if (device.size() == 2) {
            e.major = device.at(0).toUInt(&okMajor);
            e.minor = device.at(1).toUInt(&okMinor);
        }
        if (!okMajor || !okMinor || fields.at(4).isEmpty())
            continue;
        e.mountPoint = decodeMountEscapes(fields.at(4));
        e.fsType = fields.at(separator + 1);
        e.source = decodeMountEscapes(fields.at(separator + 2));
        entries.append(e);
    }
    return entries;
}

SystemDriveProbe::SystemDriveProbe(const QString& rootFolder) : root_(rootFolder)
{
    if (!root_.endsWith(QLatin1Char('/')))
        root_ += QLatin1Char('/');
}

#ifdef Q_OS_WIN

QList<DriveDescription> SystemDriveProbe::drives() const
{
    QList<DriveDescription> list;
    for (const QFileInfo& drive : QDir::drives()) {
        const QString path = drive.absolutePath();
        if (path.isEmpty())
            continue;
        const QString device = QStringLiteral("\\\\.\\%1:").arg(path.at(0));
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        STORAGE_PROPERTY_QUERY query;
        ZeroMemory(&query, sizeof query);
        query.PropertyId = StorageDeviceProperty;
        query.QueryType = PropertyStandardQuery;
        STORAGE_DESCRIPTOR_HEADER header;
        ZeroMemory(&header, sizeof header);
        DWORD got = 0;
        if (!DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &header, sizeof header, &got,
                             nullptr)
            || header.Size < sizeof(STORAGE_DEVICE_DESCRIPTOR)) {
            CloseHandle(h);
            continue;
        }
        QByteArray buffer(int(header.Size), '\0');
        if (!DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer.data(), header.Size, &got,
                             nullptr)) {
            CloseHandle(h);
            continue;
        }
        CloseHandle(h);
        const auto* d = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer.constData());
        // Offsets come from the device: a text must end inside the buffer.
        const auto text = [&buffer](DWORD offset) {
            if (offset == 0 || offset >= DWORD(buffer.size()))
                return QString();
            const QByteArray rest = buffer.mid(int(offset));
            const int end = rest.indexOf('\0');
            return QString::fromUtf8(end < 0 ? rest : rest.left(end));
        };
        DriveDescription out;
        out.root = QDir::fromNativeSeparators(path);
        if (!out.root.endsWith(QLatin1Char('/')))
            out.root += QLatin1Char('/');
        out.id = out.root.at(0).unicode() < 256 ? out.root.at(0).unicode() : 0;
        out.removable = d->RemovableMedia != 0;
        out.vendor = text(d->VendorIdOffset);
        out.product = text(d->ProductIdOffset);
        list.append(out);
    }
    return list;
}

#else

QList<DriveDescription> SystemDriveProbe::drives() const
{
    QList<DriveDescription> list;
    QFile mounts(root_ + QStringLiteral("proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return list;
    const QString blocks = root_ + QStringLiteral("sys/block/");
    const QStringList disks = QDir(blocks).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const MountEntry& m : parseMountInfo(mounts.readAll())) {
        if (m.major == 0 || !m.source.startsWith("/dev/"))
            continue;
        const QString name = QString::fromUtf8(m.source.mid(m.source.lastIndexOf('/') + 1));
        if (name.isEmpty() || name.contains(QLatin1String("..")))
            continue;
        // A whole disk has its own folder; a partition lies in its disk's.
        QString disk;
        if (disks.contains(name)) {
            disk = name;
        } else {
            for (const QString& candidate : disks) {
                if (QFileInfo(blocks + candidate + QLatin1Char('/') + name).isDir()) {
                    disk = candidate;
                    break;
                }
            }
        }
        if (disk.isEmpty())
            continue;
        DriveDescription d;
        d.root = QString::fromUtf8(m.mountPoint);
        if (!d.root.endsWith(QLatin1Char('/')))
            d.root += QLatin1Char('/');
        d.id = (m.major << 20) | (m.minor & 0xFFFFF);
        bool ok = false;
        d.removable = readText(blocks + disk + QStringLiteral("/removable")).toInt(&ok) != 0 && ok;
        d.vendor = readText(blocks + disk + QStringLiteral("/device/vendor"));
        d.product = readText(blocks + disk + QStringLiteral("/device/model"));
        list.append(d);
    }
    return list;
}

#endif

QList<DriveDescription> FakeDriveProbe::drives() const
{
    QMutexLocker locker(&lock_);
    return drives_;
}

void FakeDriveProbe::setDrives(const QList<DriveDescription>& drives)
{
    QMutexLocker locker(&lock_);
    drives_ = drives;
}

void FakeDriveProbe::addDrive(const DriveDescription& drive)
{
    QMutexLocker locker(&lock_);
    drives_.append(drive);
}

void FakeDriveProbe::removeDrive(const QString& root)
{
    QMutexLocker locker(&lock_);
    for (int i = drives_.size() - 1; i >= 0; --i) {
        if (drives_.at(i).root == root)
            drives_.removeAt(i);
    }
}

DriveProbe& driveProbe()
{
    static SystemDriveProbe system;
    QMutexLocker locker(&probeLock);
    return installedProbe ? *installedProbe : system;
}

void setDriveProbe(DriveProbe* probe)
{
    QMutexLocker locker(&probeLock);
    installedProbe = probe;
}
