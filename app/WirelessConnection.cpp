// The bearer classes are deprecated in Qt 5.15 and have no successor there.
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#include "WirelessConnection.h"

#include <QNetworkConfigurationManager>
#include <QNetworkSession>

void openWirelessConnection(QObject *parent)
{
    QNetworkConfigurationManager manager;
    QNetworkConfiguration chosen;
    for (const QNetworkConfiguration &config : manager.allConfigurations()) {
        if (config.isValid() && (config.state() & QNetworkConfiguration::Defined)
            && config.bearerType() == QNetworkConfiguration::BearerWLAN)
            chosen = config;
    }
    auto *session = new QNetworkSession(chosen, parent);
    session->open();
    session->waitForOpened(-1);
}
