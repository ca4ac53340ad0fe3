#include "core/json_writer.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Tessel::Core {

OrderedJson JsonWriter::ToJson(float value) {
    assert(std::isfinite(value) && "a float that JSON cannot write");
    // The document holds doubles, and the double of a float such as 0.1f prints as
    // 0.10000000149011612; the double nearest the float's shortest decimal prints as 0.1.
    char digits[32];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = '\0';
    return std::strtod(digits, nullptr);
}

} // namespace Tessel::Core
