#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QSize>
#include <QStringList>

class QComboBox;
class WidgetGraph;

// Saves a chart as a PNG image at one of a fixed list of sizes, drawn off
// screen in the White theme, and opens it in the desktop's viewer. Path and
// size are remembered in the configuration. Deletes itself on close.
class WidgetGraphExport : public QFileDialog
{
    Q_OBJECT

public:
    WidgetGraphExport(WidgetGraph *chart, QWidget *parent);

    // The size choices, as shown (never translated), and their pixels.
    static const QStringList &sizeLabels();
    static QSize sizeAt(int index);

    QComboBox *sizeBox() const { return m_size; }

public slots:
    void accept() override;

private:
    QPointer<WidgetGraph> m_chart;
    QComboBox *m_size;
};
