/*
 * Serves the upload scheme for the web view. on_upload_request copies the method, URI and headers
 * into an UploadCall and takes a reference on the request. The body is then read on the main
 * thread in chained async reads (read_more → on_read → read_more). Between steps the UploadCall
 * travels as a raw pointer in the GLib user data and is rebuilt into a unique_ptr on arrival. When
 * the body ends or passes the limit, the handler runs on a detached thread and its reply is posted
 * back for respond to send.
 */
#include "shell/upload_scheme.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "app/intake/upload_endpoint.h"
#include "common/detached_thread.h"
#include "common/logging.h"
#include "shell/callback_guard.h"
#include "shell/scheme_response.h"

namespace voxloom::shell {
namespace {

// Each read asks for up to 1 MiB (1,048,576 bytes); a read may return fewer.
constexpr gsize kReadStepBytes = 1 << 20;

// One request on its way: the request held until it is answered, the body read so far.
// The WebKit objects are let go of when the request is answered, on the main thread; a
// request the program ends before answering keeps them.
struct UploadCall {
    WebKitURISchemeRequest* request = nullptr;
    UiThread* ui = nullptr;
    GInputStream* body_stream = nullptr;
    app::UploadRequest upload;
    app::UploadLimits limits;
};

// Content-Type is matched case-insensitively and goes to the response's own field; the other
// headers keep their order. The references are dropped only after finish_scheme_request has used
// the request.
void respond(std::unique_ptr<UploadCall> call, app::UploadResponse reply) {
    assert_main_thread();
    SchemeResponse response;
    response.status = reply.status;
    for (auto& [name, value] : reply.headers) {
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
            response.content_type = value;
        else
            response.headers.emplace_back(std::move(name), std::move(value));
    }
    response.body = std::move(reply.body);
    finish_scheme_request(call->request, std::move(response));
    if (call->body_stream) g_object_unref(call->body_stream);
    g_object_unref(call->request);
}

// The backend's work runs on a thread of its own; the answer goes back to the main thread.
void handle_on_own_thread(std::unique_ptr<UploadCall> call) {
    // The thread's lambda takes ownership back as its first step.
    UploadCall* raw = call.release();
    start_detached_thread([raw] {
        std::unique_ptr<UploadCall> held(raw);
        app::UploadResponse reply;
        // Preset to 500: if guarded leaves reply untouched, this status with empty headers and
        // body is what is sent.
        reply.status = 500;
        guarded("upload request", [&] { reply = app::handle_upload_request(held->upload, held->limits); });
        UiThread* ui = held->ui;
        // std::function needs a copyable callable and unique_ptr is not, hence the shared_ptrs; if
        // post drops the work after close, the call is freed without being answered.
        auto shared = std::make_shared<std::unique_ptr<UploadCall>>(std::move(held));
        auto answer = std::make_shared<app::UploadResponse>(std::move(reply));
        ui->post([shared, answer] { respond(std::move(*shared), std::move(*answer)); });
    });
}

void read_more(std::unique_ptr<UploadCall> call);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    assert_main_thread();
    std::unique_ptr<UploadCall> call(static_cast<UploadCall*>(data));
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!bytes) {
        log::warn(log::kAppTarget, std::string("[Voxloom][Upload] reading the request body failed: ") +
                                       (error ? error->message : "unknown error"));
        g_clear_error(&error);
        respond(std::move(call), {500, {{"Content-Type", "application/json"}}, R"({"error":"读取请求体失败"})"});
        return;
    }
    gsize size = 0;
    const auto* data_bytes = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size > 0) call->upload.body.append(data_bytes, size);
    g_bytes_unref(bytes);
    // The end of the body, or more than the handler accepts: it refuses what is too big.
    if (size == 0 || call->upload.body.size() > call->limits.max_chunk_bytes) {
        handle_on_own_thread(std::move(call));
        return;
    }
    read_more(std::move(call));
}

void read_more(std::unique_ptr<UploadCall> call) {
    assert_main_thread();
    GInputStream* stream = call->body_stream;
    g_input_stream_read_bytes_async(stream, kReadStepBytes, G_PRIORITY_DEFAULT, nullptr, on_read, call.release());
}

// emplace keeps the first value of a repeated header name.
void collect_header(const char* name, const char* value, gpointer data) {
    static_cast<std::map<std::string, std::string>*>(data)->emplace(name, value);
}

void on_upload_request(WebKitURISchemeRequest* request, gpointer data) {
    assert_main_thread();
    auto call = std::make_unique<UploadCall>();
    // This reference keeps the request alive through the reads and the backend thread; respond
    // drops it.
    call->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    call->ui = static_cast<UiThread*>(data);
    bool started = false;
    guarded("upload scheme request", [&] {
        const char* method = webkit_uri_scheme_request_get_http_method(request);
        call->upload.method = method ? method : "GET";
        call->upload.uri = webkit_uri_scheme_request_get_uri(request);
        if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
            soup_message_headers_foreach(headers, collect_header, &call->upload.headers);
        call->body_stream = webkit_uri_scheme_request_get_http_body(request);
        started = true;
    });
    if (!started) {
        respond(std::move(call), {500, {{"Content-Type", "application/json"}}, R"({"error":"内部错误"})"});
        return;
    }
    if (!call->body_stream) {
        handle_on_own_thread(std::move(call));
        return;
    }
    read_more(std::move(call));
}

}  // namespace

void register_upload_scheme(WebKitWebContext* context, UiThread& ui) {
    assert_main_thread();
    const std::string scheme(app::kUploadScheme);
    // &ui is passed as the callback data with no destroy notify, so ui must outlive the context.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_upload_request, &ui, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace voxloom::shell
