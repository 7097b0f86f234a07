/*
 * Turns the error text of a failed yt-dlp run into a class number, its code and printed advice.
 * Both download_error_class and explain_site_error rely on voxloom::classify_download_error for
 * the code, so they always agree on which failure it is. The class number is the code's index in
 * kClassCodes, and download_error_code maps the number back. explain_site_error prints the cookie
 * note first, then the refusal line, then that code's advice lines from kAdvice.
 */
#include "voxl/online/site_advice.h"

#include <array>
#include <optional>
#include <vector>

#include "common/download_errors.h"
#include "common/media_sites.h"
#include "common/text.h"
#include "voxl/console/console_output.h"

namespace voxl {
namespace {

namespace de = voxloom::download_error;

// The classes by number, as the grab manifest and its retry rule count them.
constexpr std::array<std::string_view, 7> kClassCodes = {
    de::kSiteBlocked,   de::kSiteForbidden,     de::kSiteLoginRequired, de::kSiteGeoBlocked,
    de::kSiteNotFound,  de::kSiteRateLimited,   de::kSiteUnreachable,
};

// The lines printed under the refusal line for one error code, each already indented.
struct Advice {
    std::string_view code;
    std::vector<const char*> lines;
};

// Each of the seven codes appears exactly once, so explain_site_error prints at most one block of
// advice.
const Advice kAdvice[] = {
    {de::kSiteBlocked,
     {"  this is usually anti-bot / risk control, not a broken link.",
      "  try: (1) close the browser and retry, so login cookies can be read;",
      "       (2) another network (e.g. phone hotspot);", "       (3) export a cookies.txt and pass --cookies <file>;",
      "       (4) download it in the browser, then run voxl transcribe on the file."}},
    {de::kSiteForbidden,
     {"  it may need a login, be region-locked, or the link may be dead.",
      "  try: sign in with your browser, or pass --cookies <cookies.txt>."}},
    {de::kSiteLoginRequired,
     {"  sign in with your browser first, or export a cookies.txt:", "  voxl download --cookies cookies.txt <url>"}},
    {de::kSiteGeoBlocked, {"  the content is not available in your region."}},
    {de::kSiteNotFound, {"  the link may be deleted, private, or login-only."}},
    {de::kSiteRateLimited, {"  too many requests — wait a bit and retry."}},
    {de::kSiteUnreachable,
     {"  the request timed out or the connection was reset.",
      "  try: check your network / another network (e.g. phone hotspot) / retry later.",
      "  (some sites throttle or block specific networks)"}},
};

// Browser cookies that could not be read: "cookie_db_locked", "cookie_decrypt_failed".
std::optional<std::string_view> classify_cookie_error(std::string_view error_text) {
    // Lowering the text first makes both searches ignore case.
    const std::string lowered = voxloom::text::ascii_lower(error_text);
    // This is tested first, so a text that mentions both problems is reported as cookie_db_locked.
    if (lowered.find("could not copy chrome cookie database") != std::string::npos) return "cookie_db_locked";
    // Any mention of "dpapi", in any case, counts as a decryption failure.
    if (lowered.find("failed to decrypt with dpapi") != std::string::npos || lowered.find("dpapi") != std::string::npos)
        return "cookie_decrypt_failed";
    return std::nullopt;
}

}  // namespace

int download_error_class(std::string_view error_text) {
    const auto code = voxloom::classify_download_error(error_text);
    // Class 7 means "none of these". It covers text that classify_download_error cannot place.
    if (!code) return 7;
    // The index in kClassCodes is the class number; for example, a rate-limited error gives 5.
    for (std::size_t i = 0; i < kClassCodes.size(); ++i)
        if (kClassCodes[i] == *code) return static_cast<int>(i);
    // A code that is not among the seven also falls back to class 7.
    return 7;
}

std::string download_error_code(int error_class) {
    // A class that is negative or 7 or more gives "download_failed".
    if (error_class >= 0 && error_class < static_cast<int>(kClassCodes.size()))
        return std::string(kClassCodes[static_cast<std::size_t>(error_class)]);
    return "download_failed";
}

std::string site_display_name(std::string_view link) {
    const auto site = voxloom::lookup_site(link);
    return site ? std::string(site->site_en) : "this site";
}

void explain_site_error(std::string_view link, std::string_view error_text) {
    // The cookie note does not depend on the refusal, so it is printed even when the rest of the
    // failure stays unknown.
    if (const auto cookie = classify_cookie_error(error_text))
        eprint_line("voxl: note: browser cookies were unavailable (" + std::string(*cookie) + ")");
    const auto code = voxloom::classify_download_error(error_text);
    // For an unclassified error, nothing more is printed than the optional cookie note.
    if (!code) return;
    eprint_line("voxl: " + site_display_name(link) + " refused this request (" + std::string(*code) + ").");
    for (const Advice& advice : kAdvice)
        if (advice.code == *code)
            for (const char* line : advice.lines) eprint_line(line);
}

}  // namespace voxl
