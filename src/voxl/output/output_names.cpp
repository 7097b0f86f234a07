#include "voxl/output/output_names.h"

#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "common/text.h"
#include "voxl/output/transcript_writers.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

// One spelling per place: "out", "./out/" and a link to it are one folder, and "x.wav" and
// "./x.wav" one input. A path that cannot be resolved (a folder not made yet) is made
// absolute and normal.
std::string place_of(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::absolute(path.empty() ? fs::path(".") : path, ec);
    if (ec) resolved = path;
    // Of a path none of whose folders exist, weakly_canonical gives back what it was given.
    if (fs::path canonical = fs::weakly_canonical(resolved, ec); !ec) resolved = canonical;
    resolved = resolved.lexically_normal();
    if (!resolved.has_filename() && resolved != resolved.root_path()) resolved = resolved.parent_path();  // "out/"
    return resolved.native();
}

// The name that shows which of several inputs of one stem this is: its whole file name.
std::string telling_name(const fs::path& input) {
    const std::string name = input.filename().native();
    if (name.empty() || name == "." || name == ".." || !voxloom::text::is_valid_utf8(name)) return output_name(input);
    return name;
}

}  // namespace

std::vector<std::string> distinct_output_names(const std::vector<OutputTarget>& targets) {
    std::vector<std::string> names;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    // (folder, usual name) -> the inputs that would write under it.
    std::map<std::pair<std::string, std::string>, std::set<std::string>> meeting;
    for (const OutputTarget& target : targets) {
        names.push_back(output_name(target.input));
        folders.push_back(target.folder ? place_of(*target.folder) : std::string());
        files.push_back(place_of(target.input));
        if (target.folder) meeting[{folders.back(), names.back()}].insert(files.back());
    }

    // (folder, name) -> the input that holds it.
    std::map<std::pair<std::string, std::string>, std::string> held;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i].folder) continue;
        if (meeting[{folders[i], names[i]}].size() > 1) names[i] = telling_name(targets[i].input);
        const std::string wanted = names[i];
        for (int n = 2;; ++n) {
            const auto [slot, free] = held.try_emplace({folders[i], names[i]}, files[i]);
            if (free || slot->second == files[i]) break;
            names[i] = wanted + "-" + std::to_string(n);
        }
    }
    return names;
}

}  // namespace voxl
