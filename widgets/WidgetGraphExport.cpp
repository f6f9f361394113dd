#include "WidgetGraphExport.h"

#include "Config.h"
#include "Prompts.h"
#include "RecordedFile.h"
#include "WidgetGraph.h"
#include "WholeFile.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QUrl>

namespace {

struct ImageSize
{
    const char *label;
    int width;
    int height;
};

const ImageSize imageSizes[] = {
    {"640\u00D7480", 640, 480},
    {"800\u00D7600", 800, 600},
    {"960\u00D7720", 960, 720},
    {"1024\u00D7768", 1024, 768},
    {"1280\u00D7720 (HD)", 1280, 720},
    {"1280\u00D7960", 1280, 960},
    {"1366\u00D7768", 1366, 768},
    {"1600\u00D71200", 1600, 1200},
    {"1920\u00D71080 (Full HD)", 1920, 1080},
    {"2048\u00D71536", 2048, 1536},
    {"2560\u00D71440 (QHD)", 2560, 1440},
    {"3840\u00D72160 (4K)", 3840, 2160},
    {"7680x4320 (8K)", 7680, 4320},
};
constexpr int sizeCount = int(sizeof(imageSizes) / sizeof(imageSizes[0]));

} // namespace

const QStringList &WidgetGraphExport::sizeLabels()
{
    static const QStringList labels = [] {
        QStringList list;
        for (const ImageSize &s : imageSizes)
            list << QString::fromUtf8(s.label);
        return list;
    }();
    return labels;
}

QSize WidgetGraphExport::sizeAt(int index)
{
    if (index < 0 || index >= sizeCount)
        return QSize();
    return QSize(imageSizes[index].width, imageSizes[index].height);
}

WidgetGraphExport::WidgetGraphExport(WidgetGraph *chart, QWidget *parent)
    : QFileDialog(parent, tr("Export PNG image"), Config::instance()->bitmapExportPath, tr("PNG images (*.png)"))
    , m_chart(chart)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(400);
    setDefaultSuffix(QStringLiteral("png"));

    m_size = new QComboBox(this);
    m_size->addItems(sizeLabels());
    const int stored = Config::instance()->bitmapExportDim;
    m_size->setCurrentIndex(stored >= 0 && stored < sizeCount ? stored : -1);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        grid->addWidget(new QLabel(tr("Size"), this), 4, 0);
        grid->addWidget(m_size, 4, 1);
    }
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void WidgetGraphExport::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    const QString path = files.constFirst();
    if (path.isEmpty())
        return;
    // A folder typed or chosen is entered, as the dialog itself does.
    if (QFileInfo(path).isDir()) {
        QFileDialog::accept();
        return;
    }
    const int index = m_size->currentIndex();
    const QSize size = sizeAt(index);
    if (size.isEmpty())
        return;

    Config *config = Config::instance();
    config->setBitmapExport(path, index);
    const QString clash = RecordedFile::clash(path);
    if (!clash.isEmpty()) {
        Prompts::critical(this, tr("Export PNG image"),
                          tr("<b>Unable to export the image:</b><ul><li>%1</li></ul>").arg(clash.toHtmlEscaped()));
        return;
    }
    if (QFileInfo::exists(path)
        && Prompts::question(this, tr("File exists"), tr("File exists. Overwrite?"),
                             QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;

    const QPixmap image = m_chart ? m_chart->renderImage(size.width(), size.height()) : QPixmap();
    config->setBitmapExport(path, index);
    QSaveFile file(path);
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !commitWhole(file)) {
        Prompts::warning(this, tr("Export PNG image"), tr("Cannot write %1").arg(path.toHtmlEscaped()));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    QFileDialog::accept();
}
