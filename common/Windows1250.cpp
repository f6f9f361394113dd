#include "Windows1250.h"

#include <QTextCodec>

#include <cstring>

namespace {

QTextCodec *windows1250()
{
    static QTextCodec *const codec = QTextCodec::codecForName("Windows-1250");
    return codec;
}

} // namespace

QString decodeWindows1250(const char *data, int size)
{
    if (size <= 0)
        return QString();
    if (QTextCodec *c = windows1250())
        return c->toUnicode(data, size);
    const char *zero = static_cast<const char *>(std::memchr(data, 0, size_t(size)));
    return QString::fromLocal8Bit(data, zero ? int(zero - data) : size);
}

QByteArray encodeWindows1250(const QString &text)
{
    if (QTextCodec *c = windows1250())
        return c->fromUnicode(text);
    return text.toLocal8Bit();
}
