#pragma once
// A unit's registers as a plain table for the raw parameter window: address,
// size, key, value and the flag letters, one row per parameter item. Values
// reported by the link are merged in place, announced as one changed range.

#include "DevParam.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class DeviceSettings;

struct ExBusTableRow {
    uint16_t address = 0;
    uint8_t size = 0;
    int32_t intValue = 0;   // rows without F
    float floatValue = 0;   // rows with F
    bool R = false;
    bool W = false;
    bool C = false;
    bool present = false;
    bool F = false;
    bool B = false;
    bool D = false;
    QString key;
};

class ExBusTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { AddressColumn, SizeColumn, DescriptionColumn, ValueColumn, PropertiesColumn, ColumnCount };

    explicit ExBusTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Rebuilds every row from the settings' items, in item order.
    void loadParams(const DeviceSettings &settings);
    const QVector<ExBusTableRow> &rows() const { return m_rows; }

signals:
    // An edited Value cell: the register and the value to write.
    void paramChanged(int paramAddr, int value);

public slots:
    void ExBusValuesLoaded(DevParamVector params);
    void clear();

private:
    QString propertiesText(const ExBusTableRow &row) const;

    QStringList m_headers;
    QVector<ExBusTableRow> m_rows;
};
