/*
 * Filters the command line once, before any command parsing. Each word that exactly matches a
 * table entry sets the field that entry points to, through a pointer to member, and every other
 * word passes through in order. A repeated flag is harmless, since a field is only ever set to
 * true.
 */
#include "voxl/console/global_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace voxl {
namespace {

struct GlobalFlag {
    std::string_view word;
    bool GlobalOptions::*field;
};

// "-y" and "-q" point at the same fields as "--yes" and "--quiet".
constexpr std::array kGlobalFlags{
    GlobalFlag{"--offline", &GlobalOptions::offline},
    GlobalFlag{"--yes", &GlobalOptions::yes},
    GlobalFlag{"-y", &GlobalOptions::yes},
    GlobalFlag{"--quiet", &GlobalOptions::quiet},
    GlobalFlag{"-q", &GlobalOptions::quiet},
    GlobalFlag{"--json", &GlobalOptions::json},
};

}  // namespace

CommandLine take_global_flags(const std::vector<std::string>& args) {
    CommandLine line;
    for (const std::string& word : args) {
        const auto flag = std::find_if(kGlobalFlags.begin(), kGlobalFlags.end(),
                                       [&](const GlobalFlag& f) { return f.word == word; });
        if (flag == kGlobalFlags.end()) line.words.push_back(word);
        else line.globals.*(flag->field) = true;
    }
    return line;
}

}  // namespace voxl
