#pragma once

#include "AbstractDownloader.h"

#include <QFile>

// Writes the body to a temporary file of its own beside the target
// (targetPath + ".<random>.jsdownload", created anew by each start) and
// moves it to the target only once the download succeeded; the target
// never holds a partial file. An existing target is replaced, unless the
// owner asked to keep it: then the download fails rather than overwrite
// it. A failed download leaves no temporary file behind.
class SaveFileDownloader : public AbstractDownloader
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultMaximumSize = 256ll * 1024 * 1024;

    SaveFileDownloader(const QUrl &url, const QString &targetPath, QObject *parent = nullptr);
    ~SaveFileDownloader() override;

    QString targetPath() const { return m_targetPath; }
    void setReplaceExisting(bool replace) { m_replaceExisting = replace; }
    bool replaceExisting() const { return m_replaceExisting; }
    // Moves the file at from onto to in one step; an existing file at to is
    // replaced, and stays as it was when the move fails.
    static bool replaceFile(const QString &from, const QString &to);
    // The temporary file of the latest start (empty before the first).
    QString temporaryPath() const { return m_file.fileName(); }

protected:
    QIODevice *outputDevice() override;
    bool openOutput() override;
    QString openErrorText() const override;
    void abortCleanup() override;
    bool finish() override;

private:
    bool copyToTarget(QString &why);
    // Closes the temporary file and removes it if it is still ours.
    void discardTemporary();

    QFile m_file;
    QString m_targetPath;
    bool m_replaceExisting = true;
    bool m_ownsTemporary = false; // m_file names a file this downloader created
};
