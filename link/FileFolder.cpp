#include "FileFolder.h"

#include <algorithm>

namespace {

unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Case-insensitive in the C locale: only A-Z are folded.
int compareNames(const TextBuf& a, const TextBuf& b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a.text());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.text());
    const uint32_t na = a.length(), nb = b.length();
    const uint32_t n = std::min(na, nb);
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char ca = lowerAscii(pa[i]), cb = lowerAscii(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

} // namespace

bool fileFolderLess(const FileFolder& a, const FileFolder& b)
{
    if (a.type != b.type)
        return a.type > b.type;
    return compareNames(a.name, b.name) < 0;
}

void sortFileFolders(QVector<FileFolder>& list)
{
    std::sort(list.begin(), list.end(), fileFolderLess);
}

void registerFileFolderMetaTypes()
{
    qRegisterMetaType<FileFolder>("FileFolder");
    qRegisterMetaType<QVector<FileFolder>>("QVector<FileFolder>");
}
