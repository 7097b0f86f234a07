/*
 * Builds the dialog filters from the extension lists of input_kinds.h, and defines the three
 * picker command bodies. Each body asks one of the Host's dialogs and treats a dialog that throws
 * as cancelled. Each chosen path then goes through paths_for_page, which tells the user about any
 * name the page cannot hold and drops it from the answer.
 */
#include "app/intake/picker_commands.h"

#include <exception>
#include <span>

#include "app/core/host.h"
#include "app/intake/input_kinds.h"
#include "app/intake/untaken_names.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// Owned copies of the extension views, in the form a filter's list takes.
std::vector<std::string> texts(std::span<const std::string_view> words) { return {words.begin(), words.end()}; }

FileFilter media_filter() { return {"Media Files", texts(kMediaDialogExtensions)}; }

// A dialog that fails answers like a cancelled one: the page cannot tell them apart and
// the pickers never reject.
template <class Answer, class Ask>
Answer ask_or_cancel(Ask ask) {
    try {
        return ask();
    } catch (const std::exception&) {
        // A value-initialized answer is an empty optional or an empty list, the same as a
        // cancelled dialog.
        return Answer{};
    }
}

// A chosen path whose name the page cannot hold is named to the user and answered as none.
Json optional_path(Host& host, const std::optional<std::string>& path) {
    if (!path) return Json();
    // paths_for_page drops a name it cannot hold, after telling the user; an empty result
    // therefore answers null.
    const std::vector<std::string> held = paths_for_page(host, {*path});
    return held.empty() ? Json() : Json(held.front());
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
             return optional_path(call.host, ask_or_cancel<OneChoice>([&] { return call.host.pick_file(media_file_filters()); }));
         }},
        {"open_files_dialog",
         [](CommandCall& call) -> Result<Json> {
             // The flag may be absent; in that case the media, image and PDF filters are used.
             const auto filters = call.args.opt_flag("all_files").value_or(false) ? all_files_filters()
                                                                                   : input_files_filters();
             // Every chosen path is checked; the names left out are told in one event, and the
             // rest are answered in their chosen order.
             return Json(paths_for_page(
                 call.host, ask_or_cancel<std::vector<std::string>>([&] { return call.host.pick_files(filters); })));
         }},
        {"select_folder",
         [](CommandCall& call) -> Result<Json> {
             return optional_path(call.host, ask_or_cancel<OneChoice>([&] { return call.host.pick_folder(); }));
         }},
    };
}

}  // namespace voxloom::app
