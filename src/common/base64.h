#pragma once
// Base64 in its two strict forms: the standard alphabet with canonical "=" padding, and
// the URL-safe alphabet without padding. Decoders accept nothing else: no white space,
// no stray characters, no bits left over in the last character.
#include <string>
#include <string_view>

#include "common/result.h"

namespace voxloom::base64 {

std::string encode_standard(std::string_view bytes);
std::string encode_url_unpadded(std::string_view bytes);

// The decoded bytes, or an error text naming the offending character and its offset
// ("invalid character '+' at offset 3", "invalid length 5", "invalid padding").
Result<std::string> decode_standard(std::string_view text);
Result<std::string> decode_url_unpadded(std::string_view text);

}  // namespace voxloom::base64
