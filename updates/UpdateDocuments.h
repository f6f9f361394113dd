#pragma once

#include "DeviceDefinitionInfo.h"

#include <QByteArray>
#include <QString>
#include <QVersionNumber>

class QUrl;

// What a program update document offers: the version and the installer's
// address as written there (both empty when the document names no version).
struct PackageUpdate
{
    QString version;
    QString url;
};

// Reads a program update document. The first "PackageUpdate" child of the
// root that holds a "Version" decides; its "UpdateFile", or else the one of
// the last earlier "PackageUpdate" that had one, is the address.
PackageUpdate parsePackageUpdate(const QByteArray &document);

// True when version, read as far as it is a run of numbers, is strictly
// greater than current; a longer version with the same start is greater.
bool isNewerVersion(const QString &version, const QVersionNumber &current);

// The name an installer from url is saved under: the last segment of the
// path, decoded, with "/", "\", ":" and control characters replaced so the
// name cannot leave the download folder. Empty when nothing usable remains.
QString installerFileName(const QUrl &url);

// Reads the device-definition document: the root's children "Date"
// ("yyyy-MM-dd h:m:s", local time), "Url" and "SHA1", names in any letter
// case, the last of each counting. Nothing is read from a document that
// does not parse.
DeviceDefinitionInfo parseDeviceDefinition(const QByteArray &document);
