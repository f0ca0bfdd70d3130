#pragma once

#include "core/json.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvanta::fuzz {

// Qt wants one application object for the whole run: call this from
// LLVMFuzzerInitialize.
void initApplication();

// Prints what broke and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char *condition, const char *file, int line, const QString &detail = {});

inline std::string_view bytesOf(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

// Equal, or as equal as Boost.JSON 1.81 can read numbers: a fraction may
// come back one or two units off in its last place; a number past a
// double's range reads as infinity and a zero with a huge exponent (0e800)
// as NaN, and either may be written out as null.
bool sameJson(const json::value &a, const json::value &b);

} // namespace orvanta::fuzz

#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::orvanta::fuzz::fail(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__);                          \
    } while (false)
