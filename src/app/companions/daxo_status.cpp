/*
 * Works out Daxo's state for the page and starts its background service on demand. daxo_status
 * reads the handshake. Without one, it looks for the installed program and checks its bytes; with
 * one, it asks /v1/health and grades the reply. ensure_daxo_service calls daxo_status under a
 * single mutex, launches the program with --service when it is installed but not ready, and then
 * polls daxo_status. Each path answers a JSON status object.
 */
#include "app/companions/daxo_status.h"

#include <mutex>
#include <thread>

#include "app/companions/daxo_handshake.h"
#include "app/companions/daxo_http.h"
#include "common/env.h"
#include "common/files.h"
#include "common/logging.h"
#include "common/process/process.h"
#include "common/socket_owner.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr const char* kOldServiceMessage = "Daxo 版本偏旧，不支持后台解释，请更新 Daxo";
constexpr const char* kOldHealthMessage = "Daxo 版本偏旧，升级后才能用「问 Daxo」";

// Paths go into replies as text, anything that is not UTF-8 replaced by U+FFFD.
Json exe_or_null(const std::optional<std::filesystem::path>& exe) {
    return exe ? Json(files::path_text(*exe)) : Json(nullptr);
}

Json base_status(bool installed, bool running, bool ready, const char* reason) {
    return Json{{"installed", installed}, {"running", running}, {"ready", ready}, {"reason", reason}};
}

std::mutex& service_start_lock() {
    // This function-local static is built on first use, so every call of ensure_daxo_service
    // shares this one mutex.
    static std::mutex lock;
    return lock;
}

}  // namespace

bool daxo_exe_supports_service(const std::filesystem::path& path) {
    auto bytes = files::read_all(path);
    if (!bytes) return false;
    // This is a plain byte search of the whole program file. All three strings must appear, so a
    // program lacking any one of them counts as not supporting the service.
    for (std::string_view needle : {"explain.json", "/v1/", "health"})
        if (bytes->find(needle) == std::string::npos) return false;
    return true;
}

std::optional<std::filesystem::path> find_daxo_exe(const CompanionRoots& roots) {
    // The override wins only when it is set, non-empty and a regular executable; otherwise the
    // search goes on to the fixed folders.
    if (auto named = env::get("VOXLOOM_DAXO_EXE"); named && !named->empty() && is_regular_executable(*named))
        return std::filesystem::path(*named);
    std::vector<std::filesystem::path> candidates;
    if (roots.user_programs) {
        for (const char* folder : {"Daxo", "daxo"})
            for (const char* name : {"Daxo", "daxo-desktop", "daxo"})
                candidates.push_back(*roots.user_programs / folder / name);
    }
    for (const char* folder : {"Daxo", "daxo"})
        for (const char* name : {"Daxo", "daxo-desktop"}) candidates.push_back(roots.system_programs / folder / name);
    if (auto found = first_executable(candidates)) return found;
    return program_from_desktop_entries(roots, {"daxo.desktop", "Daxo.desktop", "com.daxo.desktop.desktop"});
}

Json daxo_status() {
    const auto handshake = read_daxo_handshake();
    if (!handshake) {
        const auto exe = find_daxo_exe();
        if (!exe) {
            Json status = base_status(false, false, false, "not_installed");
            status["message"] = "没有检测到 Daxo";
            return status;
        }
        const bool supported = daxo_exe_supports_service(*exe);
        Json status = base_status(true, false, false, supported ? "not_running" : "old_version");
        status["service_supported"] = supported;
        status["message"] = supported ? "Daxo 装了但没打开，正在启动后台解释服务" : kOldServiceMessage;
        status["exe"] = files::path_text(*exe);
        return status;
    }
    auto health = daxo_http_request(*handshake, "GET", "/v1/health", std::nullopt, std::chrono::seconds(2));
    // Ownership is checked only after the request failed. This tells a port held by another user's
    // program apart from a stale handshake.
    if (!health && socket_owner::held_by_another_user(handshake->port)) {
        // Not Daxo, whatever the handshake file says: nothing was sent to it, and Daxo
        // cannot be reached there.
        Json status = base_status(true, false, false, "not_running");
        status["message"] = "和 Daxo 通信失败：Daxo 的端口 " + std::to_string(handshake->port) +
                            " 被本机另一个用户的程序占用（没有向它发送任何内容）。重新打开 Daxo 再试";
        status["exe"] = exe_or_null(find_daxo_exe());
        return status;
    }
    if (!health) {
        Json status = base_status(true, false, false, "stale_handshake");
        status["message"] = "Daxo 好像没在运行（握手文件是上次留下的），打开 Daxo 再试";
        status["exe"] = exe_or_null(find_daxo_exe());
        return status;
    }
    const Json& reply = health.value();
    // ok must be exactly true. A reply of {"ok": 1}, or one without ok, grades as old_version
    // while still counting as running.
    const bool ok = reply.is_object() && reply.contains("ok") && reply["ok"] == Json(true);
    if (!ok) {
        Json status = base_status(true, true, false, "old_version");
        status["message"] = kOldHealthMessage;
        return status;
    }
    const auto protocol = reply.find("protocol");
    // Only an integer 1 counts: 1.0 is a float and "1" is a string, so both fail.
    const bool protocol_one = protocol != reply.end() && protocol->is_number_integer() && *protocol == 1;
    if (!protocol_one) {
        Json status = base_status(true, true, false, "old_version");
        status["version"] = handshake->version;
        status["message"] = kOldHealthMessage;
        return status;
    }
    Json status = base_status(true, true, true, "ok");
    status["version"] = handshake->version;
    const auto terms = reply.find("terms");
    // A terms count that is missing, negative or not an integer is reported as 0.
    status["terms"] = terms != reply.end() && terms->is_number_unsigned() ? terms->get<std::uint64_t>() : 0;
    status["exe"] = exe_or_null(find_daxo_exe());
    return status;
}

Json ensure_daxo_service(const DaxoTimings& timings) {
    std::lock_guard one_start(service_start_lock());
    Json first = daxo_status();
    // When the service is already ready, or Daxo is not installed, there is nothing to start and
    // the first status is returned as it is.
    if (first.value("ready", false) || first["installed"] != Json(true)) return first;
    const auto exe = find_daxo_exe();
    if (!exe) return first;
    // The program is checked again here because the first status may come from the handshake path,
    // which never reads the program's bytes.
    if (!daxo_exe_supports_service(*exe)) {
        Json status = base_status(true, false, false, "old_version");
        status["service_supported"] = false;
        status["message"] = kOldServiceMessage;
        status["exe"] = files::path_text(*exe);
        return status;
    }

    ChildCommand command;
    command.program = exe->string();
    command.args = {"--service"};
    if (auto folder = daxo_config_folder()) {
        const auto data_folder = *folder / "wv2-service";
        // Made as any folder is, walked from the top (a failure is ignored: Daxo makes its
        // own then).
        (void)files::hold_folder(data_folder, true);
        command.set_env("WEBVIEW2_USER_DATA_FOLDER", data_folder.string());
    }
    auto started = spawn_detached(command);
    if (!started) {
        log::warn(log::kAppTarget, "[Voxloom] Daxo service start failed: " + started.error());
        return first;
    }
    log::info(log::kAppTarget, "[Voxloom] Daxo service started (pid " + std::to_string(started.value()) + ")");

    Json last = first;
    // With the defaults of 40 rounds of 300 ms, the wait lasts about 12 seconds plus the time of
    // each daxo_status call. The lock is held throughout, so a second caller waits as long.
    for (int round = 0; round < timings.service_wait_rounds; ++round) {
        std::this_thread::sleep_for(timings.service_wait_interval);
        last = daxo_status();
        if (last.value("ready", false)) break;
    }
    last["spawned"] = true;
    last["exe"] = files::path_text(*exe);
    // spawned stays true even on timeout, which tells a launched but unready service apart from
    // one never started.
    if (!last.value("ready", false)) {
        last["reason"] = "spawn_timeout";
        last["message"] = "Daxo 没能启动解释服务";
    }
    return last;
}

}  // namespace voxloom::app
