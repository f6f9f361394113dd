#pragma once

#include <QPoint>
#include <QWidget>

// A title bar that moves the window holding it (its parent's parent) while
// the left button drags it.
class WindowDragger : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragger(QWidget *parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *window() const;

    bool m_pressed = false;
    QPoint m_pressPos;
    QPoint m_windowPos;
};
