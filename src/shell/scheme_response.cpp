/*
 * Finishes a custom-scheme request from a `SchemeResponse`. The body moves into a heap string
 * owned by a `GBytes`, which feeds a memory stream; the reply then gets its status, headers and
 * content type.
 */
#include "shell/scheme_response.h"

#include <libsoup/soup.h>

#include "shell/ui_thread.h"

namespace voxloom::shell {

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response) {
    assert_main_thread();
    // Moving the body to the heap lets the `GBytes` point at its bytes without copying. The free
    // function deletes the string when the last reference goes.
    auto* owned = new std::string(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    const gsize length = g_bytes_get_size(bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    // The memory stream holds its own reference to the bytes, so ours can be dropped here.
    g_bytes_unref(bytes);

    WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(reply, response.status, nullptr);
    // The header set replaces every header, the content type included: it goes in too.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!response.content_type.empty()) soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
    // The content type is also set on the reply itself, not only among the replaced headers.
    if (!response.content_type.empty()) webkit_uri_scheme_response_set_content_type(reply, response.content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, reply);
    g_object_unref(reply);
}

}  // namespace voxloom::shell
