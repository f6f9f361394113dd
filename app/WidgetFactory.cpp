#include "WidgetFactory.h"

#include "WidgetDeviceConfigInternal.h"
#include "WidgetDeviceTree.h"
#include "WidgetGraph.h"
#include "WidgetLogSensors.h"
#include "WidgetMaps.h"
#include "WidgetValuesQuick.h"

#include <QPixmap>

namespace {

using MakeCreator = IWidgetCreator *(*)(const QString &key, const char *name, const QIcon &icon);

template<class T>
IWidgetCreator *creatorOf(const QString &key, const char *name, const QIcon &icon)
{
    return new WidgetFactory::Creator<T>(key, WidgetFactory::tr(name), icon, name);
}

struct LeafType
{
    const char *key;
    const char *name;
    const char *icon;
    // Null while the class is not part of the program.
    MakeCreator make;
};

// The order of every menu that lists the widget types.
const LeafType leafTypes[] = {
    {"Graph", QT_TRANSLATE_NOOP("WidgetFactory", "Chart"), ":/Icons/Program/Resources/chart16x16.png", creatorOf<WidgetGraph>},
    {"Maps", QT_TRANSLATE_NOOP("WidgetFactory", "GPS map"), ":/Icons/Program/Resources/globe16x16.png", creatorOf<WidgetMaps>},
    {"Sensors", QT_TRANSLATE_NOOP("WidgetFactory", "Telemetry"), ":/Icons/Program/Resources/ex.png", creatorOf<WidgetLogSensors>},
    {"Devices", QT_TRANSLATE_NOOP("WidgetFactory", "Devices"), ":/Icons/Program/Resources/devices.png", creatorOf<WidgetDeviceTree>},
    {"Values", QT_TRANSLATE_NOOP("WidgetFactory", "Actual values"), ":/Icons/Program/Resources/play16x16.png", creatorOf<WidgetValuesQuick>},
    {"DevConfig", QT_TRANSLATE_NOOP("WidgetFactory", "Device Config"), ":/Icons/Program/Resources/config16x16.png", creatorOf<WidgetDeviceConfigInternal>},
};

} // namespace

WidgetFactory::WidgetFactory()
{
    for (const LeafType &type : leafTypes) {
        if (!type.make)
            continue;
        registerCreator(type.make(QString::fromLatin1(type.key), type.name,
                                  QIcon(QPixmap(QString::fromLatin1(type.icon)))));
    }
}

WidgetFactory::~WidgetFactory()
{
    qDeleteAll(m_creators);
}

WidgetFactory &WidgetFactory::instance()
{
    static WidgetFactory factory;
    return factory;
}

void WidgetFactory::registerCreator(IWidgetCreator *creator)
{
    if (!creator)
        return;
    m_index.insert(creator->key(), m_creators.size());
    m_creators.append(creator);
}

IWidgetCreator *WidgetFactory::at(int index) const
{
    return index >= 0 && index < m_creators.size() ? m_creators.at(index) : nullptr;
}

IWidgetCreator *WidgetFactory::creator(const QString &key)
{
    const WidgetFactory &factory = instance();
    auto it = factory.m_index.constFind(key);
    if (it != factory.m_index.constEnd())
        return factory.at(it.value());
    it = factory.m_index.constFind(QStringLiteral("Devices"));
    return it != factory.m_index.constEnd() ? factory.at(it.value()) : nullptr;
}
