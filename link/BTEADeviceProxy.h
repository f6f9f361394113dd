#pragma once
// Read-only view of a device-definition file: a 16-byte header, then a body
// of whole 32-bit words that is enciphered (kind 7) or plain (kinds 0 to 6).
// Reads hand out the plain body, always in whole words.

#include <QByteArray>
#include <QIODevice>
#include <cstdint>

class BTEADeviceProxy : public QIODevice
{
    Q_OBJECT

public:
    static constexpr int HeaderSize = 16;
    static constexpr int BlockSize = 128; // enciphered on its own
    static constexpr uint8_t EncipheredKind = 7;

    // inner is not owned.
    explicit BTEADeviceProxy(QIODevice *inner, QObject *parent = nullptr);

    bool isSequential() const override;
    bool open(OpenMode mode) override;
    void close() override;
    qint64 pos() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    bool reset() override;
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool canReadLine() const override;

    // The key of enciphered bodies: 32 hexadecimal digits, word 0 first.
    // Anything else leaves no key, and enciphered bodies cannot be read.
    static bool setDefinitionKey(const QString &hex);
    static bool hasDefinitionKey();
    // The key for a header kind; null when that kind has none.
    static const uint32_t *keyForKind(uint8_t kind);
    // XXTEA over n words: n > 1 enciphers, n < -1 deciphers, else nothing.
    static void xxtea(uint32_t *words, int n, const uint32_t key[4]);

    QIODevice *inner;
    bool headerRead = false;
    uint8_t kind = 0;
    uint8_t headerByte1 = 0;
    uint32_t headerWord = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void clearHeader();
    // Appends the next body block, deciphered; false on a failed read or a
    // body that ends within a word.
    bool readBlock();

    // Plain body bytes read from the file and not yet handed out.
    QByteArray m_plain;
};
