/*
 * Holds the command table as one static vector of rows. Each row gives a command's name, its
 * arguments with their kinds in binding order, its call mode, where it works, and its area. A name
 * index is built from the rows on first use. command_table() exposes the rows as a span, and
 * find_command() looks a name up through the index. Both read the same vector, which is built once
 * and never changed, so the row pointers and name views they hand out stay valid for the whole
 * run. The dispatcher chooses its serial queue or its pool by a row's mode column.
 */
#include "app/core/command_table.h"

#include <unordered_map>

namespace voxloom::app {
namespace {

using K = ArgKind;
using M = CallMode;
using P = WorkPlace;
using A = Area;

// The two injected arguments, shared by many rows. Their kinds mark values the binder supplies
// itself rather than reading a key of the call, so a page that sends a key named "app" or "state"
// has no effect on them. Both are constexpr, so every row listing one holds a copy of the same
// name and kind.
constexpr ArgSpec kApp{"app", K::InjectedApp};
constexpr ArgSpec kState{"state", K::InjectedState};

// The Daxo commands all run on the blocking pool: each waits on Daxo's service (a health
// read of up to 2 s, a save, a start), which must never hold the serial command thread
// and with it the transcription polls.
// clang-format off
const std::vector<CommandSpec>& rows() {
    // A function-local static, built on the first call thread-safely under C++ static
    // initialisation and kept until exit. Every Sync row here names EventLoop, and every Async row
    // names Worker, BlockingPool or OwnThread. Each argument list is the binding order: the first
    // failing key in it is the one a refusal names, so set_window_size reports a missing width
    // before it looks at height. Keys are matched exactly, so camelCase keys such as termId,
    // allowCloud and filenameHint must arrive in that case. save_dropped_chunk is the only row
    // that sets a sixth value; the others leave it out.
    static const std::vector<CommandSpec> table = {
        // name                          arguments in binding order                                  mode     where              area
        {"get_save_path",                {kState},                                                   M::Sync,  P::EventLoop,    A::Core},
        {"set_save_path",                {kState, {"path", K::Path}},                                M::Sync,  P::EventLoop,    A::Core},
        {"get_network_settings",         {},                                                         M::Async, P::Worker,       A::Core},
        {"set_network_settings",         {{"mode", K::Text}, {"url", K::Text}, {"browser_cookies", K::OptFlag}},
                                                                                                     M::Async, P::Worker,       A::Core},
        {"close_window",                 {kApp},                                                     M::Sync,  P::EventLoop,    A::Window},
        {"minimize_window",              {kApp},                                                     M::Sync,  P::EventLoop,    A::Window},
        {"maximize_window",              {kApp},                                                     M::Sync,  P::EventLoop,    A::Window},
        {"set_window_size",              {{"width", K::Number}, {"height", K::Number}, kApp},        M::Sync,  P::EventLoop,    A::Window},
        {"open_external_url",            {{"url", K::Text}},                                         M::Sync,  P::EventLoop,    A::Window},
        {"select_folder",                {kApp},                                                     M::Async, P::BlockingPool, A::Pickers},
        {"open_file_dialog",             {kApp},                                                     M::Async, P::BlockingPool, A::Pickers},
        {"open_files_dialog",            {kApp, {"all_files", K::OptFlag}},                          M::Async, P::BlockingPool, A::Pickers},
        {"expand_inputs",                {{"paths", K::Paths}},                                      M::Sync,  P::EventLoop,    A::Intake},
        {"release_inputs",               {{"paths", K::Paths}},                                      M::Sync,  P::EventLoop,    A::Intake},
        {"file_exists",                  {{"path", K::Path}},                                        M::Sync,  P::EventLoop,    A::Core},
        {"save_dropped_file",            {{"file_name", K::Path}, {"base64_data", K::Text}},         M::Sync,  P::EventLoop,    A::Intake},
        {"save_dropped_chunk",           {{"file_token", K::Text}, {"tail", K::Text}},               M::Sync,  P::EventLoop,    A::Intake, true},
        {"save_draft",                   {{"task_id", K::Text}, {"content", K::Text}, {"segments", K::OptValue}, kApp},
                                                                                                     M::Sync,  P::EventLoop,    A::Intake},
        {"list_drafts",                  {},                                                         M::Sync,  P::EventLoop,    A::Intake},
        {"delete_draft",                 {{"task_id", K::Text}},                                     M::Sync,  P::EventLoop,    A::Intake},
        {"write_text_file",              {{"path", K::Path}, {"content", K::Text}},                  M::Sync,  P::EventLoop,    A::Intake},
        {"save_file",                    {{"content", K::Text}, {"format_name", K::Text}, {"default_filename", K::Path},
                                          {"segments", K::OptList}, {"dialog_title", K::OptText}, kApp},
                                                                                                     M::Async, P::BlockingPool, A::Intake},
        {"transcribe_audio",             {kApp, {"file_path", K::Path}, {"model", K::OptText}, {"language", K::OptText}},
                                                                                                     M::Async, P::BlockingPool, A::Recognition},
        {"poll_transcribe_chunks",       {{"task_id", K::Integer}},                                  M::Sync,  P::EventLoop,    A::Recognition},
        {"start_mic_recording",          {},                                                         M::Async, P::BlockingPool, A::Recognition},
        {"poll_mic_result",              {{"task_id", K::Integer}},                                  M::Sync,  P::EventLoop,    A::Recognition},
        {"stop_mic_recording",           {{"task_id", K::Integer}},                                  M::Sync,  P::EventLoop,    A::Recognition},
        {"diarize_audio",                {{"audio_path", K::Path}, {"min_speakers", K::OptInteger}, {"max_speakers", K::OptInteger}},
                                                                                                     M::Async, P::BlockingPool, A::Recognition},
        {"ocr_recognize",                {kApp, {"paths", K::Paths}, {"out_dir", K::OptPath}},       M::Async, P::BlockingPool, A::Ocr},
        {"translate_text",               {{"text", K::Text}, {"source_lang", K::OptText}, {"target_lang", K::OptText}, kApp},
                                                                                                     M::Async, P::BlockingPool, A::Translation},
        {"restore_text",                 {{"text", K::Text}, {"glossary", K::OptText}, {"context", K::OptText}, kApp},
                                                                                                     M::Async, P::BlockingPool, A::Translation},
        {"explain_text",                 {{"text", K::Text}, {"lang", K::OptText}, kApp},            M::Async, P::BlockingPool, A::Translation},
        // On the pool, not the serial command thread: a poll may wait up to 120 s on a hung server.
        {"poll_translation",             {{"task_id", K::Integer}},                                  M::Async, P::BlockingPool, A::Translation},
        {"translation_status",           {},                                                         M::Sync,  P::EventLoop,    A::Translation},
        {"ensure_translation_server_cmd", {kApp},                                                    M::Async, P::BlockingPool, A::Translation},
        {"get_cloud_settings",           {},                                                         M::Async, P::Worker,       A::Translation},
        {"set_cloud_settings",           {{"mode", K::Text}, {"base", K::OptText}, {"key", K::OptText}, {"model", K::OptText}, kApp},
                                                                                                     M::Async, P::BlockingPool, A::Translation},
        {"list_cloud_models",            {kApp},                                                     M::Async, P::BlockingPool, A::Translation},
        {"test_cloud_connection",        {kApp},                                                     M::Async, P::BlockingPool, A::Translation},
        {"get_relay_quota",              {kApp},                                                     M::Async, P::BlockingPool, A::Translation},
        {"download_url",                 {{"url", K::Text}, {"save_path", K::Path}, {"audio_only", K::OptFlag}, kState},
                                                                                                     M::Async, P::OwnThread,    A::OnlineImport},
        {"get_download_result",          {{"task_id", K::Integer}, kState},                          M::Sync,  P::EventLoop,    A::OnlineImport},
        {"delete_temp_audio",            {{"path", K::Path}},                                        M::Sync,  P::EventLoop,    A::OnlineImport},
        {"ytdlp_version",                {},                                                         M::Async, P::BlockingPool, A::OnlineImport},
        {"update_ytdlp",                 {},                                                         M::Async, P::BlockingPool, A::OnlineImport},
        {"check_models",                 {kApp, {"model_key", K::OptText}},                          M::Async, P::BlockingPool, A::Models},
        {"start_model_download",         {kApp, {"model_key", K::OptText}},                          M::Async, P::OwnThread,    A::Models},
        {"migrate_models",               {kApp, {"model_key", K::OptText}},                          M::Async, P::OwnThread,    A::Models},
        {"refresh_model_files",          {{"model_key", K::OptText}},                                M::Async, P::BlockingPool, A::Models},
        {"get_models_path_info",         {},                                                         M::Sync,  P::EventLoop,    A::Models},
        {"set_models_path",              {{"path", K::Path}, {"move_existing", K::Flag}},            M::Sync,  P::EventLoop,    A::Models},
        {"reset_models_path",            {},                                                         M::Sync,  P::EventLoop,    A::Models},
        {"check_update",                 {kApp},                                                     M::Async, P::BlockingPool, A::Updates},
        {"check_update_native",          {kApp},                                                     M::Async, P::Worker,       A::Updates},
        {"install_update",               {kApp},                                                     M::Async, P::Worker,       A::Updates},
        {"restart_into_update",          {kApp},                                                     M::Async, P::Worker,       A::Updates},
        {"get_hardware_summary",         {},                                                         M::Async, P::Worker,       A::Housekeeping},
        {"get_temp_usage",               {},                                                         M::Async, P::Worker,       A::Housekeeping},
        {"clean_temp_files",             {},                                                         M::Async, P::Worker,       A::Housekeeping},
        {"open_logs_folder",             {},                                                         M::Async, P::Worker,       A::Housekeeping},
        {"export_diagnostics",           {kApp},                                                     M::Async, P::Worker,       A::Housekeeping},
        {"frontend_diag",                {{"tag", K::Text}, {"payload", K::Text}},                   M::Sync,  P::EventLoop,    A::Housekeeping},
        {"daxo_probe",                   {},                                                         M::Async, P::BlockingPool, A::Daxo},
        {"daxo_ensure_service",          {},                                                         M::Async, P::BlockingPool, A::Daxo},
        {"daxo_explain",                 {{"text", K::Text}, {"mode", K::OptText}, {"lang", K::OptText}, {"allowCloud", K::OptFlag},
                                          {"context", K::OptText}},                                  M::Async, P::BlockingPool, A::Daxo},
        {"daxo_open",                    {{"termId", K::OptText}},                                   M::Async, P::BlockingPool, A::Daxo},
        {"daxo_save",                    {{"term", K::Text}, {"fields", K::Value}, {"lang", K::OptText}},
                                                                                                     M::Async, P::BlockingPool, A::Daxo},
        {"cairn_probe",                  {},                                                         M::Sync,  P::EventLoop,    A::Cairnvault},
        {"cairn_export",                 {{"markdown", K::Text}, {"filenameHint", K::Path}},         M::Sync,  P::EventLoop,    A::Cairnvault},
        {"cairn_open",                   {},                                                         M::Sync,  P::EventLoop,    A::Cairnvault},
    };
    // Returned by reference: find_command's index and the dispatcher's posted tasks keep pointers
    // into this vector, which is why it is never copied or rebuilt.
    return table;
}
// clang-format on

}  // namespace

// A view over the same static vector, in table order, valid for the program's life.
std::span<const CommandSpec> command_table() { return rows(); }

// Exact, case-sensitive lookup by command name. It returns nullptr for a name not in the table,
// which the dispatcher turns into Handling::NotHandled. Example: "file_exists" finds the row with
// one Path argument, while "File_Exists" and "file_exists " both give nullptr.
const CommandSpec* find_command(std::string_view name) {
    // The index is another function-local static, built by this immediately invoked lambda the
    // first time any caller looks up a name. It reaches the table through rows(), so the table is
    // always built before the index that points into it.
    static const auto index = [] {
        // Keys are string_views of each row's name, not copies. They stay valid only because the
        // rows live in the static vector for the whole run.
        std::unordered_map<std::string_view, const CommandSpec*> by_name;
        // emplace never replaces an existing key. If two rows shared a name, the first in table
        // order would win, and the later row could not be found by name, though command_table()
        // would still list it.
        for (const CommandSpec& row : rows()) by_name.emplace(row.name, &row);
        return by_name;
    }();
    // The index is never written after it is built, so concurrent lookups from the dispatcher's
    // threads only read it.
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace voxloom::app
