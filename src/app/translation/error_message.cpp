#include "app/translation/error_message.h"

#include <initializer_list>

#include "common/text.h"

namespace voxloom::app {
namespace {

struct MessageRule {
    std::initializer_list<std::string_view> keywords;
    std::string_view message;
};

// In the order they are tried.
const MessageRule kRules[] = {
    {{"timeout", "no response"},
     "Translation took too long and timed out. Translation runs in the cloud — check your network connection, "
     "or try again with a shorter text."},
    {{"parse", "expected value"},
     "Translation server crashed mid-task. Please try again — if it keeps failing, restart the app."},
    {{"access violation", "oserror", "runtimeerror"},
     "Translation engine crashed. Please restart the app — if it keeps failing, check the log window for details."},
    {{"failed to start"},
     "Translation engine failed to start. Translation runs in the cloud (no local model is needed) — check your "
     "network connection, and whether the free daily translation quota has been used up."},
    {{"auth"}, "Translation server authentication failed. Please restart the app."},
};

}  // namespace

std::string translation_error_message(std::string_view raw) {
    // The keywords are ASCII. The only other characters whose lower case holds ASCII are the
    // Kelvin sign ("k", in no keyword) and the dotted capital I ("i" plus a combining dot,
    // which then stands inside the word): lowering ASCII alone matches as full lowering would.
    const std::string lowered = text::ascii_lower(raw);
    for (const MessageRule& rule : kRules)
        for (std::string_view keyword : rule.keywords)
            if (lowered.find(keyword) != std::string::npos) return std::string(rule.message);
    return std::string(raw);
}

}  // namespace voxloom::app
