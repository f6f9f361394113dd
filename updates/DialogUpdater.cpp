#include "DialogUpdater.h"
#include "ui_DialogUpdater.h"

#include "Config.h"
#include "DeviceUpdater.h"
#include "FormatVersion.h"
#include "Logger.h"
#include "Prompts.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>

namespace {

constexpr int StatusPointSize = 16;

// A description shown as HTML: a whole document as it is, anything else
// wrapped into one.
QString asHtmlDocument(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("<\\s*[Hh][Tt][Mm][Ll](\\s.*)*>"));
    if (whole.match(text).hasMatch())
        return text;
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>%1</body></html>").arg(text);
}

} // namespace

QVariant UpdatesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.column() == 2 && role == Qt::DisplayRole)
        return formatBcdVersion(quint16(QSqlQueryModel::data(index, role).toUInt()));
    return QSqlQueryModel::data(index, role);
}

DialogUpdater::DialogUpdater(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogUpdater)
    , m_model(new UpdatesModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    Config *config = Config::instance();
    m_link = config ? config->serialLink : nullptr;

    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    setUpdateMode(true);

    if (m_link) {
        connect(m_link, &SerialPortWrapper::UpdaterUpdatingStatusChanged, this, &DialogUpdater::updaterStatusChanged);
        connect(m_link, &SerialPortWrapper::UpdaterDetectedFirmwares, this, &DialogUpdater::updaterSetFirmwares);
        connect(m_link, &SerialPortWrapper::UpdaterDetectedUpdateInfo, this, &DialogUpdater::updaterDetectedUpdateInfo);
        connect(m_link, &SerialPortWrapper::percentageChanged, this, &DialogUpdater::updaterUpdateProgress);
        connect(m_link, &SerialPortWrapper::portOpenedStatus, this, &DialogUpdater::portOpenedChanged);
    }
    connect(ui->btnDeleteText, &QPushButton::clicked, ui->statusText, &QTextBrowser::clear);
    connect(ui->fwList, &QListWidget::itemSelectionChanged, this, &DialogUpdater::updaterRequestUpdateInfo);
    connect(ui->updateBtn, &QPushButton::clicked, this, &DialogUpdater::updaterStartUpdate);
    connect(ui->selectBtn, &QPushButton::clicked, this, &DialogUpdater::updaterSelectCustomUpdate);
    connect(ui->statusText, &QTextBrowser::anchorClicked, this, &DialogUpdater::anchorClicked);
    connect(ui->btnClearFilter, &QPushButton::clicked, this, &DialogUpdater::overviewClearFilter);

    ui->comboSerial->setSerialPortWrapper(m_link);
    ui->comboSerial->setEnabled(!(config && config->portFixed));

    ui->groupBox_2->hide();
    ui->statusText->clear();
    ui->statusText->setFontPointSize(StatusPointSize);
    ui->fwList->setEnabled(false);
    ui->descriptionText->setEnabled(false);
    ui->updateBtn->setEnabled(false);
    ui->progressBar->hide();
    ui->nextDevice->hide();
    ui->selectBtn->hide();
    hideChoosers();

    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: rgba(255, 255, 255, 0); }"));
    ui->statusText->setOpenLinks(false);

    m_updateFile.clear();
    initStatus();

    setupOverview();
    ui->tabWidget->setCurrentIndex(0);
    ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tabOverview));

    QFile css(QStringLiteral(":/Data/Resources/appsManagerHtml.css"));
    if (css.open(QIODevice::ReadOnly)) {
        const QString sheet = QString::fromUtf8(css.readAll());
        ui->updOverviewTextBrowser->document()->setDefaultStyleSheet(sheet);
        ui->descriptionText->document()->setDefaultStyleSheet(sheet);
    }

    overviewClearFilter();
    resize(800, 600);
}

DialogUpdater::~DialogUpdater()
{
    // Whoever opened it, the link must not stay in update mode.
    setUpdateMode(false);
    delete ui;
}

void DialogUpdater::setUpdateMode(bool on)
{
    if (m_link)
        QMetaObject::invokeMethod(m_link, "setUpdateMode", Qt::QueuedConnection, Q_ARG(bool, on));
}

void DialogUpdater::hideChoosers()
{
    ui->updateList->hide();
    ui->selUpdLbl->hide();
    ui->selUpdLbl2->hide();
}

void DialogUpdater::enableSerialSelector()
{
    const Config *config = Config::instance();
    ui->comboSerial->setEnabled(!(config && config->portFixed));
}

void DialogUpdater::initStatus()
{
    addStatusLine(tr("Updater initialization"));
    if (!m_link || !m_link->parameters()->isOpen())
        addStatusLine(tr("Serial port closed"), true);
}

void DialogUpdater::addStatusLine(const QString &text, bool isError)
{
    // The size is part of the line: a cleared log forgets the editor's.
    const QString line = QStringLiteral("<span style=\"font-size:%5pt\"><img src=\"%1\" height=\"%4\" "
                                        "style=\"float:left\"> &nbsp;&nbsp; %2 &nbsp;&nbsp;|&nbsp;&nbsp; %3</span>")
                             // One pass: the text may hold "%" of its own.
                             .arg(QLatin1String(isError ? iconError : iconInfo),
                                  QDateTime::currentDateTime().toString(tr("yyyy-MM-dd hh:mm:ss")), text,
                                  QString::number(QFontMetrics(ui->statusText->font()).height()),
                                  QString::number(StatusPointSize));
    ui->statusText->append(line);
    QScrollBar *bar = ui->statusText->verticalScrollBar();
    bar->setValue(bar->maximum());
    Logger::log(QStringLiteral("Updater"), text);
}

void DialogUpdater::updaterStatusChanged(const UpdatingStatus &status)
{
    addStatusLine(status.message, status.isError == 1);
    if (status.state != UpdaterConnected) {
        ui->fwList->setEnabled(false);
        ui->descriptionText->setEnabled(false);
        ui->updateBtn->setEnabled(false);
        ui->selectBtn->hide();
        hideChoosers();
    }
    ui->nextDevice->setVisible(status.state == UpdaterFinished);
    if (status.state == UpdaterFinished || status.state == UpdaterError) {
        ui->fwList->clear();
        ui->descriptionText->clear();
        enableSerialSelector();
    }
}

void DialogUpdater::updaterSetFirmwares(const QStringList &list)
{
    if (list.isEmpty())
        addStatusLine(tr("Select the <b>update file</b>"));
    ui->updateList->setVisible(!list.isEmpty());
    ui->selUpdLbl->setVisible(!list.isEmpty());
    ui->selUpdLbl2->setVisible(!list.isEmpty());

    ui->updateList->clear();
    ui->updateList->addItem(QString());
    ui->updateList->addItems(list);

    ui->fwList->clear();
    ui->fwList->addItems(list);
    ui->fwList->setEnabled(!list.isEmpty());
    ui->descriptionText->setEnabled(ui->fwList->isEnabled());
    ui->selectBtn->show();
}

void DialogUpdater::on_updateList_currentTextChanged(const QString &name)
{
    m_updateFile = name.isEmpty() ? QString() : QDir(firmwareFolder()).filePath(name);
    ui->pathLbl->setText(m_updateFile);
    ui->updateBtn->setEnabled(!m_updateFile.isEmpty());
    const int cut = name.indexOf(QLatin1Char('_'));
    if (m_updateFile.isEmpty() || cut < 0)
        return;

    // Release notes of the same product: "<product>*.pdf".
    const QString product = name.left(cut);
    const QDir folder(firmwareFolder());
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &file : files) {
        const QString fileName = file.fileName();
        if (!fileName.startsWith(product, Qt::CaseInsensitive)
            || !fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            continue;
        const QString href = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
        addStatusLine(tr("Info: <a href=\"%1\" target=\"_blank\">%2</a>")
                          .arg(href.toHtmlEscaped(), fileName.toHtmlEscaped()));
    }
}

void DialogUpdater::updaterSelectCustomUpdate()
{
    Config *config = Config::instance();
    const QString path = Prompts::getOpenFileName(this, tr("Open update file"), config ? config->updateDir : QString(),
                                                  tr("Binary files (*.bin)"));
    if (path.isEmpty())
        return;
    m_updateFile = path;
    if (config)
        config->setUpdateDir(path);
    ui->pathLbl->setText(path);
    ui->descriptionText->setEnabled(true);
    if (ui->fwList->isEnabled())
        ui->fwList->clearSelection();
    ui->descriptionText->clear();
    ui->descriptionText->setText(tr("Update file selected. Press <b>Update</b> to proceed."));
    ui->updateBtn->setEnabled(true);
}

void DialogUpdater::updaterStartUpdate()
{
    const QList<QListWidgetItem *> selected = ui->fwList->selectedItems();
    if (selected.size() == 1) {
        ui->updateBtn->setEnabled(false);
        ui->selectBtn->hide();
        hideChoosers();
        if (m_link)
            QMetaObject::invokeMethod(m_link, "UpdaterRequestDeviceUpdate", Q_ARG(int, ui->fwList->row(selected.first())));
    } else if (!m_updateFile.isEmpty()) {
        ui->updateBtn->setEnabled(false);
        ui->selectBtn->hide();
        hideChoosers();
        if (m_link)
            QMetaObject::invokeMethod(m_link, "UpdaterRequestDeviceUpdate", Q_ARG(QString, m_updateFile));
    }
    ui->comboSerial->setEnabled(false);
    ui->fwList->setEnabled(false);
}

void DialogUpdater::updaterUpdateProgress(int progress)
{
    ui->progressBar->setVisible(progress != 100);
    if (progress >= 0 && progress <= 100)
        ui->progressBar->setValue(progress);
}

void DialogUpdater::on_nextDevice_clicked()
{
    setUpdateMode(true);
}

void DialogUpdater::portOpenedChanged(bool open)
{
    ui->fwList->clear();
    ui->fwList->setEnabled(false);
    ui->descriptionText->clear();
    ui->descriptionText->setEnabled(false);
    ui->pathLbl->clear();
    ui->updateBtn->setEnabled(false);
    ui->progressBar->hide();
    ui->nextDevice->hide();
    ui->selectBtn->hide();
    hideChoosers();
    setUpdateMode(open);
    initStatus();
}

void DialogUpdater::anchorClicked(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void DialogUpdater::updaterRequestUpdateInfo()
{
    const QList<QListWidgetItem *> selected = ui->fwList->selectedItems();
    ui->updateBtn->setEnabled(!selected.isEmpty());
    ui->descriptionText->clear();
    if (selected.size() == 1 && m_link)
        QMetaObject::invokeMethod(m_link, "UpdaterRequestUpdateInfo", Qt::QueuedConnection,
                                  Q_ARG(int, ui->fwList->row(selected.first())));
}

void DialogUpdater::updaterDetectedUpdateInfo(const QStringList &info)
{
    ui->descriptionText->setHtml(asHtmlDocument(info.join(QStringLiteral("<br><br>"))));
}

void DialogUpdater::setupOverview()
{
    m_model->setHeaderData(1, Qt::Horizontal, tr("Name"));
    m_model->setHeaderData(2, Qt::Horizontal, tr("Version"));
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    QTreeView *tree = ui->updOverviewTreeView;
    tree->setModel(m_proxy);
    tree->hideColumn(0);
    tree->hideColumn(3);
    tree->hideColumn(4);
    tree->setSortingEnabled(true);
    tree->sortByColumn(1, Qt::AscendingOrder);
    tree->setColumnWidth(1, 170);
    tree->resizeColumnToContents(2);
    hideCurrentOverviewRow();
    connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DialogUpdater::on_updOverviewCurrentRowChanged);
}

QModelIndex DialogUpdater::currentOverviewRow() const
{
    const QModelIndexList found = m_proxy->match(m_proxy->index(0, 0), Qt::DisplayRole,
                                                 QString::number(m_overviewCurrentId), 1,
                                                 Qt::MatchStartsWith | Qt::MatchWrap);
    return found.isEmpty() ? QModelIndex() : found.first();
}

void DialogUpdater::hideCurrentOverviewRow()
{
    const QModelIndex current = currentOverviewRow();
    if (current.isValid())
        ui->updOverviewTreeView->setRowHidden(current.row(), QModelIndex(), true);
}

void DialogUpdater::showOverviewText(const QModelIndex &index)
{
    if (!index.isValid()) {
        ui->updOverviewTextBrowser->clear();
        return;
    }
    QString text = index.sibling(index.row(), 3).data().toString();
    if (text.simplified().isEmpty())
        text = index.sibling(index.row(), 4).data().toString();
    ui->updOverviewTextBrowser->setHtml(asHtmlDocument(text));
}

void DialogUpdater::on_updOverviewCurrentRowChanged(const QModelIndex &newIndex, const QModelIndex &)
{
    showOverviewText(newIndex);
}

void DialogUpdater::on_filterLineEdit_textChanged(const QString &text)
{
    m_proxy->setFilterWildcard(text);
    hideCurrentOverviewRow();
}

void DialogUpdater::overviewClearFilter()
{
    ui->filterLineEdit->clear();
    ui->updOverviewTreeView->clearSelection();
    showOverviewText(currentOverviewRow());
}
