#include "FileSystem.h"

#include "TextBuf.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isBlank(int c)
{
    return c == '\t' || c == '\v' || c == '\f' || c == ' ';
}

void trimTrailingBlanks(TextBuf& buffer)
{
    while (buffer.length() > 0 && isBlank(static_cast<unsigned char>(buffer.text()[buffer.length() - 1])))
        buffer.removeAt(int32_t(buffer.length() - 1));
}

// Dates outside what the 7-bit year field holds count as not given.
uint16_t fatDateOf(time_t t)
{
    struct tm parts;
    if (!gmtime_r(&t, &parts))
        return 0;
    const int years = parts.tm_year - 80;
    if (years < 0 || years > 127)
        return 0;
    return uint16_t((parts.tm_mon + 1) << 5 | years << 9 | parts.tm_mday);
}

void fillFromStat(const struct stat& st, FileFolder& entry)
{
    entry.type = S_ISDIR(st.st_mode) ? FileFolder::Folder : FileFolder::File;
    entry.spare = 0;
    // Larger files than the field holds show the largest size it can.
    entry.size = st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
    entry.date = fatDateOf(st.st_mtime);
}

int openFile(const char* path, const char* mode, FileHandle& handle)
{
    handle.file = path ? std::fopen(path, mode) : nullptr;
    return handle.file ? FsOk : FsCannotOpen;
}

} // namespace

int fsOpenRead(const char* path, FileHandle& handle)
{
    return openFile(path, "rb", handle);
}

int fsOpenWrite(const char* path, FileHandle& handle)
{
    return openFile(path, "wb", handle);
}

int fsOpenWriteNew(const char* path, FileHandle& handle)
{
    return openFile(path, "wbx", handle);
}

int fsRead(void* buffer, uint32_t n, FileHandle& handle, uint32_t* count)
{
    if (count)
        *count = 0;
    if (!handle.file || (!buffer && n))
        return FsReadError;
    const size_t got = std::fread(buffer, 1, n, handle.file);
    if (count)
        *count = uint32_t(got);
    if (got == n || std::feof(handle.file))
        return FsOk;
    return FsReadError;
}

int fsWrite(const void* data, uint32_t n, FileHandle& handle)
{
    if (n == 0)
        return FsOk;
    if (!handle.file || !data)
        return FsFailed;
    return std::fwrite(data, 1, n, handle.file) == n ? FsOk : FsFailed;
}

int fsClose(FileHandle& handle)
{
    if (!handle.file)
        return EOF;
    const int r = std::fclose(handle.file);
    handle.file = nullptr;
    return r;
}

uint32_t fsFileSize(FileHandle& handle)
{
    if (!handle.file)
        return 0;
    const long at = std::ftell(handle.file);
    std::fseek(handle.file, 0, SEEK_END);
    const long size = std::ftell(handle.file);
    std::fseek(handle.file, at < 0 ? 0 : at, SEEK_SET);
    if (size < 0)
        return 0;
    return uint64_t(size) > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}

int fsOpenDir(const char* path, FsDirHandle* handle)
{
    if (!handle)
        return FsCannotOpen;
    *handle = opendir(path && *path ? path : ".");
    return *handle ? FsOk : FsCannotOpen;
}

int fsReadDir(const char* path, FsDirHandle* handle, FileFolder& entry)
{
    if (!handle || !*handle)
        return FsCannotOpen;
    const struct dirent* d = readdir(static_cast<DIR*>(*handle));
    if (!d)
        return FsCannotOpen;
    entry.name.assignText(d->d_name);
    TextBuf full;
    full.initFrom(path);
    if (full.length() > 0)
        full.appendChar('/');
    if (full.append(d->d_name) != 0)
        return FsCannotOpen;
    struct stat st;
    if (stat(full.text(), &st) != 0)
        return FsCannotOpen;
    fillFromStat(st, entry);
    return FsOk;
}

int fsCloseDir(FsDirHandle* handle)
{
    if (handle && *handle) {
        closedir(static_cast<DIR*>(*handle));
        *handle = nullptr;
    }
    return FsOk;
}

uint8_t fsFatDateUnpack(uint16_t date, uint16_t* year, uint8_t* month, uint8_t* day)
{
    const uint8_t d = date & 0x1F;
    if (year)
        *year = uint16_t(date / 512 + 1980);
    if (month)
        *month = uint8_t((date >> 5) & 0x0F);
    if (day)
        *day = d;
    return d;
}

uint16_t fsFatDatePack(uint16_t year, uint8_t month, uint8_t day)
{
    return uint16_t((year - 1980) << 9 | month << 5 | day);
}

const char* fsExtension(const char* path)
{
    if (!path)
        return "";
    const char* dot = std::strrchr(path, '.');
    return dot ? dot + 1 : "";
}

bool fsIsWav(const char* path)
{
    return path && std::strrchr(path, '.') && std::strcmp(fsExtension(path), "WAV") == 0;
}

char* fsToUpper(char* text)
{
    if (text)
        for (char* p = text; *p; ++p)
            *p = char(std::toupper(static_cast<unsigned char>(*p)));
    return text;
}

void fsStripLastPart(TextBuf& path)
{
    while (path.length() > 0) {
        const int32_t last = int32_t(path.length() - 1);
        const char c = path.text()[last];
        path.removeAt(last);
        if (c == '/' || c == '\\')
            break;
    }
}

int fsStat(const char* path, FileFolder& entry)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return 0;
    fillFromStat(st, entry);
    return 1;
}

int fsSeek(long offset, FILE* file)
{
    return file && std::fseek(file, offset, SEEK_SET) == 0 ? FsOk : FsReadError;
}

long fsTell(FILE* file)
{
    const long at = file ? std::ftell(file) : -1;
    return at < 0 ? 0 : at;
}

bool fsEof(FILE* file)
{
    return !file || std::feof(file);
}

int fsRename(const char* from, const char* to)
{
    return from && to && std::rename(from, to) == 0 ? FsOk : FsFailed;
}

int fsUnlink(const char* path)
{
    return path && unlink(path) == 0 ? FsOk : FsFailed;
}

int fsRmdir(const char* path)
{
    return path && rmdir(path) == 0 ? FsOk : FsFailed;
}

int fsMakeDir(const char* path)
{
    if (path && *path)
        mkdir(path, 0777);
    return FsOk;
}

int fsMakePath(const char* path, bool isFile)
{
    if (!path)
        return FsOk;
    const char* p = path;
    if (std::strncmp(p, "..", 2) == 0)
        p += 2;
    else if (*p == '.')
        p += 1;
    if (*p == '/')
        ++p;
    char buf[256];
    copyBounded(buf, sizeof buf, p);
    size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '/')
        buf[--n] = '\0';
    for (size_t i = 0; i < n; ++i) {
        if (buf[i] != '/')
            continue;
        buf[i] = '\0';
        fsMakeDir(buf);
        buf[i] = '/';
    }
    if (!isFile)
        fsMakeDir(buf);
    return FsOk;
}

int fsReadLine(TextBuf* buffer, FILE* file, bool* end, int mode)
{
    if (!buffer || !file)
        return FsMissingArgument;
    buffer->clear();
    if (end)
        *end = false;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            if (end)
                *end = true;
            if (mode == 0)
                return FsOk;
            break;
        }
        if (mode == 1) {
            if (isBlank(c))
                continue;
            mode = 2;
        }
        if (c == '\n' || c == '\r') {
            if (mode == 0)
                return FsOk;
            break;
        }
        buffer->appendChar(char(c));
    }
    trimTrailingBlanks(*buffer);
    return FsOk;
}

int fsReadLineBuffered(TextBuf* buffer, FILE* file, FsLineReader* reader, int mode)
{
    if (!buffer || !file || !reader)
        return FsMissingArgument;
    if (reader->end && reader->pos >= reader->fill)
        return FsCannotOpen;
    buffer->clear();
    for (;;) {
        if (reader->pos >= reader->fill) {
            if (reader->end) {
                if (mode == 0)
                    return FsOk;
                break;
            }
            const size_t got = std::fread(reader->data, 1, FsLineReader::BlockSize, file);
            reader->pos = 0;
            reader->fill = uint16_t(got);
            if (got < size_t(FsLineReader::BlockSize))
                reader->end = 1;
            if (got == 0) {
                if (mode == 0)
                    return FsOk;
                break;
            }
        }
        const unsigned char c = static_cast<unsigned char>(reader->data[reader->pos++]);
        if (mode == 1) {
            if (isBlank(c))
                continue;
            mode = 2;
        }
        if (c == '\n' || c == '\r') {
            if (mode == 0)
                return FsOk;
            break;
        }
        buffer->appendChar(char(c));
    }
    trimTrailingBlanks(*buffer);
    return FsOk;
}

int fsClearDir(char* path, size_t size)
{
    if (!path || size == 0)
        return FsCannotOpen;
    FsDirHandle dir = nullptr;
    if (fsOpenDir(path, &dir) != FsOk)
        return FsCannotOpen;
    const size_t base = std::strlen(path);
    int result = FsOk;
    FileFolder entry;
    while (fsReadDir(path, &dir, entry) == FsOk) {
        const char* name = entry.name.text();
        if (!*name)
            break;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // An empty path is the current folder: no separator, or the names
        // would turn into paths from the root.
        const size_t sep = base ? 1 : 0;
        const size_t nameLength = std::strlen(name);
        if (base + sep + nameLength + 1 > size) {
            result = FsFailed;
            break;
        }
        if (sep)
            path[base] = '/';
        std::memcpy(path + base + sep, name, nameLength + 1);
        // lstat: a link to a folder is removed as a link, never walked into.
        struct stat st;
        bool ok;
        if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode))
            ok = fsClearDir(path, size) == FsOk && rmdir(path) == 0;
        else
            ok = unlink(path) == 0;
        path[base] = '\0';
        if (!ok) {
            result = FsFailed;
            break;
        }
    }
    path[base] = '\0';
    fsCloseDir(&dir);
    return result;
}

int fsRemoveTree(const char* path)
{
    char buf[PATH_MAX];
    if (!path || !copyBounded(buf, sizeof buf, path))
        return FsFailed;
    const int r = fsClearDir(buf, sizeof buf);
    if (r != FsOk)
        return r;
    return rmdir(path) == 0 ? FsOk : FsFailed;
}
