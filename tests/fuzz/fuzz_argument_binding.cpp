// The binding of a call's arguments by the command table, on any JSON text: the first byte
// picks the command, the rest is the arguments (or, when it is no JSON, a byte body with
// the same bytes as one header). Binding never crashes, and a bound path holds no NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/core/argument_binding.h"
#include "app/core/command_table.h"
#include "common/json.h"

using namespace voxloom;
using namespace voxloom::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto table = command_table();
    const CommandSpec& command = table[data[0] % table.size()];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    CallArguments arguments = ByteBody{rest};
    CallHeaders headers;
    if (auto parsed = json::parse(rest)) arguments = std::move(*parsed);
    else for (const ArgSpec& arg : command.args) headers[arg.key] = rest;

    auto bound = bind_arguments(command, arguments, headers);
    if (!bound) return 0;
    for (const ArgSpec& arg : command.args) {
        if (arg.kind != ArgKind::Path && arg.kind != ArgKind::OptPath && arg.kind != ArgKind::Paths) continue;
        if (!bound.value().has(arg.key)) continue;
        const std::string text = json::to_compact(bound.value().value(arg.key));
        if (text.find("\\u0000") != std::string::npos) std::abort();  // a NUL reached a path
    }
    (void)json::to_compact(bound.value().all());
    return 0;
}
