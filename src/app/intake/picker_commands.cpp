#include "app/intake/picker_commands.h"

#include <exception>
#include <span>

#include "app/intake/input_kinds.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

std::vector<std::string> texts(std::span<const std::string_view> words) { return {words.begin(), words.end()}; }

FileFilter media_filter() { return {"Media Files", texts(kMediaDialogExtensions)}; }

// A dialog that fails answers like a cancelled one: the page cannot tell them apart and
// the pickers never reject.
template <class Answer, class Ask>
Answer ask_or_cancel(Ask ask) {
    try {
        return ask();
    } catch (const std::exception&) {
        return Answer{};
    }
}

Json optional_path(const std::optional<std::string>& path) {
    return path ? Json(text::to_valid_utf8(*path)) : Json();
}

}  // namespace

std::vector<FileFilter> media_file_filters() { return {media_filter()}; }

std::vector<FileFilter> input_files_filters() {
    return {media_filter(),
            {"Images", texts(kRecognitionImageExtensions)},
            {"PDF", {std::string(kRecognitionDocumentExtension)}}};
}

std::vector<FileFilter> all_files_filters() { return {{"All Files", {"*"}}}; }

CommandBodies picker_command_bodies() {
    using OneChoice = std::optional<std::string>;
    return {
        {"open_file_dialog",
         [](CommandCall& call) -> Result<Json> {
             return optional_path(ask_or_cancel<OneChoice>([&] { return call.host.pick_file(media_file_filters()); }));
         }},
        {"open_files_dialog",
         [](CommandCall& call) -> Result<Json> {
             const auto filters = call.args.opt_flag("all_files").value_or(false) ? all_files_filters()
                                                                                   : input_files_filters();
             Json chosen = Json::array();
             for (const std::string& path :
                  ask_or_cancel<std::vector<std::string>>([&] { return call.host.pick_files(filters); }))
                 chosen.push_back(text::to_valid_utf8(path));
             return chosen;
         }},
        {"select_folder",
         [](CommandCall& call) -> Result<Json> {
             return optional_path(ask_or_cancel<OneChoice>([&] { return call.host.pick_folder(); }));
         }},
    };
}

}  // namespace voxloom::app
