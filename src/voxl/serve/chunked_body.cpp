/*
 * Decodes a chunked body incrementally as a state machine: a size line, its data, the line end
 * after the data, and after a zero size, trailer lines up to an empty one. A partial line survives
 * between calls in line_, and remaining_ carries a chunk's unread data, so a piece may end
 * anywhere. Bytes after the final empty line are not consumed, and the returned count stops before
 * them.
 */
#include "voxl/serve/chunked_body.h"

#include <algorithm>

#include "common/text.h"

namespace voxl::serve {

voxloom::Result<std::size_t> ChunkedDecoder::feed(std::string_view bytes, std::string& body) {
    std::size_t pos = 0;
    while (pos < bytes.size() && state_ != State::Done) {
        if (state_ == State::Data) {
            // The minimum is taken in 64 bits, so a remaining_ larger than size_t is not truncated
            // before the comparison.
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size() - pos));
            body.append(bytes.substr(pos, take));
            pos += take;
            remaining_ -= take;
            total_ += take;
            if (remaining_ == 0) state_ = State::DataEnd;
            continue;
        }
        // The other states read one line at a time.
        const char c = bytes[pos++];
        // Counted per byte across all trailer lines, line ends included, so many short lines are
        // bounded as well.
        if (state_ == State::Trailer && ++trailer_bytes_ > kMaxTrailerBytes)
            return voxloom::make_error("trailer too long");
        if (c != '\n') {
            if (line_.size() >= kMaxLineBytes) return voxloom::make_error("chunk line too long");
            line_ += c;
            continue;
        }
        std::string line = std::move(line_);
        line_.clear();
        // Both CRLF and a bare LF end a line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (state_ == State::DataEnd) {
            if (!line.empty()) return voxloom::make_error("bad chunk end");
            state_ = State::SizeLine;
        } else if (state_ == State::Trailer) {
            if (line.empty()) state_ = State::Done;
        } else {  // SizeLine: hexadecimal digits, then extensions after ";"
            const std::string_view size_text = voxloom::text::trim(std::string_view(line).substr(0, line.find(';')));
            // At most 15 hex digits keep the size below 2^60, so size * 16 in the loop cannot
            // overflow.
            if (size_text.empty() || size_text.size() > 15) return voxloom::make_error("bad chunk size");
            // Everything but the trimmed digits counts as extension, including the ";" and white
            // space; for example, "1a;x=y" adds 4.
            extension_bytes_ += line.size() - size_text.size();
            if (extension_bytes_ > kMaxExtensionBytes) return voxloom::make_error("chunk extensions too long");
            std::uint64_t size = 0;
            for (char digit : size_text) {
                const int value = voxloom::text::hex_digit_value(digit);
                if (value < 0) return voxloom::make_error("bad chunk size");
                size = size * 16 + static_cast<std::uint64_t>(value);
            }
            // The check is written as a subtraction so that total_ + size cannot overflow.
            // remaining_ is still set, so announced_total reports the refused size.
            if (size > max_body_bytes_ || total_ > max_body_bytes_ - size) {
                remaining_ = size;
                return voxloom::make_error("body too large");
            }
            remaining_ = size;
            // A zero-size chunk is the last one; the trailer follows it.
            state_ = size == 0 ? State::Trailer : State::Data;
        }
    }
    return pos;
}

}  // namespace voxl::serve
