#pragma once

#include <cstdint>

// Result of the program's file, configuration and layout operations.
enum ErrorCode : int {
    ErrSuccess = 0,
    ErrOutOfMemory = 1,   // the JSON reader hit a memory or size limit
    ErrDeviceMismatch = 2, // a device configuration file belongs to another unit
    ErrFileOpen = 5,      // missing or cannot be opened (layout: default loaded instead)
    ErrInvalidData = 6,   // a required member is absent or of another type
    ErrNotAvailable = 7,  // refused, e.g. a port change while the port is fixed
    ErrWrite = 18,        // the JSON writer failed while saving
    ErrFileRead = 19,     // unreadable or not a JSON object; also a failed configuration save
};

// The stop code a device configuration reader's element callback sets when
// the file belongs to another unit.
constexpr int32_t JsonStopDeviceMismatch = 6;

// Maps the status of a JSON read to an ErrorCode. A status 2 with the line
// counter still below 2 means nothing was read: the file could not be opened.
inline ErrorCode errorCodeFromJson(int32_t status, int32_t line)
{
    switch (status) {
    case 0:
        return ErrSuccess;
    case 5:
        return ErrOutOfMemory;
    case JsonStopDeviceMismatch:
        return ErrDeviceMismatch;
    case 2:
        return line < 2 ? ErrFileOpen : ErrFileRead;
    default:
        return ErrInvalidData;
    }
}
