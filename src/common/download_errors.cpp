/*
 * Turns the downloader's error output into something a user can read. classify_download_error
 * lowercases the text and answers the code of the first table phrase found anywhere in it.
 * DownloaderErrorLines filters lines one at a time through three states, collapsing each Python
 * traceback into one line and passing the rest through line_without_report_advice.
 * without_report_advice runs a fresh filter over a whole text split on newlines and joins the kept
 * lines.
 */
#include "common/download_errors.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/text.h"

namespace voxloom {
namespace {

// Each phrase must be lowercase, since it is matched against lowercased text; a phrase with a
// capital letter would never match.
struct Phrase {
    std::string_view phrase;
    std::string_view code;
};

// Order decides: the first phrase present wins, so "http error 403 ... timed out" is
// forbidden, not unreachable.
constexpr std::array<Phrase, 38> kPhrases{{
    {"http error 412", download_error::kSiteBlocked},
    {"precondition failed", download_error::kSiteBlocked},
    {"http error 429", download_error::kSiteRateLimited},
    {"too many requests", download_error::kSiteRateLimited},
    {"http error 403", download_error::kSiteForbidden},
    {"forbidden", download_error::kSiteForbidden},
    {"read timed out", download_error::kSiteUnreachable},
    {"timed out", download_error::kSiteUnreachable},
    {"timeout", download_error::kSiteUnreachable},
    {"connection reset", download_error::kSiteUnreachable},
    {"connection aborted", download_error::kSiteUnreachable},
    {"connection refused", download_error::kSiteUnreachable},
    {"network is unreachable", download_error::kSiteUnreachable},
    {"getaddrinfo", download_error::kSiteUnreachable},
    {"name or service not known", download_error::kSiteUnreachable},
    {"temporary failure in name resolution", download_error::kSiteUnreachable},
    {"failed to resolve", download_error::kSiteUnreachable},
    {"not available in your country", download_error::kSiteGeoBlocked},
    {"not available in your region", download_error::kSiteGeoBlocked},
    {"geo restricted", download_error::kSiteGeoBlocked},
    {"geo-restricted", download_error::kSiteGeoBlocked},
    {"this video is unavailable in your location", download_error::kSiteGeoBlocked},
    {"sign in to confirm", download_error::kSiteLoginRequired},
    {"login required", download_error::kSiteLoginRequired},
    {"you need to log in", download_error::kSiteLoginRequired},
    {"only available for registered users", download_error::kSiteLoginRequired},
    {"members-only", download_error::kSiteLoginRequired},
    {"members only", download_error::kSiteLoginRequired},
    {"private video", download_error::kSiteLoginRequired},
    {"this video is private", download_error::kSiteLoginRequired},
    {"requires authentication", download_error::kSiteLoginRequired},
    {"requested content is not available, unable to download", download_error::kSiteLoginRequired},
    {"video unavailable", download_error::kSiteNotFound},
    {"this video is not available", download_error::kSiteNotFound},
    {"does not exist", download_error::kSiteNotFound},
    {"has been removed", download_error::kSiteNotFound},
    {"deleted", download_error::kSiteNotFound},
    {"http error 404", download_error::kSiteNotFound},
}};

}  // namespace

std::optional<std::string_view> classify_download_error(std::string_view error_text) {
    const std::string lowered = text::ascii_lower(error_text);
    for (const Phrase& p : kPhrases) {
        // Matching is by substring, so table order alone settles a text holding two phrases: in
        // "HTTP Error 404: Not Found; read timed out", "read timed out" comes before "http error
        // 404", and the answer is site_unreachable.
        if (lowered.find(p.phrase) != std::string::npos) return p.code;
    }
    return std::nullopt;
}

namespace {

// Cuts the line at the first case-insensitive "please report this issue on" and trims spaces, tabs
// and semicolons before it. "ERROR: Unable to download; please report this issue on …" becomes
// "ERROR: Unable to download", while "ERROR: please report this issue on …" leaves only its prefix
// and is dropped.
std::optional<std::string> line_without_report_advice(std::string_view line) {
    constexpr std::string_view kAdvice = "please report this issue on";
    std::string lowered(line);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t at = lowered.find(kAdvice);
    if (at == std::string::npos) return std::string(line);
    std::string kept(line.substr(0, at));
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == ';' || kept.back() == '\t')) kept.pop_back();
    // Leading spaces are skipped only for this test; the line answered keeps its indentation.
    std::string_view rest = kept;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty() || rest == "ERROR:" || rest == "WARNING:") return std::nullopt;
    return kept;
}

constexpr std::string_view kTracebackStart = "Traceback (most recent call last):";
// The lines Python puts between the tracebacks of one chain of exceptions.
constexpr std::array<std::string_view, 2> kChainLines{"During handling of the above exception",
                                                      "The above exception was the direct cause"};

}  // namespace

std::optional<std::string> DownloaderErrorLines::shown(std::string_view line) {
    // A traceback start begins a new traceback in any state, so each exception of a chain gets its
    // own line.
    if (line.starts_with(kTracebackStart)) {
        state_ = State::Traceback;
        return std::nullopt;
    }
    // Inside a traceback every indented or empty line is swallowed; the first line that starts
    // flush left is taken as the exception's line.
    if (state_ == State::Traceback) {
        // Frames and source lines are indented; the exception's own line is not.
        if (line.empty() || line.front() == ' ' || line.front() == '\t') return std::nullopt;
        state_ = State::AfterException;
        return "yt-dlp failed on an internal error: " + text::escape_controls(line);
    }
    // After the exception's line, blank lines and Python's chain lines are dropped and the state
    // stays. The first other line returns to Plain and, in the same call, goes on through
    // line_without_report_advice.
    if (state_ == State::AfterException) {
        const bool chain = std::any_of(kChainLines.begin(), kChainLines.end(),
                                       [&](std::string_view start) { return line.starts_with(start); });
        if (line.empty() || chain) return std::nullopt;
        state_ = State::Plain;
    }
    return line_without_report_advice(line);
}

std::string without_report_advice(std::string_view text) {
    std::string out;
    bool first = true;
    DownloaderErrorLines lines;
    // pos may equal text.size(), so a text that ends in a newline passes a final empty line, which
    // Plain keeps: "a\n" comes back as "a\n", and an empty text as "".
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        if (auto line = lines.shown(text.substr(pos, end - pos))) {
            if (!first) out += '\n';
            out += *line;
            first = false;
        }
        pos = end + 1;
    }
    return out;
}

}  // namespace voxloom
