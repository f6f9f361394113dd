#pragma once

#include "TelemetryDataPackage.h"

#include <QAbstractListModel>
#include <QVector>

#include <functional>

// The variables of the value tiles, one row per tile, for the tiles' QML
// page. Rows point into the store's record and own nothing: the widget sets
// them again after every structural change of the record. Values are the
// newest sample while live (blank once it is 4 s old), else the sample at
// the shared cursor time (blank once it is 2.5 s before the cursor).
class SensorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        UnitRole,
        ValueRole,
        MinimumRole,
        MaximumRole,
        IdRole,
        ParamRole,
        DecimalsRole,
        NameRole,
    };
    // The newest sample of a live tile is shown up to this age.
    static constexpr qint64 LiveAgeMs = 4000;
    // The sample found for the cursor is shown up to this far before it.
    static constexpr qint64 CursorReachMs = 2499;

    explicit SensorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Exchanges two tiles (the page calls it while a tile is dragged over
    // another). False, changing nothing, with fewer than two rows, equal
    // rows or a row outside the list. Views see the exchange as row moves.
    Q_INVOKABLE bool move(int sourceRow, int position);
    Q_INVOKABLE void deleteItem(int i);

    const QVector<const TelemetryVar *> &items() const { return m_items; }
    void setItems(const QVector<const TelemetryVar *> &items);
    void appendItem(const TelemetryVar *var);
    // Every tile of var.
    void removeItem(const TelemetryVar *var);
    void clear();

    const TelemetryDataPackage *record() const { return m_record; }
    void setRecord(const TelemetryDataPackage *record) { m_record = record; }
    // Wall clock in ms since the epoch, for the age of live values.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    bool isLive() const { return m_live; }
    // A changed mode resets the model.
    void setLive(bool live);
    qint32 cursorTime() const { return m_cursor; }
    // Moves the cursor and sets the mode without a reset, then refreshes.
    void moveCursor(qint32 time, bool live);
    // Re-announces the value and the range of every row.
    void refreshValues();

    QString valueText(const TelemetryVar &var) const;

signals:
    // s1 is now at the position a tile was moved to, s2 where it came from.
    void sensorsSwapped(const TelemetryVar *s1, const TelemetryVar *s2);

private:
    QVector<const TelemetryVar *> m_items;
    const TelemetryDataPackage *m_record = nullptr;
    bool m_live = false;
    qint32 m_cursor = 0;
    std::function<qint64()> m_clock;
};
