// Arbitrary text through the expression evaluator: no crash, no undefined
// behaviour, bounded recursion.
#include <cstdint>
#include <cstring>
#include <string>

#include "ExprEvaluator.h"
#include "TextBuf.h"

namespace {
int32_t call(const char *name, int argc, const int32_t *args, bool *ok, void *)
{
    *ok = name[0] != 'x';
    int32_t sum = 0;
    for (int i = 0; i < argc; ++i)
        sum = int32_t(uint32_t(sum) + uint32_t(args[i]));
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    TextBuf source;
    source.initFrom(text.c_str());
    ExprEvaluator e;
    e.init(call, nullptr);
    e.evaluate(source);
    return 0;
}
