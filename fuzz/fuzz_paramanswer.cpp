// Register answers from a unit into the parameter exchange: whatever the
// unit sends back to a read or a write, the runs are walked within the
// answer and the table stays whole.
//
// Input: a list of answers, each a length byte, a kind byte (even: answer
// the pending read, odd: answer the pending write or command) and that many
// answer data bytes (status byte first, then runs).
#include "DeviceStruct.h"
#include "ParamExchange.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const uint32_t kUnit = 0x1001A401;

DeviceSettings table()
{
    DeviceSettings s;
    s.deviceId = kUnit;
    s.hardwareId = 1;
    s.protocol = 1;
    const struct { uint16_t address; uint8_t size; uint8_t flags; } regs[] = {
        {0, 2, 0x01}, {2, 1, 0x03}, {3, 4, 0x83}, {7, 8, 0x01}, {15, 32, 0x01},
        {47, 4, 0x03}, {51, 16, 0x03}, {2048, 1, 0x04}, {2049, 4, 0x84}, {65534, 2, 0x03},
    };
    for (const auto& r : regs) {
        DevParam p;
        p.address = r.address;
        p.size = r.size;
        p.flags = r.flags;
        s.params.append(p);
    }
    return s;
}

void answer(DeviceStruct& bus, char id, const uint8_t* data, int length)
{
    // Find the pending request of that kind and answer it with its counter.
    int n = 0;
    for (int tries = 0; tries < 12; ++tries) {
        const uint8_t* p = bus.takeNext(&n);
        if (!p || n < 7 || p[1] != uint8_t(id))
            continue;
        uint8_t packet[255];
        const int total = 7 + length;
        if (total > 255)
            return;
        packet[0] = p[0];
        packet[1] = uint8_t(id);
        packet[2] = uint8_t(total - 3);
        std::memcpy(packet + 3, p + 3, 4);
        if (length > 0)
            std::memcpy(packet + 7, data, size_t(length));
        bus.processPacket(packet, total);
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeviceStruct bus;
    bus.addDevice(kUnit, 0, 0x1234, 0, 0, 1);
    ParamExchange ex(&bus);
    ex.setActiveDevice(table());
    size_t at = 0;
    while (at + 2 <= size && ex.activeDeviceId()) {
        const int length = data[at];
        const bool write = data[at + 1] & 1;
        at += 2;
        const int take = int(size - at) < length ? int(size - at) : length;
        ex.step(20);
        if (write) {
            DevParam p;
            p.address = 2;
            p.size = 1;
            p.value = data[at - 2];
            p.flags = 0x10;
            ex.write(DevParamVector{p});
            ex.execCommand(2200, length, 1, kUnit);
            ex.step(100);
        }
        answer(bus, write ? 'T' : 'W', data + at, take);
        at += size_t(take);
        ex.step(20);
    }
    return 0;
}
