#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUrl>

// The newest device-definition file the update server offers: when it was
// made, where to fetch it and the SHA-1 it must have (hexadecimal text).
struct DeviceDefinitionInfo
{
    QDateTime date;
    QUrl url;
    QString sha1;

    bool isValid() const { return date.isValid() && !url.isEmpty() && !sha1.isEmpty(); }
};

Q_DECLARE_METATYPE(DeviceDefinitionInfo)
