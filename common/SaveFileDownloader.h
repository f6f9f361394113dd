#pragma once

#include "AbstractDownloader.h"

#include <QFile>

// Writes the body to targetPath + ".jsdownload" and moves it to the
// target only once the download succeeded; the target never holds a
// partial file. An existing target is replaced, unless the owner asked to
// keep it: then the download fails rather than overwrite it.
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
    QString temporaryPath() const { return m_file.fileName(); }

protected:
    QIODevice *outputDevice() override;
    QString openErrorText() const override;
    void abortCleanup() override;
    bool finish() override;

private:
    bool copyToTarget(QString &why);

    QFile m_file;
    QString m_targetPath;
    bool m_replaceExisting = true;
};
