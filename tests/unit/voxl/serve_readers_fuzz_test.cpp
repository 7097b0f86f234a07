// A bounded random-mutation run over the readers of voxl serve: mutated heads, chunked
// bodies and multipart bodies, fed in random pieces, never crash or hang (a hang runs into
// the test's time limit), and what the readers give back stays inside what they were given.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "voxl/serve/chunked_body.h"
#include "voxl/serve/http_head.h"
#include "voxl/serve/multipart.h"
#include "voxl/serve/request_gate.h"
#include "voxl/serve/request_reader.h"

namespace {

using namespace voxl::serve;

// Each round mutates one of the three seeds in turn (round modulo the seed count), so each seed
// gets about a third of the rounds; fewer rounds make the run shorter and the search narrower.
constexpr int kRounds = 100000;

// Pieces the readers give meaning to: line ends, the blank line that closes a head, header and
// parameter separators, the test boundary with and without its closing dashes, a last chunk, a
// chunk size of sixteen hex digits, framing headers and single stray bytes. Inserting them reaches
// the readers' branches far more often than random bytes would.
const std::vector<std::string> kTokens = {"\r\n", "\n", "\r\n\r\n", ":", ";", "--XyZ", "--XyZ--", "0\r\n\r\n",
                                          "ffffffffffffffff\r\n", "Content-Disposition: form-data; name=\"file\"",
                                          "filename=\"a.b\"", "\"", "\xff", "\xc3", " ", "\t", "boundary=",
                                          "Transfer-Encoding: chunked\r\n", "Content-Length: 7\r\n"};

// Takes the string by value and returns the changed copy, so the seeds stay the same across
// rounds. One to six steps each pick a position in [0, size], where size itself means the end, and
// one of five edits.
std::string mutate(std::string s, std::mt19937& rng) {
    const int steps = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < steps; ++i) {
        const std::size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 5) {
            case 0:
                // Overwrites one byte; pos may equal size, so it is clamped to the last byte, and
                // an empty string is left alone.
                if (!s.empty()) s[std::min(pos, s.size() - 1)] = static_cast<char>(rng());
                break;
            case 1: s.insert(pos, kTokens[rng() % kTokens.size()]); break;
            case 2:
                // Erases up to 15 bytes from a clamped position; std::string::erase stops at the
                // end of the string, so a count running past it only shortens the cut.
                if (!s.empty()) s.erase(std::min(pos, s.size() - 1), rng() % 16);
                break;
            // Inserts a run of 1 to 8 copies of one random byte.
            case 3: s.insert(pos, std::string(1 + rng() % 8, static_cast<char>(rng()))); break;
            default: {
                // Copies up to 31 bytes of the string into itself at pos; substr stops at the end,
                // and on an empty string the copy is empty.
                const std::size_t from = s.empty() ? 0 : rng() % s.size();
                s.insert(pos, s.substr(from, rng() % 32));
            }
        }
    }
    return s;
}

// Hands out the bytes in pieces of 1 to 64, never more than the reader's capacity, then 0 once all
// are given. The position is in a shared_ptr, so copies of the source move one position; bytes and
// rng are taken by reference and must outlive the source.
ByteSource random_pieces(const std::string& bytes, std::mt19937& rng) {
    auto pos = std::make_shared<std::size_t>(0);
    return [&bytes, &rng, pos](char* out, std::size_t capacity) -> voxloom::Result<std::size_t> {
        const std::size_t n = std::min({capacity, bytes.size() - *pos, static_cast<std::size_t>(1 + rng() % 64)});
        std::copy_n(bytes.data() + *pos, n, out);
        *pos += n;
        return n;
    };
}

// Any result, error or not, is acceptable for arbitrary input, so the assertions check only that
// lengths and views stay within the input.
TEST(serve_readers_fuzz, mutated_requests_never_crash_or_escape_their_input) {
    const std::string form = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.wav\"\r\n\r\nRIFF"
                             "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nx\r\n--XyZ--\r\n";
    const std::vector<std::string> seeds = {
        "POST /v1/audio/transcriptions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
        "boundary=XyZ\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form,
        "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3;x=y\r\nabc\r\n0\r\nT: 1\r\n\r\n",
        "GET /health?x HTTP/1.1\r\nHost: [::1]:1\r\nAuthorization: Bearer k\r\n\r\n",
    };
    // A fixed seed makes every round repeatable; the round number in the trace finds a failing
    // input again.
    std::mt19937 rng(20261213);
    for (int round = 0; round < kRounds; ++round) {
        const std::string input = mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], rng);
        SCOPED_TRACE(::testing::Message() << "round " << round);

        if (const auto length = head_length(input)) {
            ASSERT_LE(*length, input.size());
        }
        const auto head = parse_request_head(input);
        if (head) {
            (void)foreign_caller_reason(head.value());
            (void)bearer_key_matches(header_value(head.value().headers, "authorization"), "k");
        }
        // The same input read as a stream in random pieces; rest is what was read past the head.
        const auto received = read_request_head(random_pieces(input, rng));
        if (received) {
            ASSERT_LE(received.value().rest.size(), input.size());
            // The body is read from rest alone, capped at 1 MiB (1 << 20), so it cannot outgrow
            // the input.
            const ReceivedBody body =
                read_request_body(random_pieces(received.value().rest, rng), body_framing(received.value().head),
                                  received.value().rest, 1 << 20);
            ASSERT_LE(body.body.size(), input.size());
        }

        // The whole input, head included, goes straight to the chunked decoder; fed is the number
        // of bytes it took.
        ChunkedDecoder decoder(1 << 20);
        std::string decoded;
        const auto fed = decoder.feed(input, decoded);
        if (fed) {
            ASSERT_LE(fed.value(), input.size());
        }
        ASSERT_LE(decoded.size(), input.size());

        // A mutated form searched for three names; response_format is not in the unmutated form,
        // so it mostly checks the path where nothing is found.
        const std::string body = mutate(form, rng);
        for (const char* field : {"file", "model", "response_format"}) {
            const auto part = find_form_part(body, "XyZ", field);
            if (!part) continue;
            // The part's content is a view into body, so it must start and end inside body's
            // bytes.
            ASSERT_GE(part->content.data(), body.data());
            ASSERT_LE(part->content.data() + part->content.size(), body.data() + body.size());
            const std::string extension = upload_extension(part->filename);
            // Whatever the filename, the extension is never empty, stays within the cap and holds
            // only ASCII letters, digits and underscores.
            ASSERT_FALSE(extension.empty());
            ASSERT_LE(extension.size(), kMaxUploadExtensionChars);
            ASSERT_EQ(extension.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
                      std::string::npos);
        }
        (void)multipart_boundary(mutate("multipart/form-data; boundary=XyZ", rng));
    }
}

}  // namespace
