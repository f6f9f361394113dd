#pragma once

#include <QQmlAbstractUrlInterceptor>
#include <QUrl>

// Sends every family home page ("qrc:/Qml/Devices/<family>_Home.qml") to a
// stand-in page; install it with WidgetExBusConfig::setUrlInterceptor.
class HomePageInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    explicit HomePageInterceptor(const QUrl &page) : m_page(page) {}
    QUrl intercept(const QUrl &url, DataType) override
    {
        const QString s = url.toString();
        if ((s.startsWith(QLatin1String("qrc:/Qml/Devices/")) || s.startsWith(QLatin1String("qrc:///Qml/Devices/")))
            && s.endsWith(QLatin1String("_Home.qml")))
            return m_page;
        return url;
    }

private:
    QUrl m_page;
};
