#include "DialogKMLExport.h"

#include "Config.h"
#include "KmlExporter.h"
#include "Prompts.h"
#include "RecordedFile.h"
#include "Units.h"
#include "VariableIcon.h"
#include "WidgetManager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isAltitude(const TelemetrySensor &device, const TelemetryVar &var)
{
    if (isGpsDevice(device.deviceId()))
        return var.paramId() == 6 || var.paramId() == 9;
    if (var.unit() != QLatin1String("m"))
        return false;
    for (const char *word : {"alti", "hoehe", "vyska", "alt."}) {
        if (var.label().contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool preselects(int kind, const TelemetrySensor &device, const TelemetryVar &var)
{
    switch (kind) {
    case DialogKMLExport::Latitude:
        return var.dataType() == 9 && var.isLatitude();
    case DialogKMLExport::Longitude:
        return var.dataType() == 9 && !var.isLatitude();
    case DialogKMLExport::Altitude:
        return isAltitude(device, var);
    default:
        return false;
    }
}

} // namespace

DialogKMLExport::DialogKMLExport(WidgetManager *manager, QWidget *parent)
    : QDialog(parent)
    , m_manager(manager)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();
    fillCombo(m_comboAlt, Altitude);
    fillCombo(m_comboLat, Latitude);
    fillCombo(m_comboLon, Longitude);
}

DialogKMLExport::~DialogKMLExport() = default;

void DialogKMLExport::buildForm()
{
    setObjectName(QStringLiteral("DialogKMLExport"));
    setWindowTitle(tr("KML Export Properties"));
    resize(400, 288);

    m_group = new QGroupBox(tr("Coordinate properties"), this);
    m_group->setObjectName(QStringLiteral("groupBox"));
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(m_group);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_comboLat = combo("comboLat");
    m_comboLon = combo("comboLon");
    m_comboAlt = combo("comboAlt");
    auto *form = new QFormLayout(m_group);
    form->addRow(tr("GPS Latitude"), m_comboLat);
    form->addRow(tr("GPS Longitude"), m_comboLon);
    form->addRow(tr("Altitude"), m_comboAlt);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_group);
    column->addStretch(1);
    column->addWidget(m_buttonBox);
}

void DialogKMLExport::fillCombo(QComboBox *combo, int kind)
{
    const QVector<TelemetrySensor> &devices = m_manager->telemetryData()->record.sensors();
    bool preselected = false;
    for (int d = 0; d < devices.size(); ++d) {
        const TelemetrySensor &device = devices.at(d);
        const QString prefix = device.name().isEmpty() ? QString() : device.name() + QStringLiteral(": ");
        for (const TelemetryVar &var : device.variables()) {
            const QString param = QStringLiteral("%1").arg(var.paramId(), 2, 10, QLatin1Char(' '));
            const QString text = var.label().isEmpty()
                ? tr("%1%2. Param").arg(prefix, param)
                : tr("%1%2. %3\t[%4]").arg(prefix, param, var.label(), var.unit());
            combo->addItem(variableKindIcon(var), text,
                           QVariant::fromValue(TelemetrySimplePair{device.deviceId(), var.paramId()}));
            if (!preselected && preselects(kind, device, var)) {
                combo->setCurrentIndex(combo->count() - 1);
                preselected = true;
            }
        }
        if (d + 1 < devices.size())
            combo->insertSeparator(combo->count());
    }
    if (!preselected)
        m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogKMLExport::checkEnabled);
}

QComboBox *DialogKMLExport::comboOf(int kind) const
{
    switch (kind) {
    case Latitude:
        return m_comboLat;
    case Longitude:
        return m_comboLon;
    case Altitude:
        return m_comboAlt;
    default:
        return nullptr;
    }
}

void DialogKMLExport::checkEnabled()
{
    const bool all = m_comboLat->currentIndex() >= 0 && m_comboLon->currentIndex() >= 0
        && m_comboAlt->currentIndex() >= 0;
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(all);
}

TelemetrySimplePair DialogKMLExport::selectedVariable(int kind) const
{
    const QComboBox *combo = comboOf(kind);
    const QVariant data = combo ? combo->currentData() : QVariant();
    return data.canConvert<TelemetrySimplePair>() ? data.value<TelemetrySimplePair>() : TelemetrySimplePair{};
}

void DialogKMLExport::exportTrack(WidgetManager *manager, QWidget *parent)
{
    DialogKMLExport dialog(manager, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Config *config = Config::instance();
    const QString path = Prompts::getSaveFileName(parent, tr("Save as KML file"),
                                                  QDir(config->openDir).absolutePath(),
                                                  tr("KML files (*.kml);;All files(*.*)"));
    if (path.isEmpty())
        return;
    config->setOpenDir(path);
    const QString clash = RecordedFile::clash(path);
    if (!clash.isEmpty()) {
        Prompts::critical(parent, tr("KML Export Error"),
                          tr("<b>Unable to export KML file:</b><ul><li>%1</li></ul>").arg(clash.toHtmlEscaped()));
        return;
    }

    // Looked up only now: the file dialog ran the event loop, where the
    // record may have changed.
    const TelemetryDataPackage &record = manager->telemetryData()->record;
    const TelemetryVar *latitude = record.findVariableByPair(dialog.selectedVariable(Latitude));
    const TelemetryVar *longitude = record.findVariableByPair(dialog.selectedVariable(Longitude));
    const TelemetryVar *altitude = record.findVariableByPair(dialog.selectedVariable(Altitude));
    // A longitude without samples has no sample for the markers either.
    if (!latitude || !longitude || !altitude || longitude->values().isEmpty()) {
        Prompts::critical(parent, tr("Sensor Error"),
                          tr("<b>Unable to export KML file:</b><ul><li>Sensor doesn't exist</li></ul>"));
        return;
    }
    KmlExporter exporter;
    exporter.setStartIndex(0);
    exporter.setEndIndex(longitude->values().size());
    exporter.setVariables(latitude, longitude, altitude);
    exporter.setIconServer(config->services().text(QStringLiteral("KmlIconServer")));
    if (!exporter.save(path))
        Prompts::critical(parent, tr("KML Export Error"),
                          tr("<b>Unable to export KML file:</b><ul><li>%1</li></ul>").arg(path.toHtmlEscaped()));
}
