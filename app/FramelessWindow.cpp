#include "FramelessWindow.h"

#include "WindowDragger.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *titleButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setStyleSheet(QStringLiteral("background-color: none; border: none;"));
    button->setFixedWidth(16);
    button->setAutoRaise(true);
    return button;
}

QGraphicsDropShadowEffect *shadow(qreal blur, const QColor &color)
{
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(blur);
    effect->setColor(color);
    effect->setOffset(0);
    return effect;
}

} // namespace

FramelessWindow::FramelessWindow(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();
    m_restoreButton->setVisible(false);

    m_titleText->setGraphicsEffect(shadow(4, Qt::black));
    m_windowFrame->setGraphicsEffect(shadow(9, palette().color(QPalette::Highlight)));

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &FramelessWindow::on_applicationStateChanged);
    setMouseTracking(true);
    qApp->installEventFilter(this);
    styleWindow(true, true);
}

FramelessWindow::~FramelessWindow()
{
    qApp->removeEventFilter(this);
}

void FramelessWindow::buildForm()
{
    setObjectName(QStringLiteral("FramelessWindow"));
    QWidget::setWindowTitle(tr("Frameless Window (Dark Style)"));
    resize(560, 400);

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setSpacing(0);

    m_windowFrame = new QWidget(this);
    m_windowFrame->setObjectName(QStringLiteral("windowFrame"));
    auto *frameLayout = new QVBoxLayout(m_windowFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);

    m_windowTitlebar = new WindowDragger(m_windowFrame);
    m_windowTitlebar->setObjectName(QStringLiteral("windowTitlebar"));
    m_windowTitlebar->setMinimumHeight(20);
    m_windowTitlebar->setMaximumHeight(20);
    auto *titleLayout = new QHBoxLayout(m_windowTitlebar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    auto *spacer = new QLabel(m_windowTitlebar);
    spacer->setObjectName(QStringLiteral("spacer"));
    spacer->setFixedWidth(4);
    m_icon = new QLabel(m_windowTitlebar);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->setFixedSize(16, 16);
    m_titleText = new QLabel(m_windowTitlebar);
    m_titleText->setObjectName(QStringLiteral("titleText"));
    m_titleText->setStyleSheet(QStringLiteral("padding-left: 5px; color: rgb(153,153,153);"));
    m_titleText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_minimizeButton = titleButton(m_windowTitlebar, "minimizeButton", QStyle::SP_TitleBarMinButton);
    m_restoreButton = titleButton(m_windowTitlebar, "restoreButton", QStyle::SP_TitleBarNormalButton);
    m_maximizeButton = titleButton(m_windowTitlebar, "maximizeButton", QStyle::SP_TitleBarMaxButton);
    m_closeButton = titleButton(m_windowTitlebar, "closeButton", QStyle::SP_TitleBarCloseButton);
    for (QWidget *w : {static_cast<QWidget *>(spacer), static_cast<QWidget *>(m_icon),
                       static_cast<QWidget *>(m_titleText), static_cast<QWidget *>(m_minimizeButton),
                       static_cast<QWidget *>(m_restoreButton), static_cast<QWidget *>(m_maximizeButton),
                       static_cast<QWidget *>(m_closeButton)})
        titleLayout->addWidget(w);
    frameLayout->addWidget(m_windowTitlebar);

    m_windowContent = new QWidget(m_windowFrame);
    m_windowContent->setObjectName(QStringLiteral("windowContent"));
    m_windowContent->setStyleSheet(
        QStringLiteral("#windowContent { border-bottom-left-radius: 5px; border-bottom-right-radius: 5px; }"));
    m_contentLayout = new QVBoxLayout(m_windowContent);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_windowContent, 1);

    m_outerLayout->addWidget(m_windowFrame);
    setWindowTitle(QWidget::windowTitle());
    QMetaObject::connectSlotsByName(this);
}

void FramelessWindow::setContent(QWidget *widget)
{
    m_contentLayout->addWidget(widget);
}

void FramelessWindow::setWindowTitle(const QString &text)
{
    m_titleText->setText(text);
}

void FramelessWindow::setWindowIcon(const QIcon &ico)
{
    m_icon->setPixmap(ico.pixmap(16, 16));
}

void FramelessWindow::styleWindow(bool active, bool noState)
{
    // Palette roles only, so the look follows the application's colours.
    const QString titleRadius = noState ? QStringLiteral("border-top-left-radius: 5px; border-top-right-radius: 5px;")
                                        : QStringLiteral("border-radius: 0px;");
    const QString titleBackground = active ? QStringLiteral("palette(shadow)") : QStringLiteral("palette(dark)");
    m_windowTitlebar->setStyleSheet(
        QStringLiteral("#windowTitlebar { border: 0px none palette(base); %1 background-color: %2; height: 20px; }")
            .arg(titleRadius, titleBackground));

    QString border;
    if (noState)
        border = active ? QStringLiteral("palette(highlight)") : QStringLiteral("#000000");
    else
        border = active ? QStringLiteral("palette(dark)") : QStringLiteral("palette(shadow)");
    m_windowFrame->setStyleSheet(
        QStringLiteral("#windowFrame { border: 1px solid %1; border-radius: %2px; background-color: palette(Window); }")
            .arg(border)
            .arg(noState ? 5 : 0));

    if (noState) {
        m_outerLayout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
        const QPalette::ColorRole role = active ? QPalette::Highlight : QPalette::Shadow;
        m_windowFrame->setGraphicsEffect(shadow(9, palette().color(role)));
    } else {
        m_outerLayout->setContentsMargins(0, 0, 0, 0);
        m_windowFrame->setGraphicsEffect(nullptr);
    }
}

void FramelessWindow::on_applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (windowState() == Qt::WindowNoState)
        styleWindow(active, true);
    else if (windowState() & Qt::WindowFullScreen)
        styleWindow(active, false);
}

void FramelessWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (windowState() == Qt::WindowNoState) {
            m_restoreButton->setVisible(false);
            m_maximizeButton->setVisible(true);
            styleWindow(true, true);
        } else if (windowState() & Qt::WindowMaximized) {
            m_restoreButton->setVisible(true);
            m_maximizeButton->setVisible(false);
            styleWindow(true, false);
        }
    }
    QWidget::changeEvent(event);
}

void FramelessWindow::on_minimizeButton_clicked()
{
    setWindowState(Qt::WindowMinimized);
}

void FramelessWindow::on_restoreButton_clicked()
{
    m_restoreButton->setVisible(false);
    m_maximizeButton->setVisible(true);
    setWindowState(Qt::WindowNoState);
    styleWindow(true, true);
    showNormal();
}

void FramelessWindow::on_maximizeButton_clicked()
{
    m_restoreButton->setVisible(true);
    m_maximizeButton->setVisible(false);
    setWindowState(Qt::WindowMaximized);
    styleWindow(true, false);
}

void FramelessWindow::on_closeButton_clicked()
{
    close();
}

void FramelessWindow::on_windowTitlebar_doubleClicked()
{
    if (windowState() & Qt::WindowMaximized)
        on_restoreButton_clicked();
    else if (windowState() == Qt::WindowNoState)
        on_maximizeButton_clicked();
}

void FramelessWindow::mouseDoubleClickEvent(QMouseEvent *)
{
}

bool FramelessWindow::leftBorderHit(const QPoint &pos) const
{
    const QRect r = geometry();
    return pos.x() >= r.x() && pos.x() <= r.x() + BorderWidth;
}

bool FramelessWindow::rightBorderHit(const QPoint &pos) const
{
    const QRect r = geometry();
    const int right = r.x() + r.width();
    return pos.x() <= right && pos.x() >= right - BorderWidth;
}

bool FramelessWindow::topBorderHit(const QPoint &pos) const
{
    const QRect r = geometry();
    return pos.y() >= r.y() && pos.y() <= r.y() + BorderWidth;
}

bool FramelessWindow::bottomBorderHit(const QPoint &pos) const
{
    const QRect r = geometry();
    const int bottom = r.y() + r.height();
    return pos.y() <= bottom && pos.y() >= bottom - BorderWidth;
}

void FramelessWindow::mousePressEvent(QMouseEvent *event)
{
    if (isMaximized())
        return;
    m_mousePressed = true;
    m_startGeometry = geometry();
    const QPoint pos = event->globalPos();
    m_dragTop = topBorderHit(pos);
    m_dragBottom = !m_dragTop && bottomBorderHit(pos);
    m_dragLeft = leftBorderHit(pos);
    m_dragRight = !m_dragLeft && rightBorderHit(pos);
    if ((m_dragTop && m_dragLeft) || (m_dragBottom && m_dragRight))
        setCursor(Qt::SizeFDiagCursor);
    else if ((m_dragTop && m_dragRight) || (m_dragBottom && m_dragLeft))
        setCursor(Qt::SizeBDiagCursor);
    else if (m_dragTop || m_dragBottom)
        setCursor(Qt::SizeVerCursor);
    else if (m_dragLeft || m_dragRight)
        setCursor(Qt::SizeHorCursor);
}

void FramelessWindow::checkBorderDragging(QMouseEvent *event)
{
    if (isMaximized())
        return;
    const QPoint pos = event->globalPos();
    if (m_mousePressed) {
        if (!(m_dragTop || m_dragBottom || m_dragLeft || m_dragRight))
            return;
        QRect g = m_startGeometry;
        if (m_dragTop)
            g.setTop(qMin(pos.y(), g.bottom() - minimumHeight()));
        if (m_dragBottom)
            g.setBottom(qMax(pos.y(), g.top() + minimumHeight()));
        if (m_dragLeft)
            g.setLeft(qMin(pos.x(), g.right() - minimumWidth()));
        if (m_dragRight)
            g.setRight(qMax(pos.x(), g.left() + minimumWidth()));
        setGeometry(g);
        return;
    }
    const bool top = topBorderHit(pos);
    const bool bottom = !top && bottomBorderHit(pos);
    const bool left = leftBorderHit(pos);
    const bool right = !left && rightBorderHit(pos);
    const bool inside = geometry().contains(pos);
    if (inside && ((top && left) || (bottom && right)))
        setCursor(Qt::SizeFDiagCursor);
    else if (inside && ((top && right) || (bottom && left)))
        setCursor(Qt::SizeBDiagCursor);
    else if (inside && (top || bottom))
        setCursor(Qt::SizeVerCursor);
    else if (inside && (left || right))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent *)
{
    if (isMaximized())
        return;
    m_mousePressed = false;
    m_dragTop = m_dragBottom = m_dragLeft = m_dragRight = false;
    setCursor(Qt::ArrowCursor);
}

bool FramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (isMaximized())
        return QWidget::eventFilter(watched, event);
    // Moves anywhere in the program: the pointer leaves the window while an
    // edge is dragged.
    if (event->type() == QEvent::MouseMove)
        checkBorderDragging(static_cast<QMouseEvent *>(event));
    else if (event->type() == QEvent::MouseButtonPress && watched == this)
        mousePressEvent(static_cast<QMouseEvent *>(event));
    else if (event->type() == QEvent::MouseButtonRelease && m_mousePressed)
        mouseReleaseEvent(static_cast<QMouseEvent *>(event));
    return QWidget::eventFilter(watched, event);
}
