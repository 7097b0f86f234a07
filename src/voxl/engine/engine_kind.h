#pragma once
// The two engines the console program starts: which script runs and how messages name it.
#include <string_view>

namespace voxl {

enum class EngineKind { Speech, Translation };

struct EngineKindInfo {
    EngineKind kind;
    std::string_view script;        // file in the engine folder
    std::string_view display_name;  // as messages name it
};

inline constexpr EngineKindInfo kEngineKinds[] = {
    {EngineKind::Speech, "engine_server.py", "speech engine"},
    {EngineKind::Translation, "translation_server.py", "translation engine"},
};

constexpr const EngineKindInfo& engine_kind_info(EngineKind kind) {
    for (const auto& info : kEngineKinds)
        if (info.kind == kind) return info;
    return kEngineKinds[0];
}

constexpr std::string_view engine_script(EngineKind kind) { return engine_kind_info(kind).script; }
constexpr std::string_view engine_display_name(EngineKind kind) { return engine_kind_info(kind).display_name; }

}  // namespace voxl
