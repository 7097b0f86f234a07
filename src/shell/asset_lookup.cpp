/*
 * Maps a request path to an embedded asset and prepares it to be sent. key_of decodes the path
 * into a table key, and resolve tries the key, then key + ".html", then the folder's index.html,
 * and last the page itself. The asset's stored brotli stream is decoded on each request. The
 * content type comes from the key's extension, or else from the file's first bytes. Only keys
 * ending in ".html", in any letter case, are marked as pages.
 */
#include "shell/asset_lookup.h"

#include <brotli/decode.h>

#include <memory>

#include "common/text.h"

namespace voxloom::shell {
namespace {

// The last fallback in resolve. When this key is absent too, find_asset returns an empty optional.
constexpr std::string_view kPageKey = "/index.html";

struct TypeRow {
    std::string_view extension;
    std::string_view content_type;
};

// Text types name their encoding: the page is Chinese and English, and a page served
// without one may be read in the web view's legacy default.
constexpr TypeRow kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".md", "text/markdown; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".woff2", "font/woff2"},
};

struct MagicRow {
    std::string_view prefix;
    std::string_view content_type;
};

// Checked only after no extension in kTypes matched, by comparing the start of the decoded bytes
// with each prefix.
constexpr MagicRow kMagic[] = {
    {"\x89PNG\r\n\x1a\n", "image/png"},
    {"\xff\xd8\xff", "image/jpeg"},
    {"GIF8", "image/gif"},
};

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A linear scan that returns the first entry whose key matches exactly. If keys repeat, the later
// entries are never served.
const EmbeddedAsset* exact(std::span<const EmbeddedAsset> table, std::string_view key) {
    for (const EmbeddedAsset& asset : table)
        if (asset.key == key) return &asset;
    return nullptr;
}

// The request path as a key: decoded, with a leading "/".
std::string key_of(std::string_view request_path) {
    std::string key = text::percent_decode(request_path);
    // The key always starts with "/": "" becomes "/", and "a.css" becomes "/a.css".
    if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
    return key;
}

const EmbeddedAsset* resolve(std::span<const EmbeddedAsset> table, const std::string& key) {
    if (const EmbeddedAsset* hit = exact(table, key)) return hit;
    if (const EmbeddedAsset* hit = exact(table, key + ".html")) return hit;
    // For "/docs/" the lookups are "/docs/", then "/docs/.html", then "/docs/index.html". For "/"
    // they are "/", then "/.html", then "/index.html".
    const std::string folder = ends_with(key, "/") ? key.substr(0, key.size() - 1) : key;
    if (const EmbeddedAsset* hit = exact(table, folder + "/index.html")) return hit;
    // Every path that matched nothing is answered with the page.
    return exact(table, kPageKey);
}

}  // namespace

Result<std::string> brotli_decode(std::string_view compressed) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return make_error("brotli: out of memory");

    std::string out;
    std::size_t available_in = compressed.size();
    auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    // Output is produced in 64 KiB chunks, and the loop repeats while the decoder reports that it
    // needs more room.
    char buffer[64 * 1024];
    for (;;) {
        std::size_t available_out = sizeof buffer;
        auto next_out = reinterpret_cast<std::uint8_t*>(buffer);
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // The bytes written in this pass are appended before the result is checked, so the last
        // chunk of a successful stream is kept.
        out.append(buffer, sizeof buffer - available_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // The decoder may finish before it has used all the input. Trailing bytes are
                // treated as an error rather than ignored.
                if (available_in != 0) return make_error("brotli: data after the end of the stream");
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            // The whole input was given on the first call, so a request for more input means the
            // stream ends early.
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
                return make_error("brotli: the stream is cut short");
            case BROTLI_DECODER_RESULT_ERROR:
                return make_error(std::string("brotli: ") +
                                  BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
        }
    }
}

std::string content_type_for(std::string_view key, std::string_view bytes) {
    // The key is lowercased first, so "LOGO.SVG" gets "image/svg+xml". Rows are tried in order,
    // and the first matching suffix wins.
    const std::string lower = text::ascii_lower(key);
    for (const TypeRow& row : kTypes)
        if (ends_with(lower, row.extension)) return std::string(row.content_type);
    for (const MagicRow& row : kMagic)
        if (bytes.substr(0, row.prefix.size()) == row.prefix) return std::string(row.content_type);
    // A key with no known extension and no known leading bytes is sent as a plain byte stream.
    return "application/octet-stream";
}

Result<std::optional<ServedAsset>> find_asset(std::span<const EmbeddedAsset> table, std::string_view request_path) {
    const EmbeddedAsset* asset = resolve(table, key_of(request_path));
    if (!asset) return std::optional<ServedAsset>();
    auto bytes = brotli_decode(asset->compressed);
    if (!bytes) return make_error("embedded file " + std::string(asset->key) + ": " + bytes.error());
    ServedAsset served;
    served.key = std::string(asset->key);
    served.content_type = content_type_for(served.key, bytes.value());
    // is_page decides in app_scheme whether the content security policy header is added.
    served.is_page = ends_with(text::ascii_lower(served.key), ".html");
    served.bytes = std::move(bytes).value();
    return std::optional<ServedAsset>(std::move(served));
}

}  // namespace voxloom::shell
