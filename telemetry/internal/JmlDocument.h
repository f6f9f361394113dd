#pragma once

// The JML log's XML taken apart into its data storages (devices), their
// variable descriptions and their sample rows, in document order.

#include <QByteArray>
#include <QString>
#include <QVector>

struct JmlVariable {
    int param = 0;
    QString label;
    QString unit;
};

struct JmlStorage {
    QString idText;  // as the document spells it; rows carry it as their device field
    quint32 deviceId = 0;
    QString name;    // "-" when missing or empty
    QVector<JmlVariable> variables;
    QVector<QString> rows;  // "plainData" texts
};

// Storages are searched among all descendants of the root element (not the
// root itself). False when the document does not parse.
bool parseJmlDocument(const QByteArray& data, QVector<JmlStorage>& out, QString* error = nullptr);

// Exactly ten characters are two five-digit halves, the low 16 bits first;
// anything else is one decimal number.
quint32 jmlDeviceId(const QString& text);
