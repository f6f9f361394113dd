// Runs a few simulated units on a pty and prints the path to open, e.g.
//   orv-unitsim            -> /tmp/unitsim-XXXXXX/ttyunitsim-XXXXXX
//   orvmanager -com <that path>
// Stops on Ctrl-C or SIGTERM.
#include "UnitSimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

static int signalPipe[2] = {-1, -1};

static void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &b, 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (app.arguments().contains(QStringLiteral("--help"))) {
        out << "usage: orv-unitsim [--bootloader]\n"
               "Simulates a unit with two extension ports (one unit behind each) on a\n"
               "pseudo-terminal and prints the path to give to \"orvmanager -com\".\n"
               "--bootloader: the hub sits in its bootloader, ready for a firmware update;\n"
               "the size of the image it took is printed at the end.\n";
        return 0;
    }

    unitsim::UnitSimulator sim;
    QString why;
    if (!sim.start(&why)) {
        err << "orv-unitsim: " << why << "\n";
        return 1;
    }
    unitsim::UnitConfig hub;
    hub.serial = 0x1001A401;
    hub.hardwareId = 0xEA89;
    hub.name = "Kor6";
    hub.versionMajor = 1;
    hub.versionMinor = 4;
    hub.features = 0x04;
    hub.extensionPorts = 2;
    unitsim::UnitConfig alt;
    alt.serial = 0x1002A402;
    alt.hardwareId = 0xEA8F;
    alt.name = "Brenavo";
    alt.versionMajor = 1;
    alt.versionMinor = 2;
    unitsim::UnitConfig esc;
    esc.serial = 0x1003A403;
    esc.hardwareId = 0xEAA0;
    esc.name = "ESC-130";
    esc.versionMajor = 2;
    esc.versionMinor = 3;
    sim.addUnit(hub);
    sim.addUnit(alt, hub.serial, 1);
    sim.addUnit(esc, hub.serial, 2);
    // The simulator does not know the units' register maps: let any
    // address read and write so their pages load.
    for (quint32 serial : {hub.serial, alt.serial, esc.serial})
        sim.withUnit(serial, [](unitsim::SimUnit& u) { u.registers.setOpenMemory(true); });
    // The hub stores files (feature 0x04): a few to browse and download.
    sim.withUnit(hub.serial, [](unitsim::SimUnit& u) {
        u.files.today = (46 << 9) | (1 << 5) | 1; // 2026-01-01
        u.files.addFolder("Logs", u.files.today);
        u.files.addFile("Logs/flight01.log", QByteArray("# Flight 1\n").repeated(40), u.files.today);
        u.files.addFile("config.txt", "mode=1\nrate=20\n", u.files.today);
        u.files.addFile("track.nmea", QByteArray("$GPGGA,120000.00,,,,,0,00,,,M,,M,,*66\r\n").repeated(100),
                        u.files.today);
    });

    const bool bootloader = app.arguments().contains(QStringLiteral("--bootloader"));
    if (bootloader) {
        unitsim::BootloaderConfig boot;
        boot.deviceId = hub.serial;
        boot.hardwareId = hub.hardwareId;
        boot.bootloaderVersion = 0x0100;
        boot.firmwareVersion = quint16(hub.versionMajor << 8 | hub.versionMinor);
        sim.enterBootloader(boot);
    }

    if (::pipe(signalPipe) == 0) {
        auto* n = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(n, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    out << sim.portName() << "\n";
    out.flush();
    const int code = app.exec();
    if (bootloader)
        out << "image: " << sim.bootImage().size() << " bytes\n";
    return code;
}
