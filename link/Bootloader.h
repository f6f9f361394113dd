#pragma once
// Byte level of the bootloader that replaces a unit's firmware: image file
// header, the unit's identity from its information answer, the checks of an
// image against a unit, the walk over an image's packets, and the answer
// reading with its echo. Pure code: the updater does the port I/O.

#include <QByteArray>
#include <QString>

namespace Boot {

constexpr int HeaderSize = 16;             // image header, packets follow
constexpr int PacketHeaderSize = 4;        // command, complement, 16-bit length
constexpr int MaxPayload = 2000;           // of one image packet
constexpr qint64 MaxImageSize = 20 * 1024 * 1024;
constexpr int UnitInfoSize = 20;
constexpr int MinInfoAnswer = 18;          // header and at least 14 payload bytes
constexpr quint16 AnyDevice = 0xFFFF;      // image device ID half that fits any unit

constexpr quint8 CmdInfo = 0x7F;
constexpr quint8 CmdAccepted = 0x55;
constexpr quint8 CmdRejected = 0x66;

// The 16 bytes in front of an image's packets (16-bit fields little-endian).
struct ImageHeader {
    quint8 magic[2] = {0, 0};
    quint16 headerSize = 0;
    quint16 protocol = 0;
    quint16 minBootloader = 0;
    quint16 hardwareId = 0;
    quint16 deviceIdHigh = 0;
    quint16 deviceIdLow = 0;
    quint16 firmware = 0;

    // False when fewer than 16 bytes are given.
    static bool parse(const char* data, qint64 size, ImageHeader* out);
};

// The first 20 bytes of a unit's answer to the information request, kept as
// they came; all zero while no unit is known.
class UnitInfo {
public:
    UnitInfo() { clear(); }
    void clear();
    // Takes the first 20 bytes of an answer (missing bytes count as 0).
    void assign(const QByteArray& answer);
    bool known() const { return bytes_[0] != 0; }

    quint16 bootloader() const { return le16(6); }
    quint16 hardwareId() const { return le16(8); }
    quint16 deviceIdHigh() const { return le16(10); }
    quint16 deviceIdLow() const { return le16(12); }
    quint16 firmware() const { return le16(14); }
    const quint8* bytes() const { return bytes_; }

private:
    quint16 le16(int at) const { return quint16(bytes_[at] | bytes_[at + 1] << 8); }
    quint8 bytes_[UnitInfoSize];
};

// An information answer that names a unit: long enough, 0x55 0xAA.
bool isInfoAnswer(const QByteArray& answer);
// Same unit: device ID halves, hardware id and bootloader version agree. The
// firmware version is left out, so a unit is still itself after an update.
bool sameUnit(const UnitInfo& known, const QByteArray& answer);

// Outcome of testing an image header against a unit, in testing order.
enum class ImageCheck {
    Ok,
    NotValid,          // magic or header size
    Protocol,
    Bootloader,
    Hardware,
    DeviceIdHigh,
    DeviceIdLow,
    Downgrade,
};
ImageCheck checkImage(const ImageHeader& header, const UnitInfo& unit);

// Where the packets of an image lie; the image is refused as a whole when
// any packet is malformed or runs past the end of the data.
struct ImageLayout {
    bool ok = false;
    int packets = 0;
};
ImageLayout walkPackets(const char* image, qint64 size);

// Length of the packet at `at` (header and payload); 0 when none fits there.
int packetLengthAt(const char* image, qint64 size, qint64 at);

// A packet to the unit: command, complement, 16-bit length, payload.
QByteArray packet(quint8 command, const QByteArray& payload = QByteArray());
QByteArray infoRequest();

enum class AnswerKind { None, Accepted, Rejected, Other };
AnswerKind answerKind(const QByteArray& answer);

// Where answer bytes come from: the port in the program, a buffer in tests
// and the fuzzer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // True as soon as `count` bytes can be read; false after `timeoutMs`.
    virtual bool waitForBytes(qint64 count, int timeoutMs) = 0;
    virtual QByteArray read(qint64 count) = 0;
};

// Reads what follows a packet just sent: the unit's echo when it echoes,
// then its answer. Returns header and payload of the answer, or an empty
// array on a wrong echo, a malformed or missing answer.
QByteArray receiveAnswer(const QByteArray& sent, ByteSource& in, int timeoutMs);

// Searching for a unit: one information request's outcome scored.
struct SearchScore {
    int tries = 0;   // requests without a good answer in a row
    int score = 0;   // detection score, never below 0
};
enum class SearchStep {
    Idle,       // nothing to report
    Reconnect,  // 30 requests in a row went unanswered, the last one too
    Detected,   // answered often enough
};
// Scores one request; `answered` is a good answer from the unit looked for.
SearchStep scoreSearch(SearchScore& s, bool answered);

} // namespace Boot
