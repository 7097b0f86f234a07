#pragma once
// Which embedded file answers a request for a path on the page's origin, and how it is
// served: its bytes (decompressed on every request, nothing kept), its content type and
// whether it is a page, which alone carries the content security policy.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/embedded_assets.h"

namespace voxloom::shell {

struct ServedAsset {
    std::string key;           // the table key that answered
    std::string bytes;         // the file as it was built
    std::string content_type;  // "text/html; charset=utf-8", "image/png", ...
    bool is_page = false;      // an HTML file
};

// The asset for a request path (percent-encoded as in the URI; no query). A path that
// names no file is tried as path + ".html", then path + "/index.html", and last answered
// with "/index.html", so "/" and unknown paths give the page. Nothing when even the page
// is missing, or when the stored stream does not decode (an error text then).
Result<std::optional<ServedAsset>> find_asset(std::span<const EmbeddedAsset> table, std::string_view request_path);

// The whole decoded brotli stream, or the decoder's complaint.
Result<std::string> brotli_decode(std::string_view compressed);

// The content type by the key's extension; a file whose extension the table lacks is
// recognised from its first bytes (PNG) or served as bytes.
std::string content_type_for(std::string_view key, std::string_view bytes);

}  // namespace voxloom::shell
