#include "WidgetContainer.h"

#include "ILeafWidget.h"
#include "LayoutDocument.h"
#include "WidgetFactory.h"
#include "WidgetManager.h"
#include "WidgetSplitter.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidgetAction>

namespace {

const QString containerKey = QStringLiteral("Container");

bool isContainerType(const char *type)
{
    return type && qstricmp(type, "Container") == 0;
}

// Gone from the container for good, but not at once: it may be the sender
// of the signal being handled. The leaves beneath a retired container leave
// the workspace at once all the same: a leaf holding the one configuration
// page lets it go before a new leaf, built meanwhile, asks for it.
void retire(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *container = qobject_cast<WidgetContainer *>(widget))
        container->clearChildren();
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

bool isElastic(QLayoutItem *item)
{
    return item->widget() && item->widget()->property(ILeafWidget::ElasticHeaderButton).toBool();
}

// The least width a button may be given: its own minimum, else its hint's.
int leastWidth(QWidget *button)
{
    return button->minimumWidth() > 0 ? button->minimumWidth() : button->minimumSizeHint().width();
}

// The row of a leaf's buttons. The buttons a leaf always shows keep their
// width and stay in view: the row asks its pane for their width. Of the
// buttons that grow with the data (marked elastic: a curve per variable, a
// value) the row asks only the room the leaf keeps for one of them, shown
// or hidden, whatever they hold: no curve added, value shown or unit a file
// states widens the pane or moves its neighbours, yet one of them is always
// in view. When the row does not fit, only they give way, in their own
// place: first they shrink towards that room (the unit button elides its
// name, then cuts its value), then those that still do not fit leave the
// row, and the mouse wheel over the row brings them in turn.
class HeaderBarLayout : public QHBoxLayout
{
public:
    using QHBoxLayout::QHBoxLayout;

    // What the row shows now; its pane keeps the room of hidden elastic
    // buttons beside it (WidgetContainer::minimumSizeHint), so that the
    // title has it until they come.
    QSize minimumSize() const override { return QSize(leastWidth(false), QHBoxLayout::minimumSize().height()); }

    // The least width of the row; hidden elastic buttons only when asked.
    int leastWidth(bool hiddenToo) const
    {
        int left, top, right, bottom;
        getContentsMargins(&left, &top, &right, &bottom);
        int width = left + right;
        int shown = 0;
        int widestElastic = -1;
        int elastic = 0;
        for (int i = 0; i < count(); ++i) {
            QLayoutItem *item = itemAt(i);
            if (isElastic(item)) {
                if (!hiddenToo && item->isEmpty())
                    continue;
                // Hidden or not, whatever it shows: its least is the room
                // the leaf keeps for it, the same for any data.
                widestElastic = qMax(widestElastic, ::leastWidth(item->widget()));
                ++elastic;
                continue;
            }
            if (item->isEmpty() && !item->spacerItem())
                continue;
            width += item->minimumSize().width() + (shown++ > 0 ? gap() : 0);
        }
        // Room for any one of them at a time, the others by the wheel, and
        // for the marks that tell the others are there.
        if (widestElastic >= 0)
            width += widestElastic + (shown++ > 0 ? gap() : 0) + (elastic > 1 ? 2 * MarkWidth : 0);
        return width;
    }

    // The header row gives the pane's title its whole text before the row
    // grows past its least: the row asks no more than that, and takes the
    // rest of the header (its stretch).
    QSize sizeHint() const override { return minimumSize(); }

    void setGeometry(const QRect &rect) override
    {
        m_area = rect;
        QLayout::setGeometry(rect);
        int left, top, right, bottom;
        getContentsMargins(&left, &top, &right, &bottom);

        // Hidden widgets take no room; spacers do.
        QVector<QLayoutItem *> items;
        QVector<int> elastic; // positions in items
        for (int i = 0; i < count(); ++i) {
            QLayoutItem *item = itemAt(i);
            if (item->isEmpty() && !item->spacerItem())
                continue;
            if (isElastic(item))
                elastic.append(items.size());
            items.append(item);
        }
        QVector<int> widths(items.size(), 0);
        // Every item but the first is preceded by a gap.
        int room = rect.width() - left - right + gap();
        for (int i = 0; i < items.size(); ++i) {
            if (!elastic.contains(i))
                room -= (widths[i] = items[i]->minimumSize().width()) + gap();
        }
        const bool scrolled = fitElastic(items, elastic, qMax(0, room), widths);
        int used = 0;
        for (int i = 0; i < items.size(); ++i)
            used += widths[i] + (i > 0 ? gap() : 0);

        const int y = rect.y() + top;
        const int height = rect.height() - top - bottom;
        // Those out of view are marked on their side of those in view.
        int firstShown = -1;
        int lastShown = -1;
        for (int k = 0; k < elastic.size(); ++k) {
            if (widths[elastic[k]] > 0) {
                if (firstShown < 0)
                    firstShown = k;
                lastShown = k;
            }
        }
        m_markBefore = m_markAfter = QRect();
        // All in view: beside the pane's own buttons, as wide as the row
        // needs.
        int x = rect.x() + left + (scrolled ? 0 : qMax(0, rect.width() - left - right - used));
        for (int i = 0; i < items.size(); ++i) {
            QWidget *widget = items[i]->widget();
            const int h = qMin(height, items[i]->maximumSize().height());
            if (scrolled && firstShown > 0 && i == elastic[firstShown]) {
                m_markBefore = QRect(x, y, MarkWidth, height);
                x += MarkWidth;
            }
            if (widget)
                widget->setGeometry(x, y + (height - h) / 2, widths[i], widths[i] > 0 ? h : 0);
            if (widths[i] > 0 || !widget)
                x += widths[i] + gap();
            if (scrolled && lastShown >= 0 && lastShown < elastic.size() - 1 && i == elastic[lastShown]) {
                m_markAfter = QRect(x - gap(), y, MarkWidth, height);
                x += MarkWidth;
            }
        }
        if (QWidget *bar = parentWidget()) {
            bar->setProperty("hiddenBefore", m_markBefore.isValid());
            bar->setProperty("hiddenAfter", m_markAfter.isValid());
            bar->update();
        }
    }

    // Where the marks of buttons out of view go; invalid when none are.
    QRect markBefore() const { return m_markBefore; }
    QRect markAfter() const { return m_markAfter; }

    static constexpr int MarkWidth = 7;

    // Moves the elastic buttons by steps (towards the last for positive
    // steps); false when they are already at that end, or all in view.
    bool scrollBy(int steps)
    {
        const int before = m_firstElastic;
        m_firstElastic = qMax(0, m_firstElastic + steps);
        setGeometry(m_area);
        return m_firstElastic != before;
    }

private:
    int gap() const { return qMax(0, spacing()); }

    // An elastic button shorter than its least asks only its own width.
    static int hintOf(QLayoutItem *item) { return item->widget()->sizeHint().width(); }
    static int leastOf(QLayoutItem *item) { return qMin(hintOf(item), ::leastWidth(item->widget())); }

    // Widths of the elastic items within room, each with its gap; true when
    // some of them are left out.
    bool fitElastic(const QVector<QLayoutItem *> &items, const QVector<int> &elastic, int room, QVector<int> &widths)
    {
        int full = 0;
        int least = 0;
        for (int i : elastic) {
            full += hintOf(items[i]) + gap();
            least += leastOf(items[i]) + gap();
        }
        if (full <= room) {
            for (int i : elastic)
                widths[i] = hintOf(items[i]);
            m_firstElastic = 0;
            return false;
        }
        if (least <= room) {
            // Each gives up its share of what is missing, as far as it can.
            int missing = full - room;
            int give = full - least;
            for (int i : elastic) {
                const int hint = hintOf(items[i]);
                const int can = hint - leastOf(items[i]);
                const int cut = give > 0 ? int(qint64(missing) * can / give) : 0;
                widths[i] = hint - cut;
                missing -= cut;
                give -= can;
            }
            m_firstElastic = 0;
            return false;
        }
        // Too many even at their least: the last of them may be reached, no
        // further; those in view from the first shown on, whole or not at all,
        // between the marks.
        room = qMax(0, room - 2 * MarkWidth);
        int last = elastic.size();
        for (int tail = 0; last > 0; --last) {
            tail += leastOf(items[elastic[last - 1]]) + gap();
            if (tail > room)
                break;
        }
        m_firstElastic = qMin(m_firstElastic, last);
        int used = 0;
        for (int k = m_firstElastic; k < elastic.size(); ++k) {
            const int width = leastOf(items[elastic[k]]);
            if (used + width + gap() > room)
                break;
            widths[elastic[k]] = width;
            used += width + gap();
        }
        return true;
    }

    QRect m_area;
    int m_firstElastic = 0; // the first elastic item shown when not all fit
    QRect m_markBefore;
    QRect m_markAfter;
};

// The pane's title gives way to the leaf's buttons: narrower than its text
// it shows the start with an ellipsis, and its minimum is the ellipsis.
class PaneTitle : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override
    {
        const QSize full = QLabel::minimumSizeHint();
        const QFontMetrics metrics = fontMetrics();
        const int frame = full.width() - metrics.horizontalAdvance(text());
        return QSize(qMin(full.width(), frame + metrics.horizontalAdvance(QStringLiteral("\u2026"))), full.height());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QFontMetrics metrics = fontMetrics();
        // Where QLabel lays its text: within its indent, which a label with
        // a frame and no indent of its own takes as half an "x". Measured
        // in the contents alone, a title up to that much too wide would be
        // painted whole and cut by the edge.
        QRect area = contentsRect();
        int indent = this->indent();
        if (indent < 0 && frameWidth() > 0)
            indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2 - margin();
        if (indent > 0) {
            const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
            if (align & Qt::AlignLeft)
                area.setLeft(area.left() + indent);
            if (align & Qt::AlignRight)
                area.setRight(area.right() - indent);
        }
        if (metrics.horizontalAdvance(text()) <= area.width()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(),
                              metrics.elidedText(text(), Qt::ElideRight, area.width()), foregroundRole());
    }
};

class HeaderBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A small arrow on each side where buttons wait out of view.
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        const auto *row = static_cast<const HeaderBarLayout *>(layout());
        if (!row)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xdd, 0xdd, 0xdd));
        const auto arrow = [&](const QRect &mark, bool left) {
            if (!mark.isValid())
                return;
            const QPointF c = QRectF(mark).center();
            const qreal w = 2.5;
            const qreal h = 5;
            const QPointF tip(left ? c.x() - w : c.x() + w, c.y());
            const QPointF base(left ? c.x() + w : c.x() - w, c.y());
            const QPointF corners[] = {tip, QPointF(base.x(), c.y() - h), QPointF(base.x(), c.y() + h)};
            painter.drawPolygon(corners, 3);
        };
        arrow(row->markBefore(), true);
        arrow(row->markAfter(), false);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        // A fine wheel sends parts of a notch; a notch moves by one button.
        m_wheel += qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
        const int notches = m_wheel / QWheelEvent::DefaultDeltasPerStep;
        m_wheel -= notches * QWheelEvent::DefaultDeltasPerStep;
        const bool moved = notches != 0 && static_cast<HeaderBarLayout *>(layout())->scrollBy(-notches);
        event->setAccepted(moved);
    }

private:
    int m_wheel = 0;
};

void writeKeyString(Json &json, const char *key, const QString &value)
{
    json.writeKey(key);
    json.writeString(value.toUtf8().constData());
    json.endMember();
}

} // namespace

WidgetContainer::WidgetContainer(QWidget *parent)
    : QWidget(parent)
{
    buildUi();
}

WidgetContainer::WidgetContainer(const QString &key, IStudioWidget *content, WidgetContainer *parentContainer)
    : QWidget(parentContainer)
    , m_parentContainer(parentContainer)
{
    buildUi();
    if (!content)
        return;
    if (auto *container = dynamic_cast<WidgetContainer *>(content))
        container->m_parentContainer = this;
    m_splitter->addStudioWidget(key, content);
}

WidgetContainer::~WidgetContainer() = default;

QString WidgetContainer::title() const
{
    return m_titleLabel->text();
}

void WidgetContainer::buildUi()
{
    // A new leaf keeps the orientation a layout gave the container.
    const Qt::Orientation orientation = m_splitter ? m_splitter->orientation() : Qt::Horizontal;
    if (m_mainLayout) {
        while (QLayoutItem *item = m_mainLayout->takeAt(0)) {
            if (QLayout *nested = item->layout()) {
                while (QLayoutItem *inner = nested->takeAt(0)) {
                    retire(inner->widget());
                    delete inner;
                }
            }
            retire(item->widget());
            delete item;
        }
    } else {
        m_mainLayout = new QVBoxLayout(this);
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
    }

    if (WidgetManager *manager = WidgetManager::current())
        connect(manager, &WidgetManager::focusUpdateRequest, this,
                QOverload<>::of(&QWidget::update), Qt::UniqueConnection);

    auto makeButton = [this](const char *name, const QString &icon, const QString &tip) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(QIcon(icon));
        button->setToolTip(tip);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return button;
    };
    m_menuButton = makeButton("menuButton", QStringLiteral(":/Icons/Program/Resources/icon_menu.png"), tr("Menu"));
    m_addHorizontalButton = makeButton("addHorizontalButton", QStringLiteral(":/Icons/Program/Resources/icon_add_horiz.png"),
                                       tr("Add window horizontally"));
    m_addVerticalButton = makeButton("addVerticalButton", QStringLiteral(":/Icons/Program/Resources/icon_add_vert.png"),
                                     tr("Add window vertically"));
    connect(m_menuButton, &QPushButton::clicked, this, &WidgetContainer::buttonPressed);
    connect(m_addHorizontalButton, &QPushButton::clicked, this, &WidgetContainer::buttonHorizPressed);
    connect(m_addVerticalButton, &QPushButton::clicked, this, &WidgetContainer::buttonVertPressed);

    m_splitter = new WidgetSplitter(this);
    m_splitter->setOrientation(orientation);
    m_titleLabel = new PaneTitle(this);
    m_headerBar = new HeaderBar(this);
    m_headerBar->setObjectName(QStringLiteral("headerBar"));
    auto *barLayout = new HeaderBarLayout(m_headerBar);
    barLayout->setContentsMargins(0, 0, 5, 0);
    barLayout->setSpacing(0);

    m_headerLayout = new QHBoxLayout;
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->addWidget(m_titleLabel);
    m_headerLayout->addWidget(m_headerBar, 1);
    m_headerLayout->addWidget(m_addHorizontalButton);
    m_headerLayout->addWidget(m_addVerticalButton);
    m_headerLayout->addWidget(m_menuButton);
    m_mainLayout->addLayout(m_headerLayout);
    m_mainLayout->addWidget(m_splitter);

    setHeaderVisible(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize WidgetContainer::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    // Room for the header's elastic buttons while they are hidden too: a
    // row chosen, a value shown, moves no pane.
    if (m_headerVisible) {
        if (const auto *row = static_cast<const HeaderBarLayout *>(m_headerBar->layout()))
            least.rwidth() += row->leastWidth(true) - row->leastWidth(false);
    }
    return least;
}

int WidgetContainer::wholeHeaderWidth(bool withHidden) const
{
    const int least = minimumSizeHint().width();
    if (m_headerVisible) {
        const int title = m_titleLabel->sizeHint().width() - m_titleLabel->minimumSizeHint().width();
        int hidden = 0;
        if (const auto *row = static_cast<const HeaderBarLayout *>(m_headerBar->layout()); row && withHidden)
            hidden = row->leastWidth(true) - row->leastWidth(false);
        return qMax(least, m_headerLayout->minimumSize().width() + title + hidden);
    }
    int width = 0;
    for (int i = 0; i < m_splitter->count(); ++i) {
        auto *child = qobject_cast<WidgetContainer *>(m_splitter->widget(i));
        const int need = child ? child->wholeHeaderWidth(withHidden) : m_splitter->widget(i)->minimumSizeHint().width();
        if (m_splitter->orientation() == Qt::Vertical)
            width = qMax(width, need);
        else
            width += need + (i > 0 ? m_splitter->handleWidth() : 0);
    }
    return qMax(least, width);
}

void WidgetContainer::giveHeadersRoom()
{
    // The titles first, then the values their headers keep room for, as
    // far as the neighbours can spare it.
    for (bool withHidden : {false, true}) {
        if (m_splitter->orientation() != Qt::Horizontal || m_splitter->count() < 2)
            break;
        QList<int> sizes = m_splitter->sizes();
        QVector<int> needs;
        for (int i = 0; i < m_splitter->count(); ++i) {
            auto *child = qobject_cast<WidgetContainer *>(m_splitter->widget(i));
            needs << (child ? child->wholeHeaderWidth(withHidden) : m_splitter->widget(i)->minimumSizeHint().width());
        }
        for (int i = 0; i < sizes.size(); ++i) {
            // From the neighbours with most to spare first.
            while (sizes[i] < needs[i]) {
                int donor = -1;
                for (int j = 0; j < sizes.size(); ++j) {
                    if (j != i && sizes[j] > needs[j] && (donor < 0 || sizes[j] - needs[j] > sizes[donor] - needs[donor]))
                        donor = j;
                }
                if (donor < 0)
                    break;
                const int moved = qMin(needs[i] - sizes[i], sizes[donor] - needs[donor]);
                sizes[i] += moved;
                sizes[donor] -= moved;
            }
        }
        m_splitter->setSizes(sizes);
    }
    for (int i = 0; i < m_splitter->count(); ++i) {
        if (auto *child = qobject_cast<WidgetContainer *>(m_splitter->widget(i)))
            child->giveHeadersRoom();
    }
}

void WidgetContainer::setHeaderVisible(bool visible)
{
    m_headerVisible = visible;
    m_menuButton->setVisible(visible);
    m_addHorizontalButton->setVisible(visible);
    m_addVerticalButton->setVisible(visible);
    m_titleLabel->setVisible(visible);
    m_headerBar->setVisible(visible);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
}

void WidgetContainer::clearChildren()
{
    while (m_splitter->count() > 0)
        retire(m_splitter->widget(0));
}

ILeafWidget *WidgetContainer::createWidget(QString name)
{
    clearChildren();
    IWidgetCreator *creator = WidgetFactory::creator(name);
    if (!creator)
        return nullptr;
    buildUi();

    ILeafWidget *leaf = creator->create(this);
    if (!leaf)
        return nullptr;
    leaf->addToolButtons(m_headerBar);
    WidgetManager *manager = WidgetManager::current();
    if (manager)
        leaf->attachSource(manager);
    m_splitter->addStudioWidget(creator->key(), leaf);
    if (manager) {
        manager->registerWidget(leaf->widget());
        manager->setFocusedWidget(leaf->widget());
    }
    m_titleLabel->setText(creator->name());
    return leaf;
}

void WidgetContainer::swapHeaderBars(WidgetContainer *other)
{
    QWidget *mine = m_headerBar;
    QWidget *theirs = other->m_headerBar;
    m_headerLayout->removeWidget(mine);
    other->m_headerLayout->removeWidget(theirs);
    mine->setParent(other);
    theirs->setParent(this);
    other->m_headerLayout->insertWidget(1, mine, 1);
    m_headerLayout->insertWidget(1, theirs, 1);
    m_headerBar = theirs;
    other->m_headerBar = mine;
    // A new parent hides a widget; each bar follows its header.
    m_headerBar->setVisible(m_headerVisible);
    other->m_headerBar->setVisible(other->m_headerVisible);
}

void WidgetContainer::splitAndAdd(const QString &name, Qt::Orientation orientation)
{
    if (m_splitter->count() == 1) {
        m_splitter->setOrientation(orientation);
        const QString key = m_splitter->keyAt(0);
        IStudioWidget *content = m_splitter->studioWidgetAt(0);
        auto *child = new WidgetContainer(key, content, this);
        child->m_titleLabel->setText(m_titleLabel->text());
        swapHeaderBars(child);
        setHeaderVisible(false);
        m_splitter->addStudioWidget(containerKey, child);
    }
    auto *added = new WidgetContainer(this);
    added->m_parentContainer = this;
    added->createWidget(name);
    m_splitter->addStudioWidget(containerKey, added);
}

void WidgetContainer::addHorizontalPressed(QString widget)
{
    splitAndAdd(widget, Qt::Horizontal);
}

void WidgetContainer::addVerticalPressed(QString widget)
{
    splitAndAdd(widget, Qt::Vertical);
}

void WidgetContainer::removeChild(QWidget *child)
{
    if (!child || m_splitter->count() != 2)
        return;
    const int index = m_splitter->indexOf(child);
    if (index < 0)
        return;
    child->setParent(nullptr);

    auto *sibling = qobject_cast<WidgetContainer *>(m_splitter->widget(0));
    if (!sibling) {
        // Only a loaded layout puts a leaf beside child containers: the leaf
        // stays as the only child, with its header (title and bar kept).
        setHeaderVisible(true);
        return;
    }

    int moved = 0;
    while (sibling->m_splitter->count() > 0) {
        const QString key = sibling->m_splitter->keyAt(0);
        IStudioWidget *item = sibling->m_splitter->studioWidgetAt(0);
        if (!item) {
            retire(sibling->m_splitter->widget(0));
            continue;
        }
        if (auto *container = dynamic_cast<WidgetContainer *>(item))
            container->m_parentContainer = this;
        m_splitter->addStudioWidget(key, item);
        ++moved;
    }
    m_splitter->setOrientation(sibling->m_splitter->orientation());
    swapHeaderBars(sibling);
    if (moved == 1) {
        setHeaderVisible(true);
        m_titleLabel->setText(sibling->m_titleLabel->text());
    }
    retire(sibling);
}

void WidgetContainer::childGone()
{
    if (m_splitter->count() == 0 && !m_headerVisible)
        setHeaderVisible(true);
    update();
}

void WidgetContainer::removePressed()
{
    if (m_splitter->count() != 1 || !m_parentContainer)
        return;
    WidgetContainer *parent = m_parentContainer;
    parent->removeChild(this);
    m_parentContainer = nullptr;
    retire(this);
    parent->childGone();
}

void WidgetContainer::undockWindow()
{
    if (m_splitter->count() != 1 || !m_parentContainer)
        return;
    QMainWindow *window = LayoutDocument::newDataWindow(this->window());
    window->resize(size());
    WidgetContainer *parent = m_parentContainer;
    parent->removeChild(this);
    m_parentContainer = nullptr;
    window->setCentralWidget(this);
    window->showNormal();
    parent->childGone();
}

void WidgetContainer::copyProperties()
{
    WidgetManager *manager = WidgetManager::current();
    if (!manager)
        return;
    QBuffer buffer;
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    saveProperties(json, false);
    json.endObject();
    if (json.endWrite() == JsonOk)
        manager->setCopiedProperties(buffer.data());
}

void WidgetContainer::pasteProperties()
{
    WidgetManager *manager = WidgetManager::current();
    if (!manager)
        return;
    QByteArray bytes = manager->copiedProperties();
    QBuffer buffer(&bytes);
    Json json;
    if (json.read(jsonReadDevice, nullptr, &buffer, nullptr) != JsonOk)
        return;
    if (JsonObject *object = JsonValue::toObject(json.root()))
        loadProperties(object);
}

QMenu *WidgetContainer::typeMenu(const QString &label)
{
    auto *menu = new QMenu(this);
    auto *title = new QLabel(label, menu);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("padding:4px 10px 2px 10px; color:#dddddd"));
    auto *titleAction = new QWidgetAction(menu);
    titleAction->setDefaultWidget(title);
    menu->addAction(titleAction);
    for (IWidgetCreator *creator : WidgetFactory::instance().creators()) {
        QAction *action = menu->addAction(creator->icon(), creator->name());
        action->setShortcut(QKeySequence());
        action->setData(creator->key());
    }
    return menu;
}

QAction *WidgetContainer::runMenu(QMenu *menu, QPushButton *button)
{
    QAction *chosen = menu->exec(button->mapToGlobal(button->rect().bottomLeft()));
    menu->deleteLater();
    return chosen;
}

void WidgetContainer::buttonPressed()
{
    QMenu *menu = typeMenu(tr("<b>Set window type</b>"));
    menu->addSeparator();
    QAction *remove = menu->addAction(QIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png")),
                                      tr("Remove window"));
    remove->setEnabled(m_parentContainer != nullptr);
    QAction *chosen = runMenu(menu, m_menuButton);
    if (!chosen)
        return;
    if (chosen == remove)
        removePressed();
    else if (chosen->data().isValid())
        createWidget(chosen->data().toString());
}

void WidgetContainer::buttonHorizPressed()
{
    QAction *chosen = runMenu(typeMenu(tr("<b>Add to the right</b>")), m_addHorizontalButton);
    if (chosen && chosen->data().isValid())
        addHorizontalPressed(chosen->data().toString());
}

void WidgetContainer::buttonVertPressed()
{
    QAction *chosen = runMenu(typeMenu(tr("<b>Add below</b>")), m_addVerticalButton);
    if (chosen && chosen->data().isValid())
        addVerticalPressed(chosen->data().toString());
}

void WidgetContainer::paintEvent(QPaintEvent *)
{
    const int count = m_splitter->count();
    if (count >= 2)
        return;
    QStyleOption option;
    option.initFrom(this);
    WidgetManager *manager = WidgetManager::current();
    if (count == 1 && manager && m_splitter->widget(0) == manager->focusedWidget())
        option.state = QStyle::State_HasFocus;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void WidgetContainer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

ErrorCode WidgetContainer::saveProperties(Json &json, bool isExport)
{
    writeKeyString(json, "Type", containerKey);
    json.writeKey("Vertical");
    json.writeInt(m_splitter->orientation() == Qt::Vertical ? 1 : 0);
    json.endMember();

    json.writeKey("Items");
    json.beginArray();
    for (int i = 0; i < m_splitter->count(); ++i) {
        IStudioWidget *item = m_splitter->studioWidgetAt(i);
        if (!item)
            continue;
        const QString key = m_splitter->keyAt(i);
        json.beginObject();
        if (key != containerKey)
            writeKeyString(json, "Type", key);
        item->saveProperties(json, isExport);
        json.endObject();
    }
    json.endArray();
    json.endMember();

    json.writeKey("Sizes");
    json.beginArray();
    const QList<int> sizes = m_splitter->sizes();
    for (int size : sizes)
        json.writeInt(size);
    json.endArray();
    json.endMember();
    return ErrSuccess;
}

bool WidgetContainer::isContainerObject(JsonObject *object)
{
    return isContainerType(jsonGetString("Type", object));
}

ErrorCode WidgetContainer::loadProperties(JsonObject *object)
{
    clearChildren();
    if (!isContainerObject(object))
        return ErrInvalidData;

    if (const int32_t *vertical = jsonGetInt("Vertical", object))
        m_splitter->setOrientation(*vertical ? Qt::Vertical : Qt::Horizontal);

    if (JsonArray *items = jsonGetArray("Items", object)) {
        for (int i = 0;; ++i) {
            JsonObject *element = jsonArrayObject(i, items);
            if (!element)
                break;
            const char *type = jsonGetString("Type", element);
            if (!type)
                continue;
            if (isContainerType(type)) {
                setHeaderVisible(false);
                auto *child = new WidgetContainer(this);
                child->m_parentContainer = this;
                child->loadProperties(element);
                m_splitter->addStudioWidget(containerKey, child);
            } else if (ILeafWidget *leaf = createWidget(QString::fromUtf8(type))) {
                leaf->loadProperties(element);
            }
        }
    }

    if (JsonArray *sizes = jsonGetArray("Sizes", object)) {
        QList<int> list;
        for (int i = 0;; ++i) {
            const int32_t *size = jsonArrayInt(i, sizes);
            if (!size)
                break;
            list.append(*size);
        }
        m_splitter->setSizes(list);
    }
    return ErrSuccess;
}
