#include "DialogExportExcel.h"

#include "Config.h"
#include "DatabaseManager.h"
#include "Prompts.h"
#include "RecordedFile.h"
#include "VariableIcon.h"
#include "WidgetManager.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The time edits hold times of day: a record of a day or more is cut there.
QTime timeOfRecord(qint64 ms)
{
    return QTime::fromMSecsSinceStartOfDay(int(qBound<qint64>(0, ms, 24 * 3600 * 1000 - 1)));
}

qint64 msOf(const QTimeEdit *edit)
{
    const QTime t = edit->time();
    return t.isValid() ? t.msecsSinceStartOfDay() : 0;
}

QTimeEdit *timeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(DialogExportExcel::tr("H:mm:ss"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setAccelerated(false);
    edit->setGroupSeparatorShown(false);
    return edit;
}

QString deviceText(const TelemetrySensor &device)
{
    const quint32 id = device.deviceId();
    if (id <= 32768)
        return device.name();
    return QStringLiteral("%1  [%2:%3]")
        .arg(device.name())
        .arg(id & 0xFFFF, 5, 10, QLatin1Char('0'))
        .arg(id >> 16, 5, 10, QLatin1Char('0'));
}

void warnIfDatabaseNotReady()
{
    if (!Config::instance()->databaseReady)
        qCritical("Database not initialized!");
}

} // namespace

DialogExportExcel::DialogExportExcel(WidgetManager *manager, QWidget *parent)
    : QDialog(parent)
    , m_manager(manager)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();

    const TelemetryDataPackage &record = m_manager->telemetryData()->record;
    const QTime last = timeOfRecord(record.lastTimestamp());
    for (QTimeEdit *edit : {m_timeStart, m_timeEnd})
        edit->setTimeRange(QTime(0, 0), last);
    m_timeStart->setTime(QTime(0, 0));
    m_timeEnd->setTime(last);

    fillList();
    // Connected after filling, so filling stores nothing.
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(m_listWidget, &QListWidget::itemChanged, this, &DialogExportExcel::storeCheckState);
    connect(m_listWidget, &QListWidget::itemChanged, this, &DialogExportExcel::highlightChecked);
}

DialogExportExcel::~DialogExportExcel() = default;

void DialogExportExcel::buildForm()
{
    setObjectName(QStringLiteral("DialogExportExcel"));
    setWindowTitle(tr("Export to Excel"));
    resize(685, 540);

    m_groupSettings = new QGroupBox(tr("Export settings"), this);
    m_groupSettings->setObjectName(QStringLiteral("groupExportSettings"));
    m_timeStart = timeEdit(QStringLiteral("timeStart"), m_groupSettings);
    m_timeEnd = timeEdit(QStringLiteral("timeEnd"), m_groupSettings);
    m_samplingCombo = new QComboBox(m_groupSettings);
    m_samplingCombo->setObjectName(QStringLiteral("samplingCombo"));
    const QPair<QString, int> periods[] = {{tr("100ms"), 100}, {tr("200ms"), 200}, {tr("400ms"), 400},
                                           {tr("500ms"), 500}, {tr("1s"), 1000},   {tr("2s"), 2000}};
    for (const auto &p : periods)
        m_samplingCombo->addItem(p.first, p.second);
    m_samplingCombo->setCurrentIndex(0);

    auto label = [this](const char *name, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, m_groupSettings);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    m_startLbl = label("startLbl", tr("Start time"), m_timeStart);
    m_endLbl = label("endLbl", tr("End time"), m_timeEnd);
    m_samplingLbl = label("samplingLbl", tr("Sampling period"), m_samplingCombo);
    auto *settings = new QFormLayout(m_groupSettings);
    settings->addRow(m_startLbl, m_timeStart);
    settings->addRow(m_endLbl, m_timeEnd);
    settings->addRow(m_samplingLbl, m_samplingCombo);

    m_groupSensors = new QGroupBox(tr("Selected sensors"), this);
    m_groupSensors->setObjectName(QStringLiteral("groupExportSensors"));
    m_listWidget = new QListWidget(m_groupSensors);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    auto *sensors = new QVBoxLayout(m_groupSensors);
    sensors->addWidget(m_listWidget);

    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Close);
    QPushButton *exportButton = m_buttonBox->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &DialogExportExcel::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &DialogExportExcel::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_groupSettings);
    column->addWidget(m_groupSensors, 1);
    column->addWidget(m_buttonBox);
}

QIcon DialogExportExcel::variableIcon(const TelemetryVar &var)
{
    return variableKindIcon(var);
}

void DialogExportExcel::fillList()
{
    DatabaseManager *database = Config::instance()->database;
    bool warned = false;
    for (const TelemetrySensor &device : m_manager->telemetryData()->record.sensors()) {
        auto *deviceRow = new QListWidgetItem(deviceText(device), m_listWidget);
        deviceRow->setFlags(Qt::ItemIsEnabled);
        for (const TelemetryVar &var : device.variables()) {
            auto *row = new QListWidgetItem(QStringLiteral("  %1) %2").arg(var.paramId()).arg(var.label()),
                                            m_listWidget);
            row->setIcon(variableIcon(var));
            row->setData(Qt::UserRole, QVariant::fromValue(TelemetrySimplePair{device.deviceId(), var.paramId()}));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            if (!warned) {
                warnIfDatabaseNotReady();
                warned = true;
            }
            bool flag = false;
            const bool found = database && database->getSaveExcel(device.deviceId(), quint8(var.paramId()), flag);
            row->setCheckState(found && flag ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void DialogExportExcel::storeCheckState(QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const QVariant data = item->data(Qt::UserRole);
    if (!data.canConvert<TelemetrySimplePair>())
        return;
    const TelemetrySimplePair pair = data.value<TelemetrySimplePair>();
    const bool checked = item->checkState() == Qt::Checked;
    warnIfDatabaseNotReady();
    DatabaseManager *database = Config::instance()->database;
    bool stored = false;
    if (database && database->getSaveExcel(pair.deviceId, quint8(pair.param), stored) && stored != checked)
        database->setSaveExcel(pair.deviceId, quint8(pair.param), checked);
}

void DialogExportExcel::highlightChecked(QListWidgetItem *)
{
}

QVector<TelemetrySimplePair> DialogExportExcel::chosenVariables() const
{
    const TelemetryDataPackage &record = m_manager->telemetryData()->record;
    QVector<TelemetrySimplePair> chosen;
    for (int i = 0; i < m_listWidget->count(); ++i) {
        const QListWidgetItem *item = m_listWidget->item(i);
        const QVariant data = item->data(Qt::UserRole);
        if (item->checkState() != Qt::Checked || !data.canConvert<TelemetrySimplePair>())
            continue;
        const TelemetrySimplePair pair = data.value<TelemetrySimplePair>();
        if (record.findVariableByPair(pair))
            chosen.append(pair);
    }
    return chosen;
}

void DialogExportExcel::accept()
{
    if (m_exporting)
        return;
    Config *config = Config::instance();
    const QString fileName =
        Prompts::getSaveFileName(this, tr("Save as Excel sheet"), QDir(config->openDir).absolutePath(),
                                 tr("Excel files (*.xlsx);;CSV files (*.csv);;All files(*.*)"));
    if (fileName.isEmpty())
        return;
    config->setOpenDir(fileName);
    const QString clash = RecordedFile::clash(fileName);
    if (!clash.isEmpty()) {
        Prompts::critical(this, tr("Excel Export Error"),
                          tr("<b>Unable to export Excel file:</b><ul><li>%1</li></ul>").arg(clash.toHtmlEscaped()));
        return;
    }

    const bool csv = fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    const TableExport::Result result = runExport(fileName, csv);
    if (result.ok) {
        // A path, not a URL: "#" or "%" in a name must stay part of it.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
            QDialog::accept();
        return;
    }
    // The user's own Cancel is no error; the export left no file.
    if (result.cancelled)
        return;
    Prompts::critical(this, tr("Excel Export Error"),
                      tr("<b>Unable to export Excel file:</b><ul><li>%1</li></ul>").arg(fileName.toHtmlEscaped()));
}

void DialogExportExcel::done(int result)
{
    if (m_exporting)
        return;
    QDialog::done(result);
}

void DialogExportExcel::closeEvent(QCloseEvent *event)
{
    if (m_exporting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool DialogExportExcel::exportCsv(const QString &fileName)
{
    return runExport(fileName, true).ok;
}

bool DialogExportExcel::exportExcel(const QString &fileName)
{
    return runExport(fileName, false).ok;
}

bool DialogExportExcel::progressStep(QProgressDialog &progress, qint64 elapsed)
{
    progress.setValue(int(elapsed));
    return !progress.wasCanceled();
}

TableExport::Result DialogExportExcel::runExport(const QString &fileName, bool csv)
{
    TableExport::Options options;
    options.start = msOf(m_timeStart);
    options.end = msOf(m_timeEnd);
    if (options.start >= options.end)
        return {};
    options.columns = chosenVariables();
    if (options.columns.isEmpty())
        return {};
    options.period = qMax(m_samplingCombo->currentData().toInt(), 100);

    // The progress runs the event loop on every row: this dialog must
    // neither close (it deletes itself) nor start a second export meanwhile.
    m_exporting = true;
    m_buttonBox->setEnabled(false);
    struct Running
    {
        DialogExportExcel *dialog;
        ~Running()
        {
            dialog->m_exporting = false;
            dialog->m_buttonBox->setEnabled(true);
        }
    } running{this};

    const QString title = csv ? tr("Exporting to CSV file...") : tr("Exporting to Excel file...");
    // Modal over this dialog, so its buttons take no clicks meanwhile.
    QProgressDialog progress(title, tr("Cancel"), 0, int(options.end - options.start), this);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    const auto step = [this, &progress](qint64 elapsed) { return progressStep(progress, elapsed); };

    // The record is read through the store on every row: between rows the
    // progress runs the event loop, where telemetry or a load may change it.
    const TelemetryDataPackage &record = m_manager->telemetryData()->record;
    const TableExport::Result result = csv ? TableExport::writeCsv(record, options, fileName, step)
                                           : TableExport::writeWorkbook(record, options, fileName, step);
    progress.setValue(progress.maximum());
    return result;
}
