#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches what the program hands to the desktop to open (file URLs) for its
// lifetime, so a test sees the URL and no program starts.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);
};
