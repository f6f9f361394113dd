#include "WidgetSplitter.h"

#include "IStudioWidget.h"

#include <QChildEvent>
#include <QWidget>

WidgetSplitter::WidgetSplitter(QWidget *parent)
    : QSplitter(parent)
{
    setChildrenCollapsible(false);
}

void WidgetSplitter::addStudioWidget(const QString &key, IStudioWidget *widget)
{
    if (!widget)
        return;
    QWidget *w = widget->widget();
    m_entries.insert(static_cast<QObject *>(w), qMakePair(key, widget));
    addWidget(w);
}

QString WidgetSplitter::keyAt(int index) const
{
    QWidget *w = widget(index);
    return w ? m_entries.value(w).first : QString();
}

IStudioWidget *WidgetSplitter::studioWidgetAt(int index) const
{
    QWidget *w = widget(index);
    return w ? m_entries.value(w).second : nullptr;
}

void WidgetSplitter::childEvent(QChildEvent *event)
{
    QSplitter::childEvent(event);
    if (event->removed())
        m_entries.remove(event->child());
}
