#pragma once
// Paths the page can hold as text, and the files left out because it cannot: a name that
// is not valid UTF-8 would come back from the page as another file's name, or as none, and
// the page drops a path holding a control character (a tab, a line break, a terminal
// escape) as a damaged value.
#include <string>
#include <vector>

#include "app/intake/input_expansion.h"

namespace voxloom::app {

class Host;

struct SplitPaths {
    std::vector<std::string> taken;
    // The others, as text::with_invalid_bytes_shown shows them.
    std::vector<std::string> not_taken;
};

// True when the page can hold `path` as text and hand it back unchanged.
bool page_can_hold(const std::string& path);

// Each path in order, into the list it belongs to.
SplitPaths split_by_name(const std::vector<std::string>& paths);

// Names the left-out files to the user ("inputs-not-taken"); nothing when there are none.
void tell_not_taken(Host& host, const std::vector<std::string>& not_taken);

// Names the files left out for their paths' length to the user ("inputs-not-taken" with
// `reason` "path_too_long"); nothing when there are none.
void tell_too_long(Host& host, const std::vector<std::string>& too_long);

// Names the folders (or entries given) that could not be read to the user, each with its
// reason ("inputs-not-taken" with `reason` "not_readable", the system's words in `errors` and
// the causes, for the page to say in its language, in `causes`: {kind, code} each, one per
// name); nothing when there are none.
void tell_unread(Host& host, const std::vector<std::string>& unread, const std::vector<std::string>& errors,
                 const std::vector<UnreadCause>& causes);

// The paths the page can hold; the others are named to the user.
std::vector<std::string> paths_for_page(Host& host, const std::vector<std::string>& paths);

}  // namespace voxloom::app
