#pragma once

#include <QHash>
#include <QPair>
#include <QSplitter>
#include <QString>

class IStudioWidget;

// The splitter of a workspace container. Beside its child widgets it keeps
// each child's key (a leaf's factory key, or "Container") and interface,
// which the layout file and the collapse of a container need.
class WidgetSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit WidgetSplitter(QWidget *parent = nullptr);

    // Appends the interface's widget, taking it from wherever it was.
    void addStudioWidget(const QString &key, IStudioWidget *widget);
    // Empty or null past the end.
    QString keyAt(int index) const;
    IStudioWidget *studioWidgetAt(int index) const;

protected:
    void childEvent(QChildEvent *event) override;

private:
    // Keyed by address only: a child being destroyed is no longer a widget.
    QHash<const QObject *, QPair<QString, IStudioWidget *>> m_entries;
};
