#include "DialogDeviceFtp.h"
#include "ui_DialogDeviceFtp.h"

#include "Config.h"
#include "FileTransferClient.h"
#include "Numeric.h"
#include "Prompts.h"
#include "RecordedFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int EntryRole = Qt::UserRole;

QString unitName(const Device &device)
{
    return QString::fromUtf8(device.name, int(qstrnlen(device.name, Device::NameSize)));
}

bool isLogFile(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".log")) || lower.endsWith(QLatin1String(".nmea"))
           || lower.endsWith(QLatin1String(".txt"));
}

} // namespace

DialogDeviceFtp::DialogDeviceFtp(Device device, QObject *link, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogDeviceFtp)
    , m_device(device)
    , m_link(link)
    , m_mainWindow(parent)
{
    qRegisterMetaType<Device>("Device");
    registerFileFolderMetaTypes();

    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("View files \"%1\"").arg(unitName(m_device)));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    ui->files->setHeaderLabels({tr("File"), tr("Info")});
    ui->files->header()->setSectionResizeMode(QHeaderView::Interactive);
    ui->files->setExpandsOnDoubleClick(false);
    ui->files->setRootIsDecorated(false);
    ui->files->setFocusPolicy(Qt::NoFocus);

    if (m_link) {
        connect(m_link, SIGNAL(ftpOperationResult(QVariant)), this, SLOT(ftpResult(QVariant)));
        connect(m_link, SIGNAL(deviceStateChanged(int,int)), this, SLOT(onDeviceStateChanged(int,int)));
    }
    setControlsEnabled(false);
    listRoot();
}

DialogDeviceFtp::~DialogDeviceFtp()
{
    delete ui;
}

QIcon DialogDeviceFtp::fileIcon(const QString &name)
{
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
    for (const QMimeType &type : types) {
        const QIcon icon = QIcon::fromTheme(type.iconName());
        if (!icon.isNull())
            return icon;
    }
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

void DialogDeviceFtp::setControlsEnabled(bool enabled)
{
    ui->btnRefresh->setEnabled(enabled);
    ui->btnSelect->setEnabled(enabled && !readOnly());
    ui->files->setEnabled(enabled);
    ui->btnCancel->setVisible(!enabled);
    ui->btnClose->setVisible(enabled);
}

void DialogDeviceFtp::listRoot()
{
    QMetaObject::invokeMethod(m_link, "ftpListFiles", Qt::QueuedConnection, Q_ARG(Device, m_device),
                              Q_ARG(QString, QString()));
}

void DialogDeviceFtp::clearList()
{
    ui->files->clear();
    m_entries.clear();
}

void DialogDeviceFtp::addFileRow(const FileFolder &entry)
{
    const QString name = QString::fromUtf8(entry.name.text(), int(entry.name.length()));
    auto *item = new QTreeWidgetItem(ui->files);
    item->setText(0, name);
    item->setIcon(0, fileIcon(name));
    item->setData(0, EntryRole, QVariant::fromValue(entry));
    item->setExpanded(true);

    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *size = new QLabel(QString::fromUtf8(formatByteSize(int32_t(entry.size))));
    layout->addWidget(size, 0, Qt::AlignVCenter);
    layout->addStretch();
    auto *download = new QPushButton(tr("Download"));
    layout->addWidget(download);
    connect(download, &QPushButton::clicked, this, [this, item] { downloadRow(item); });
    auto *remove = new QPushButton;
    remove->setIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png")));
    remove->setVisible(!readOnly());
    layout->addWidget(remove);
    connect(remove, &QPushButton::clicked, this, [this, item] { deleteRow(item); });
    ui->files->setItemWidget(item, 1, cell);
}

void DialogDeviceFtp::on_btnRefresh_clicked()
{
    clearList();
    listRoot();
}

void DialogDeviceFtp::on_btnCancel_clicked()
{
    QMetaObject::invokeMethod(m_link, "ftpCancel", Qt::QueuedConnection);
    // A cancelled download must not be offered for opening later.
    m_downloadPath.clear();
    QTimer::singleShot(CancelRefreshMs, this, &DialogDeviceFtp::on_btnRefresh_clicked);
}

void DialogDeviceFtp::on_btnClose_clicked()
{
    close();
}

void DialogDeviceFtp::downloadRow(QTreeWidgetItem *item)
{
    ui->files->setCurrentItem(item);
    download();
}

void DialogDeviceFtp::download()
{
    QTreeWidgetItem *item = ui->files->currentItem();
    if (!item)
        return;
    const QString name = item->text(0);
    Config *config = Config::instance();
    const QString path = Prompts::getSaveFileName(this, tr("Save file"), config->openDir + QDir::separator() + name,
                                                  tr("All files (*.*)"));
    if (path.isEmpty())
        return;
    config->setOpenDir(path);
    const QString clash = RecordedFile::clash(path);
    if (!clash.isEmpty()) {
        Prompts::critical(window(), tr("File operation error"),
                          tr("<b>Unable to download the file:</b><ul><li>%1</li></ul>").arg(clash.toHtmlEscaped()));
        return;
    }
    m_downloadPath = path;
    setControlsEnabled(false);

    const int row = ui->files->indexOfTopLevelItem(item);
    const int size = row >= 0 && row < m_entries.size() ? int(m_entries[row].size) : 0;
    QMetaObject::invokeMethod(m_link, "ftpReadFile", Qt::QueuedConnection, Q_ARG(Device, m_device),
                              Q_ARG(QString, name), Q_ARG(QString, path), Q_ARG(int, size));
}

void DialogDeviceFtp::on_btnSelect_clicked()
{
    Config *config = Config::instance();
    m_sourcePath = Prompts::getOpenFileName(this, tr("Open file"), config->openDir, tr("All files (*.*)"));
    if (m_sourcePath.isEmpty()) {
        ui->filename->clear();
        return;
    }
    config->setOpenDir(m_sourcePath);
    const QString name = QFileInfo(m_sourcePath).fileName();
    ui->filename->setText(name);

    // The unit holds names of at most 22 bytes; say so here rather than
    // let the link refuse it without a reason.
    if (!FileTransferClient::nameFits(name.toUtf8())) {
        Prompts::warning(window(), tr("Error"), FileTransferClient::nameTooLongText(name));
        return;
    }
    for (const FileFolder &entry : qAsConst(m_entries)) {
        if (QString::fromUtf8(entry.name.text(), int(entry.name.length())) == name) {
            if (Prompts::question(window(), tr("File exists"), tr("File \"%1\" exists. Overwrite?").arg(name),
                                  QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
                return;
            break;
        }
    }
    setControlsEnabled(false);
    QMetaObject::invokeMethod(m_link, "ftpWriteFile", Qt::QueuedConnection, Q_ARG(Device, m_device),
                              Q_ARG(QString, name), Q_ARG(QString, m_sourcePath));
}

void DialogDeviceFtp::deleteRow(QTreeWidgetItem *item)
{
    ui->files->setCurrentItem(item);
    const QString name = item->text(0);
    if (Prompts::question(this, windowTitle(), tr("Really delete <b>\"%1\"</b>?").arg(name.toHtmlEscaped()),
                          QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QMetaObject::invokeMethod(m_link, "ftpDeleteFile", Qt::QueuedConnection, Q_ARG(Device, m_device),
                              Q_ARG(QString, name));
}

void DialogDeviceFtp::ftpResult(QVariant data)
{
    if (data.userType() == qMetaTypeId<QVector<FileFolder>>()) {
        m_entries = data.value<QVector<FileFolder>>();
        ui->files->clear();
        for (const FileFolder &entry : qAsConst(m_entries))
            addFileRow(entry);
        ui->files->resizeColumnToContents(0);
        setControlsEnabled(true);
        return;
    }
    if (data.userType() != QMetaType::Int)
        return;

    const int code = data.toInt();
    // Whatever the outcome, the download is over: a later success (of an
    // upload, say) must not offer to open a file that never arrived.
    const QString downloaded = m_downloadPath;
    m_downloadPath.clear();
    if (code != 0) {
        clearList();
        QString text;
        switch (code) {
        case 5:
            text = tr("Error opening file");
            break;
        case 7:
            text = tr("Method unsupported");
            break;
        case 2:
            text = tr("Error reading/writing file");
            break;
        default:
            text = tr("File operation error [%1]").arg(code);
            break;
        }
        Prompts::warning(window(), tr("File operation error"), text);
    } else if (!downloaded.isEmpty() && isLogFile(downloaded)) {
        if (Prompts::question(this, tr("Open log file"), tr("Open log file?<br><b>%1</b>").arg(downloaded.toHtmlEscaped()),
                              QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            QMetaObject::invokeMethod(m_mainWindow, "openLogFile", Qt::DirectConnection, Q_ARG(QString, downloaded));
            close();
        }
    }
    setControlsEnabled(true);
    ui->filename->clear();
}

void DialogDeviceFtp::onDeviceStateChanged(int, int)
{
    // A unit going offline ends the running operation with code 2 anyway.
}
