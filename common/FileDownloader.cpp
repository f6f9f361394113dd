#include "FileDownloader.h"

FileDownloader::FileDownloader(const QUrl &url, QObject *parent)
    : AbstractDownloader(url, DefaultMaximumSize, parent)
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
    // Nothing of a failed body is kept, and its memory goes back at once.
    m_buffer->close();
    m_buffer->setData(QByteArray());
}

bool FileDownloader::finish()
{
    return true;
}
