#pragma once
// Port layer over the C runtime's file and folder calls: plain functions on
// C texts, TextBufs and small records that answer with small integer codes.
// The device file transfer keeps its local files through it, and the Lua
// host walks folders with fsOpenDir / fsReadDir / fsCloseDir.

#include "FileFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class TextBuf;

enum FsResult : int {
    FsOk = 0,
    FsMissingArgument = 1, // line readers
    FsFailed = 2,          // rename, removal or write failed
    FsCannotOpen = 5,      // also: no more folder entries, entry cannot be examined, no more lines
    FsReadError = 6,       // also: seek error
};

// A local file of the file transfer. The functions here set only `file`;
// the transfer keeps the rest.
struct FileHandle {
    FILE* file = nullptr;
    bool open = false;
    uint32_t total = 0;
    uint32_t done = 0;
};

// The caller's slot for an open folder stream; null when closed.
using FsDirHandle = void*;

// Read-ahead block of fsReadLineBuffered, owned and zeroed by the caller.
struct FsLineReader {
    static constexpr int BlockSize = 128;
    char data[BlockSize] = {};
    uint16_t pos = 0;
    uint16_t fill = 0;
    uint8_t end = 0;
};

// Files, opened without newline translation.
int fsOpenRead(const char* path, FileHandle& handle);
int fsOpenWrite(const char* path, FileHandle& handle);
// Creates a file that must not exist yet ("wbx"); 0, or 5.
int fsOpenWriteNew(const char* path, FileHandle& handle);
// 0 when all n bytes were read or the end was reached, else 6.
int fsRead(void* buffer, uint32_t n, FileHandle& handle, uint32_t* count);
// 0, or 2 when not every byte was taken (a full disk is not success).
int fsWrite(const void* data, uint32_t n, FileHandle& handle);
// What fclose returns (0, or EOF when buffered bytes could not be written).
int fsClose(FileHandle& handle);
uint32_t fsFileSize(FileHandle& handle);

// Folders. An empty path is the current folder.
int fsOpenDir(const char* path, FsDirHandle* handle);
// Next entry ("." and ".." included) with its type, size and FAT date of the
// modification time (UTC); 5 when none is left or it cannot be examined.
int fsReadDir(const char* path, FsDirHandle* handle, FileFolder& entry);
int fsCloseDir(FsDirHandle* handle);

// FAT dates: bits 15..9 year - 1980, 8..5 month, 4..0 day.
uint8_t fsFatDateUnpack(uint16_t date, uint16_t* year, uint8_t* month, uint8_t* day);
uint16_t fsFatDatePack(uint16_t year, uint8_t month, uint8_t day);

// Text after the last '.', or "" without one.
const char* fsExtension(const char* path);
// The extension is exactly "WAV".
bool fsIsWav(const char* path);
char* fsToUpper(char* text);
// Drops the last path part with its separator ('/' or '\').
void fsStripLastPart(TextBuf& path);
// 1 when the path exists (type, spare, size and date filled), else 0.
int fsStat(const char* path, FileFolder& entry);
int fsSeek(long offset, FILE* file);
long fsTell(FILE* file);
bool fsEof(FILE* file);
int fsRename(const char* from, const char* to);
int fsUnlink(const char* path);
int fsRmdir(const char* path);
int fsMakeDir(const char* path);
// Creates every folder along the path (the last part too unless isFile).
int fsMakePath(const char* path, bool isFile);

// Line readers. Mode 0: the line as it stands; mode 1: leading and trailing
// blanks dropped.
int fsReadLine(TextBuf* buffer, FILE* file, bool* end, int mode);
int fsReadLineBuffered(TextBuf* buffer, FILE* file, FsLineReader* reader, int mode);

// Deletes everything inside the folder named in `path` (a writable buffer of
// `size` bytes that the walk extends in place). Symbolic links are removed,
// never followed. 0, 5 when the folder cannot be opened, 2 on the first
// failure (also an entry path that does not fit the buffer).
int fsClearDir(char* path, size_t size);
// Deletes the folder and everything inside it; 0, or the failure code.
int fsRemoveTree(const char* path);
