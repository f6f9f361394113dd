#include "BTEADeviceProxy.h"

#include <QtEndian>
#include <QtGlobal>

#include <cctype>
#include <cstring>

namespace {

uint32_t definitionKey[4] = {};
bool definitionKeySet = false;

constexpr uint32_t Delta = 0x9e3779b9u;

inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, unsigned p, unsigned e, const uint32_t key[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

} // namespace

BTEADeviceProxy::BTEADeviceProxy(QIODevice *innerDevice, QObject *parent)
    : QIODevice(parent)
    , inner(innerDevice)
{
}

void BTEADeviceProxy::xxtea(uint32_t *v, int n, const uint32_t key[4])
{
    if (n > 1) {
        unsigned rounds = 6 + 52 / unsigned(n);
        uint32_t sum = 0;
        uint32_t z = v[n - 1];
        do {
            sum += Delta;
            const unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = 0; p < unsigned(n - 1); ++p) {
                const uint32_t y = v[p + 1];
                z = v[p] += mix(y, z, sum, p, e, key);
            }
            const uint32_t y = v[0];
            z = v[n - 1] += mix(y, z, sum, p, e, key);
        } while (--rounds);
    } else if (n < -1) {
        n = -n;
        unsigned rounds = 6 + 52 / unsigned(n);
        uint32_t sum = rounds * Delta;
        uint32_t y = v[0];
        do {
            const unsigned e = (sum >> 2) & 3;
            unsigned p;
            for (p = unsigned(n - 1); p > 0; --p) {
                const uint32_t z = v[p - 1];
                y = v[p] -= mix(y, z, sum, p, e, key);
            }
            const uint32_t z = v[n - 1];
            y = v[0] -= mix(y, z, sum, p, e, key);
            sum -= Delta;
        } while (--rounds);
    }
}

bool BTEADeviceProxy::setDefinitionKey(const QString &hex)
{
    definitionKeySet = false;
    std::memset(definitionKey, 0, sizeof definitionKey);
    if (hex.size() != 32)
        return false;
    uint32_t words[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        words[i] = hex.mid(i * 8, 8).toUInt(&ok, 16);
        // toUInt takes a sign or spaces too; only digits are a key.
        for (QChar c : hex.mid(i * 8, 8))
            ok = ok && isxdigit(c.toLatin1());
        if (!ok)
            return false;
    }
    std::memcpy(definitionKey, words, sizeof words);
    definitionKeySet = true;
    return true;
}

bool BTEADeviceProxy::hasDefinitionKey()
{
    return definitionKeySet;
}

const uint32_t *BTEADeviceProxy::keyForKind(uint8_t headerKind)
{
    return headerKind == EncipheredKind && definitionKeySet ? definitionKey : nullptr;
}

void BTEADeviceProxy::clearHeader()
{
    headerRead = false;
    kind = 0;
    headerByte1 = 0;
    headerWord = 0;
    m_plain.clear();
}

bool BTEADeviceProxy::isSequential() const
{
    return inner->isSequential();
}

bool BTEADeviceProxy::open(OpenMode mode)
{
    if (!inner->open(mode))
        return false;
    clearHeader();
    // Unbuffered: each read reaches readData, which keeps its own blocks.
    return QIODevice::open(mode | Unbuffered);
}

void BTEADeviceProxy::close()
{
    QIODevice::close();
    inner->close();
    // Opened again, the file starts with its header.
    clearHeader();
}

qint64 BTEADeviceProxy::pos() const
{
    return inner->pos();
}

qint64 BTEADeviceProxy::size() const
{
    return inner->size();
}

bool BTEADeviceProxy::seek(qint64 position)
{
    if (!QIODevice::seek(position))
        return false;
    m_plain.clear();
    return inner->seek(position);
}

bool BTEADeviceProxy::atEnd() const
{
    return m_plain.isEmpty() && inner->atEnd();
}

bool BTEADeviceProxy::reset()
{
    clearHeader();
    if (!QIODevice::reset())
        return false;
    return inner->reset();
}

qint64 BTEADeviceProxy::bytesAvailable() const
{
    return inner->bytesAvailable();
}

qint64 BTEADeviceProxy::bytesToWrite() const
{
    return inner->bytesToWrite();
}

bool BTEADeviceProxy::canReadLine() const
{
    return inner->canReadLine();
}

bool BTEADeviceProxy::readBlock()
{
    // The file's size tells where the last, shorter block ends.
    qint64 left = inner->size() - inner->pos();
    if (inner->isSequential())
        left = BlockSize;
    const int wanted = int(qMin<qint64>(BlockSize, left));
    if (wanted <= 0)
        return true;
    char block[BlockSize];
    const qint64 got = inner->read(block, wanted);
    if (got < 0 || got % 4 != 0)
        return false;
    if (got == 0)
        return true;
    const int words = int(got / 4);
    if (kind == EncipheredKind && words > 1) {
        const uint32_t *key = keyForKind(kind);
        if (!key)
            return false;
        uint32_t v[BlockSize / 4];
        for (int i = 0; i < words; ++i)
            v[i] = qFromLittleEndian<uint32_t>(block + 4 * i);
        xxtea(v, -words, key);
        for (int i = 0; i < words; ++i)
            qToLittleEndian<uint32_t>(v[i], block + 4 * i);
    }
    m_plain.append(block, int(got));
    return true;
}

qint64 BTEADeviceProxy::readData(char *data, qint64 maxSize)
{
    if (!headerRead) {
        char header[HeaderSize];
        const qint64 got = inner->read(header, HeaderSize);
        if (got != HeaderSize || uint8_t(header[0]) > EncipheredKind) {
            qCritical("BTEA invalid header.");
            return -1;
        }
        kind = uint8_t(header[0]);
        headerByte1 = uint8_t(header[1]);
        headerWord = qFromLittleEndian<uint32_t>(header + 2);
        headerRead = true;
    }
    if (maxSize < 4)
        return 0;
    const qint64 wanted = maxSize & ~qint64(3);
    while (m_plain.size() < wanted) {
        const int before = m_plain.size();
        if (!readBlock())
            return -1;
        if (m_plain.size() == before)
            break;
    }
    const qint64 count = qMin<qint64>(wanted, m_plain.size());
    std::memcpy(data, m_plain.constData(), size_t(count));
    m_plain.remove(0, int(count));
    return count;
}

qint64 BTEADeviceProxy::writeData(const char *, qint64)
{
    return -1;
}
