#include "DialogMapWizard.h"

#include "DialogMapExport.h"
#include "Prompts.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int LetterRole = Qt::UserRole + 1;
constexpr int LastIncompatibleHw = 677;

struct AppTree {
    QString folder = QStringLiteral(":/Apps/GPS_LOGGER");
    bool placeholder = QFile::exists(QStringLiteral(":/Apps/placeholder"));
};

AppTree &appTreeInUse()
{
    static AppTree tree;
    return tree;
}

} // namespace

QString DialogMapWizard::appTree()
{
    return appTreeInUse().folder;
}

bool DialogMapWizard::appIsPlaceholder()
{
    return appTreeInUse().placeholder;
}

void DialogMapWizard::setAppTree(const QString &folder, bool placeholder)
{
    appTreeInUse() = {folder, placeholder};
}

DialogMapWizard::DialogMapWizard(QWidget *parent, int pollIntervalMs)
    : QWizard(parent)
    , m_checker(pollIntervalMs)
{
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask & ~Qt::WindowContextHelpButtonHint) | Qt::Window
                   | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::NoCancelButtonOnLastPage);
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/favicon.png")));
    setMinimumSize(700, 480);
    setWindowTitle(tr("GPS Logger App"));
    const QPixmap logo(QStringLiteral(":/Icons/Program/Resources/favicon.ico"));

    m_intro = new IntroPage(this);
    m_intro->setTitle(tr("Introduction"));
    m_intro->setSubTitle(tr("This wizard will guide you through the installation of the GPS Logger App. "
                            "You will be able to download the offline maps for a specific place."));
    m_intro->setPixmap(QWizard::LogoPixmap, logo);
    auto *introLayout = new QVBoxLayout(m_intro);
    introLayout->addWidget(new QLabel(tr("<b>Detected transmitters:</b>"), m_intro));
    m_list = new QListWidget(m_intro);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    introLayout->addWidget(m_list);
    connect(m_list, &QListWidget::currentRowChanged, this, &DialogMapWizard::driveSelected);
    setPage(IntroPageId, m_intro);

    auto *action = new QWizardPage(this);
    action->setTitle(tr("Install the GPS Logger App"));
    action->setSubTitle(tr("Select the desired action. The ORV Manager autodetects the application. "
                           "In case of correct installation click \"No action\" and press \"Next\"."));
    action->setPixmap(QWizard::LogoPixmap, logo);
    auto *actionLayout = new QVBoxLayout(action);
    m_group = new QGroupBox(tr("Select action"), action);
    auto *groupLayout = new QVBoxLayout(m_group);
    const QString texts[4] = {tr("No action"), tr("Install"), tr("Update/Reinstall"), tr("Uninstall")};
    for (int i = 0; i < 4; ++i) {
        m_actions[i] = new QRadioButton(texts[i], m_group);
        groupLayout->addWidget(m_actions[i]);
    }
    groupLayout->addStretch();
    actionLayout->addWidget(m_group);
    // The placeholder would replace a working app on the transmitter.
    m_placeholderNote = new QLabel(tr("This build of the ORV Manager carries a placeholder instead of the GPS Logger "
                                      "App, so it can neither install nor update the app. Uninstalling and the map "
                                      "export work as usual."),
                                   action);
    m_placeholderNote->setWordWrap(true);
    m_placeholderNote->setVisible(appIsPlaceholder());
    actionLayout->addWidget(m_placeholderNote);
    setPage(ActionPageId, action);

    auto *work = new QWizardPage(this);
    work->setTitle(tr("Performing selected actions"));
    auto *workLayout = new QVBoxLayout(work);
    auto *wait = new QLabel(tr("Please wait until all operations are finished."), work);
    wait->setWordWrap(true);
    workLayout->addWidget(wait);
    setPage(WorkPageId, work);

    auto *maps = new QWizardPage(this);
    maps->setTitle(tr("Download map tiles"));
    auto *mapsLayout = new QVBoxLayout(maps);
    m_export = new DialogMapExport(this);
    mapsLayout->addWidget(m_export);
    setPage(MapPageId, maps);

    setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::CustomButton1,
                     QWizard::CancelButton, QWizard::FinishButton});
    setButtonText(QWizard::CustomButton1, tr("&Skip"));
    setOption(QWizard::HaveCustomButton1);
    setButtonText(QWizard::FinishButton, tr("&Close"));

    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        if (which != QWizard::CustomButton1)
            return;
        button(QWizard::CustomButton1)->setEnabled(false);
        // The intro page is passed even without a drive; the work page
        // then moves on by itself.
        next();
        next();
    });
    connect(&m_checker, &TxChecker::transmitterConnected, this,
            [this](const QString &path, const QString &version, int hw, uint32_t id) {
                addTransmitter(path, version, hw, id);
            });
    connect(&m_checker, &TxChecker::transmitterRemoved, this, [this](uint32_t id) { removeTransmitter(id); });
    m_checker.workerThread().start(QThread::InheritPriority);
    connect(this, &QWizard::currentIdChanged, this, [this](int id) { pageEntered(id); });
    // Wide enough for the export's row of controls in the font in force.
    const int needed = m_export->minimumSizeHint().width() + 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 24;
    resize(qMax(needed, minimumWidth()), qMax(sizeHint().height(), minimumHeight()));
}

DialogMapWizard::~DialogMapWizard() = default;

void DialogMapWizard::addTransmitter(const QString &path, const QString &version, int hw, uint32_t deviceId)
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(LetterRole).toUInt() == deviceId)
            return;
    }
    const QString note = hw <= LastIncompatibleHw ? tr("(Incompatible hardware)") : QString();
    auto *item = new QListWidgetItem(tr("\"%1\"\tVX/VS Version %2\t%3").arg(path, version, note));
    item->setData(Qt::UserRole, path);
    item->setData(LetterRole, uint(deviceId));
    m_list->addItem(item);
}

void DialogMapWizard::removeTransmitter(uint32_t deviceId)
{
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (m_list->item(i)->data(LetterRole).toUInt() == deviceId)
            delete m_list->takeItem(i);
    }
}

void DialogMapWizard::driveSelected(int index)
{
    const QListWidgetItem *item = index >= 0 && index < m_list->count() ? m_list->item(index) : nullptr;
    m_root = item ? item->data(Qt::UserRole).toString() : QString();
    m_intro->setComplete(!m_root.isEmpty());
    button(QWizard::CustomButton1)->setEnabled(m_root.isEmpty());
    m_export->setExportDir(m_root.isEmpty() ? QString() : m_root + QStringLiteral("Maps"));
}

void DialogMapWizard::pageEntered(int id)
{
    switch (id) {
    case ActionPageId:
        if (m_root.isEmpty())
            m_group->setEnabled(false);
        else
            checkInstalled();
        break;
    case WorkPageId:
        runWork();
        break;
    case MapPageId:
        m_export->setFocus();
        button(QWizard::CustomButton1)->setEnabled(false);
        break;
    default:
        break;
    }
}

void DialogMapWizard::checkInstalled()
{
    QFile installed(m_root + QStringLiteral("Apps/DED-Iva.lc"));
    const bool present = installed.open(QIODevice::ReadOnly);
    m_group->setEnabled(true);
    if (appIsPlaceholder()) {
        m_actions[0]->setEnabled(true);
        m_actions[1]->setEnabled(false);
        m_actions[2]->setEnabled(false);
        m_actions[3]->setEnabled(present);
        m_actions[0]->setChecked(true);
        m_actions[2]->setText(tr("Update/Reinstall"));
        return;
    }
    bool identical = false;
    if (present) {
        QFile ours(appTree() + QStringLiteral("/DED-Iva.lc"));
        identical = ours.open(QIODevice::ReadOnly) && installed.readAll() == ours.readAll();
    }
    m_actions[0]->setEnabled(present);
    m_actions[1]->setEnabled(!present);
    m_actions[2]->setEnabled(present);
    m_actions[3]->setEnabled(present);
    if (!present) {
        m_actions[1]->setChecked(true);
    } else if (identical) {
        m_actions[0]->setChecked(true);
        m_actions[2]->setText(tr("Reinstall   (You are using the latest version.)"));
    } else {
        m_actions[2]->setChecked(true);
        m_actions[2]->setText(tr("Update   (A different version has been detected. Please make an update.)"));
    }
}

void DialogMapWizard::runWork()
{
    // The drive may go while the work runs: it works on the root of now.
    const QString root = m_root;
    if (root.isEmpty()) {
        next();
    } else if ((m_actions[1]->isChecked() || m_actions[2]->isChecked()) && !appIsPlaceholder()) {
        install(root);
    } else if (m_actions[3]->isChecked()) {
        if (Prompts::question(this, tr("Confirmation"), tr("Really uninstall GPS Logger App and all its settings?"),
                              QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            uninstallFrom(root);
            close();
        }
    } else {
        next();
    }
}

void DialogMapWizard::collectAppFiles(const QDir &source, const QString &destination, QStringList *sources,
                                      QStringList *destinations)
{
    const QFileInfoList entries =
        source.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            collectAppFiles(QDir(entry.filePath()), destination + QLatin1Char('/') + entry.fileName(), sources,
                            destinations);
        } else {
            sources->append(entry.filePath());
            QDir().mkpath(destination);
            destinations->append(destination + QLatin1Char('/') + entry.fileName());
        }
    }
}

void DialogMapWizard::install(const QString &root)
{
    QStringList sources;
    QStringList destinations;
    collectAppFiles(QDir(appTree()), root + QStringLiteral("Apps"), &sources, &destinations);

    QProgressDialog progress(tr("Copying files"), QString(), 0, sources.size(), this);
    progress.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    for (int i = 0; i < sources.size(); ++i) {
        if (progress.wasCanceled()) {
            uninstallFrom(root);
            close();
            return;
        }
        progress.setValue(i);
        const QString &from = sources.at(i);
        const QString &to = destinations.at(i);
        QFile::remove(to);
        if (!QFile::copy(from, to)) {
            progress.setValue(progress.maximum());
            Prompts::critical(this, tr("Installation failed"),
                              tr("Unable to copy application files.<br>Aborting.<ul><li>Source: %1</li>"
                                 "<li>Destination: %2</li></ul>")
                                  .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
            uninstallFrom(root);
            close();
            return;
        }
        // Copies of resources are read-only; the app must be able to
        // replace its files on the transmitter.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                      | QFileDevice::WriteUser);
    }
    progress.setValue(sources.size());
    next();
}

void DialogMapWizard::uninstallFrom(const QString &root)
{
    if (root.isEmpty())
        return;
    QDir(root + QStringLiteral("Apps/DED-Iva")).removeRecursively();
    QFile::remove(root + QStringLiteral("Apps/DED-Iva.lc"));
}

void DialogMapWizard::uninstallApp()
{
    uninstallFrom(m_root);
    close();
}
