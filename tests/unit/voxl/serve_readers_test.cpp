// The pure parts of voxl serve: the request-head reader, the body reader (length and
// chunked, fed in pieces), the multipart reader, the caller checks and the error envelope.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "voxl/serve/http_head.h"
#include "voxl/serve/http_response.h"
#include "voxl/serve/multipart.h"
#include "voxl/serve/request_gate.h"
#include "voxl/serve/request_reader.h"

namespace {

using namespace voxl::serve;

// A byte source that hands out `bytes` in pieces of the given sizes (the last size
// repeating), then the end of the stream.
ByteSource pieces_of(std::string bytes, std::vector<std::size_t> sizes) {
    // The bytes, the position and the step index are shared, so every copy of the returned source
    // goes on with one stream whether a reader takes it by copy or by reference; a test reads the
    // head with the source and then the body from the same one.
    auto state = std::make_shared<std::pair<std::string, std::size_t>>(std::move(bytes), 0);
    auto steps = std::make_shared<std::vector<std::size_t>>(std::move(sizes));
    auto index = std::make_shared<std::size_t>(0);
    return [state, steps, index](char* out, std::size_t capacity) -> voxloom::Result<std::size_t> {
        auto& [data, pos] = *state;
        // An index past the list reuses the last size: {3} gives 3, 3, 3, ... and {700} gives 700,
        // 700, ...
        const std::size_t step = (*steps)[std::min(*index, steps->size() - 1)];
        ++*index;
        // Each piece is the smallest of the step, the reader's capacity and what remains; once
        // everything is given out, n is 0, the end of the stream.
        const std::size_t n = std::min({step, capacity, data.size() - pos});
        std::copy_n(data.data() + pos, n, out);
        pos += n;
        return n;
    };
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A part's content is a view into the body: a body that dies with the call is refused at
// compile time.
template <class T>
concept FormPartReads = requires(T&& body) { find_form_part(std::forward<T>(body), "XyZ", "file"); };
// A const string reference and a string_view both compile, since the caller keeps the bytes the
// part points into.
static_assert(FormPartReads<const std::string&> && FormPartReads<std::string_view>);
// A std::string passed by value, a temporary, must not compile, because the part's view would
// outlive it.
static_assert(!FormPartReads<std::string>);

// The first read gives at most capacity bytes of `bytes`; every later read fails with "timed out",
// so the reader meets a read error instead of an end of stream.
ByteSource failing_after(std::string bytes) {
    auto sent = std::make_shared<bool>(false);
    return [bytes, sent](char* out, std::size_t capacity) -> voxloom::Result<std::size_t> {
        if (*sent) return voxloom::make_error("timed out");
        *sent = true;
        const std::size_t n = std::min(capacity, bytes.size());
        std::copy_n(bytes.data(), n, out);
        return n;
    };
}

// Each head is first cut at head_length, as the server does, so bytes after the blank line, such
// as "B: 2" after the white-space line, are never parsed.
TEST(request_head, parses_request_lines_and_headers) {
    struct Case {
        std::string head;
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    const Case cases[] = {
        {"GET /health HTTP/1.1\r\nHost: 127.0.0.1:8790\r\n\r\n", "GET", "/health", {{"Host", "127.0.0.1:8790"}}},
        // Names keep their case, values and names are trimmed, a line without ":" is skipped.
        {"POST /v1/x HTTP/1.1\r\n  X-One :  a: b  \r\nno colon here\r\nx-two:\r\n\r\n", "POST", "/v1/x",
         {{"X-One", "a: b"}, {"x-two", ""}}},
        // Bare LF line ends, runs of white space between the words, the version ignored.
        {"GET   /a?b=c   HTTP/1.0  extra\nA: 1\n\n", "GET", "/a?b=c", {{"A", "1"}}},
        // Only a method: the target is "/".
        {"GET\r\n\r\n", "GET", "/", {}},
        // An empty request line: no method.
        {"\r\nA: 1\r\n\r\n", "", "/", {{"A", "1"}}},
        // A line of white space ends the head.
        {"GET / HTTP/1.1\r\nA: 1\r\n \t\r\nB: 2\r\n", "GET", "/", {{"A", "1"}}},
        {"GET /ü HTTP/1.1\r\nName: 中文\r\n\r\n", "GET", "/ü", {{"Name", "中文"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const auto length = head_length(c.head);
        // When no blank line is found, the whole text is parsed.
        const auto parsed = parse_request_head(c.head.substr(0, length.value_or(c.head.size())));
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(parsed.value().method, c.method);
        EXPECT_EQ(parsed.value().target, c.target);
        std::vector<std::pair<std::string, std::string>> headers;
        for (const auto& h : parsed.value().headers) headers.emplace_back(h.name, h.value);
        EXPECT_EQ(headers, c.headers);
    }
}

TEST(request_head, length_waits_for_the_blank_line) {
    struct Case {
        std::string received;
        std::optional<std::size_t> length;
    };
    // "\r\n\r\n" gives 4: the first CR LF ends the empty request line and the second is the blank
    // line.
    const Case cases[] = {
        {"", std::nullopt},
        {"GET / HTTP/1.1\r\n", std::nullopt},
        {"GET / HTTP/1.1\r\nHost: x\r\n\r", std::nullopt},
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\nBODY", 27},
        {"GET / HTTP/1.1\n\nBODY", 16},
        // The request line itself never ends the head, even when empty.
        {"\r\n\r\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(head_length(c.received), c.length);
    }
}

TEST(request_head, invalid_utf8_and_oversize_heads_are_refused) {
    // UTF-8 is checked line by line, and the error says whether the request line or a header held
    // the bad bytes.
    const auto bad_line = parse_request_head("GET /\xff HTTP/1.1\r\n\r\n");
    ASSERT_FALSE(bad_line);
    EXPECT_EQ(bad_line.error(), "read request line failed: invalid UTF-8");
    const auto bad_header = parse_request_head("GET / HTTP/1.1\r\nA: \xc3\x28\r\n\r\n");
    ASSERT_FALSE(bad_header);
    EXPECT_EQ(bad_header.error(), "read header failed: invalid UTF-8");

    // One header value of kMaxHeadBytes bytes takes the head past the limit before any blank line
    // arrives; it is read in 4096-byte pieces.
    const std::string endless = "GET / HTTP/1.1\r\nX: " + std::string(kMaxHeadBytes, 'a');
    const auto too_large = read_request_head(pieces_of(endless + "\r\n\r\n", {4096}));
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error(), "request head too large");

    // An end of stream before any byte is "empty request", told apart from a head cut short.
    const auto empty = read_request_head(pieces_of("", {10}));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "empty request");
    // The source fails after "GET / HT", inside the request line, and the read error is prefixed
    // with the part being read.
    const auto timed_out = read_request_head(failing_after("GET / HT"));
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error(), "read request line failed: timed out");

    // The client is answered when its bytes are at fault, not when reading them failed.
    for (const std::string& error : {bad_line.error(), bad_header.error(), too_large.error()})
        EXPECT_TRUE(head_error_is_malformed(error)) << error;
    // head_error_is_malformed is given only the error text, so these messages decide whether the
    // client gets an answer.
    for (const std::string& error : {empty.error(), timed_out.error()}) EXPECT_FALSE(head_error_is_malformed(error)) << error;
}

TEST(request_head, lookups_framing_and_numbers) {
    // Lookups ignore the header name's case, and of two Content-Length headers the first is used:
    // "+12" wins over 99, and the Expect value matches in any case.
    const auto head = parse_request_head(
                          "POST /v1/audio/transcriptions?x=1 HTTP/1.1\r\ncontent-LENGTH: +12\r\nContent-Length: 99\r\n"
                          "EXPECT: 100-Continue\r\n\r\n")
                          .value();
    EXPECT_EQ(header_value(head.headers, "Content-Length"), "+12");
    // The query after "?" is dropped from the path.
    EXPECT_EQ(request_path(head.target), "/v1/audio/transcriptions");
    EXPECT_EQ(body_framing(head).kind, BodyFraming::Kind::Length);
    EXPECT_EQ(body_framing(head).length, 12u);
    EXPECT_TRUE(expects_continue(head));

    // Transfer-Encoding with chunked last in its list, in any case, wins over a Content-Length.
    const auto chunked =
        parse_request_head("POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n").value();
    EXPECT_EQ(body_framing(chunked).kind, BodyFraming::Kind::Chunked);
    const auto no_number = parse_request_head("POST / HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n").value();
    // A Content-Length that parse_decimal rejects leaves the body unframed (None) rather than
    // failing the head.
    EXPECT_EQ(body_framing(no_number).kind, BodyFraming::Kind::None);

    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    };
    // Only an optional "+" then digits are taken: a lone sign, a minus, the empty text and a
    // leading space fail; UINT64_MAX is taken and one more fails instead of wrapping.
    const Case numbers[] = {{"0", 0},         {"+8790", 8790},      {"+", std::nullopt}, {"-1", std::nullopt},
                            {"", std::nullopt}, {" 1", std::nullopt}, {"18446744073709551615", UINT64_MAX},
                            {"18446744073709551616", std::nullopt}};
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_decimal(c.text), c.value);
    }
}

TEST(request_head, interim_responses_go_only_to_http_1_1_clients_and_later) {
    struct Case {
        const char* request_line;
        bool takes_them;
    };
    // HTTP/1.1 and HTTP/1.9 take interim responses; HTTP/1.0, HTTP/1.10, HTTP/2.0, lower-case
    // "http" and a missing version do not, and words after the version are ignored.
    const Case cases[] = {
        {"POST / HTTP/1.1", true}, {"POST / HTTP/1.9", true},   {"POST / HTTP/1.0", false},
        {"POST / http/1.1", false}, {"POST /", false},           {"POST / HTTP/1.10", false},
        {"POST / HTTP/2.0", false}, {"POST / HTTP/1.1 extra", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request_line);
        const auto head = parse_request_head(std::string(c.request_line) + "\r\nExpect: 100-continue\r\n\r\n");
        ASSERT_TRUE(head) << head.error();
        EXPECT_EQ(takes_interim_responses(head.value()), c.takes_them);
        // An expectation of "100 Continue" from any other client is ignored.
        EXPECT_EQ(expects_continue(head.value()), c.takes_them);
    }
}

TEST(request_body, length_and_chunked_bodies_arrive_in_any_pieces) {
    // The same body goes once with Content-Length and once chunked in 7-byte chunks, the first
    // chunk with an extension and the end with a trailer; both must give data back at every piece
    // size.
    const std::string data = "--b\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nDATA\r\n--b--\r\n";
    std::string chunked;
    for (std::size_t pos = 0; pos < data.size(); pos += 7) {
        const std::string piece = data.substr(pos, 7);
        char size[16];
        // Chunk sizes are written in upper-case hex, as the chunked reader must accept.
        std::snprintf(size, sizeof size, "%zX", piece.size());
        chunked += std::string(size) + (pos == 0 ? ";ext=1" : "") + "\r\n" + piece + "\r\n";
    }
    chunked += "0\r\nTrailer: x\r\n\r\n";
    // Step 1 splits every line and CR LF across reads; 100000 hands out everything in the first
    // read, so the whole body arrives in rest.
    for (std::size_t step : {1u, 2u, 3u, 5u, 64u, 100000u}) {
        SCOPED_TRACE(step);
        const std::string head = "POST /v1/audio/transcriptions HTTP/1.1\r\nContent-Length: " +
                                 std::to_string(data.size()) + "\r\n\r\n";
        // The rest of the head's read starts the body; the source goes on from there.
        auto source = pieces_of(head + data, {step});
        const auto received = read_request_head(source);
        ASSERT_TRUE(received);
        const ReceivedBody body = read_request_body(source, body_framing(received.value().head), received.value().rest);
        EXPECT_FALSE(body.error) << *body.error;
        EXPECT_EQ(body.body, data);

        const std::string chunked_head = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
        // "NEXT" follows the chunked body, so the reader must stop after the trailer's blank line
        // and leave later bytes out of the body.
        auto chunked_source = pieces_of(chunked_head + chunked + "NEXT", {step});
        const auto chunked_received = read_request_head(chunked_source);
        ASSERT_TRUE(chunked_received);
        const ReceivedBody decoded =
            read_request_body(chunked_source, body_framing(chunked_received.value().head), chunked_received.value().rest);
        EXPECT_FALSE(decoded.error) << *decoded.error;
        EXPECT_EQ(decoded.body, data);
    }
}

TEST(request_body, limits_early_ends_and_bad_chunks) {
    struct Case {
        BodyFraming framing;
        std::string bytes;
        std::uint64_t max;
        std::string error;
        bool too_large;
        bool malformed;
    };
    using K = BodyFraming::Kind;
    // A declared length above max is refused before reading and reported whole; one equal to max
    // is allowed and then ends early. Chunk sizes summing past max (hex 10 twice, 16 + 16 = 32 >
    // 20) are too large at the second size line. Only faults in the bytes themselves set
    // malformed; an early end or a size over the limit does not.
    const Case cases[] = {
        {{K::Length, 600'000'000}, "", kMaxBodyBytes, "body too large: 600000000 bytes", true, false},
        {{K::Length, kMaxBodyBytes}, "", kMaxBodyBytes, "read body failed: the connection closed early", false, false},
        {{K::Length, 10}, "12345", 100, "read body failed: the connection closed early", false, false},
        {{K::Chunked, 0}, "10\r\n0123456789abcdef\r\n10\r\n", 20, "body too large: 32 bytes", true, false},
        {{K::Chunked, 0}, "zz\r\n", 100, "read body failed: bad chunk size", false, true},
        {{K::Chunked, 0}, "3\r\nabcX\r\n", 100, "read body failed: bad chunk end", false, true},
        {{K::Chunked, 0}, "3\r\nab", 100, "read body failed: the connection closed early", false, false},
        {{K::Chunked, 0}, std::string(5000, '1'), 100, "read body failed: chunk line too long", false, true},
        // Neither the trailer nor the extensions may go on for ever: they carry no data.
        {{K::Chunked, 0}, "1\r\na\r\n0\r\n" + repeated("X-T: y\r\n", 1000), 100, "read body failed: trailer too long", false, true},
        {{K::Chunked, 0}, repeated("1;" + std::string(3000, 'e') + "\r\na\r\n", 2), 100,
         "read body failed: chunk extensions too long", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        // Pieces of 3 bytes and nothing carried over from a head, so each case is read from the
        // source alone.
        const ReceivedBody body = read_request_body(pieces_of(c.bytes, {3}), c.framing, "", c.max);
        ASSERT_TRUE(body.error);
        EXPECT_EQ(*body.error, c.error);
        EXPECT_EQ(body.too_large, c.too_large);
        EXPECT_EQ(body.malformed, c.malformed);
        // No partial body is handed back with an error.
        EXPECT_TRUE(body.body.empty());
    }
    // Default framing means no body: the source's bytes are not taken into it and there is no
    // error.
    const ReceivedBody none = read_request_body(pieces_of("ignored", {3}), BodyFraming{}, "");
    EXPECT_FALSE(none.error);
    EXPECT_EQ(none.body, "");
}

// A body asks for room only as its data arrives, never ahead of it, whatever length it
// declares; a refusal stops the reading.
TEST(request_body, room_is_asked_for_what_has_arrived) {
    using K = BodyFraming::Kind;
    // 40 chunks of 1000 bytes, 3e8 being 1000 in hex, so data is 40000 bytes.
    std::string chunked;
    std::string data;
    for (int i = 0; i < 40; ++i) {
        const std::string piece(1000, static_cast<char>('a' + i % 26));
        chunked += "3e8\r\n" + piece + "\r\n";
        data += piece;
    }
    chunked += "0\r\n\r\n";
    struct Case {
        const char* what;
        BodyFraming framing;
        std::string bytes;
        std::uint64_t room;
        bool refused;
    };
    const Case cases[] = {
        {"chunked, room enough", {K::Chunked, 0}, chunked, data.size(), false},
        {"chunked, room for half", {K::Chunked, 0}, chunked, data.size() / 2, true},
        {"length, room enough", {K::Length, data.size()}, data, data.size(), false},
        {"length, too little room", {K::Length, data.size()}, data, data.size() - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint64_t> asked;
        std::size_t fed = 0;
        // Wraps the source to count the bytes handed out, so each size asked for can be compared
        // with what had arrived by then.
        const ByteSource source = [&, pieces = pieces_of(c.bytes, {700})](char* buffer, std::size_t capacity) {
            auto got = pieces(buffer, capacity);
            if (got) fed += got.value();
            return got;
        };
        // The callback gets the body size so far and says whether there is room; a false answer
        // ends the reading with refused set and no body.
        const ReceivedBody body = read_request_body(source, c.framing, "", kMaxBodyBytes, [&](std::uint64_t size) {
            asked.push_back(size);
            return size <= c.room;
        });
        EXPECT_EQ(body.refused, c.refused);
        EXPECT_EQ(body.body, c.refused ? "" : data);
        ASSERT_FALSE(asked.empty());
        for (std::uint64_t size : asked) EXPECT_LE(size, fed);
        // The reading stops at the first size beyond the room (pieces come 700 bytes at a time).
        if (c.refused)
            EXPECT_LT(asked.back() - c.room, 700u) << asked.back();
        else
            EXPECT_EQ(asked.back(), data.size());
    }
}

TEST(multipart, boundary_of_content_type) {
    struct Case {
        const char* content_type;
        std::optional<std::string> boundary;
    };
    // The parameter name is matched in case ("Boundary" fails), a quoted value ends at ";" even
    // inside the quotes ("a b;c" gives "a b"), "boundary=" gives an empty boundary, no "=" gives
    // none, and the media type is not checked.
    const Case cases[] = {
        {"multipart/form-data; boundary=abc", "abc"},
        {"multipart/form-data; boundary=\"a b;c\"", "a b"},
        {"multipart/form-data;boundary=\"xyz\"", "xyz"},
        {"multipart/form-data; Boundary=abc", std::nullopt},
        {"multipart/form-data; boundary=", ""},
        {"multipart/form-data; boundary", std::nullopt},
        {"text/plain; charset=utf-8; boundary=q", "q"},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content_type);
        EXPECT_EQ(multipart_boundary(c.content_type), c.boundary);
    }
}

// Each part, which carries its own headers and blank line, is opened by "--" boundary CR LF and
// followed by CR LF; the closing delimiter ends the body.
std::string form(const std::vector<std::string>& parts, const std::string& boundary = "XyZ") {
    std::string body;
    for (const auto& part : parts) body += "--" + boundary + "\r\n" + part + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

TEST(multipart, finds_the_first_complete_part_of_a_name) {
    struct Case {
        const char* what;
        std::string body;
        const char* field;
        std::optional<std::string> content;
        std::optional<std::string> filename;
    };
    // The name Content-Disposition is matched in case here; content keeps its spaces and may hold
    // CR LF; a part counts only when a delimiter follows it, so the first complete one of a name
    // wins; a later name parameter overrides an earlier one; text before the first delimiter is
    // skipped; a closing delimiter ends the search; headers ending in bare LF are not taken.
    const Case cases[] = {
        {"file with filename",
         form({"Content-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\nContent-Type: audio/mpeg\r\n\r\nRIFF\r\nx",
               "Content-Disposition: form-data; name=\"model\"\r\n\r\nx_asr_zh_en"}),
         "file", std::string("RIFF\r\nx"), std::string("a.mp3")},
        {"second part", form({"Content-Disposition: form-data; name=\"file\"\r\n\r\nA",
                              "Content-Disposition: form-data; name=\"model\"\r\n\r\n  m  "}),
         "model", std::string("  m  "), std::nullopt},
        {"first of two", form({"Content-Disposition: form-data; name=\"file\"\r\n\r\nONE",
                               "Content-Disposition: form-data; name=\"file\"\r\n\r\nTWO"}),
         "file", std::string("ONE"), std::nullopt},
        {"lower-case header name", form({"content-disposition: form-data; name=\"file\"\r\n\r\nA"}), "file",
         std::nullopt, std::nullopt},
        {"missing part", form({"Content-Disposition: form-data; name=\"model\"\r\n\r\nm"}), "file", std::nullopt,
         std::nullopt},
        {"no closing delimiter",
         "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nDATA without end", "file", std::nullopt,
         std::nullopt},
        {"no blank line after headers", "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n--XyZ--", "file",
         std::nullopt, std::nullopt},
        {"content without CR LF before the delimiter",
         "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nAB--XyZ--", "file", std::string("AB"),
         std::nullopt},
        {"empty content", form({"Content-Disposition: form-data; name=\"file\"; filename=\"\"\r\n\r\n"}), "file",
         std::string(""), std::string("")},
        {"bare LF headers end only at CR LF CR LF",
         "--XyZ\nContent-Disposition: form-data; name=\"file\"\n\nA\r\n--XyZ--", "file", std::nullopt, std::nullopt},
        {"preamble and later override", "junk\r\n" + form({"Content-Disposition: form-data; name=\"x\"; name=file\r\n\r\nP"}),
         "file", std::string("P"), std::nullopt},
        {"closing delimiter first", "--XyZ--\r\n" + form({"Content-Disposition: form-data; name=\"file\"\r\n\r\nA"}),
         "file", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto part = find_form_part(c.body, "XyZ", c.field);
        if (!c.content) {
            EXPECT_FALSE(part);
            continue;
        }
        ASSERT_TRUE(part);
        EXPECT_EQ(std::string(part->content), *c.content);
        EXPECT_EQ(part->filename, c.filename);
    }
}

// The extension is the text after the last dot of the last path part, either slash splitting
// parts; each other character, however many bytes, becomes "_" ("m-4ä" gives "m_4_"); it is cut to
// 16 characters; no dot, a leading dot alone or an empty tail gives "bin".
TEST(multipart, upload_names_are_safe_and_capped) {
    struct Case {
        std::optional<std::string> filename;
        const char* extension;
    };
    const Case cases[] = {
        {std::nullopt, "bin"},        {std::string("a.mp3"), "mp3"},      {std::string("A.WAV"), "WAV"},
        {std::string("x.tar.gz"), "gz"}, {std::string("dir.d/name"), "bin"}, {std::string("c:\\a\\b.ogg"), "ogg"},
        {std::string(".hidden"), "bin"}, {std::string("end."), "bin"},       {std::string("a.m-4ä"), "m_4_"},
        {std::string("a.../../../etc/passwd"), "bin"},
        {std::string("a." + std::string(40, 'x')), "xxxxxxxxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename.value_or("(none)"));
        EXPECT_EQ(upload_extension(c.filename), c.extension);
    }
    EXPECT_EQ(upload_safe_text("ab-Z9 中"), "ab_Z9__");
}

// The error body's keys appear in alphabetical order, code and param are null, and quotes and
// newlines in the message are escaped.
TEST(envelope, error_bodies_and_responses_are_exact) {
    EXPECT_EQ(api_error_body("missing or invalid API key"),
              R"({"error":{"code":null,"message":"missing or invalid API key","param":null,"type":"invalid_request_error"}})");
    EXPECT_EQ(api_error_body("say \"x\"\n"),
              R"({"error":{"code":null,"message":"say \"x\"\n","param":null,"type":"invalid_request_error"}})");
    struct Case {
        int status;
        const char* line;
    };
    // A status with no known reason phrase, such as 418, gets "OK"; Content-Length counts bytes,
    // so "héllo" is 6.
    const Case cases[] = {{200, "HTTP/1.1 200 OK"},          {400, "HTTP/1.1 400 Bad Request"},
                          {401, "HTTP/1.1 401 Unauthorized"}, {403, "HTTP/1.1 403 Forbidden"},
                          {404, "HTTP/1.1 404 Not Found"},    {405, "HTTP/1.1 405 Method Not Allowed"},
                          {408, "HTTP/1.1 408 Request Timeout"},
                          {413, "HTTP/1.1 413 Payload Too Large"}, {500, "HTTP/1.1 500 Internal Server Error"},
                          {503, "HTTP/1.1 503 Service Unavailable"},
                          {418, "HTTP/1.1 418 OK"}};
    // A request the server has no room for is told when to come back.
    EXPECT_EQ(busy_response("too many uploads at once; try again later"),
              "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
                  std::to_string(api_error_body("too many uploads at once; try again later").size()) +
                  "\r\nRetry-After: 10\r\nConnection: close\r\n\r\n" +
                  api_error_body("too many uploads at once; try again later"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(http_response(c.status, "text/plain; charset=utf-8", "héllo"),
                  std::string(c.line) + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 6\r\n"
                                        "Connection: close\r\n\r\nhéllo");
    }
}

// Text a request sent comes back short, whole characters only.
TEST(envelope, echoed_text_is_cut_short) {
    struct Case {
        std::string sent;
        std::string echoed;
    };
    const std::string hundred(100, 'p');
    // Text is cut after 100 bytes and "..." added; a character that would straddle byte 100 is
    // left out whole: 99 "p" + "é" is 101 bytes and drops the "é", while 98 "p" + "é" is exactly
    // 100 and keeps it.
    const Case cases[] = {
        {"/v1/nothing", "/v1/nothing"},
        {hundred, hundred},
        {hundred + "q", hundred + "..."},
        {std::string(60'000, 'h'), std::string(100, 'h') + "..."},
        // "é" is two bytes: one that would be cut in two is left out whole.
        {std::string(99, 'p') + "\xc3\xa9", std::string(99, 'p') + "..."},
        {std::string(98, 'p') + "\xc3\xa9x", std::string(98, 'p') + "\xc3\xa9..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.substr(0, 20));
        EXPECT_EQ(echoed_text(c.sent), c.echoed);
    }
    HttpRequestHead head;
    // The Host value echoed in the refusal goes through the same cut.
    head.headers = {{"Host", std::string(60'000, 'h')}};
    EXPECT_EQ(foreign_caller_reason(head), "host '" + std::string(100, 'h') + "...' is not a loopback address");
}

TEST(request_gate, loopback_hosts_origins_and_keys) {
    struct HostCase {
        const char* host;
        bool loopback;
    };
    // Loopback is localhost in any case, 127.a.b.c with four decimal parts each at most 255, or
    // [::1], each with an optional numeric port; longer names, hex forms, other addresses and an
    // empty host are not.
    const HostCase hosts[] = {
        {"127.0.0.1:8790", true}, {"localhost", true},        {"LocalHost:1", true},   {"127.1.2.3", true},
        {"[::1]:8790", true},     {"[::1]", true},            {"evil.example", false}, {"localhost.evil.example", false},
        {"127.0.0.1.nip.io", false}, {"128.0.0.1", false},     {"127.0.0.256", false},  {"127.0.0", false},
        {"[::2]", false},         {"localhost:abc", false},   {"", false},              {"0x7f.0.0.1", false},
    };
    for (const HostCase& c : hosts) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(is_loopback_host(c.host), c.loopback);
    }
    const auto head = [](const std::string& headers) {
        return parse_request_head("GET / HTTP/1.1\r\n" + headers + "\r\n").value();
    };
    EXPECT_EQ(foreign_caller_reason(head("Host: 127.0.0.1:1\r\n")), std::nullopt);
    // A head with no Host passes; an Origin header is refused even when the host is loopback.
    EXPECT_EQ(foreign_caller_reason(head("")), std::nullopt);
    EXPECT_EQ(foreign_caller_reason(head("Host: localhost\r\nOrigin: http://localhost:3000\r\n")),
              "requests from web pages are not accepted");
    EXPECT_EQ(foreign_caller_reason(head("Host: attacker.example:8790\r\n")),
              "host 'attacker.example:8790' is not a loopback address");

    struct KeyCase {
        std::optional<std::string> authorization;
        bool matches;
    };
    // The match is exact: "Bearer" with a capital B, one space, then the whole key with nothing
    // after it; no header or an empty one never matches.
    const KeyCase keys[] = {
        {std::string("Bearer s3cret"), true},  {std::string("bearer s3cret"), false},
        {std::string("Bearer s3cre"), false},  {std::string("Bearer s3cret "), false},
        {std::string("Bearer"), false},        {std::string("Bearer  s3cret"), false},
        {std::nullopt, false},                 {std::string(""), false},
    };
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(c.authorization.value_or("(none)"));
        EXPECT_EQ(bearer_key_matches(c.authorization, "s3cret"), c.matches);
    }
}

}  // namespace
