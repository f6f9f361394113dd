#pragma once

#include "TelemetryDataPackage.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QVector>

// The telemetry record as a tree: one top-level row per device, under it
// one row per variable, with three columns (name, value, info). Rows point
// into the store's record and own nothing: the model must be reset with the
// new device vector whenever the store changes the record's structure.
// Values come from the newest sample while live, else from the sample at
// the shared cursor time.
class SensorsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { NameColumn = 0, ValueColumn = 1, InfoColumn = 2, ColumnCount = 3 };

    explicit SensorsModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The tree is read-only: nothing is accepted.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The variable of a variable row (one whose parent is a device row),
    // null for anything else.
    const TelemetryVar *variableAt(const QModelIndex &index) const;
    bool isLive() const { return m_live; }
    // The value text of a variable as column 1 shows it.
    QString valueText(const TelemetryVar &var) const;
    // New samples: every row repaints, nothing is reset.
    void announceValues();

signals:
    void unitChanged(TelemetrySimplePair sensor, QString unit);

public slots:
    void sensorsChanged(const QVector<TelemetrySensor> *sensors);
    void setLogging(bool value);
    void setExtTimestamp(long value);
    long getExtTimestamp() const { return m_cursor; }

private:
    int deviceRow(const void *pointer) const;
    QVariant deviceData(const TelemetrySensor &device, int column, int role) const;
    QVariant variableData(const TelemetryVar &var, int column, int role) const;
    // Shows the kind of the variable's samples.
    const QIcon &kindIcon(const TelemetryVar &var) const;

    QVector<const TelemetrySensor *> m_devices;
    bool m_live = false;
    qint32 m_cursor = 0;
};
