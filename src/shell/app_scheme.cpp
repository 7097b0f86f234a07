/*
 * Serves the app scheme's requests from the embedded assets on the main thread.
 * register_app_scheme installs on_request as the scheme's handler and marks the scheme secure and
 * CORS-enabled. Each request then runs answer inside guarded, and the response it builds goes to
 * finish_scheme_request. answer checks the origin and the method, looks the path up with
 * find_asset, and adds the security headers.
 */
#include "shell/app_scheme.h"

#include <string>

#include "common/logging.h"
#include "shell/app_uri.h"
#include "shell/asset_lookup.h"
#include "shell/callback_guard.h"
#include "shell/content_policy.h"
#include "shell/embedded_assets.h"
#include "shell/scheme_response.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

SchemeResponse plain(unsigned status, std::string text) {
    return {status, "text/plain; charset=utf-8", {}, std::move(text)};
}

// Only GET and HEAD are served, and a request without a method counts as GET. HEAD gets the same
// status and headers as GET with an empty body.
SchemeResponse answer(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri || !is_app_origin_uri(uri)) return plain(404, "not found");
    const std::string method = webkit_uri_scheme_request_get_http_method(request)
                                   ? webkit_uri_scheme_request_get_http_method(request)
                                   : "GET";
    if (method != "GET" && method != "HEAD") return plain(405, "method not allowed");

    const char* path = webkit_uri_scheme_request_get_path(request);
    auto found = find_asset(embedded_assets(), path ? path : "/");
    // An error here means a stored stream failed to decode, not that the path is unknown, so it is
    // logged and answered 500.
    if (!found) {
        log::error(log::kAppTarget, "[Voxloom] " + found.error());
        return plain(500, "the embedded page is damaged");
    }
    if (!found.value()) return plain(404, "not found");
    ServedAsset& asset = *found.value();
    // nosniff goes on every 200, so the browser keeps to the content type that content_type_for
    // chose.
    SchemeResponse response{200, asset.content_type, {{"X-Content-Type-Options", "nosniff"}}, {}};
    if (asset.is_page) response.headers.emplace_back("Content-Security-Policy", std::string(kContentSecurityPolicy));
    if (method == "GET") response.body = std::move(asset.bytes);
    return response;
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
    assert_main_thread();
    // The 500 response is set before answer runs, so the request still gets finished if answer
    // never returns a value.
    SchemeResponse response = plain(500, "internal error");
    guarded("app scheme request", [&] { response = answer(request); });
    finish_scheme_request(request, std::move(response));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context) {
    assert_main_thread();
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace voxloom::shell
