#pragma once
// What the page asks of Daxo: explain a selection, show a term in Daxo's window, save an
// explanation in its term store. Each answers one JSON value and never fails: every
// problem is a failure object {ok: false, kind, message}.
#include <optional>
#include <string>

#include "common/json.h"

namespace voxloom::app {

// Characters (Unicode scalar values) of a selection that go to Daxo.
inline constexpr std::size_t kDaxoTextLimit = 2000;

struct ExplainRequest {
    std::string text;
    std::optional<std::string> mode{};     // "auto" when absent
    std::optional<std::string> lang{};     // "zh" when absent
    std::optional<bool> allow_cloud{};     // true when absent
    std::optional<std::string> context{};  // "" when absent
};

// The trimmed selection cut to kDaxoTextLimit characters, and whether it was cut.
struct ExplainText {
    std::string text;
    bool truncated = false;
};
ExplainText explain_text_of(const std::string& selection);

// The body of POST /v1/explain for a request (defaults filled in, text already cut).
Json explain_body(const ExplainRequest& request, const std::string& cut_text);

Json explain_with_daxo(const ExplainRequest& request);
Json open_daxo_term(const std::optional<std::string>& term_id);
Json save_daxo_term(const std::string& term, const Json& fields, const std::optional<std::string>& lang);

}  // namespace voxloom::app
