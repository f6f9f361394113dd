#include "WidgetMapsProperties.h"
#include "Numeric.h"

#include "TelemetryData.h"
#include "Units.h"
#include "WidgetManager.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

enum BoxKind { LatitudeBox, LongitudeBox, AltitudeBox };

constexpr int GpsCoordinate = 9;
constexpr int GpsRange = 1;
constexpr int ValidityParam = 4;

TelemetrySimplePair pairAt(const QComboBox *box, int index)
{
    const QVariant data = box->itemData(index);
    return data.canConvert<TelemetrySimplePair>() ? data.value<TelemetrySimplePair>() : TelemetrySimplePair();
}

QSpinBox *valueSpinBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(-1000000, 1000000);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(100);
    return box;
}

} // namespace

WidgetMapsProperties::WidgetMapsProperties(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Map properties"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_positionGroup = new QGroupBox(tr("Position sensor"), this);
    auto *position = new QGridLayout(m_positionGroup);
    m_latitude = new QComboBox(m_positionGroup);
    m_longitude = new QComboBox(m_positionGroup);
    for (QComboBox *box : {m_latitude, m_longitude}) {
        box->setMinimumWidth(80);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    m_restrict = new QCheckBox(tr("Restrict displayed route"), m_positionGroup);
    m_seconds = new QSpinBox(m_positionGroup);
    m_seconds->setRange(0, 999);
    m_seconds->setSuffix(QStringLiteral("s"));
    m_seconds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    position->addWidget(new QLabel(tr("Latitude"), m_positionGroup), 0, 0);
    position->addWidget(m_latitude, 0, 1);
    position->addWidget(new QLabel(tr("Longitude"), m_positionGroup), 1, 0);
    position->addWidget(m_longitude, 1, 1);
    position->addWidget(m_restrict, 2, 0, 1, 2);
    position->addWidget(new QLabel(tr("Display only last"), m_positionGroup), 3, 0);
    position->addWidget(m_seconds, 3, 1);
    layout->addWidget(m_positionGroup);

    auto *colors = new QGroupBox(tr("Line color"), this);
    auto *grid = new QGridLayout(colors);
    m_altitude = new QComboBox(colors);
    m_altitude->setMinimumWidth(80);
    grid->addWidget(new QLabel(tr("Sensor"), colors), 0, 0);
    grid->addWidget(m_altitude, 0, 2, 1, 5);
    grid->addWidget(new QLabel(tr("Color"), colors), 1, 0);
    grid->addWidget(new QLabel(tr("Value"), colors), 2, 0);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 1);
    for (int i = 0; i < 3; ++i) {
        m_colorButtons[i] = new QPushButton(colors);
        m_colorButtons[i]->setMinimumHeight(20);
        m_valueBoxes[i] = valueSpinBox(colors);
        m_valueBoxes[i]->installEventFilter(this);
        grid->addWidget(m_colorButtons[i], 1, 2 + 2 * i);
        grid->addWidget(m_valueBoxes[i], 2, 2 + 2 * i);
        if (i < 2)
            grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3 + 2 * i);
        m_colorDialogs[i] = new QColorDialog(this);
        // Qt's own dialog reports each colour as it is picked.
        m_colorDialogs[i]->setOption(QColorDialog::DontUseNativeDialog);
    }
    layout->addWidget(colors);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    connect(m_latitude, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetMapsProperties::setLatitudeSensor);
    connect(m_longitude, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetMapsProperties::setLongitudeSensor);
    connect(m_altitude, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetMapsProperties::setAltitudeSensor);
    connect(m_restrict, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        m_properties.restrictRoute = on;
        m_seconds->setEnabled(m_restrict->isEnabled() && on);
        emitUpdate();
    });
    connect(m_seconds, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int seconds) {
        if (m_updating)
            return;
        m_properties.restrictedTime = seconds * 1000;
        emitUpdate();
    });
    connect(m_colorDialogs[0], &QColorDialog::currentColorChanged, this, &WidgetMapsProperties::setMinColor);
    connect(m_colorDialogs[1], &QColorDialog::currentColorChanged, this, &WidgetMapsProperties::setMidColor);
    connect(m_colorDialogs[2], &QColorDialog::currentColorChanged, this, &WidgetMapsProperties::setMaxColor);
    for (QColorDialog *dialog : m_colorDialogs)
        connect(dialog, &QColorDialog::rejected, this, &WidgetMapsProperties::rejectColor);
    connect(m_colorButtons[0], &QPushButton::clicked, this, &WidgetMapsProperties::openMinColorDialog);
    connect(m_colorButtons[1], &QPushButton::clicked, this, &WidgetMapsProperties::openMidColorDialog);
    connect(m_colorButtons[2], &QPushButton::clicked, this, &WidgetMapsProperties::openMaxColorDialog);
    connect(m_valueBoxes[0], &QSpinBox::editingFinished, this, &WidgetMapsProperties::setMinColorValue);
    connect(m_valueBoxes[1], &QSpinBox::editingFinished, this, &WidgetMapsProperties::setMidColorValue);
    connect(m_valueBoxes[2], &QSpinBox::editingFinished, this, &WidgetMapsProperties::setMaxColorValue);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetMapsProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetMapsProperties::reject);

    // The variables are chosen by dropping them on the map.
    m_positionGroup->hide();
    refreshColorButtons();
}

const TelemetryDataPackage *WidgetMapsProperties::record() const
{
    if (!m_manager || !m_manager->telemetryData())
        return nullptr;
    return &m_manager->telemetryData()->record;
}

void WidgetMapsProperties::fillBox(QComboBox *box, int kind, const TelemetrySimplePair &current)
{
    box->clear();
    box->addItem(tr("Not set"), QVariant::fromValue(TelemetrySimplePair()));
    box->insertSeparator(1);
    if (const TelemetryDataPackage *data = record()) {
        for (const TelemetrySensor &sensor : data->sensors()) {
            for (const TelemetryVar &var : sensor.variables()) {
                const int type = var.dataType();
                const bool listed = kind == AltitudeBox ? type != GpsCoordinate && type != 16
                                                        : type == GpsCoordinate && var.isLatitude() == (kind == LatitudeBox);
                if (!listed)
                    continue;
                TelemetrySimplePair pair;
                pair.deviceId = sensor.deviceId();
                pair.param = var.paramId();
                box->addItem(QStringLiteral("%1: %2").arg(sensor.name(), var.label()), QVariant::fromValue(pair));
            }
        }
    }
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        if (data.canConvert<TelemetrySimplePair>() && data.value<TelemetrySimplePair>() == current) {
            box->setCurrentIndex(i);
            break;
        }
    }
}

void WidgetMapsProperties::setProperties(const MapProperties &properties)
{
    m_updating = true;
    m_properties = properties;
    m_start = properties;

    fillBox(m_latitude, LatitudeBox, m_properties.latitude);
    fillBox(m_longitude, LongitudeBox, m_properties.longitude);
    fillBox(m_altitude, AltitudeBox, m_properties.altitude);

    const bool positioned = m_latitude->currentIndex() > 0 && m_longitude->currentIndex() > 0;
    m_restrict->setEnabled(positioned);
    m_restrict->setChecked(m_properties.restrictRoute);
    m_seconds->setEnabled(positioned && m_properties.restrictRoute);
    m_seconds->setValue(m_properties.restrictedTime / 1000);

    const QColor colors[3] = {m_properties.minColor, m_properties.midColor, m_properties.maxColor};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker quiet(m_colorDialogs[i]);
        m_colorDialogs[i]->setCurrentColor(colors[i]);
    }
    if (const TelemetryDataPackage *data = record()) {
        if (data->findVariableByPair(m_properties.altitude)) {
            m_valueBoxes[0]->setValue(m_properties.minValue);
            m_valueBoxes[1]->setValue(m_properties.midValue);
            m_valueBoxes[2]->setValue(m_properties.maxValue);
            setValueSuffix();
        }
    }
    refreshColorButtons();
    m_updating = false;
}

void WidgetMapsProperties::setValueSuffix()
{
    const TelemetryDataPackage *data = record();
    const TelemetryVar *var = data ? data->findVariableByPair(m_properties.altitude) : nullptr;
    if (!var)
        return;
    const QString suffix = QLatin1Char(' ') + var->displayUnit();
    for (QSpinBox *box : m_valueBoxes)
        box->setSuffix(suffix);
}

void WidgetMapsProperties::sensorsChanged()
{
    setValueSuffix();
}

void WidgetMapsProperties::setLatitudeSensor(int index)
{
    setPosition(true, index);
}

void WidgetMapsProperties::setLongitudeSensor(int index)
{
    setPosition(false, index);
}

void WidgetMapsProperties::setPosition(bool latitude, int index)
{
    if (m_updating)
        return;
    QComboBox *box = latitude ? m_latitude : m_longitude;
    QComboBox *other = latitude ? m_longitude : m_latitude;
    const TelemetrySimplePair chosen = pairAt(box, index);
    (latitude ? m_properties.latitude : m_properties.longitude) = chosen;

    const bool set = isSet(chosen);
    m_restrict->setEnabled(set);
    if (!set) {
        const QSignalBlocker quiet(m_restrict);
        m_restrict->setChecked(false);
        m_properties.restrictRoute = false;
    }
    m_seconds->setEnabled(m_restrict->isEnabled() && m_restrict->isChecked());

    if (m_properties.latitude.deviceId != m_properties.longitude.deviceId && !signalsBlocked()) {
        // The other coordinate follows to the same device; its own
        // emission is swallowed, so one choice gives one update.
        const QSignalBlocker quiet(this);
        for (int i = 0; i < other->count(); ++i) {
            const QVariant data = other->itemData(i);
            if (data.canConvert<TelemetrySimplePair>() && data.value<TelemetrySimplePair>().deviceId == chosen.deviceId) {
                other->setCurrentIndex(i);
                break;
            }
        }
    }
    if (!signalsBlocked()) {
        if (deviceRangeIndex(chosen.deviceId) == GpsRange) {
            m_properties.validity.deviceId = chosen.deviceId;
            m_properties.validity.param = ValidityParam;
        } else {
            m_properties.validity = TelemetrySimplePair();
        }
    }
    emitUpdate();
}

void WidgetMapsProperties::setAltitudeSensor(int index)
{
    if (m_updating)
        return;
    m_properties.altitude = pairAt(m_altitude, index);
    if (isSet(m_properties.altitude)) {
        m_properties.customLineColor = true;
        const TelemetryDataPackage *data = record();
        if (const TelemetryVar *var = data ? data->findVariableByPair(m_properties.altitude) : nullptr) {
            m_properties.minValue = truncToIntSaturated(var->minimumValue());
            m_properties.maxValue = truncToIntSaturated(var->maximumValue());
            m_properties.midValue = int((qint64(m_properties.minValue) + m_properties.maxValue) / 2);
            setValueSuffix();
            m_valueBoxes[0]->setValue(m_properties.minValue);
            m_valueBoxes[2]->setValue(m_properties.maxValue);
            m_valueBoxes[1]->setValue(m_properties.midValue);
        }
    } else {
        m_properties.customLineColor = false;
    }
    refreshColorButtons();
    emitUpdate();
}

void WidgetMapsProperties::refreshColorButtons()
{
    const bool on = isSet(m_properties.altitude);
    const QColor colors[3] = {m_properties.minColor, m_properties.midColor, m_properties.maxColor};
    for (int i = 0; i < 3; ++i) {
        QColor shown = colors[i];
        if (!on)
            shown.setAlpha(127);
        m_colorButtons[i]->setEnabled(on);
        m_colorButtons[i]->setStyleSheet(
            QStringLiteral("background-color: %1; border-style: none;").arg(shown.name(QColor::HexArgb)));
        m_valueBoxes[i]->setEnabled(on);
    }
}

void WidgetMapsProperties::openColorDialog(int index)
{
    const QColor colors[3] = {m_properties.minColor, m_properties.midColor, m_properties.maxColor};
    m_colorsAtOpen[index] = colors[index];
    {
        const QSignalBlocker quiet(m_colorDialogs[index]);
        m_colorDialogs[index]->setCurrentColor(colors[index]);
    }
    m_colorDialogs[index]->show();
}

void WidgetMapsProperties::openMinColorDialog()
{
    openColorDialog(0);
}

void WidgetMapsProperties::openMidColorDialog()
{
    openColorDialog(1);
}

void WidgetMapsProperties::openMaxColorDialog()
{
    openColorDialog(2);
}

void WidgetMapsProperties::setColor(int index, const QColor &color)
{
    if (m_updating)
        return;
    QColor *fields[3] = {&m_properties.minColor, &m_properties.midColor, &m_properties.maxColor};
    *fields[index] = color;
    refreshColorButtons();
    emitUpdate();
}

void WidgetMapsProperties::setMinColor(QColor color)
{
    setColor(0, color);
}

void WidgetMapsProperties::setMidColor(QColor color)
{
    setColor(1, color);
}

void WidgetMapsProperties::setMaxColor(QColor color)
{
    setColor(2, color);
}

void WidgetMapsProperties::rejectColor()
{
    for (int i = 0; i < 3; ++i) {
        if (sender() == m_colorDialogs[i])
            setColor(i, m_colorsAtOpen[i]);
    }
}

void WidgetMapsProperties::setMinColorValue()
{
    if (m_updating)
        return;
    const int value = m_valueBoxes[0]->value();
    if (value > m_properties.midValue) {
        m_valueBoxes[0]->setValue(m_properties.midValue);
    } else if (value != m_properties.minValue) {
        m_properties.minValue = value;
        emitUpdate();
    }
}

void WidgetMapsProperties::setMidColorValue()
{
    if (m_updating)
        return;
    const int value = m_valueBoxes[1]->value();
    if (value > m_properties.maxValue) {
        m_valueBoxes[1]->setValue(m_properties.maxValue);
    } else if (value < m_properties.minValue) {
        m_valueBoxes[1]->setValue(m_properties.minValue);
    } else if (value != m_properties.midValue) {
        m_properties.midValue = value;
        emitUpdate();
    }
}

void WidgetMapsProperties::setMaxColorValue()
{
    if (m_updating)
        return;
    const int value = m_valueBoxes[2]->value();
    if (value < m_properties.midValue) {
        m_valueBoxes[2]->setValue(m_properties.midValue);
    } else if (value != m_properties.maxValue) {
        m_properties.maxValue = value;
        emitUpdate();
    }
}

bool WidgetMapsProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter) {
        for (QSpinBox *box : m_valueBoxes) {
            if (watched == box) {
                // The keypad's Enter takes the value without closing the dialog.
                emit box->editingFinished();
                setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WidgetMapsProperties::accept()
{
    QDialog::accept();
}

void WidgetMapsProperties::reject()
{
    if (m_properties != m_start) {
        m_properties = m_start;
        emitUpdate();
    }
    QDialog::reject();
}
