/*
 * Serves the update commands and the start-up check. The scripted check runs update_check.py and
 * turns its first JSON line into a reply, while the native check and the install go through
 * check_for_update and download_and_install. restart_into_update proceeds only after an install in
 * this run has set g_update_installed. The start-up path first removes leftovers of earlier
 * installs, then waits, skips when update_check.json records a check under 12 hours old, checks,
 * rewrites that time, and emits update-available unless install_blocker says the install would
 * fail for this user. Block kinds map to page codes and log text through kBlockedOffers.
 */
#include "app/updates/update_commands.h"

#include <atomic>
#include <system_error>

#include "app/core/background_threads.h"
#include "app/core/host.h"
#include "app/engine/json_line.h"
#include "app/updates/install_leftovers.h"
#include "app/updates/install_policy.h"
#include "app/updates/update_version.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/process/child_runner.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

// 43,200,000 ms is 12 × 3,600,000, so this is the 12 hours within which a recorded check makes the
// start-up check skip.
constexpr std::uint64_t kSkipWindowMs = 43'200'000;

// Wall-clock milliseconds since the epoch. A clock set before the epoch gives 0 rather than
// wrapping to a huge unsigned value.
std::uint64_t now_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// The separator goes only between items, decided by whether out is still empty. An empty first
// item therefore leaves out empty, and {"", "b"} joined with "\n" gives "b" with no separator.
std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// Set once an install of this run has replaced the tree: the restart may then run the new program.
std::atomic<bool> g_update_installed{false};

// The failure reply shared by both checks, carrying the current version and the error text.
Json unavailable(const std::string& current, const std::string& error) {
    return {{"ok", false}, {"status", "unavailable"}, {"current", current}, {"error", error}};
}

// How a reason not to offer an update goes to the page (`install_blocked`) and into the
// start-up check's log (the folder that stands in the way between the two texts, and the
// tree's group after them where that stands in the way).
struct BlockedOffer {
    InstallBlock why;
    // The value sent to the page as install_blocked; refused in updater.cpp uses the same codes as
    // reasons.
    const char* code;
    // Log text placed before the blocker's folder; it is empty where the folder starts the
    // sentence.
    const char* logged_before;
    const char* logged_after;
};

// blocked_offer scans these rows linearly, so each InstallBlock needs exactly one row here.
constexpr BlockedOffer kBlockedOffers[] = {
    {InstallBlock::package_manager, "package-manager", "", " 由系统的软件包管理器安装，须用它更新"},
    {InstallBlock::other_owner, "owner", "", " 须由其所有者更新"},
    {InstallBlock::unwritable, "folder", "无法写入 ", "，不能在此安装"},
    {InstallBlock::foreign_group, "group", "", " 属于当前用户不在其中的组 "},
    {InstallBlock::administrators_group, "root-group", "", " 属于管理员的组 "},
    {InstallBlock::others_folder, "others-folder", "其他用户可以改动 ", "，root 不在此安装"},
    {InstallBlock::tree_moved, "tree-moved", "", " 已不是程序启动时所在的文件夹，root 不在此安装"},
    {InstallBlock::unlisted_owner, "unlisted-owner", "", " 的所有者不是系统列出的用户，root 不在此安装"},
};

const BlockedOffer& blocked_offer(InstallBlock why) {
    for (const BlockedOffer& offer : kBlockedOffers)
        if (offer.why == why) return offer;
    // Reached only for a block kind with no row, which is then reported as package-manager.
    return kBlockedOffers[0];
}

}  // namespace

// Only an object whose ok is the boolean true counts as success. On success, latest decides the
// status: empty gives unavailable, newer by is_newer_version gives update, and anything else gives
// latest, so "0.1.25" against current "0.1.25" is latest. notes and download pass through as
// given, or as empty strings when absent.
Json check_update_reply(const std::optional<Json>& answer, const std::string& current) {
    if (!answer) return unavailable(current, "检查程序没有返回结果");
    const Json& value = *answer;
    const bool ok = value.is_object() && value.contains("ok") && value["ok"].is_boolean() && value["ok"].get<bool>();
    if (ok) {
        const std::string latest = json::string_member(value, "latest").value_or("");
        const std::string status = latest.empty()                        ? "unavailable"
                                   : is_newer_version(latest, current) ? "update"
                                                                       : "latest";
        return {{"ok", true},
                {"status", status},
                {"current", current},
                {"latest", latest},
                {"notes", value.contains("notes") ? value["notes"] : Json("")},
                {"download", value.contains("download") ? value["download"] : Json("")}};
    }
    // A non-object answer, an array for example, still yields a reply, with reason defaulting to
    // network and error to an empty string.
    const bool is_object = value.is_object();
    return {{"ok", false},
            {"status", "unavailable"},
            {"current", current},
            {"reason", is_object && value.contains("reason") ? value["reason"] : Json("network")},
            {"error", is_object && value.contains("error") ? value["error"] : Json("")}};
}

Json check_update_with_script(const fs::path& engine_folder, const UpdaterConfig& config,
                              std::chrono::milliseconds deadline) {
    const std::string& current = config.current_version;
    const fs::path script = engine_folder / "update_check.py";
    std::error_code ec;
    // symlink_status makes a link named update_check.py count as present even when its target is
    // missing. The shown path is made valid UTF-8 so the JSON reply can carry it.
    if (!fs::exists(fs::symlink_status(script, ec)))
        return unavailable(current, "找不到 update_check.py: " + text::to_valid_utf8(engine::shown_path(script)));
    ChildCommand command = engine::build_python_command(engine_folder, script);
    // What the script asks and whom it trusts come from the program's own settings.
    command.set_env("VOXLOOM_UPDATE_ENDPOINTS", joined(config.endpoints, "\n"));
    command.set_env("VOXLOOM_UPDATE_CA_FILE", config.ca_file);
    command.set_env("VOXLOOM_CURRENT_VERSION", current);
    std::optional<Json> answer;
    RunOptions options;
    // Lines are offered until one yields an answer; every line after that is ignored.
    options.on_stdout_line = [&](std::string_view line) {
        if (!answer) answer = parse_json_line(line);
    };
    // The relative deadline, 60 seconds by default, becomes an absolute steady-clock point for
    // run_process.
    options.deadline = std::chrono::steady_clock::now() + deadline;
    auto run = run_process(command, options);
    if (!run) return unavailable(current, "启动检查程序失败: " + engine::with_shown_paths(run.error()));
    // A timeout after a JSON line was already read still answers from that line; only a timeout
    // with nothing read reports the timeout.
    if (run.value().timed_out && !answer) return unavailable(current, "检查程序超时");
    return check_update_reply(answer, current);
}

// updater_ready rejects missing endpoints or an unparsable key before any fetch. A NoUpdate
// outcome reports latest equal to current.
Json check_update_native(const UpdaterConfig& config) {
    const std::string& current = config.current_version;
    if (Status ready = updater_ready(config); !ready) return unavailable(current, ready.error());
    auto outcome = check_for_update(config);
    if (!outcome) return unavailable(current, outcome.error());
    if (std::holds_alternative<NoUpdate>(outcome.value()))
        return {{"ok", true}, {"status", "latest"}, {"current", current}, {"latest", current}};
    Json reply = {{"ok", true},
                  {"status", "update"},
                  {"current", current},
                  {"latest", std::get<UpdateManifest>(outcome.value()).version}};
    // Told, not offered: the install could only fail for this user. The reply says why,
    // and names the folder this user cannot write.
    if (const auto blocker = install_blocker(config)) {
        // The code is sent alongside the tree. The two group kinds name their group,
        // package_manager names nothing more, and every other kind names the folder in the way.
        reply["install_blocked"] = blocked_offer(blocker->why).code;
        reply["tree"] = text::to_valid_utf8(config.tree.string());
        if (blocker->why == InstallBlock::foreign_group || blocker->why == InstallBlock::administrators_group)
            reply["group"] = blocker->group;
        else if (blocker->why != InstallBlock::package_manager)
            reply["unwritable_folder"] = text::to_valid_utf8(blocker->folder.string());
    }
    return reply;
}

// The update is checked again here rather than taken from an earlier check, so the manifest
// installed is the one fetched now. Each stage failing gives its own status: unavailable,
// check-failed or install-failed.
Json install_update(const UpdaterConfig& config, Host& host) {
    if (Status ready = updater_ready(config); !ready)
        return {{"ok", false}, {"status", "unavailable"}, {"error", "updater unavailable: " + ready.error()}};
    auto outcome = check_for_update(config);
    if (!outcome) return {{"ok", false}, {"status", "check-failed"}, {"error", outcome.error()}};
    if (std::holds_alternative<NoUpdate>(outcome.value())) return {{"ok", true}, {"status", "up-to-date"}};
    const UpdateManifest& update = std::get<UpdateManifest>(outcome.value());
    std::uint64_t downloaded = 0;
    // downloaded is captured by reference and sums piece sizes, and each piece emits that sum with
    // total, or null when the size is unknown. Pieces of 100 and 50 bytes of a 300-byte package
    // emit 100/300 and then 150/300.
    const PieceCallback on_piece = [&](std::uint64_t piece, std::optional<std::uint64_t> total) {
        downloaded += piece;
        host.emit_event("update-progress",
                        {{"downloaded", downloaded}, {"total", total ? Json(*total) : Json(nullptr)}});
    };
    std::vector<KeptGroup> groups_not_kept;
    if (const auto failure = download_and_install(config, update, on_piece, &groups_not_kept)) {
        Json reply = {{"ok", false}, {"status", "install-failed"}, {"reason", failure->reason}, {"error", failure->error}};
        // folder and group appear only when download_and_install filled them, which happens only
        // for the refusal kinds that name one.
        if (!failure->folder.empty()) reply["folder"] = failure->folder;
        if (!failure->group.empty()) reply["group"] = failure->group;
        return reply;
    }
    log::info(log::kSupportTarget, "[Voxloom] 更新 " + update.version + " 已安装，等待重启以完成更新");
    // Set only after a successful install, so restart_into_update refuses before one; nothing in
    // this file clears it.
    g_update_installed.store(true);
    Json reply = {{"ok", true}, {"status", "installed"}, {"version", update.version}};
    // Told, so that nobody takes the new tree's groups for the administrator's choice.
    if (!groups_not_kept.empty()) {
        Json told = Json::array();
        for (const KeptGroup& kept : groups_not_kept) told.push_back({{"group", kept.group}, {"path", kept.entry}});
        reply["groups_not_kept"] = std::move(told);
    }
    return reply;
}

Json restart_into_update(Host& host) {
    if (!g_update_installed.load())
        return {{"ok", false}, {"status", "not-installed"}, {"error", "no update was installed"}};
    log::info(log::kSupportTarget, "[Voxloom] 重启以完成更新");
    // The restarting reply is returned after restart_program returns.
    host.restart_program();
    return {{"ok", true}, {"status", "restarting"}};
}

std::optional<fs::path> update_check_file() {
    // Without a local data folder there is no record, and the start-up check neither reads nor
    // writes one.
    auto local = folders::local_data();
    if (!local) return std::nullopt;
    return *local / folders::kAppId / "update_check.json";
}

// last_check_ms is accepted as an unsigned or non-negative signed integer. A negative, fractional,
// string or missing value, or text that is not a JSON object, gives nothing, and nothing never
// skips.
std::optional<std::uint64_t> last_check_ms(std::string_view text) {
    const auto document = json::parse(text);
    if (!document || !document->is_object()) return std::nullopt;
    const auto it = document->find("last_check_ms");
    if (it == document->end()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return std::nullopt;
}

bool skips_update_check(std::optional<std::uint64_t> last_ms, std::uint64_t now) {
    // Skips only for a time strictly before now and less than the window ago. With last 1,000, now
    // 43,200,999 skips (difference 43,199,999) while 43,201,000 does not. A last time equal to or
    // after now, as with a clock set back, never skips.
    return last_ms && *last_ms < now && now - *last_ms < kSkipWindowMs;
}

void startup_update_check(Host& host, const std::optional<fs::path>& file, StartupUpdateTiming timing) {
    // When pause returns false the thread returns without checking or writing anything.
    if (!background_threads().pause(timing.delay)) return;
    if (file) {
        const auto text = files::read_all(*file);
        if (text && skips_update_check(last_check_ms(*text), now_ms())) {
            log::info(log::kSupportTarget, "[update] 12 小时内已检查过，跳过自动检查");
            return;
        }
    }
    // The configuration is read only after the wait and the skip test, so a set_updater_config
    // made meanwhile applies.
    const UpdaterConfig config = active_updater_config();
    std::optional<std::string> offered;
    if (Status ready = updater_ready(config); !ready) {
        log::info(log::kSupportTarget, "[update] 自动检查跳过（updater 不可用：" + ready.error() + "）");
    } else if (auto outcome = check_for_update(config); !outcome) {
        log::info(log::kSupportTarget, "[update] 自动检查失败（静默）：" + outcome.error());
    } else if (std::holds_alternative<NoUpdate>(outcome.value())) {
        log::info(log::kSupportTarget, "[update] 已是最新版本");
    } else {
        offered = std::get<UpdateManifest>(outcome.value()).version;
    }
    // The time is recorded after every outcome, an unready updater or failed fetch included, so
    // none of them is retried within the window.
    if (file) {
        // Written through its folder held from the top (made when missing).
        if (auto folder = files::hold_folder(file->parent_path(), true))
            (void)files::write_atomic_at(folder.value().get(), file->filename().string(),
                                         json::to_compact(Json{{"last_check_ms", now_ms()}}));
    }
    // install_blocker runs only when a newer version was found.
    const auto blocker = offered ? install_blocker(config) : std::nullopt;
    if (blocker) {
        // Nobody is asked to install what would only fail for them.
        const BlockedOffer& offer = blocked_offer(blocker->why);
        // The folder sits between logged_before and logged_after, and the group is appended; the
        // group is empty for the kinds that carry none.
        log::info(log::kSupportTarget, "[update] 发现新版本 " + *offered + "（" + offer.logged_before +
                                           text::to_valid_utf8(blocker->folder.string()) + offer.logged_after +
                                           blocker->group + "，不提示）");
    } else if (offered) {
        log::info(log::kSupportTarget, "[update] 发现新版本 " + *offered + "（只提示，等用户确认）");
        // Only an unblocked offer reaches the page; installing waits for the install_update
        // command.
        host.emit_event("update-available", {{"version", *offered}, {"current", config.current_version}});
    }
}

void remove_update_leftovers() {
    // Runs on every start, before the tree is even looked at.
    remove_stale_root_packages();
    const UpdaterConfig config = active_updater_config();
    // Most starts find nothing beside the tree: the tree is checked (the package manager's
    // lists read) only when there is something to remove.
    if (config.tree.empty() || !install_leftovers_beside(config.tree)) return;
    if (install_refusal(config)) return;  // not a tree this user updates
    // The previous tree is removed before the remaining leftovers of stopped installs.
    remove_previous_tree(config.tree);
    remove_install_leftovers(config.tree);
}

void spawn_startup_update_check(Host& host, StartupUpdateTiming timing) {
    remove_update_leftovers();
    const auto file = update_check_file();
    // Leftovers are removed on the calling thread before the check thread starts. The lambda
    // copies file and timing but holds host by reference, so host must outlive the thread.
    background_threads().start(log::kSupportTarget, "[update] startup_update_check",
                               [&host, file, timing] { startup_update_check(host, file, timing); });
}

CommandBodies update_command_bodies() {
    return {
        {"check_update",
         [](CommandCall&) -> Result<Json> {
             // Each command reads active_updater_config at call time, so a configuration replaced
             // with set_updater_config applies from the next call.
             return check_update_with_script(engine::engine_dir(), active_updater_config());
         }},
        {"check_update_native", [](CommandCall&) -> Result<Json> { return check_update_native(active_updater_config()); }},
        {"install_update",
         [](CommandCall& call) -> Result<Json> { return install_update(active_updater_config(), call.host); }},
        {"restart_into_update", [](CommandCall& call) -> Result<Json> { return restart_into_update(call.host); }},
    };
}

}  // namespace voxloom::app
