#pragma once

#include "GPSPoint.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>

class FileDownloader;
class QProgressDialog;
class WidgetMaps;

namespace Ui {
class DialogMapExport;
}

// "Export map": offline maps for the transmitter. The user picks a point on
// the embedded map (or types it) and a range of zoom levels; every level's
// tiles around the point are fetched as 256 x 256 images from the map's
// service, cut into four 128 x 128 JPEG tiles of the next level and written
// as "<folder>/<zoom>/<column>_<row>.jpg". At most two downloads run at a
// time. The last selection is kept in Config::mapExport.
class DialogMapExport : public QWidget
{
    Q_OBJECT

public:
    // Plans beyond this are refused before anything is fetched; eight
    // levels below the start still fit.
    static constexpr qint64 MaxPlannedImages = 25000;

    explicit DialogMapExport(QWidget *parent = nullptr);
    ~DialogMapExport() override;

    // Empty: the export asks for a folder.
    void setExportDir(const QString &folder);
    QString exportDir() const { return m_folder; }
    WidgetMaps *map() const { return m_map; }

    int failedCount() const { return m_failed; }
    int exportedCount() const { return m_exported; }
    int plannedCount() const { return m_planned; }
    int pendingCount() const { return m_pending.size(); }

    // Web-Mercator tile numbers with 2^zoom columns and rows; a longitude
    // of 180 is the meridian of -180, column 0.
    static int tileColumn(double longitude, int zoom);
    static int tileRow(double latitude, int zoom);
    // Edges (r, c whole) and centres (r + 0.5, c + 0.5) of tiles.
    static double rowLatitude(double row, int zoom);
    static double columnLongitude(double column, int zoom);
    // Images fetched for the levels first to last: one per level below
    // first, then squares of 1, 4, 16 ... for the levels first to last - 1.
    static qint64 plannedImages(int first, int last);

public slots:
    void pointClicked(QPoint p, GPSPoint gps);

private slots:
    void on_latSpin_editingFinished();
    void on_lonSpin_editingFinished();
    void on_zoomStart_currentIndexChanged(int index);
    void on_zoomEnd_currentIndexChanged(int index);
    void on_exportBtn_clicked();
    void loadingFinished();

private:
    struct TileDownload
    {
        FileDownloader *downloader = nullptr;
        int zoom = 0;
        int column = 0;
        int row = 0;
        QString folder;
        bool started = false;
    };

    int firstZoom() const;
    int lastZoom() const;
    void drawExportArea();
    void updateInfo();
    void startNextDownload();
    void saveSettings();
    void planDownload(int zoom, int column, int row, const QString &folder);
    bool saveQuarters(const QImage &image, const TileDownload &tile) const;

    Ui::DialogMapExport *ui;
    WidgetMaps *m_map = nullptr;
    QProgressDialog *m_progress = nullptr;
    int m_failed = 0;
    int m_exported = 0;
    int m_planned = 0;
    QString m_folder;
    QVector<TileDownload> m_pending;
    // Downloaders that reported their body before finishing.
    QSet<FileDownloader *> m_fetched;
};
