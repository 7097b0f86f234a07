#include "voxl/models/root_advice.h"

#include "common/files.h"

namespace voxl {

std::string shell_word(std::string_view text) {
    constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./,:+@%=";
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string_view::npos) return std::string(text);
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::vector<std::string> own_root_advice(const std::filesystem::path& old_root, const std::string& new_root,
                                         const std::vector<std::string>& keys) {
    std::string pull = "voxl models pull";
    for (const std::string& key : keys) pull += " " + key;
    if (keys.empty()) pull += " <key>...";
    const std::string copy_from = shell_word(voxloom::files::path_text(old_root) + "/.");
    return {
        "  to use a models folder you can write, start it empty and install the models you use into it:",
        "    voxl models set-path " + new_root + " --no-move && " + pull,
        "  or copy the models there first and then choose it:",
        "    mkdir -p " + new_root + " && cp -a " + copy_from + " " + new_root + "/ && voxl models set-path " + new_root,
    };
}

}  // namespace voxl
