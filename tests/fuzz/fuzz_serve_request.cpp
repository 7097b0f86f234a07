// The request reader of voxl serve on any bytes: the head, then the body as the head frames
// it (chunked or by length), fed in pieces whose sizes the input's first byte picks, then
// the multipart fields of a transcription. Nothing crashes, and what comes back stays
// within what was sent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "voxl/serve/http_head.h"
#include "voxl/serve/multipart.h"
#include "voxl/serve/request_reader.h"

using namespace voxl::serve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t pos = 0;
    const ByteSource source = [&](char* buffer, std::size_t capacity) -> voxloom::Result<std::size_t> {
        const std::size_t n = std::min({piece, capacity, input.size() - pos});
        input.copy(buffer, n, pos);
        pos += n;
        return n;
    };
    auto received = read_request_head(source);
    if (!received) return 0;
    const HttpRequestHead& head = received.value().head;
    std::uint64_t held = 0;
    const ReceivedBody body = read_request_body(source, body_framing(head), received.value().rest, 1 << 16,
                                                [&held](std::uint64_t bytes) {
                                                    held = bytes;
                                                    return bytes <= (1u << 15);
                                                });
    if (body.body.size() > input.size() || held > (1u << 16)) std::abort();
    if (body.error && !body.body.empty()) std::abort();
    const auto boundary = multipart_boundary(header_value(head.headers, "content-type").value_or(""));
    if (!boundary) return 0;
    for (const char* field : {"file", "model", "response_format", "language"}) {
        const auto part = find_form_part(body.body, *boundary, field);
        if (!part) continue;
        if (part->content.size() > body.body.size()) std::abort();
        (void)upload_extension(part->filename);
    }
    return 0;
}
