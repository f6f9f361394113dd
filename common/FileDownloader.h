#pragma once

#include "AbstractDownloader.h"

#include <QBuffer>

// Collects the body in memory; after downloaded() the owner seeks
// buffer() to the start and reads it.
class FileDownloader : public AbstractDownloader
{
    Q_OBJECT

public:
    // Larger bodies belong in a file; every owner sets what fits its use.
    static constexpr qint64 DefaultMaximumSize = 8ll * 1024 * 1024;

    explicit FileDownloader(const QUrl &url, QObject *parent = nullptr);
    ~FileDownloader() override;

    QBuffer *buffer() const { return m_buffer; }

protected:
    QIODevice *outputDevice() override;
    QString openErrorText() const override;
    void abortCleanup() override;
    bool finish() override;

private:
    QBuffer *m_buffer;
};
