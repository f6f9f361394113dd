#include "WindowDragger.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

WindowDragger::WindowDragger(QWidget *parent)
    : QWidget(parent)
{
}

QWidget *WindowDragger::window() const
{
    QWidget *frame = parentWidget();
    return frame ? frame->parentWidget() : nullptr;
}

void WindowDragger::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPos = event->globalPos();
    if (QWidget *w = window())
        m_windowPos = w->pos();
}

void WindowDragger::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *w = window();
    if (m_pressed && w)
        w->move(m_windowPos + (event->globalPos() - m_pressPos));
}

void WindowDragger::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
}

void WindowDragger::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass draws no style sheet background by itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void WindowDragger::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}
