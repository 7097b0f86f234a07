#pragma once
// A body sent with "Transfer-Encoding: chunked", decoded as its bytes arrive (the pieces
// may split it anywhere). Pure: it sees only the bytes it is fed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace voxl::serve {

class ChunkedDecoder {
public:
    // `max_body_bytes`: the largest decoded body; beyond it feed fails with "body too large".
    explicit ChunkedDecoder(std::uint64_t max_body_bytes) : max_body_bytes_(max_body_bytes) {}

    // Decodes `bytes`, appending the body's data to `body`. Returns how many of the bytes
    // belong to the body's framing (the rest, after the last chunk and the trailers, is not
    // the body's). Errors: "bad chunk size", "bad chunk end", "chunk line too long",
    // "chunk extensions too long", "trailer too long", "body too large".
    voxloom::Result<std::size_t> feed(std::string_view bytes, std::string& body);

    // The last chunk and the trailers have been read.
    bool done() const { return state_ == State::Done; }
    // The size the body would have after the chunk now being read.
    std::uint64_t announced_total() const { return total_ + remaining_; }

private:
    enum class State { SizeLine, Data, DataEnd, Trailer, Done };
    static constexpr std::size_t kMaxLineBytes = 4096;
    // What carries nothing of the body is bounded for the whole body: the extensions (what
    // the size lines hold besides the sizes, all together) and the trailer (all its lines).
    static constexpr std::size_t kMaxExtensionBytes = 4096;
    static constexpr std::size_t kMaxTrailerBytes = 4096;

    std::uint64_t max_body_bytes_;
    State state_ = State::SizeLine;
    std::string line_;
    std::uint64_t remaining_ = 0;
    std::uint64_t total_ = 0;
    std::size_t extension_bytes_ = 0;
    std::size_t trailer_bytes_ = 0;
};

}  // namespace voxl::serve
