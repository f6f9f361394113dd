#include "WidgetGraphProperties.h"

#include "SensorRows.h"
#include "Units.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Minimum and maximum never come closer than this when edited.
constexpr double minimumSpan = 0.1;

QDoubleSpinBox *rangeBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(-1000000, 1000000);
    box->setDecimals(2);
    return box;
}

} // namespace

WidgetGraphProperties::WidgetGraphProperties(WidgetManager *manager, const TelemetryProperties &properties,
                                             const QString &label, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_manager(manager)
{
    auto *layout = new QVBoxLayout(this);

    auto *visual = new QGroupBox(tr("Visual properties"), this);
    auto *visualForm = new QFormLayout(visual);
    m_colorButton = new QPushButton(tr("Set color..."), this);
    m_colorButton->setIconSize(QSize(32, 16));
    m_colorButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    visualForm->addRow(new QLabel(tr("Color"), this), m_colorButton);
    m_fill = new QCheckBox(tr("Fill chart"), this);
    m_transparency = new QDoubleSpinBox(this);
    m_transparency->setRange(0, 100);
    m_transparency->setDecimals(0);
    m_transparency->setSuffix(QStringLiteral("%"));
    m_transparency->setAlignment(Qt::AlignRight);
    visualForm->addRow(m_fill, m_transparency);
    layout->addWidget(visual);

    auto *axis = new QGroupBox(tr("Axis properties"), this);
    auto *axisForm = new QFormLayout(axis);
    m_grid = new QCheckBox(tr("Show grid"), this);
    m_grid->setToolTip(tr("Shows grid on Y axis"));
    axisForm->addRow(m_grid);
    m_lockY = new QCheckBox(tr("Lock \"Y\" axis"), this);
    m_lockY->setStatusTip(tr("Lock the range against accidental changes"));
    axisForm->addRow(m_lockY);
    m_autoRange = new QCheckBox(tr("Automatic range"), this);
    axisForm->addRow(m_autoRange);
    m_max = rangeBox(this);
    axisForm->addRow(tr("Maximum value"), m_max);
    m_min = rangeBox(this);
    axisForm->addRow(tr("Minimum value"), m_min);
    m_unitLabel = new QLabel(tr("Display unit"), this);
    m_unit = new QComboBox(this);
    m_unit->setStatusTip(tr("Set the units to be displayed"));
    axisForm->addRow(m_unitLabel, m_unit);
    layout->addWidget(axis);

    layout->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    // The line width passes through unchanged, and OK always keeps the
    // defaults: both stay out of sight.
    m_lineWidth = new QDoubleSpinBox(this);
    m_lineWidth->setDecimals(1);
    m_lineWidth->setRange(0.5, 10);
    m_lineWidth->setSingleStep(0.1);
    m_lineWidth->setSuffix(QStringLiteral("px"));
    m_lineWidth->setAlignment(Qt::AlignRight);
    m_lineWidth->hide();
    m_setDefaults = new QCheckBox(tr("Set as default sensor properties"), this);
    m_setDefaults->setChecked(true);
    m_setDefaults->hide();

    m_colorDialog = new QColorDialog(properties.color, this);
    m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_colorButton->setObjectName(QStringLiteral("color"));
    m_fill->setObjectName(QStringLiteral("fill"));
    m_transparency->setObjectName(QStringLiteral("transparency"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_lockY->setObjectName(QStringLiteral("lockY"));
    m_autoRange->setObjectName(QStringLiteral("autoRange"));
    m_max->setObjectName(QStringLiteral("max"));
    m_min->setObjectName(QStringLiteral("min"));
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unitLabel->setObjectName(QStringLiteral("unitLabel"));

    connect(m_colorButton, &QPushButton::clicked, this, &WidgetGraphProperties::openColorDialog);
    connect(m_fill, &QCheckBox::toggled, this, &WidgetGraphProperties::fillChartChanged);
    connect(m_transparency, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetGraphProperties::transparencyChanged);
    connect(m_grid, &QCheckBox::toggled, this, &WidgetGraphProperties::showGridChanged);
    connect(m_lockY, &QCheckBox::toggled, this, &WidgetGraphProperties::fixedRangeChanged);
    connect(m_autoRange, &QCheckBox::toggled, this, &WidgetGraphProperties::autoRangeChanged);
    connect(m_max, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WidgetGraphProperties::maxChanged);
    connect(m_min, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WidgetGraphProperties::minChanged);
    connect(m_unit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { unitChanged(m_unit->itemText(index)); });
    connect(m_lineWidth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &WidgetGraphProperties::lineWidthChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetGraphProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetGraphProperties::reject);
    // Queued: browsing colours must not repaint inside the colour dialog's
    // own handling.
    connect(m_colorDialog, &QColorDialog::currentColorChanged, this, &WidgetGraphProperties::setColor,
            Qt::QueuedConnection);
    connect(m_colorDialog, &QColorDialog::rejected, this, &WidgetGraphProperties::rejectColor);
    connect(m_colorDialog, &QColorDialog::colorSelected, this, &WidgetGraphProperties::acceptColor);

    setProperties(properties, label);
}

void WidgetGraphProperties::showValue(QDoubleSpinBox *box, double value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

void WidgetGraphProperties::setProperties(const TelemetryProperties &properties, const QString &label)
{
    m_updating = true;
    m_working = properties;
    m_initial = properties;
    m_label = label;
    m_committedColor = properties.color;
    setWindowTitle(tr("Chart properties: %1").arg(label));

    m_transparency->setValue(properties.alpha / 255.0 * 100);
    m_transparency->setEnabled(properties.fillChart);
    m_fill->setChecked(properties.fillChart);
    m_grid->setChecked(properties.showGrid);
    m_lockY->setChecked(properties.lockY);
    m_autoRange->setChecked(properties.autoRange);
    m_min->setValue(properties.min);
    m_max->setValue(properties.max);
    m_min->setEnabled(!properties.autoRange);
    m_max->setEnabled(!properties.autoRange);
    m_lineWidth->setValue(properties.lineWidth);

    SensorDefaults row;
    const bool known = SensorRows::read(m_manager, properties.deviceId, quint8(properties.param), row);
    m_unit->clear();
    if (known) {
        const QStringList names = unitNames(row.unit);
        if (names.isEmpty()) {
            m_unit->hide();
            m_unitLabel->hide();
            m_unitIndex = -1;
        } else {
            m_unit->addItems(names);
            const int current = names.indexOf(m_working.displayUnit);
            m_unit->setCurrentIndex(current < 0 ? 0 : current);
            m_unit->show();
            m_unitLabel->show();
            m_unitIndex = m_unit->currentIndex();
        }
    }
    showColor();
    m_updating = false;
}

void WidgetGraphProperties::showColor()
{
    QPixmap pixmap(64, 32);
    pixmap.fill(m_working.color);
    m_colorButton->setIcon(QIcon(pixmap));
}

void WidgetGraphProperties::changed()
{
    emit propertiesChanged(m_working);
}

void WidgetGraphProperties::fillChartChanged(bool val)
{
    if (m_updating)
        return;
    m_working.fillChart = val;
    m_transparency->setEnabled(val);
    changed();
}

void WidgetGraphProperties::transparencyChanged(double val)
{
    if (m_updating)
        return;
    m_working.alpha = quint8(std::lround(std::clamp(val, 0.0, 100.0) / 100 * 255));
    changed();
}

void WidgetGraphProperties::showGridChanged(bool val)
{
    if (m_updating)
        return;
    m_working.showGrid = val;
    changed();
}

void WidgetGraphProperties::fixedRangeChanged(bool val)
{
    if (m_updating)
        return;
    m_working.lockY = val;
    changed();
}

void WidgetGraphProperties::lineWidthChanged(double val)
{
    if (m_updating)
        return;
    m_working.lineWidth = val;
    changed();
}

void WidgetGraphProperties::autoRangeChanged(bool val)
{
    if (m_updating)
        return;
    m_working.autoRange = val;
    if (!val)
        m_working.offset = 0;
    m_min->setEnabled(!val);
    m_max->setEnabled(!val);
    if (!val && m_working.max - m_working.min <= minimumSpan) {
        m_working.max = m_working.min + minimumSpan;
        showValue(m_max, m_working.max);
    }
    changed();
}

void WidgetGraphProperties::minChanged(double val)
{
    if (m_updating)
        return;
    if (m_working.max - val <= minimumSpan) {
        m_working.min = m_working.max - minimumSpan;
        showValue(m_min, m_working.min);
    } else {
        m_working.min = val;
    }
    changed();
}

void WidgetGraphProperties::maxChanged(double val)
{
    if (m_updating)
        return;
    if (val - m_working.min <= minimumSpan) {
        m_working.max = m_working.min + minimumSpan;
        showValue(m_max, m_working.max);
    } else {
        m_working.max = val;
    }
    changed();
}

void WidgetGraphProperties::unitChanged(const QString &unit)
{
    if (m_updating)
        return;
    m_working.displayUnit = unit;
    m_unitIndex = m_unit->currentIndex();
    changed();
}

void WidgetGraphProperties::setColor(QColor color)
{
    if (color == m_working.color)
        return;
    m_working.color = color;
    showColor();
    if (!m_updating)
        changed();
}

void WidgetGraphProperties::acceptColor(QColor color)
{
    setColor(color);
    m_committedColor = color;
}

void WidgetGraphProperties::rejectColor()
{
    setColor(m_committedColor);
}

void WidgetGraphProperties::openColorDialog()
{
    m_colorDialog->setCurrentColor(m_working.color);
    m_colorDialog->show();
}

void WidgetGraphProperties::accept()
{
    SensorDefaults row;
    if (m_setDefaults->isChecked()
        && SensorRows::read(m_manager, m_working.deviceId, quint8(m_working.param), row)) {
        row.defaultColor = m_working.color.rgb() & 0xffffffu;
        row.defaultMin = m_working.autoRange ? 0 : m_working.min;
        row.defaultMax = m_working.autoRange ? 0 : m_working.max;
        // Kept as chosen: the curve goes on showing it, so the next one
        // should start with it too.
        row.unitConversion = m_working.displayUnit;
        SensorRows::update(m_manager, row);
    }
    emit propertiesChanged(m_working);
    // A colour preview still queued must not reach the curve any more.
    m_working.deviceId = 0;
    m_working.param = 0;
    QDialog::accept();
}

void WidgetGraphProperties::reject()
{
    m_working = m_initial;
    emit propertiesChanged(m_working);
    m_working.deviceId = 0;
    m_working.param = 0;
    QDialog::reject();
}
