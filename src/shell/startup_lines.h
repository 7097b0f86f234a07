#pragma once
// Texts of the start-up and single-instance log lines. Values are shown in their debug
// form: a text in double quotes with backslashes, quotes and control characters escaped,
// a list as ["a", "b"], an outcome as Ok("...") or Err(...).
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace voxloom::shell {

// "\"a\\\\b\"" for a\b; \n, \r, \t, \0, \" and \\ as escapes, other control characters
// as \u{1b}. Ill-formed UTF-8 is replaced first.
std::string debug_quoted(std::string_view text);

// ["a", "b"]
std::string debug_list(const std::vector<std::string>& items);

// The outcome of reading a path: Ok("/x") or Err(Os { code: 2, message: "No such file or directory" }).
std::string debug_path_outcome(const std::filesystem::path& path, const std::error_code& error);

// "[Voxloom] CWD: ..." and "[Voxloom] exe: ..." with the program's working folder and
// its own path as the system reports them now.
std::string cwd_line();
std::string exe_line();

// "[Voxloom] 检测到已有实例在运行，本次启动不建窗；argv=[...]"
std::string second_instance_line(const std::vector<std::string>& argv);

}  // namespace voxloom::shell
