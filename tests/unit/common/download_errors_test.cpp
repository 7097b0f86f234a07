/*
 * Checks the two text helpers applied to downloader error output. classify_download_error maps a
 * message to a short code or to nothing. without_report_advice strips the "please report this
 * issue" advice and condenses Python tracebacks. Both are driven by case tables under
 * SCOPED_TRACE, so a failure shows the input text.
 */
#include "common/download_errors.h"

#include <gtest/gtest.h>

using namespace voxloom;

// Phrases match case-insensitively, as "precondition FAILED" shows, and a text holding two phrases
// gets the class checked first: a 403 with a timeout is site_forbidden. A near miss of the geo
// phrase, an unsupported URL and empty text stay unclassified.
TEST(download_errors, classes_in_phrase_order) {
    struct Case {
        const char* text;
        // A null code means the text must get no class at all.
        const char* code;  // nullptr: unclassified
    };
    const Case cases[] = {
        {"ERROR: [generic] x: HTTP Error 412: Precondition Failed", "site_blocked"},
        {"precondition FAILED", "site_blocked"},
        {"ERROR: unable to download webpage: HTTP Error 429: Too Many Requests", "site_rate_limited"},
        {"ERROR: HTTP Error 403: Forbidden", "site_forbidden"},
        {"HTTP Error 403 and then the read timed out", "site_forbidden"},
        {"ERROR: Unable to download: <urlopen error timed out>", "site_unreachable"},
        {"Read timed out. (read timeout=20)", "site_unreachable"},
        {"[Errno 111] Connection refused", "site_unreachable"},
        {"[Errno -3] Temporary failure in name resolution", "site_unreachable"},
        {"Failed to resolve 'nowhere.example'", "site_unreachable"},
        {"The uploader has not made this video available in your country", nullptr},
        {"This video is not available in your country", "site_geo_blocked"},
        {"Geo-restricted content", "site_geo_blocked"},
        {"Sign in to confirm you're not a bot", "site_login_required"},
        {"This is a private video; it was also deleted", "site_login_required"},
        {"Requested content is not available, unable to download", "site_login_required"},
        {"ERROR: [youtube] x: Video unavailable", "site_not_found"},
        {"ERROR: Unable to download webpage: HTTP Error 404: Not Found", "site_not_found"},
        {"the item does not exist", "site_not_found"},
        {"ERROR: Unsupported URL: https://example.org/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto code = classify_download_error(c.text);
        if (c.code == nullptr) {
            // The streamed *code runs only when the expectation fails, that is when a code was
            // returned, so it never reads an empty optional.
            EXPECT_FALSE(code.has_value()) << *code;
        } else {
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, c.code);
        }
    }
}

// The advice is cut from its separator to the end of its line; a line left with nothing but its
// prefix is dropped whole. A traceback collapses to one line: a fixed prefix plus its final
// exception line, repeated for each chained traceback. A raw escape byte comes out as the visible
// text \x1b.
TEST(download_errors, the_report_upstream_advice_is_left_out) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"ERROR: [generic] Unable to download webpage: HTTP Error 500; please report this issue on  "
         "https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the appropriate issue template. Confirm you are "
         "on the latest version using  yt-dlp -U",
         "ERROR: [generic] Unable to download webpage: HTTP Error 500"},
        {"WARNING: x. Please report this issue on  https://example.invalid , filling out... yt-dlp -U", "WARNING: x."},
        {"ERROR: Please report this issue on  https://example.invalid", ""},
        {"line one\nERROR: ; please report this issue on x\nline three", "line one\nline three"},
        {"ERROR: Unsupported URL: https://a.test/", "ERROR: Unsupported URL: https://a.test/"},
        // yt-dlp's own failure: its traceback is one line.
        {"Traceback (most recent call last):\n  File \"/usr/bin/yt-dlp\", line 8, in <module>\n    sys.exit(main())\n"
         "             ^^^^^^\n  File \"/usr/lib/python3.11/urllib/parse.py\", line 436, in _checknetloc\n"
         "    raise ValueError(\"netloc '\" + netloc + \"' contains invalid \" +\n"
         "ValueError: netloc '127.0.0.1：8080' contains invalid characters under NFKC normalization",
         "yt-dlp failed on an internal error: ValueError: netloc '127.0.0.1：8080' contains invalid characters under "
         "NFKC normalization"},
        {"WARNING: before\nTraceback (most recent call last):\n  File \"x.py\", line 1, in f\nKeyError: 'a'\n\n"
         "During handling of the above exception, another exception occurred:\n\nTraceback (most recent call last):\n"
         "  File \"x.py\", line 2, in g\nTypeError: bad \x1b[31m\nERROR: after",
         "WARNING: before\nyt-dlp failed on an internal error: KeyError: 'a'\n"
         "yt-dlp failed on an internal error: TypeError: bad \\x1b[31m\nERROR: after"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(voxloom::without_report_advice(c.in), c.out);
        // A second pass over the output must change nothing, so the cleaning is idempotent.
        EXPECT_EQ(voxloom::without_report_advice(c.out), c.out);  // nothing left to take out
    }
}
