// Firmware image bytes and bootloader answers from outside: the image is
// parsed, checked against a unit and walked as the updater does before
// sending; the same bytes are read as what the line returned after a
// packet (with or without an echo), and as an information answer.
//
// Input: first byte picks the packet taken as sent (the information
// request, or the image's first packet when it has one); the rest is the
// image and the line's bytes at once.
#include "Bootloader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class Buffer : public Boot::ByteSource {
public:
    explicit Buffer(const QByteArray& bytes) : data_(bytes) {}
    bool waitForBytes(qint64 count, int) override { return data_.size() - at_ >= count; }
    QByteArray read(qint64 count) override
    {
        const QByteArray out = data_.mid(int(at_), int(count));
        at_ += out.size();
        return out;
    }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const bool fromImage = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    // Own copy sized exactly, so reading past it is caught.
    const std::unique_ptr<char[]> image(new char[size_t(bytes.size()) + 1]);
    std::copy(bytes.begin(), bytes.end(), image.get());

    Boot::UnitInfo unit;
    unit.assign(QByteArray::fromHex("55AA10000000030102EA3412FFFF0501"));
    Boot::ImageHeader h;
    if (Boot::ImageHeader::parse(image.get(), bytes.size(), &h))
        (void)Boot::checkImage(h, unit);
    const Boot::ImageLayout layout = Boot::walkPackets(image.get(), bytes.size());
    if (layout.ok) {
        qint64 at = Boot::HeaderSize;
        int n = 0;
        while (at < bytes.size()) {
            const int len = Boot::packetLengthAt(image.get(), bytes.size(), at);
            if (len < Boot::PacketHeaderSize || at + len > bytes.size())
                __builtin_trap();
            at += len;
            ++n;
        }
        if (n != layout.packets)
            __builtin_trap();
    }

    QByteArray sent = Boot::infoRequest();
    const int first = Boot::packetLengthAt(image.get(), bytes.size(), Boot::HeaderSize);
    if (fromImage && first > 0)
        sent = bytes.mid(Boot::HeaderSize, first);
    Buffer line(bytes);
    const QByteArray answer = Boot::receiveAnswer(sent, line, 0);
    if (!answer.isEmpty()) {
        if (answer.size() < Boot::PacketHeaderSize
            || answer.size() != Boot::PacketHeaderSize + (uint8_t(answer[2]) | uint8_t(answer[3]) << 8))
            __builtin_trap();
        (void)Boot::answerKind(answer);
    }
    if (Boot::isInfoAnswer(bytes)) {
        Boot::UnitInfo u;
        u.assign(bytes);
        (void)Boot::sameUnit(u, bytes);
        (void)u.firmware();
    }
    return 0;
}
