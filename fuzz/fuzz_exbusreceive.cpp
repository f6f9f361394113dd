// Received bytes through the EX Bus receiver into the device-bus core, with
// requests of every kind waiting for answers and every way of taking them.
//
// Input: first byte picks the form. Even: the rest are raw line bytes.
// Odd: the rest is a list of (length, bytes) packets, each sent in a unit
// frame with a correct CRC, so the core's packet handling is reached.
#include "Checksum.h"
#include "DeviceStruct.h"
#include "ExBusFrame.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void queueEverything(DeviceStruct& bus)
{
    const uint8_t run[3] = {0x64, 0x00, 4};
    const uint8_t port0 = 0, port1 = 1;
    const uint8_t speed[4] = {0x40, 0x42, 0x0F, 0x00};
    const uint8_t block[3] = {1, 0, 0};
    bus.queueRead(run, 3, 0x1001A401, 15);
    bus.queueWrite(run, 3, 0x1002A402, 15, 2);
    bus.queueRequest('P', &port0, 1, 0x1003A403, 15);
    bus.queueRequest('P', &port1, 1, 0x1001A401, 4);
    bus.queueRequest('Y', speed, 4, 0x1004A404, 4);
    bus.queueRequest('b', block, 3, 0x1005A405, 25);
    bus.queueRequest('d', block, 3, 0, 25, 7);
    const uint8_t tel[3] = {bus.nextCounter(), ':', 0};
    bus.queuePacket(tel, 3, 1);
    const uint8_t disc[3] = {bus.nextCounter(), '@', 0};
    bus.queuePacket(disc, 3, 2);
}

void drain(DeviceStruct& bus)
{
    uint8_t small[44];
    uint8_t big[255];
    int n = 0;
    bool failed = false;
    bus.takeTelemetry(small, int(sizeof small), &n, &failed);
    bus.takeAnswer('W', 0x1001A401, big, 22, &n, &failed);
    bus.takeAnswer('T', 0x1002A402, small, int(sizeof small), &n, &failed);
    bus.takeAnswer('d', 0, big, 252, &n, &failed);
    bus.takeAnswer('e', 0x1005A405, small, 8, &n, &failed);
    int64_t tag = 0;
    bus.takeTagged(&tag, small, int(sizeof small), &n);
    bus.takeUnsolicited(small, int(sizeof small), &n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    DeviceStruct bus;
    bus.addDevice(0x1001A401, 0, 0xEA89, 0, 0, 1, 2, "Hub");
    bus.addDevice(0x1002A402, 0, 0xEA8F, 0x1001A401, 1, 1, 0, "Child");
    queueEverything(bus);
    ExBus::Receiver rx;

    std::vector<uint8_t> line;
    if (data[0] & 1) {
        for (size_t at = 1; at < size;) {
            const size_t len = data[at++] % 251;
            const size_t take = len < size - at ? len : size - at;
            std::vector<uint8_t> f = {0x3B, 0x01, uint8_t(take + 5)};
            f.insert(f.end(), data + at, data + at + take);
            const uint16_t crc = crc16(f.data(), f.size());
            f.push_back(uint8_t(crc & 0xFF));
            f.push_back(uint8_t(crc >> 8));
            line.insert(line.end(), f.begin(), f.end());
            at += take;
        }
    } else {
        line.assign(data + 1, data + size);
    }

    int frames = 0;
    for (uint8_t b : line) {
        if (rx.feed(b) == ExBus::Receiver::Event::UnitFrame) {
            bus.processPacket(rx.body(), rx.bodyLength());
            drain(bus);
            if (++frames % 4 == 0) {
                bus.poll(500);
                int n = 0;
                for (int i = 0; i < 12; ++i)
                    bus.takeNext(&n);
                queueEverything(bus);
            }
        }
    }
    rx.quiet(10);
    return 0;
}
