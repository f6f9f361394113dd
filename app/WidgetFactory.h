#pragma once

#include "ILeafWidget.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMap>
#include <QString>
#include <QVector>

class QWidget;

// Makes one kind of workspace leaf; its key is what the layout file stores
// under "Type".
class IWidgetCreator
{
public:
    virtual ~IWidgetCreator() = default;
    virtual const QString &key() const = 0;
    // Display name for menus and the container's title.
    virtual const QString &name() const = 0;
    virtual const QIcon &icon() const = 0;
    // A new widget with the given Qt parent, as its leaf interface.
    virtual ILeafWidget *create(QWidget *parent) = 0;
};

// The one registry of workspace leaf creators. Its list, in registration
// order, feeds the main window's Tools menu and the container's menus.
class WidgetFactory
{
    Q_DECLARE_TR_FUNCTIONS(WidgetFactory)

public:
    // A leaf class with a constructor taking its parent widget; a class
    // that needs more arguments specialises construct().
    template<class T>
    class Creator : public IWidgetCreator
    {
    public:
        // With a source text the name follows the translation in use when
        // it is asked for, not the one at start.
        Creator(const QString &key, const QString &name, const QIcon &icon, const char *source = nullptr)
            : m_key(key), m_name(name), m_icon(icon), m_source(source)
        {
        }
        const QString &key() const override { return m_key; }
        const QString &name() const override
        {
            if (m_source)
                m_name = WidgetFactory::tr(m_source);
            return m_name;
        }
        const QIcon &icon() const override { return m_icon; }
        ILeafWidget *create(QWidget *parent) override { return WidgetFactory::construct<T>(parent); }

    private:
        const QString m_key;
        mutable QString m_name;
        const QIcon m_icon;
        const char *const m_source;
    };

    template<class T>
    static ILeafWidget *construct(QWidget *parent) { return new T(parent); }

    // Built on first use with the program's own leaf classes; display names
    // follow the translation installed when they are asked for.
    static WidgetFactory &instance();

    const QVector<IWidgetCreator *> &creators() const { return m_creators; }
    // Takes ownership. A key registered again maps to the later creator;
    // both stay in the list.
    void registerCreator(IWidgetCreator *creator);
    // The creator of key (exact case); any other key gives the device
    // tree's ("Devices"), so an old or misspelt type in a layout still makes
    // a widget. Null when neither is registered.
    static IWidgetCreator *creator(const QString &key);

    ~WidgetFactory();
    WidgetFactory(const WidgetFactory &) = delete;
    WidgetFactory &operator=(const WidgetFactory &) = delete;

private:
    WidgetFactory();
    IWidgetCreator *at(int index) const;

    QVector<IWidgetCreator *> m_creators;
    QMap<QString, int> m_index;
};
