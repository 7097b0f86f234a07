#pragma once
// Signatures of the minisign format, checked with libsodium (Ed25519, BLAKE2b-512).
//
// A public key is the two-line key file ("untrusted comment: ...", then the base64 of
// "Ed" + 8-byte key id + 32-byte key); the settings carry that file as base64. A
// signature file has four lines: an untrusted comment, the base64 of the algorithm
// ("Ed" legacy: over the message; "ED": over its BLAKE2b-512 hash) + key id + 64-byte
// signature, "trusted comment: " + text, and the base64 of the global signature over
// the signature bytes followed by the trusted comment's text. Every base64 is strict,
// the key ids must match, and the global signature is required.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace voxloom::app {

struct MinisignKey {
    std::array<unsigned char, 8> key_id{};
    std::array<unsigned char, 32> public_key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED"
    std::array<unsigned char, 8> key_id{};
    std::array<unsigned char, 64> signature{};
    std::string trusted_comment;  // the text after "trusted comment: "
    std::array<unsigned char, 64> global_signature{};
};

// The key from the settings' form (base64 of the key file) or from the key file's text.
Result<MinisignKey> parse_minisign_key(std::string_view setting);
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

// Checks the file's content against the signature and the key: the key id, the
// signature over the content (or its hash), and the global signature. The error says
// which failed.
Status verify_minisign_file(const std::filesystem::path& file, const MinisignSignature& signature,
                            const MinisignKey& key);
Status verify_minisign_bytes(std::string_view content, const MinisignSignature& signature, const MinisignKey& key);

// The value of "name:value" among the blank-separated words of a trusted comment.
std::optional<std::string> trusted_comment_field(std::string_view comment, std::string_view name);

}  // namespace voxloom::app
