#include "FileDownloader.h"

FileDownloader::FileDownloader(const QUrl &url, QObject *parent)
    : AbstractDownloader(url, parent)
    , m_buffer(new QBuffer(this))
{
}

FileDownloader::~FileDownloader()
{
    cancelForDestruction();
}

QIODevice *FileDownloader::outputDevice()
{
    return m_buffer;
}

QString FileDownloader::openErrorText() const
{
    return tr("Unexpected error: Unable to open in memory buffer!");
}

void FileDownloader::abortCleanup()
{
}

bool FileDownloader::finish()
{
    return true;
}
