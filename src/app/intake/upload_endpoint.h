#pragma once
// The upload channel: the page posts a dropped file's bytes in chunks to the custom URI
// scheme `voxloom`, the file's name in the query key `name`, its own upload id in `upload`
// and `tail=1` on the last chunk. The shell hands each request to handle_upload_request
// (on a thread of its own, never the main loop) and sends back the response it gives.
//
// Only the page's own origin (kAppOrigin) is served: requests with another or no Origin
// header are refused, and the access-control headers name that origin alone.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/intake/upload_store.h"

namespace voxloom::app {

inline constexpr std::string_view kUploadScheme = "voxloom";

struct UploadRequest {
    std::string method;
    std::string uri;  // the whole URI; the query is the text after its first "?"
    std::map<std::string, std::string> headers;  // names in any letter case
    std::string body;
};

struct UploadResponse {
    std::uint16_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // in sending order
    std::string body;
};

// Works out the reply to one request. Thread-safe; never throws (an unexpected failure is
// a 500 reply). The shell should stop reading a body that grows past
// `limits.max_chunk_bytes`; such a request is refused here anyway.
UploadResponse handle_upload_request(const UploadRequest& request, const UploadLimits& limits = {});

// The query value as text: "%XY" with two hexadecimal digits becomes that byte, every other
// byte (a "+" or a stray "%" included) stays; ill-formed UTF-8 becomes U+FFFD.
std::string decode_query_value(std::string_view value);

}  // namespace voxloom::app
