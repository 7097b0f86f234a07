// The update check's readers on any text: the manifest, a minisign signature and a public
// key, and the trusted comment's fields. None crashes; a signature that reads is checked
// against a key that reads without crashing either.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/updates/minisign.h"
#include "app/updates/update_manifest.h"

using namespace voxloom::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)parse_update_manifest(input);
    const auto signature = parse_minisign_signature(input);
    const auto key = parse_minisign_key(input);
    if (signature) {
        (void)trusted_comment_field(signature.value().trusted_comment, "version");
        (void)trusted_comment_field(signature.value().trusted_comment, "platform");
        if (key) (void)verify_minisign_bytes(input, signature.value(), key.value());
    }
    return 0;
}
