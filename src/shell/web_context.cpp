/*
 * Builds the WebKit context for the main window. create_web_context gets its storage from
 * data_manager, which is kept on disk under the data and cache folders, or in memory only when
 * there is no data folder. It sets the cache model and the page's languages, registers the app and
 * upload schemes, and cancels every download. In automation mode it lets a WebDriver session
 * attach to the main window's view. The MainWindow* const* is read only when a session asks for a
 * view, so the window may be created after the context.
 */
#include "shell/web_context.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/version.h"
#include "shell/app_scheme.h"
#include "shell/callback_guard.h"
#include "shell/main_window.h"
#include "shell/ui_thread.h"
#include "shell/upload_scheme.h"

namespace voxloom::shell {
namespace {

namespace fs = std::filesystem;

// The page's storage (local storage, IndexedDB) lives in the program's data folder, so
// it survives restarts; its cache in the user's cache folder. Both hold recent file
// paths: they are private to the user (0700), like the log.
WebKitWebsiteDataManager* data_manager() {
    const auto data = folders::local_data();
    // With no local data folder, storage lives only in memory and nothing survives a restart.
    if (!data) return webkit_website_data_manager_new_ephemeral();
    const fs::path base = *data / folders::kAppId / "webview";
    const fs::path cache = fs::path(g_get_user_cache_dir()) / folders::kAppId / "webview";
    // A folder that cannot be made private is only logged; the manager is still given both paths.
    for (const fs::path& folder : {base, cache})
        if (Status made = files::make_private_folder(folder); !made)
            log::warn(log::kAppTarget, "cannot make " + folder.string() + " private: " + made.error());
    return webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory", cache.c_str(),
                                           nullptr);
}

// The user's languages as the page's navigator.language reads them: "zh_CN.UTF-8" ->
// "zh-CN"; "C" and "POSIX" are no language.
std::vector<std::string> page_languages() {
    std::vector<std::string> languages;
    for (const gchar* const* name = g_get_language_names(); name && *name; ++name) {
        std::string language = *name;
        // Names with an encoding or modifier such as "zh_CN.UTF-8" or "ca_ES@valencia" are skipped
        // outright; g_get_language_names also lists their plain forms, like "zh_CN", which become
        // "zh-CN".
        if (language == "C" || language == "POSIX" || language.find('.') != std::string::npos ||
            language.find('@') != std::string::npos)
            continue;
        for (char& c : language)
            if (c == '_') c = '-';
        languages.push_back(language);
    }
    return languages;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    guarded("download", [&] {
        log::warn(log::kAppTarget, "[Voxloom] the page started a download; it is cancelled");
        webkit_download_cancel(download);
    });
}

struct AutomationHook {
    MainWindow* const* window;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    WebKitWebView* view = nullptr;
    guarded("automation view", [&] {
        // The window is read through the pointer at call time; a null window gives no view.
        MainWindow* window = *static_cast<AutomationHook*>(data)->window;
        view = window ? window->view() : nullptr;
    });
    return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    guarded("automation session", [&] {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, "Voxloom");
        guint64 major = 0, minor = 0, patch = 0;
        (void)std::sscanf(kVersion, "%" G_GUINT64_FORMAT ".%" G_GUINT64_FORMAT ".%" G_GUINT64_FORMAT, &major, &minor,
                          &patch);
        webkit_application_info_set_version(info, major, minor, patch);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
        log::info(log::kAppTarget, "[Voxloom] automation session started");
    });
}

}  // namespace

WebKitWebContext* create_web_context(const WebContextOptions& options, UiThread& ui, MainWindow* const* window) {
    assert_main_thread();
    WebKitWebsiteDataManager* manager = data_manager();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    // The context holds its own reference to the manager, so the creator's reference is dropped
    // here.
    g_object_unref(manager);

    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const std::vector<std::string> languages = page_languages();
    if (!languages.empty()) {
        // WebKit reads the list up to its null terminator; the strings stay owned by languages,
        // which outlives the call.
        std::vector<const gchar*> list;
        for (const std::string& language : languages) list.push_back(language.c_str());
        list.push_back(nullptr);
        webkit_web_context_set_preferred_languages(context, list.data());
    }
    register_app_scheme(context);
    register_upload_scheme(context, ui);
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);

    if (options.automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        // The hook is freed by the closure's destroy notify when the handler is disconnected or
        // the context is finalized.
        g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                              new AutomationHook{window},
                              [](gpointer data, GClosure*) { delete static_cast<AutomationHook*>(data); },
                              GConnectFlags(0));
    }
    return context;
}

}  // namespace voxloom::shell
