#pragma once

#include "IStudioWidget.h"

#include <QWidget>

class ILeafWidget;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class WidgetSplitter;

// One node of the split workspace: either one leaf under a header (title,
// the leaf's own buttons, and buttons to change the type, split right or
// below, or remove the node), or several child containers side by side or
// stacked. The main window's central widget and each floating window
// ("DataWindow") hold a root container. The whole tree is saved to and
// loaded from the layout file through the SerializableWidget operations.
class WidgetContainer : public QWidget, public IStudioWidget
{
    Q_OBJECT
    Q_INTERFACES(IStudioWidget)

public:
    // An empty root container.
    explicit WidgetContainer(QWidget *parent = nullptr);
    // A child of parentContainer that takes content (a leaf or a container)
    // into its splitter under key.
    WidgetContainer(const QString &key, IStudioWidget *content, WidgetContainer *parentContainer);
    ~WidgetContainer() override;

    QSize minimumSizeHint() const override;
    QWidget *widget() override { return this; }
    const QWidget *widget() const override { return this; }
    // The container object of the layout file: "Type", "Vertical", "Items"
    // with one object per child, "Sizes".
    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;

    WidgetContainer *parentContainer() const { return m_parentContainer; }
    WidgetSplitter *splitter() const { return m_splitter; }
    QWidget *headerBar() const { return m_headerBar; }
    QString title() const;
    bool isHeaderVisible() const { return m_headerVisible; }
    // Detaches every child of the splitter, and every leaf beneath, at once
    // and deletes them later.
    void clearChildren();
    // Whether a layout object's "Type" makes it a container object.
    static bool isContainerObject(JsonObject *object);
    // The width the container needs to show every pane title beneath it
    // whole, with the buttons beside each; with the room kept for hidden
    // buttons (a value not yet shown) when asked.
    int wholeHeaderWidth(bool withHidden = false) const;
    // Moves the splitter handles beneath so that each pane gets that width,
    // then that with the room of hidden buttons, where its neighbours can
    // spare it above their own.
    void giveHeadersRoom();

public slots:
    // Replaces whatever the container holds by a new leaf of the type key
    // (an unknown key gives the device tree), which becomes the focused
    // widget. Null when the factory has no creator for it.
    ILeafWidget *createWidget(QString name);

private slots:
    void buttonPressed();
    void addHorizontalPressed(QString widget);
    void addVerticalPressed(QString widget);
    void removePressed();
    void undockWindow();
    void copyProperties();
    void pasteProperties();
    void buttonVertPressed();
    void buttonHorizPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildUi();
    void setHeaderVisible(bool visible);
    void splitAndAdd(const QString &name, Qt::Orientation orientation);
    void removeChild(QWidget *child);
    void swapHeaderBars(WidgetContainer *other);
    // After a child went: a container left with nothing offers its menus.
    void childGone();
    // The popup of one header button: a title, then the widget types.
    QMenu *typeMenu(const QString &label);
    QAction *runMenu(QMenu *menu, QPushButton *button);

    WidgetContainer *m_parentContainer = nullptr;
    WidgetSplitter *m_splitter = nullptr;
    QPushButton *m_menuButton = nullptr;
    QPushButton *m_addHorizontalButton = nullptr;
    QPushButton *m_addVerticalButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_headerBar = nullptr;
    bool m_headerVisible = true;
};
