// The strict JSON reader on any bytes: it never crashes, refuses nesting past the bound,
// and what it accepts survives writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/json.h"

using namespace voxloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto refusal = json::strict_check(text);
    const auto value = json::parse(text);
    if (refusal.has_value() == value.has_value()) std::abort();  // the check and the reader disagree
    if (!value) return 0;
    const std::string compact = json::to_compact(*value);
    const auto again = json::parse(compact);
    // Ill-formed UTF-8 in a string is replaced when written, so only a valid text round-trips.
    if (!again) std::abort();
    if (json::to_compact(*again) != compact) std::abort();
    (void)json::to_settings_text(*value);
    return 0;
}
