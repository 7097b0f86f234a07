#pragma once
// Finishing a custom-scheme request with a status, headers and a body (main thread).
#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace voxloom::shell {

struct SchemeResponse {
    unsigned status = 200;
    std::string content_type;  // empty: none
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace voxloom::shell
