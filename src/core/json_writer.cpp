#include "core/json_writer.h"

#include "core/number_text.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace Tessel::Core {

OrderedJson JsonWriter::ToJson(float value) {
    assert(std::isfinite(value) && "a float that JSON cannot write");
    // The document holds doubles, and the double of a float such as 0.1f prints as
    // 0.10000000149011612; the double nearest the float's shortest decimal prints as 0.1.
    return std::strtod(ShortestText(value).c_str(), nullptr);
}

} // namespace Tessel::Core
