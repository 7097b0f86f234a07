#include "shell/startup_lines.h"

#include <unistd.h>

#include <cstdio>

#include "common/text.h"

namespace voxloom::shell {
namespace {

struct EscapeRow {
    char32_t cp;
    std::string_view escape;
};

constexpr EscapeRow kEscapes[] = {
    {U'\\', "\\\\"}, {U'"', "\\\""}, {U'\n', "\\n"}, {U'\r', "\\r"}, {U'\t', "\\t"}, {U'\0', "\\0"},
};

std::string hex_lower(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", value);
    return buffer;
}

}  // namespace

std::string debug_quoted(std::string_view raw) {
    const std::string text = text::to_valid_utf8(raw);
    std::string out = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // decode_at moves pos past the whole code point, so start..pos spans its bytes for the
        // verbatim copy below.
        const char32_t cp = text::decode_at(text, pos);
        bool escaped = false;
        for (const EscapeRow& row : kEscapes) {
            if (row.cp == cp) {
                out += row.escape;
                escaped = true;
                break;
            }
        }
        if (escaped) continue;
        if (text::is_control(cp))
            out += "\\u{" + hex_lower(static_cast<unsigned>(cp)) + "}";
        else
            out.append(text, start, pos - start);
    }
    return out + "\"";
}

std::string debug_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += debug_quoted(items[i]);
    }
    return out + "]";
}

std::string debug_path_outcome(const std::filesystem::path& path, const std::error_code& error) {
    if (error)
        return "Err(Os { code: " + std::to_string(error.value()) + ", message: " + debug_quoted(error.message()) +
               " })";
    return "Ok(" + debug_quoted(path.string()) + ")";
}

std::string cwd_line() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return "[Voxloom] CWD: " + debug_path_outcome(cwd, ec);
}

std::string exe_line() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return "[Voxloom] exe: " + debug_path_outcome(exe, ec);
}

std::string second_instance_line(const std::vector<std::string>& argv) {
    return "[Voxloom] 检测到已有实例在运行，本次启动不建窗；argv=" + debug_list(argv);
}

}  // namespace voxloom::shell
