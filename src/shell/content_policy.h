#pragma once
// The content security policy of every page the program serves on its own origin.
//
// Scripts and style sheets come only from the origin (inline styles allowed); images
// also as data: addresses; requests go only to the origin and to the upload scheme, so
// the page reaches anything else only through the program's commands. No plug-ins, no
// base element, no form submissions, no framing of the page. The bridge script
// is injected as a user script, which the policy does not govern, so it needs no hash.
#include <string_view>

namespace voxloom::shell {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self' voxloom:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace voxloom::shell
