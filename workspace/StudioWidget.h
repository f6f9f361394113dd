#pragma once

#include "ILeafWidget.h"

#include <QWidget>

// Base of every leaf class: a Qt widget (QWidget, QQuickWidget,
// QOpenGLWidget, QTreeWidget, QTreeView...) that carries the leaf
// interface as its second base.
template<class Base>
class StudioWidget : public Base, public ILeafWidget
{
public:
    using Base::Base;

    QWidget *widget() override { return this; }
    const QWidget *widget() const override { return this; }
};
