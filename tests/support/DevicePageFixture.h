#pragma once
// A unit's configuration page as the main window shows it, over the
// stand-in link: the test loads values, plays live answers and finds the
// page's items by object name.

#include "DevParam.h"
#include "DeviceSettings.h"
#include "Eventually.h"
#include "FakeLink.h"
#include "FakePrompts.h"
#include "WidgetExBusConfig.h"
#include "DeviceModel.h"
#include "Config.h"
#include "HomePageInterceptor.h"
#include "QmlWarnings.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include "DeviceFixtures.h"
#include "ParamDefinition.h"
#include "SimCatalogue.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <QSet>
#include <QtTest>

// What the device page test cases share: test-mode data folders, English
// numbers, the QML warnings caught (also those naming `home`, when given,
// where every family's home page is sent), and the configuration the pages
// read dropped at the end.
class PageTestSession
{
public:
    void start(const QUrl &home = QUrl())
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_warnings.reset(new QmlWarnings);
        if (home.isEmpty())
            return;
        m_warnings->watch(home.toString());
        m_interceptor.reset(new HomePageInterceptor(home));
        WidgetExBusConfig::setUrlInterceptor(m_interceptor.get());
    }
    void finish()
    {
        if (m_interceptor)
            WidgetExBusConfig::setUrlInterceptor(nullptr);
        m_interceptor.reset();
        m_warnings.reset();
        delete Config::instance();
    }
    // Empty when no page window is left open and no QML warning came since
    // the last look.
    QString leftovers()
    {
        if (WidgetExBusConfig::instanceOpen())
            return QStringLiteral("a page window is still open");
        return m_warnings->take().join('\n');
    }

private:
    std::unique_ptr<QmlWarnings> m_warnings;
    std::unique_ptr<HomePageInterceptor> m_interceptor;
};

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

// Family pages: units of a catalogue record, the page shown, the keys
// a page file names.

inline Device unitOf(const char *name)
{
    const DeviceTypeRecord *r = catalogueRecord(name);
    Device d = testUnit(name, r->hw, r->protocol, r->minVersion);
    d.id = 0x6001A000 + r->hw;
    d.state = DeviceStateOnline;
    return d;
}

// The file a page item was made from.
inline QString fileOf(QObject *item)
{
    QQmlContext *context = item ? qmlContext(item) : nullptr;
    return context ? context->baseUrl().fileName() : QString();
}

inline QQuickItem *currentPage(PageFixture &f)
{
    return qvariant_cast<QQuickItem *>(f.item("stack")->property("currentItem"));
}

// Opens a page of the family from the home page by its button.
inline bool openPage(PageFixture &f, const QString &file)
{
    if (file.isEmpty())
        return true;
    QQuickItem *button = f.item(qPrintable("open_" + file));
    if (!button)
        return false;
    QMetaObject::invokeMethod(button, "clicked");
    return QTest::qWaitFor([&] { return f.stackDepth() == 2 && fileOf(currentPage(f)) == file; }, kEventuallyMs);
}

// What a value cell shows: a spin box's or combo box's text, or the label's.
inline QString shownText(QQuickItem *cell)
{
    if (!cell)
        return QStringLiteral("<none>");
    const QVariant display = cell->property("displayText");
    return display.isValid() ? display.toString() : cell->property("text").toString();
}

// The key's definition in the maps of the records of that name (a family
// may have one map per protocol).
inline const ParamDefinition *definitionOf(const char *record, const QString &key)
{
    for (const DeviceTypeRecord &r : deviceTypes) {
        if (std::strcmp(r.name, record) != 0)
            continue;
        for (const ParamDefinition &d : *r.params) {
            if (d.keyText() == key)
                return &d;
        }
    }
    return nullptr;
}

// Keys a page file names: list entries, required keys and reg.<key>. (A
// page built on another one may replace what that one names: the lists a
// page really shows are checked on the loaded page.)
inline QSet<QString> keysOf(const QString &file)
{
    QFile f(QStringLiteral(":/Qml/Devices/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing %1>").arg(file)};
    const QString text = QString::fromUtf8(f.readAll());
    QSet<QString> keys;
    static const QRegularExpression named(
        QStringLiteral("(?:\\bkey|\\brequires)\\s*:\\s*\"(\\w+)\"|\\breg\\.(\\w+)|\\breg\\[\"(\\w+)\"\\]"));
    auto it = named.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        for (int i = 1; i <= 3; ++i) {
            if (!m.captured(i).isEmpty())
                keys.insert(m.captured(i));
        }
    }
    return keys;
}


// Every page of a family but its singletons of constants is reached from
// the home page and loads; every key a page names, and every register it
// shows, is in the record's map. Empty when so, else what is wrong.
inline QString checkFamilyPages(PageFixture &f, const QString &record, const QStringList &pages)
{
    const QByteArray name = record.toLatin1();
    const QString home = pages.filter(QStringLiteral("_Home.qml")).value(0);
    if (fileOf(currentPage(f)) != home)
        return QStringLiteral("home page is %1").arg(fileOf(currentPage(f)));
    for (const QString &page : pages) {
        for (const QString &key : keysOf(page)) {
            if (!definitionOf(name.constData(), key))
                return page + QStringLiteral(": no key ") + key;
        }
        if (page == home || page.endsWith(QLatin1String("_Properties.qml")))
            continue;
        if (!openPage(f, page))
            return page + QStringLiteral(" not reached");
        QQuickItem *list = currentPage(f)->findChild<QQuickItem *>(QStringLiteral("registers"));
        const QVariantList rows = list ? list->property("rows").toList() : QVariantList();
        if (rows.isEmpty())
            return page + QStringLiteral(" shows no register");
        for (const QVariant &row : rows) {
            const QVariantMap r = row.toMap();
            if (!r.contains(QStringLiteral("section")) && !r.contains(QStringLiteral("address")))
                return page + QStringLiteral(": unknown register ") + r.value(QStringLiteral("key")).toString();
        }
        QMetaObject::invokeMethod(f.item("backButton"), "clicked");
        if (!QTest::qWaitFor([&] { return f.stackDepth() == 1; }, kEventuallyMs))
            return page + QStringLiteral(": no way back");
    }
    return QString();
}
