#pragma once
// A unit's configuration page as the main window shows it, over the
// stand-in link: the test loads values, plays live answers and finds the
// page's items by object name.

#include "DevParam.h"
#include "DeviceSettings.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "WidgetExBusConfig.h"
#include "DeviceModel.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>

inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A page over the stand-in link, shown as the main window shows it.
struct PageFixture
{
    FakePrompts prompts;
    FakeLink link;
    QWidget dock; // parent of an inline page
    QPointer<WidgetExBusConfig> page;

    explicit PageFixture(const Device &device, bool inlineWidget = false, bool withLink = true)
    {
        page = WidgetExBusConfig::create(device, withLink ? &link : nullptr, inlineWidget ? &dock : nullptr,
                                         inlineWidget);
        if (!page)
            return;
        if (inlineWidget) {
            dock.resize(640, 480);
            page->resize(640, 480);
            dock.show();
        } else {
            page->show();
        }
        if (!QTest::qWaitForWindowExposed(page->window()))
            qWarning("page not exposed");
    }
    ~PageFixture() { delete page; }

    QQuickItem *item(const char *name) const { return findItem(page->rootObject(), QLatin1String(name)); }
    QVariant reg(const char *key) const { return page->model()->reg()->value(QLatin1String(key)); }
    DeviceSettings lastActive() const
    {
        const QVector<FakeLink::Call> calls = link.callsTo("setActiveDevice");
        return calls.isEmpty() ? DeviceSettings() : calls.last().args[0].value<DeviceSettings>();
    }

    // The link answers the last "setActiveDevice" with a value for every
    // readable register (raw = address * 3 unless given) and the percentage.
    void load(const QHash<int, int> &values = {}, int percent = 100)
    {
        DevParamVector answer;
        for (const DevParam &p : lastActive().params) {
            if (!(p.flags & DevParam::Readable))
                continue;
            DevParam v = p;
            v.value = uint32_t(values.value(p.address, p.address * 3));
            v.flags |= DevParam::HasValue;
            answer.append(v);
        }
        link.emitValues(answer);
        link.emitProgress(percent);
        link.flush();
    }
    // A live value as a refresh answer brings it.
    void live(uint16_t address, int raw)
    {
        for (const DevParam &p : lastActive().params) {
            if (p.address == address) {
                DevParam v = p;
                v.value = uint32_t(raw);
                v.flags |= DevParam::HasValue;
                link.emitValues({v});
                link.flush();
                return;
            }
        }
    }

    bool toolBarEnabled() const { return item("toolBar")->isEnabled(); }
    void click(const char *name)
    {
        QQuickItem *button = item(name);
        QVERIFY2(button, name);
        QMetaObject::invokeMethod(button, "clicked");
    }
    // A real click in the middle of the item.
    void mouseClick(const char *name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Runs a function of a page item (the stand-in home page unless named).
    QVariant call(const char *function, const QVariantList &args = {}, const char *target = "testHome")
    {
        QQuickItem *home = item(target);
        if (!home)
            return QVariant();
        QStringList types;
        for (int i = 0; i < args.size(); ++i)
            types << QStringLiteral("QVariant");
        const QByteArray signature = QByteArray(function) + '(' + types.join(',').toLatin1() + ')';
        const QMetaMethod method = home->metaObject()->method(home->metaObject()->indexOfMethod(signature));
        QGenericArgument a[4];
        for (int i = 0; i < args.size() && i < 4; ++i)
            a[i] = Q_ARG(QVariant, args[i]);
        QVariant result;
        if (!method.invoke(home, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3]))
            qWarning() << "cannot call" << signature;
        return result;
    }
    int stackDepth() const { return item("stack")->property("depth").toInt(); }
};
