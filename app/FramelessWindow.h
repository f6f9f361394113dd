#pragma once

#include <QRect>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;
class WindowDragger;

// A top-level window that draws its own frame and title bar, casts a
// shadow, moves by its title bar and resizes by its edges and corners.
class FramelessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FramelessWindow(QWidget *parent = nullptr);
    ~FramelessWindow() override;

    // Puts a widget into the content area.
    void setContent(QWidget *widget);

    static constexpr int BorderWidth = 15;

public slots:
    void setWindowTitle(const QString &text);
    void setWindowIcon(const QIcon &ico);

private slots:
    void on_applicationStateChanged(Qt::ApplicationState state);
    void on_minimizeButton_clicked();
    void on_restoreButton_clicked();
    void on_maximizeButton_clicked();
    void on_closeButton_clicked();
    void on_windowTitlebar_doubleClicked();

protected:
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A move: drags the pressed edges, or shows the cursor of the edge under
    // the pointer.
    virtual void checkBorderDragging(QMouseEvent *event);

private:
    void buildForm();
    void styleWindow(bool active, bool noState);
    bool leftBorderHit(const QPoint &pos) const;
    bool rightBorderHit(const QPoint &pos) const;
    bool topBorderHit(const QPoint &pos) const;
    bool bottomBorderHit(const QPoint &pos) const;

    QVBoxLayout *m_outerLayout = nullptr;
    QWidget *m_windowFrame = nullptr;
    WindowDragger *m_windowTitlebar = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_titleText = nullptr;
    QToolButton *m_minimizeButton = nullptr;
    QToolButton *m_restoreButton = nullptr;
    QToolButton *m_maximizeButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_windowContent = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;

    QRect m_startGeometry;
    bool m_mousePressed = false;
    bool m_dragTop = false;
    bool m_dragLeft = false;
    bool m_dragRight = false;
    bool m_dragBottom = false;
};
