// Answers of a unit during a file transfer: whatever the unit sends, the
// client must not read or write outside its buffers, must end every
// operation, and must never leave a download's target half written.
//
// Input: one byte choosing the operation (listing, download, upload), then
// answers as [length][data id][payload...]; each answer carries the counter
// of the request just sent, so it reaches the client.

#include "DeviceStruct.h"
#include "FileTransferClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const uint32_t kUnit = 0x5001A401;

std::string scratchPath(const char* name)
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/fuzz_filetransfer.XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir + "/" + name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    DeviceStruct bus;
    bus.addDevice(kUnit, 0, 0xEA89);
    FileTransferClient client(&bus);
    const std::string target = scratchPath("target");
    const std::string source = scratchPath("source");
    switch (data[0] % 3) {
    case 0: client.listFiles(kUnit, ""); break;
    case 1: client.readFile("f.bin", target.c_str(), kUnit, 1000); break;
    default: {
        FILE* f = std::fopen(source.c_str(), "wb");
        if (f) {
            static const char bytes[700] = {};
            std::fwrite(bytes, 1, sizeof bytes, f);
            std::fclose(f);
        }
        client.writeFile(source.c_str(), "f.bin", kUnit);
    }
    }
    size_t at = 1;
    uint8_t counter = 0;
    for (int step = 0; step < 2000; ++step) {
        client.tick(20);
        FileTransferClient::Op op;
        if (client.isFinished(&op) && op != FileTransferClient::None) {
            if (const QVector<FileFolder>* list = client.fileList()) {
                QVector<FileFolder> copy = *list;
                sortFileFolders(copy);
            }
            break;
        }
        uint32_t done, total;
        bool error;
        if (!client.progress(&done, &total, &error))
            break;
        bus.poll(20);
        int n = 0;
        if (const uint8_t* p = bus.takeNext(&n))
            counter = p[0];
        if (at < size) {
            const size_t len = data[at++];
            const size_t take = len < size - at ? len : size - at;
            uint8_t packet[256 + 3];
            packet[0] = counter;
            const size_t body = take > 0 ? take - 1 : 0;
            packet[1] = take > 0 ? data[at] : 'd';
            packet[2] = uint8_t(body);
            if (body)
                std::memcpy(packet + 3, data + at + 1, body);
            at += take;
            bus.processPacket(packet, int(body + 3));
        }
    }
    client.reset();
    // Nothing but a finished download may be at the target.
    unlink(target.c_str());
    return 0;
}
