#pragma once
// `voxl models [list|verify|pull|rm|budget|path|set-path|reset-path|help]`: inspect and
// manage the installed models and the models root.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// The handler: `args` are the words after "models". Exit codes per sub-command: list 0/1,
// verify 0/3, pull 0/1/2, rm 0/1/2, budget and path 0, set-path 0/1/2, reset-path 0/1,
// an unknown word 2.
int cmd_models(const std::vector<std::string>& args, const GlobalOptions& globals);

// The models help text (19 lines and one more line feed).
std::string models_help_text();

// "512 B", "1.5 GB": one decimal from KB on, TB the last unit.
std::string format_size(std::uint64_t bytes);

// The verdict line of `models budget` for a machine with `total_memory` bytes.
std::string_view budget_verdict(std::uint64_t total_memory);

// Why `models rm` must not delete `folder` (a model's folder as the downloader reported
// it) under `root`, or nothing when it may. Refused: a folder whose path holds ".." after
// normalising, the root itself, and a folder whose canonical form does not lie below the
// root's canonical form (component by component).
std::optional<std::string> rm_refusal(const std::filesystem::path& root, const std::filesystem::path& folder);

// The label `models path` shows for a source word of the models-root rule.
std::string_view models_root_source_label(std::string_view source);

}  // namespace voxl
