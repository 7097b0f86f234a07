/*
 * Parses minisign public keys and signature files into fixed-size byte arrays and checks content
 * against them with libsodium. The two parse functions split the text into lines, strictly decode
 * the base64 parts, check lengths and the two-byte algorithm tag, and slice out the key id, key or
 * signature. The verify functions start libsodium once and compare key ids. They then check the
 * signature over the raw content, or over its BLAKE2b-512 hash when prehashed, and only then the
 * global signature over the signature bytes and the trusted comment. trusted_comment_field reads
 * "name:value" words from that comment's text.
 */
#include "app/updates/minisign.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "common/base64.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// sodium_init returns 0 on the first start, 1 when already started and -1 on failure. The
// function-local static runs it once, and a failure is remembered for every later call.
bool sodium_ready() {
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}


// Copies exactly N bytes, so `bytes` must be at least N long; every caller slices only after
// checking the decoded total length.
template <std::size_t N>
void copy_into(std::array<unsigned char, N>& out, std::string_view bytes) {
    std::memcpy(out.data(), bytes.data(), N);
}

}  // namespace

// Text that does not begin with the untrusted-comment prefix is taken as the base64 of the whole
// key file and decoded first, so both the settings form and the raw file text are accepted.
Result<MinisignKey> parse_minisign_key(std::string_view setting) {
    std::string file_text(setting);
    if (!setting.starts_with(kUntrusted)) {
        auto decoded = base64::decode_standard(setting);
        if (!decoded) return make_error("the update key is not valid base64: " + decoded.error());
        file_text = decoded.value();
    }
    const auto lines = voxloom::text::split_lines(file_text);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrusted))
        return make_error("the update key is not a minisign public key file");
    auto key_bytes = base64::decode_standard(lines[1]);
    if (!key_bytes) return make_error("the update key line is not valid base64: " + key_bytes.error());
    // 42 bytes = 2 algorithm bytes + 8-byte key id + 32-byte Ed25519 key; keys carry only the "Ed"
    // tag.
    if (key_bytes.value().size() != 42 || !key_bytes.value().starts_with("Ed"))
        return make_error("the update key is not an Ed25519 minisign key");
    MinisignKey key;
    copy_into(key.key_id, std::string_view(key_bytes.value()).substr(2, 8));
    copy_into(key.public_key, std::string_view(key_bytes.value()).substr(10, 32));
    return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
    const auto lines = voxloom::text::split_lines(text);
    if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
        return make_error("the signature is not a minisign signature file with a trusted comment");
    auto signature_bytes = base64::decode_standard(lines[1]);
    if (!signature_bytes) return make_error("the signature line is not valid base64: " + signature_bytes.error());
    const std::string& bytes = signature_bytes.value();
    // 74 bytes = 2 algorithm bytes + 8-byte key id + 64-byte signature, checked before any
    // slicing.
    if (bytes.size() != 74) return make_error("the signature has the wrong length");
    MinisignSignature signature;
    if (bytes.starts_with("ED"))
        signature.prehashed = true;
    else if (!bytes.starts_with("Ed"))
        return make_error("the signature uses an unknown algorithm");
    copy_into(signature.key_id, std::string_view(bytes).substr(2, 8));
    copy_into(signature.signature, std::string_view(bytes).substr(10, 64));
    // Kept byte for byte after the prefix, because the global signature covers exactly this text.
    signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
    auto global = base64::decode_standard(lines[3]);
    if (!global) return make_error("the global signature is not valid base64: " + global.error());
    if (global.value().size() != 64) return make_error("the global signature has the wrong length");
    copy_into(signature.global_signature, global.value());
    return signature;
}

namespace {

// The signed message is the 64 signature bytes followed by the comment text, in that order; any
// change to either fails this check.
Status check_global(const MinisignSignature& signature, const MinisignKey& key) {
    std::string signed_part(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    signed_part += signature.trusted_comment;
    if (::crypto_sign_verify_detached(signature.global_signature.data(),
                                      reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size(),
                                      key.public_key.data()) != 0)
        return make_error("the trusted comment's signature does not verify");
    return Status::success();
}

// The package signature is checked before the global one, so the error names the first check that
// failed.
Status check_detached(const unsigned char* message, std::size_t size, const MinisignSignature& signature,
                      const MinisignKey& key) {
    if (::crypto_sign_verify_detached(signature.signature.data(), message, size, key.public_key.data()) != 0)
        return make_error("the package signature does not verify");
    return check_global(signature, key);
}

}  // namespace

Status verify_minisign_bytes(std::string_view content, const MinisignSignature& signature, const MinisignKey& key) {
    if (!sodium_ready()) return make_error("libsodium could not start");
    if (signature.key_id != key.key_id) return make_error("the package was signed with another key");
    const auto* data = reinterpret_cast<const unsigned char*>(content.data());
    if (!signature.prehashed) return check_detached(data, content.size(), signature, key);
    // Unkeyed BLAKE2b with the maximum output length (64 bytes), as the prehashed form signs.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    ::crypto_generichash(hash, sizeof hash, data, content.size(), nullptr, 0);
    return check_detached(hash, sizeof hash, signature, key);
}

// The legacy form reads the whole file into memory; the prehashed form streams it through the hash
// in 64 KiB blocks.
Status verify_minisign_file(const std::filesystem::path& file, const MinisignSignature& signature,
                            const MinisignKey& key) {
    if (!sodium_ready()) return make_error("libsodium could not start");
    if (signature.key_id != key.key_id) return make_error("the package was signed with another key");
    std::ifstream in(file, std::ios::binary);
    if (!in) return make_error("cannot read the downloaded package");
    if (!signature.prehashed) {
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return check_detached(reinterpret_cast<const unsigned char*>(content.data()), content.size(), signature, key);
    }
    crypto_generichash_state state;
    ::crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // A short last block sets failbit and ends the loop, but gcount still reports its bytes,
        // so the tail is hashed too.
        const auto got = in.gcount();
        if (got > 0)
            ::crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                        static_cast<unsigned long long>(got));
    }
    // bad() marks a real read error; the failbit and eof that a normal end of file sets are not
    // errors here.
    if (in.bad()) return make_error("cannot read the downloaded package");
    unsigned char hash[crypto_generichash_BYTES_MAX];
    ::crypto_generichash_final(&state, hash, sizeof hash);
    return check_detached(hash, sizeof hash, signature, key);
}

// Returns the first matching word. With "file:pkg.tar version:2" and name "version", the second
// word gives "2". A bare "version:" is skipped because the word must be longer than the name plus
// nothing. "versions:2" is skipped because the character after the name must be ':'.
std::optional<std::string> trusted_comment_field(std::string_view comment, std::string_view name) {
    std::size_t pos = 0;
    while (pos < comment.size()) {
        while (pos < comment.size() && (comment[pos] == ' ' || comment[pos] == '\t')) ++pos;
        std::size_t end = comment.find_first_of(" \t", pos);
        // Trailing blanks leave pos at the end and give an empty word, which matches nothing, so
        // the loop stops.
        if (end == std::string_view::npos) end = comment.size();
        const std::string_view word = comment.substr(pos, end - pos);
        if (word.size() > name.size() && word.starts_with(name) && word[name.size()] == ':')
            return std::string(word.substr(name.size() + 1));
        pos = end;
    }
    return std::nullopt;
}

}  // namespace voxloom::app
