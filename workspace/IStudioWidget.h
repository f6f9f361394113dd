#pragma once

#include "SerializableWidget.h"

#include <QtPlugin>

class QWidget;

// Every node of the workspace tree: a container or a leaf. The interface
// and the Qt widget that carries it are different pointers of one object;
// widget() leads from one to the other.
class IStudioWidget : public SerializableWidget
{
public:
    virtual QWidget *widget() = 0;
    virtual const QWidget *widget() const = 0;
};

Q_DECLARE_INTERFACE(IStudioWidget, "ORVManager.IStudioWidget/1.0")
