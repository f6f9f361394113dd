#pragma once
// Byte level of the parameter exchange: the runs that register reads ('W')
// and writes ('T') carry and that their answers bring back, the raw register
// values by size, and the conversion of a page's value into the link's
// table. Pure functions and small classes; the serial worker calls them.
//
// A run is a 16-bit address, an 8-bit byte count and, in writes and in
// answers, that many value bytes. Registers are byte-addressed: a run covers
// the registers that follow each other from its address.

#include <cstdint>

namespace ParamRuns {

constexpr int RunHeader = 3;
// Answer bytes a read request may ask for: 3 header bytes per run plus the
// data the answer carries. Units that answered short get the smaller one.
constexpr int ReadBudget = 22;
constexpr int ShortReadBudget = 20;
// Longest request data a builder holds: every budget stays below it.
constexpr int MaxData = 32;

enum class AddResult {
    Joined,  // the register continues the last run
    Started, // the register starts a new run
    NoRoom,  // nothing changed: the request is full for this register
};

// Whether a register of `size` bytes can ever go in a request with this
// budget (an empty one).
inline bool fitsBudget(int size, int budget) { return size >= 0 && RunHeader + size <= budget; }

// A read request: runs of (address, byte count). The budget counts what the
// answer will carry.
class ReadRequest {
public:
    explicit ReadRequest(int budget);
    AddResult add(uint16_t address, int size);
    void clear();
    bool isEmpty() const { return length_ == 0; }
    const uint8_t* data() const { return data_; }
    int length() const { return length_; }
    int used() const { return used_; }

private:
    uint8_t data_[MaxData] = {};
    int length_ = 0;
    int used_ = 0;
    int budget_;
    int lastRun_ = -1;    // offset of the last run's header
    uint32_t nextAddress_ = 0;
};

// A write request: runs of (address, byte count, value bytes). The budget
// counts the request data (the answer echoes it).
class WriteRequest {
public:
    explicit WriteRequest(int budget);
    // The value's low `size` bytes for sizes 1, 2 and 4, zeros for others.
    AddResult add(uint16_t address, int size, uint32_t value);
    void clear();
    bool isEmpty() const { return length_ == 0; }
    const uint8_t* data() const { return data_; }
    int length() const { return length_; }

private:
    uint8_t data_[MaxData] = {};
    int length_ = 0;
    int budget_;
    int lastRun_ = -1;
    uint32_t nextAddress_ = 0;
};

struct Run {
    uint16_t address = 0;
    int count = 0;
    const uint8_t* bytes = nullptr; // count bytes, inside the walked data
};

// Walks the runs of answer data (what follows the status byte) within the
// data's own bytes: a run that claims more bytes than are left ends the walk
// and is dropped with everything after it.
class RunReader {
public:
    RunReader(const uint8_t* data, int length);
    bool next(Run* run);
    // The walk ended on a run that did not fit (or on a stray header byte).
    bool truncated() const { return truncated_; }

private:
    const uint8_t* data_;
    int length_;
    int at_ = 0;
    bool truncated_ = false;
};

// Raw register values: the low `size` bytes of a 32-bit value, little-endian.
// Sizes other than 1, 2 and 4 carry no value (read as 0, written as zeros).
uint32_t readValue(const uint8_t* bytes, int size);
void writeValue(uint32_t value, int size, uint8_t* out);
// `current` with its low `size` bytes replaced by those of `value`; other
// sizes store 0.
uint32_t storeValue(uint32_t current, uint32_t value, int size);
// The value as a signed integer of its size.
int32_t signedValue(uint32_t raw, int size);
// Whether `bytes` hold the value by size; other sizes count as equal.
bool sameValue(uint32_t raw, const uint8_t* bytes, int size);

// A given parameter's value for a table register, as the link takes a
// page's change. False when it cannot be taken (a float that is NaN or
// infinite for an integer register); `*out` is the new raw value.
struct GivenValue {
    uint32_t raw = 0;
    int size = 0;
    bool present = false; // the page had a value
    bool isFloat = false;
};
bool convertValue(const GivenValue& given, uint32_t current, int tableSize, bool tableFloat, uint32_t* out);

} // namespace ParamRuns
