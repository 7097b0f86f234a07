// The page bridge's message reader on any bytes: never crashes, and a message it accepts
// names its command and carries arguments the writer can write.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json.h"
#include "shell/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto message = voxloom::shell::parse_bridge_message(text);
    if (!message) return 0;
    (void)voxloom::json::to_compact(message.value().args);
    return 0;
}
