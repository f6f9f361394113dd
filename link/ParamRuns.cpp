/*
 * Builds and parses the byte runs of register reads and writes, and turns raw register bytes and a
 * page's given values into the table's 32-bit raw form. ReadRequest and WriteRequest take
 * registers one at a time. Each register either joins the last run when its address follows on
 * directly, or starts a new run, or is refused with NoRoom once the budget is spent. RunReader
 * walks answer data back into runs. The value helpers work little-endian over the low 1, 2 or 4
 * bytes and treat other sizes as carrying no value.
 */
#include "ParamRuns.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ParamRuns {

namespace {

// Header layout: address low byte, address high byte, then the byte count.
void putHeader(uint8_t* at, uint16_t address, int count)
{
    at[0] = uint8_t(address & 0xFF);
    at[1] = uint8_t(address >> 8);
    at[2] = uint8_t(count);
}

bool hasValueBytes(int size) { return size == 1 || size == 2 || size == 4; }

} // namespace

// The budget is capped at MaxData, so the builder never writes past data_. Here data_ holds only
// run headers, while used_ counts what the answer will carry.
ReadRequest::ReadRequest(int budget) : budget_(budget < MaxData ? budget : MaxData) {}

void ReadRequest::clear()
{
    length_ = 0;
    used_ = 0;
    lastRun_ = -1;
    nextAddress_ = 0;
}

AddResult ReadRequest::add(uint16_t address, int size)
{
    if (size < 0)
        return AddResult::NoRoom;
    // Joining costs only the value bytes, not a new header. The count must also stay within one
    // byte. Example with budget 22: a size-4 register at 0x10 gives used 7, and a size-2 register
    // at 0x14 then joins, giving count 6 and used 9.
    if (lastRun_ >= 0 && address == nextAddress_ && used_ + size <= budget_
        && data_[lastRun_ + 2] + size <= 0xFF) {
        data_[lastRun_ + 2] = uint8_t(data_[lastRun_ + 2] + size);
        used_ += size;
        // nextAddress_ is 32-bit, so a run ending at 0xFFFF gives 0x10000. No 16-bit address can
        // equal that, so the next register never wraps and joins at 0.
        nextAddress_ = uint32_t(address) + uint32_t(size);
        return AddResult::Joined;
    }
    // A new run costs its header plus its value bytes in the answer. Continuing the example,
    // size-4 registers at 0x20 and then 0x30 bring used to 16 and then ask for 23, which is more
    // than 22, so NoRoom.
    if (used_ + RunHeader + size > budget_ || length_ + RunHeader > MaxData)
        return AddResult::NoRoom;
    lastRun_ = length_;
    putHeader(data_ + length_, address, size);
    length_ += RunHeader;
    used_ += RunHeader + size;
    nextAddress_ = uint32_t(address) + uint32_t(size);
    return AddResult::Started;
}

WriteRequest::WriteRequest(int budget) : budget_(budget < MaxData ? budget : MaxData) {}

void WriteRequest::clear()
{
    length_ = 0;
    lastRun_ = -1;
    nextAddress_ = 0;
}

// Here the budget counts the request's own bytes, headers and values alike, since all of them go
// into data_.
AddResult WriteRequest::add(uint16_t address, int size, uint32_t value)
{
    if (size < 0)
        return AddResult::NoRoom;
    AddResult result;
    if (lastRun_ >= 0 && address == nextAddress_ && length_ + size <= budget_
        && data_[lastRun_ + 2] + size <= 0xFF) {
        data_[lastRun_ + 2] = uint8_t(data_[lastRun_ + 2] + size);
        result = AddResult::Joined;
    } else if (length_ + RunHeader + size <= budget_) {
        lastRun_ = length_;
        putHeader(data_ + length_, address, size);
        length_ += RunHeader;
        result = AddResult::Started;
    } else {
        return AddResult::NoRoom;
    }
    // In both cases the value bytes go at length_: right after the new header, or right after the
    // last run's earlier values.
    writeValue(value, size, data_ + length_);
    length_ += size;
    nextAddress_ = uint32_t(address) + uint32_t(size);
    return result;
}

// Null data is walked as empty.
RunReader::RunReader(const uint8_t* data, int length) : data_(data), length_(data ? length : 0) {}

bool RunReader::next(Run* run)
{
    if (at_ >= length_)
        return false;
    const int left = length_ - at_;
    // A run needs its 3 header bytes and its count bytes inside what is left. Otherwise the walk
    // jumps to the end, so every later call also returns false.
    if (left < RunHeader || RunHeader + data_[at_ + 2] > left) {
        truncated_ = true;
        at_ = length_;
        return false;
    }
    run->address = uint16_t(data_[at_] | (data_[at_ + 1] << 8));
    run->count = data_[at_ + 2];
    run->bytes = data_ + at_ + RunHeader;
    at_ += RunHeader + run->count;
    return true;
}

// Little-endian: the bytes {0x34, 0x12} with size 2 give 0x1234.
uint32_t readValue(const uint8_t* bytes, int size)
{
    if (!hasValueBytes(size) || !bytes)
        return 0;
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

void writeValue(uint32_t value, int size, uint8_t* out)
{
    if (size <= 0)
        return;
    if (!hasValueBytes(size)) {
        std::memset(out, 0, size_t(size));
        return;
    }
    for (int i = 0; i < size; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

// Example: current 0xAABBCCDD, value 0x1234, size 1 gives 0xAABBCC34.
uint32_t storeValue(uint32_t current, uint32_t value, int size)
{
    switch (size) {
    case 1: return (current & 0xFFFFFF00u) | (value & 0xFFu);
    case 2: return (current & 0xFFFF0000u) | (value & 0xFFFFu);
    case 4: return value;
    default: return 0;
    }
}

// Example: raw 0xFF with size 1 gives -1.
int32_t signedValue(uint32_t raw, int size)
{
    switch (size) {
    case 1: return int8_t(raw & 0xFF);
    case 2: return int16_t(raw & 0xFFFF);
    case 4: return int32_t(raw);
    default: return 0;
    }
}

bool sameValue(uint32_t raw, const uint8_t* bytes, int size)
{
    if (!hasValueBytes(size))
        return true;
    for (int i = 0; i < size; ++i)
        if (bytes[i] != uint8_t(raw >> (8 * i)))
            return false;
    return true;
}

namespace {

// memcpy copies the bit pattern without breaking aliasing rules.
float floatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// A finite float clamped to the integer range of a register of `size`
// bytes, then truncated toward zero. Plain conversion is undefined outside
// the target's range.
int32_t clampedInt(float f, int size)
{
    double lo = std::numeric_limits<int32_t>::min();
    double hi = std::numeric_limits<int32_t>::max();
    if (size == 1) {
        lo = -128;
        hi = 127;
    } else if (size == 2) {
        lo = -32768;
        hi = 32767;
    }
    // Truncation happens before the range checks. For size 1, 300.7 becomes 300 and then clamps to
    // 127, while -3.9 becomes -3.
    const double d = std::trunc(double(f));
    if (d <= lo)
        return int32_t(lo);
    if (d >= hi)
        return int32_t(hi);
    return int32_t(d);
}

} // namespace

bool convertValue(const GivenValue& given, uint32_t current, int tableSize, bool tableFloat, uint32_t* out)
{
    // Only a present 4-byte float keeps its value; no value stores 0.0 and any other given value
    // stores NaN. A float register not of size 4 gets NaN's bits, cut to its size by storeValue.
    if (tableFloat) {
        float f = 0.0f;
        if (given.present && given.isFloat)
            f = given.size == 4 ? floatOf(given.raw) : std::numeric_limits<float>::quiet_NaN();
        const float stored = tableSize == 4 ? f : std::numeric_limits<float>::quiet_NaN();
        *out = storeValue(current, bitsOf(stored), tableSize);
        return true;
    }
    // No value stores 0, and a finite 4-byte float is truncated and clamped. Anything else is
    // sign-extended at its own size and then cut to the table size. Example: given size 1, raw
    // 0xFF becomes -1, which is stored as 0xFFFF in a size-2 register.
    int32_t v = 0;
    if (given.present) {
        if (given.isFloat && given.size == 4) {
            const float f = floatOf(given.raw);
            if (!std::isfinite(f))
                return false;
            v = clampedInt(f, tableSize);
        } else {
            v = signedValue(given.raw, given.size);
        }
    }
    *out = storeValue(current, uint32_t(v), tableSize);
    return true;
}

} // namespace ParamRuns
