/*
 * Exercises the upload endpoint through its entry points: byte-wise query decoding, chunks that
 * append and end in a named file, refusals with their status and JSON error, the origin and method
 * checks, and uploads that must never leave a mixed or stale file. Requests are built by post,
 * which always carries the app's own origin, and answers are checked by parsing their JSON body.
 * Several tests expect the uploads folder to be absent whenever nothing was stored.
 */
#include "app/intake/upload_endpoint.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/core/app_origin.h"
#include "common/json.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

class UploadEndpointTest : public ::testing::Test {
protected:
    // The folder the endpoint stores into: a voxloom subfolder of the private temp folder, whose
    // lookup value() expects to succeed.
    fs::path uploads() const { return folders::private_temp().value() / "voxloom"; }

    static app::UploadRequest post(const std::string& query, std::string body) {
        // The query is appended to a fixed upload URL as given, so each case supplies its own
        // percent-encoding.
        return {"POST", "voxloom://localhost/upload?" + query, {{"Origin", std::string(app::kAppOrigin)}}, std::move(body)};
    }

    static Json body_of(const app::UploadResponse& response) { return Json::parse(response.body); }

    // The program remembers refused uploads by name for as long as it runs: an upload id
    // of its own per case keeps a repeated case from meeting an earlier refusal.
    static std::string fresh_upload_id(const std::string& base) {
        // The counter is shared by every test in the run, so each call yields a new suffix; for
        // example, base r after two earlier calls gives r3.
        static int made = 0;
        return base + std::to_string(++made);
    }

    vt::QuietConsole quiet_console;
    vt::FakeHome home;
};

// The headers on every JSON answer to an allowed request, in this order. The OPTIONS test drops
// the first one, and a refused origin gets only the first.
const std::vector<std::pair<std::string, std::string>> kJsonHeaders = {
    {"Content-Type", "application/json"},
    {"Access-Control-Allow-Origin", "app://localhost"},
    {"Access-Control-Allow-Headers", "Content-Type"},
    {"Access-Control-Allow-Methods", "POST, OPTIONS"},
};

}  // namespace

TEST(upload_endpoint, query_values_are_percent_decoded_bytewise) {
    struct Case {
        const char* raw;
        const char* decoded;
    };
    // %zz and a%4 stay as written because no two hex digits follow. In %%41 the first % is kept
    // and %41 becomes A. A + stays a plus rather than a space. %2F becomes a slash, which leaves
    // path checks to the endpoint.
    const Case cases[] = {
        {"%41", "A"}, {"%C3%A9", "é"}, {"%zz", "%zz"}, {"a%4", "a%4"}, {"%%41", "%A"},
        {"%FF", "\xEF\xBF\xBD"}, {"a+b", "a+b"}, {"..%2F..%2Fx.txt", "../../x.txt"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(app::decode_query_value(c.raw), c.decoded);
    }
}

TEST_F(UploadEndpointTest, chunks_append_and_the_tail_names_the_file) {
    log::Capture capture;
    const auto first = app::handle_upload_request(post("name=%E4%BC%9A.wav&upload=u1", "hello "));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.headers, kJsonHeaders);
    // chunk is this request's body size and written is the running total; both are 6 after "hello
    // ".
    EXPECT_EQ(first.body, R"({"chunk":6,"done":false,"written":6})");

    // Parameter order does not matter. The same upload id with tail=1 appends the 5 bytes of
    // "world" and moves the 11-byte result to the decoded name.
    const auto last = app::handle_upload_request(post("upload=u1&tail=1&name=%E4%BC%9A.wav", "world"));
    EXPECT_EQ(last.status, 200);
    const fs::path final_path = uploads() / "会.wav";
    EXPECT_EQ(body_of(last), (Json{{"done", true}, {"path", final_path.string()}, {"size", 11}}));
    EXPECT_EQ(vt::read_file(final_path), "hello world");
    EXPECT_EQ(capture.count(log::Level::Info, "[Voxloom][Upload] done: " + final_path.string() + " (11 bytes)"), 1u);
    // The request log keeps the query percent-encoded and reports the body only as a byte count.
    EXPECT_EQ(capture.count(log::Level::Info, "[Voxloom][Upload] POST voxloom://localhost/upload?name=%E4%BC%9A.wav&upload=u1 body=6 bytes"), 1u);

    // An empty file is one request with an empty body and the tail; it replaces the old file.
    const auto empty = app::handle_upload_request(post("name=%E4%BC%9A.wav&tail=1", ""));
    // Finishing needs no upload id. An empty body is accepted here because it carries the tail,
    // whereas an empty chunk without the tail is refused.
    EXPECT_EQ(body_of(empty), (Json{{"done", true}, {"path", final_path.string()}, {"size", 0}}));
    EXPECT_EQ(vt::read_file(final_path), "");
    // Only partial files of unfinished uploads remain: none here.
    for (const auto& entry : fs::directory_iterator(uploads())) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST_F(UploadEndpointTest, query_rules_for_name_and_tail) {
    struct Case {
        const char* query;
        const char* stored_as;  // the final file, or "" when the chunk stays partial
    };
    // When name repeats, the last one wins, and a path is cut to its file name. Only tail=1
    // finishes the upload; true, an empty value or a bare tail leave it partial, and so does a
    // later tail=0.
    const Case cases[] = {
        {"name=a&name=b.wav&tail=1", "b.wav"},
        {"name=..%2F..%2Fx.txt&tail=1", "x.txt"},
        {"tail=1&name=late.wav", "late.wav"},
        {"name=t1.wav&tail=true", ""},
        {"name=t2.wav&tail=", ""},
        {"name=t3.wav&tail", ""},
        {"name=t4.wav&tail=1&tail=0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto response = app::handle_upload_request(post(c.query, "data"));
        ASSERT_EQ(response.status, 200) << response.body;
        // An empty stored_as marks a chunk that must stay partial, so the answer must report done
        // as false.
        if (*c.stored_as) EXPECT_EQ(vt::read_file(uploads() / c.stored_as), "data");
        else EXPECT_EQ(body_of(response).at("done"), false);
    }
}

TEST_F(UploadEndpointTest, refusals_answer_status_and_text) {
    // Limits of 4 bytes per chunk and 10 per file, small enough to reach with short bodies.
    const app::UploadLimits small{4, 10};
    struct Case {
        const char* label;
        app::UploadRequest request;
        std::uint16_t status;
        std::string error;
    };
    // Parameter names are case-sensitive, so Name is not name. A bare name counts as an empty name
    // rather than a missing one. A colon in the name and a slash in the upload id are each refused
    // with the decoded value echoed.
    const Case cases[] = {
        {"no name", post("Name=a.wav&tail=1", "x"), 400, "缺少 name 参数"},
        {"bare name", post("name&tail=1", "x"), 400, "非法文件名: "},
        {"colon", post("name=C%3Ax.txt&tail=1", "x"), 400, "非法文件名: C:x.txt"},
        {"bad upload id", post("name=a.wav&upload=..%2Fx", "x"), 400, "非法上传标识: ../x"},
        {"empty chunk", post("name=a.wav", ""), 400, "空分块"},
        {"chunk over the limit", post("name=a.wav", "12345"), 413, "分块过大: 5 字节，上限 4 字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto response = app::handle_upload_request(c.request, small);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.headers, kJsonHeaders);
        EXPECT_EQ(body_of(response), (Json{{"error", c.error}}));
    }
    // Every case above is refused before anything is written, so the folder is never created.
    EXPECT_FALSE(fs::exists(uploads())) << "a refused request made the upload folder";

    // A file that grows past its limit is given up, and its partial file removed.
    const std::string big = fresh_upload_id("b");
    // Two chunks of 4 bytes make 8, which fits under 10. A third chunk of 3 bytes would make 11,
    // so the whole upload is dropped even though that chunk is under the 4-byte chunk limit.
    ASSERT_EQ(app::handle_upload_request(post("name=big.wav&upload=" + big, "1234"), small).status, 200);
    ASSERT_EQ(app::handle_upload_request(post("name=big.wav&upload=" + big, "5678"), small).status, 200);
    const auto over = app::handle_upload_request(post("name=big.wav&upload=" + big, "9ab"), small);
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(body_of(over), (Json{{"error", "文件过大: 超过 10 字节"}}));
    // Partial files are named name.id.part, so each upload id writes a file of its own.
    EXPECT_FALSE(fs::exists(uploads() / ("big.wav." + big + ".part")));
}

TEST_F(UploadEndpointTest, only_the_app_origin_is_served) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> headers;
        std::uint16_t status;
    };
    // The origin must equal the app's exactly, so a longer host that starts the same way and the
    // literal null are refused. The header name itself is matched regardless of case.
    const Case cases[] = {
        {"no origin", {}, 403},
        {"another origin", {{"Origin", "https://example.com"}}, 403},
        {"null origin", {{"origin", "null"}}, 403},
        {"lookalike", {{"Origin", "app://localhost.example.com"}}, 403},
        {"the app, header in lower case", {{"origin", "app://localhost"}}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* method : {"POST", "OPTIONS"}) {
            SCOPED_TRACE(method);
            const auto response = app::handle_upload_request({method, "voxloom://localhost/upload?name=o.wav&tail=1", c.headers, "x"});
            EXPECT_EQ(response.status, c.status);
            // No answer may open access to every origin, and any allow-origin header must name
            // only the app.
            for (const auto& [name, value] : response.headers) {
                EXPECT_NE(value, "*") << name;
                if (name == "Access-Control-Allow-Origin") {
                    EXPECT_EQ(value, app::kAppOrigin);
                }
            }
            // A refused origin is told nothing about the allowed methods or headers.
            if (c.status == 403) {
                EXPECT_EQ(response.headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"}}));
            }
        }
    }
    // Only the allowed origin's requests store anything, and the file holds the single x of its
    // POST.
    EXPECT_EQ(vt::read_file(uploads() / "o.wav"), "x");  // stored by the app's own request only
}

TEST_F(UploadEndpointTest, options_answers_the_access_control_headers_alone) {
    const auto response =
        app::handle_upload_request({"OPTIONS", "voxloom://localhost/anything?no=query", {{"Origin", "app://localhost"}}, ""});
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "");
    // A preflight needs no upload path or query. It gets the three access-control headers without
    // Content-Type, since it has no body.
    EXPECT_EQ(response.headers, (std::vector<std::pair<std::string, std::string>>(kJsonHeaders.begin() + 1, kJsonHeaders.end())));
    EXPECT_FALSE(fs::exists(uploads()));
}

TEST_F(UploadEndpointTest, leftovers_and_other_uploads_of_the_same_name_never_mix) {
    // A partial file left by an interrupted upload of an earlier run.
    vt::write_file(uploads() / "song.wav.part", "LEFTOVER");
    // An upload without an id starts its partial file afresh rather than appending to the
    // leftover, so the result is fresh! and not LEFTOVERfresh!.
    ASSERT_EQ(app::handle_upload_request(post("name=song.wav", "fresh")).status, 200);
    ASSERT_EQ(app::handle_upload_request(post("name=song.wav&tail=1", "!")).status, 200);
    EXPECT_EQ(vt::read_file(uploads() / "song.wav"), "fresh!");

    // Uploads of one name at the same time, each with its own id, chunk after chunk.
    constexpr int kUploads = 6;
    constexpr int kChunks = 40;
    std::vector<std::thread> senders;
    std::vector<std::string> sent(kUploads);
    std::vector<int> failures(kUploads, 0);
    for (int u = 0; u < kUploads; ++u) {
        senders.emplace_back([&, u] {
            const std::string id = "up" + std::to_string(u);
            for (int c = 0; c < kChunks; ++c) {
                // Chunks grow from 1000 to 1039 bytes, and each sender uses its own letter, so any
                // interleaving would show up as mixed letters.
                const std::string bytes(1000 + c, static_cast<char>('a' + u));
                sent[u] += bytes;
                const std::string tail = c == kChunks - 1 ? "&tail=1" : "";
                // Each thread writes sent and failures only at its own index u, so the threads
                // need no lock between them.
                if (app::handle_upload_request(post("name=same.wav&upload=" + id + tail, bytes)).status != 200) ++failures[u];
            }
        });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(failures, std::vector<int>(kUploads, 0));
    // The file under the name is one upload whole, never a mixture.
    const std::string stored = vt::read_file(uploads() / "same.wav");
    // Whichever upload finished last, the stored file must equal one sender's complete byte
    // string.
    EXPECT_NE(std::find(sent.begin(), sent.end(), stored), sent.end()) << "stored " << stored.size() << " bytes of mixed uploads";
}

TEST_F(UploadEndpointTest, a_rejected_upload_stays_rejected) {
    // With a file limit of 6, a 3-byte chunk after a 4-byte one would make 7.
    const app::UploadLimits small{4, 6};
    struct Case {
        const char* label;
        std::vector<std::string> accepted;  // chunks stored before the refusal
        std::string refused;                // the chunk refused for its size
        std::uint16_t status;
    };
    const Case cases[] = {
        {"chunk too large", {}, "12345", 413},
        {"file too large", {"1234"}, "567", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string id = fresh_upload_id("r");
        const std::string query = "name=r.wav&upload=" + id;
        for (const std::string& chunk : c.accepted)
            ASSERT_EQ(app::handle_upload_request(post(query, chunk), small).status, 200);
        ASSERT_EQ(app::handle_upload_request(post(query, c.refused), small).status, c.status);
        // Both an empty and a non-empty tail are tried. Once a chunk of an upload id was refused,
        // every later request with that id gets 409, and neither the final file nor the partial
        // file appears.
        for (const std::string& tail : {std::string(), std::string("z")}) {
            const auto after = app::handle_upload_request(post(query + "&tail=1", tail), small);
            EXPECT_EQ(after.status, 409) << after.body;
            EXPECT_EQ(body_of(after), (Json{{"error", "上传已中止: 此上传的分块曾被拒绝"}}));
        }
        EXPECT_FALSE(fs::exists(uploads() / "r.wav"));
        EXPECT_FALSE(fs::exists(uploads() / ("r.wav." + id + ".part")));
    }
}

TEST_F(UploadEndpointTest, only_post_carries_a_chunk) {
    // The method must be POST in exactly that case, so the lowercase and empty methods are refused
    // like the others, and nothing is stored.
    for (const char* method : {"GET", "PUT", "DELETE", "HEAD", "post", ""}) {
        SCOPED_TRACE(method);
        const auto response = app::handle_upload_request(
            {method, "voxloom://localhost/upload?name=m.wav&tail=1", {{"Origin", std::string(app::kAppOrigin)}}, "x"});
        EXPECT_EQ(response.status, 405);
        EXPECT_EQ(response.headers, kJsonHeaders);
        EXPECT_EQ(body_of(response), (Json{{"error", "只接受 POST 请求"}}));
    }
    EXPECT_FALSE(fs::exists(uploads()));
}
