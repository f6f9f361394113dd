#include "DialogMapExport.h"
#include "ui_DialogMapExport.h"

#include "Config.h"
#include "FileDownloader.h"
#include "GPSMaps.h"
#include "Prompts.h"
#include "WidgetMaps.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProgressDialog>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

constexpr double pi = 3.14159265358979323846;

// A record read from the configuration is used only when it makes sense.
bool usable(const MapExportSettings &s)
{
    const auto level = [](int z) { return z >= GPSMaps::MinZoom && z <= GPSMaps::MaxZoom; };
    return s.valid && s.mapSelection >= 0 && s.mapSelection <= 0xFFFF
        && GPSMaps::isMapType(s.mapSelection >> 8, s.mapSelection & 0xFF) && level(s.viewZoom)
        && level(s.firstZoom) && level(s.lastZoom) && s.firstZoom <= s.lastZoom;
}

} // namespace

DialogMapExport::DialogMapExport(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DialogMapExport)
{
    ui->setupUi(this);
    // Room for the widest value in the font in force.
    for (QDoubleSpinBox *spin : {ui->latSpin, ui->lonSpin})
        spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("-180.000000\u00b0")) + 40);

    m_progress = new QProgressDialog(this);
    m_progress->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setCancelButton(nullptr);
    m_progress->setLabelText(tr("Downloading files"));
    m_progress->setRange(0, 1);
    m_progress->setMinimumDuration(500);
    m_progress->setValue(1);

    const Config *config = Config::instance();
    const MapExportSettings settings = config ? config->mapExport : MapExportSettings();
    if (usable(settings)) {
        m_map = new WidgetMaps(this, settings.mapSelection, settings.viewZoom);
        m_map->setView(settings.viewZoom, settings.viewX, settings.viewY);
        ui->latSpin->setValue(settings.latitude.toDouble());
        ui->lonSpin->setValue(settings.longitude.toDouble());
        {
            // Both at once: neither may pull the other along.
            const QSignalBlocker quietStart(ui->zoomStart);
            const QSignalBlocker quietEnd(ui->zoomEnd);
            ui->zoomStart->setCurrentIndex(settings.firstZoom - 1);
            ui->zoomEnd->setCurrentIndex(settings.lastZoom - 1);
        }
        drawExportArea();
    } else {
        m_map = new WidgetMaps(this, -1, 0);
        ui->latSpin->setValue(m_map->mapCentre().latitude);
        ui->lonSpin->setValue(m_map->mapCentre().longitude);
    }

    ui->verticalLayout->insertWidget(1, m_map, 1);
    connect(ui->providerBtn, &QPushButton::clicked, m_map, &WidgetMaps::buttonMapProviderPressed);
    connect(m_map, &WidgetMaps::mousePressed, this, &DialogMapExport::pointClicked);
    ui->exportBtn->setFocus();
    setExportDir(QString());
}

DialogMapExport::~DialogMapExport()
{
    saveSettings();
    // The downloaders are children: they end with the view, without a signal.
    m_pending.clear();
    delete ui;
}

void DialogMapExport::setExportDir(const QString &folder)
{
    m_folder = folder;
    ui->exportBtn->setText(folder.isEmpty() ? tr("Export...") : tr("Export"));
    ui->exportBtn->setToolTip(folder.isEmpty() ? tr("Select export directory")
                                               : tr("Export directory: %1").arg(QDir::toNativeSeparators(folder)));
}

int DialogMapExport::tileColumn(double longitude, int zoom)
{
    const double n = std::ldexp(1.0, zoom);
    const double column = std::floor(n * (longitude + 180.0) / 360.0);
    // 180 E is 180 W: there is no column 2^zoom.
    return int(column >= n ? column - n : column);
}

int DialogMapExport::tileRow(double latitude, int zoom)
{
    const double n = std::ldexp(1.0, zoom);
    const double row = std::floor((1.0 - std::asinh(std::tan(latitude * pi / 180.0)) / pi) * 0.5 * n);
    return int(qBound(0.0, row, n - 1));
}

double DialogMapExport::rowLatitude(double row, int zoom)
{
    const double t = pi - 2.0 * pi * row / std::ldexp(1.0, zoom);
    return std::atan((std::exp(t) - std::exp(-t)) / 2.0) * 180.0 / pi;
}

double DialogMapExport::columnLongitude(double column, int zoom)
{
    return column / std::ldexp(1.0, zoom) * 360.0 - 180.0;
}

qint64 DialogMapExport::plannedImages(int first, int last)
{
    qint64 n = qMax(first - 1, 0);
    qint64 square = 1;
    for (int z = first; z < last; ++z) {
        n += square;
        square *= 4;
    }
    return n;
}

int DialogMapExport::firstZoom() const
{
    return ui->zoomStart->currentIndex() + 1;
}

int DialogMapExport::lastZoom() const
{
    return ui->zoomEnd->currentIndex() + 1;
}

void DialogMapExport::drawExportArea()
{
    if (!m_map)
        return;
    const int z = firstZoom();
    const int x = tileColumn(ui->lonSpin->value(), z);
    const int y = tileRow(ui->latSpin->value(), z);
    const auto corner = [z](int column, int row) {
        MapsPointCombined p;
        p.position = GPSPoint(rowLatitude(row, z), columnLongitude(column, z));
        return p;
    };
    m_map->setUserPoints({corner(x, y), corner(x + 1, y), corner(x + 1, y + 1), corner(x, y + 1)});
}

void DialogMapExport::updateInfo()
{
    const int s = firstZoom();
    const int e = lastZoom();
    const qint64 n = plannedImages(s, e);
    const QString warning = n > 400 ? tr("Warning: Too many tiles.") : QString();
    if (m_exported > 0 && m_exported + m_failed < n) {
        ui->infoLbl->setText(tr("Exporting %1 of %2. %3 errors").arg(m_exported).arg(n).arg(m_failed));
        return;
    }
    // The count may pass what %n holds, so it stays %3 and the int only
    // picks the plural form: the largest int takes the form of every larger
    // count in both languages.
    const int form = int(qMin<qint64>(n, std::numeric_limits<int>::max()));
    ui->infoLbl->setText(
        tr("Zoom %1-%2 downloads %3 tiles. %4", nullptr, form).arg(s).arg(e).arg(n).arg(warning));
}

void DialogMapExport::pointClicked(QPoint, GPSPoint gps)
{
    ui->latSpin->setValue(gps.latitude);
    ui->lonSpin->setValue(gps.longitude);
    drawExportArea();
    updateInfo();
}

void DialogMapExport::on_latSpin_editingFinished()
{
    if (m_map)
        m_map->centreOn(GPSPoint(ui->latSpin->value(), ui->lonSpin->value()), 0);
    drawExportArea();
    updateInfo();
}

void DialogMapExport::on_lonSpin_editingFinished()
{
    on_latSpin_editingFinished();
}

void DialogMapExport::on_zoomStart_currentIndexChanged(int)
{
    if (lastZoom() < firstZoom())
        ui->zoomStart->setCurrentIndex(ui->zoomEnd->currentIndex());
    drawExportArea();
    updateInfo();
}

void DialogMapExport::on_zoomEnd_currentIndexChanged(int)
{
    if (lastZoom() < firstZoom())
        ui->zoomEnd->setCurrentIndex(ui->zoomStart->currentIndex());
    drawExportArea();
    updateInfo();
}

void DialogMapExport::on_exportBtn_clicked()
{
    const int s = firstZoom();
    const int e = lastZoom();
    // Too many images is refused before anything is asked or made.
    updateInfo();
    if (plannedImages(s, e) > MaxPlannedImages) {
        Prompts::warning(this, tr("Export map"), ui->infoLbl->text());
        return;
    }

    QString folder = m_folder;
    if (folder.isEmpty()) {
        const Config *config = Config::instance();
        const QString stored = config ? config->mapExport.folder : QString();
        const QString start = stored.isEmpty() ? (config ? config->openDir : QString()) : QFileInfo(stored).absoluteFilePath();
        folder = Prompts::getExistingDirectory(this, tr("Open Directory for Exporting"), start);
        if (folder.isEmpty())
            return;
        setExportDir(folder);
    }

    for (int z = 1; z <= e; ++z)
        QDir().mkpath(folder + QLatin1Char('/') + QString::number(z));

    // Downloads of an earlier export that run go on and are released
    // uncounted; those that never started never will.
    for (const TileDownload &tile : qAsConst(m_pending)) {
        if (!tile.started) {
            tile.downloader->disconnect(this);
            tile.downloader->deleteLater();
        }
    }
    m_pending.clear();
    m_fetched.clear();
    m_failed = 0;
    m_exported = 0;
    m_planned = 0;

    const double latitude = ui->latSpin->value();
    const double longitude = ui->lonSpin->value();
    for (int z = 1; z < s; ++z)
        planDownload(z, tileColumn(longitude, z), tileRow(latitude, z), folder);
    const int x0 = tileColumn(longitude, s);
    const int y0 = tileRow(latitude, s);
    for (int z = s; z < e; ++z) {
        const int k = 1 << (z - s);
        for (int x = x0 * k; x < x0 * k + k; ++x) {
            for (int y = y0 * k; y < y0 * k + k; ++y)
                planDownload(z, x, y, folder);
        }
    }

    m_progress->setRange(0, m_planned);
    for (int i = 0; i < 2 && i < m_pending.size(); ++i) {
        m_pending[i].started = true;
        m_pending[i].downloader->start();
    }
    updateInfo();
}

void DialogMapExport::planDownload(int zoom, int column, int row, const QString &folder)
{
    const GPSPoint centre(rowLatitude(row + 0.5, zoom), columnLongitude(column + 0.5, zoom));
    const QString url = m_map->maps()->buildUrl(256, 256, centre, zoom);
    ++m_planned;
    auto *downloader = new FileDownloader(QUrl(url), this);
    // The same answers as the map's own squares, under the same limits: a
    // tile that drips bytes must not hold one of the two places for good.
    downloader->setMaximumSize(m_map->maps()->maximumImageSize());
    downloader->setTotalTimeout(m_map->maps()->transferTimeout());
    connect(downloader, &AbstractDownloader::downloaded, this, [this, downloader] { m_fetched.insert(downloader); });
    connect(downloader, &AbstractDownloader::finished, this, &DialogMapExport::loadingFinished);
    TileDownload tile;
    tile.downloader = downloader;
    tile.zoom = zoom;
    tile.column = column;
    tile.row = row;
    tile.folder = folder;
    m_pending.append(tile);
}

bool DialogMapExport::saveQuarters(const QImage &image, const TileDownload &tile) const
{
    bool all = true;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const QString file = QStringLiteral("%4/%1/%2_%3.jpg")
                                     .arg(tile.zoom + 1)
                                     .arg(2 * tile.column + dx)
                                     .arg(2 * tile.row + dy)
                                     .arg(tile.folder);
            // Every quarter is tried, even after one failed. A card that
            // fills up fails the tile and leaves no cut file under its name.
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || !image.copy(dx * 128, dy * 128, 128, 128).save(&out, "JPG", 40)
                || !commitWhole(out))
                all = false;
        }
    }
    return all;
}

void DialogMapExport::loadingFinished()
{
    auto *downloader = qobject_cast<FileDownloader *>(sender());
    if (!downloader)
        return;
    const bool fetched = m_fetched.remove(downloader);
    int index = -1;
    for (int i = 0; i < m_pending.size() && index < 0; ++i) {
        if (m_pending.at(i).downloader == downloader)
            index = i;
    }
    downloader->deleteLater();
    if (index < 0)
        return; // left over from an earlier export

    const TileDownload tile = m_pending.takeAt(index);
    // Only whole tiles decode, so none cut short is written to the
    // transmitter for good. Bytes after a whole image's end do no harm.
    const QByteArray bytes = fetched ? downloader->buffer()->data() : QByteArray();
    const QImage image = GPSMaps::decodeImage(bytes);
    if (image.isNull())
        ++m_failed;
    else if (saveQuarters(image, tile))
        ++m_exported;
    else
        ++m_failed;
    QTimer::singleShot(10, this, &DialogMapExport::startNextDownload);
}

void DialogMapExport::startNextDownload()
{
    for (TileDownload &tile : m_pending) {
        if (!tile.started) {
            tile.started = true;
            tile.downloader->start();
            break;
        }
    }
    m_progress->setValue(m_planned - m_pending.size());
    updateInfo();
}

void DialogMapExport::saveSettings()
{
    Config *config = Config::instance();
    if (!config || !m_map)
        return;
    MapExportSettings s;
    s.latitude = QString::number(ui->latSpin->value(), 'f', 7);
    s.longitude = QString::number(ui->lonSpin->value(), 'f', 7);
    s.mapSelection = m_map->currentMapSelection();
    s.viewX = m_map->posX();
    s.viewY = m_map->posY();
    s.viewZoom = m_map->maps()->lastZoom();
    s.firstZoom = firstZoom();
    s.lastZoom = lastZoom();
    s.folder = m_folder;
    s.valid = true;
    config->mapExport = s;
}
