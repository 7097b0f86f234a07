#include "app/intake/input_expansion.h"

#include "app/intake/untaken_names.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "app/intake/input_kinds.h"
#include "common/file_extension.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

bool has_supported_extension(const fs::path& path) {
    // The extension is a view into the caller's path, read while that path lives. (A view
    // into `path.filename()` would point into a temporary gone before the view is read.)
    const auto extension = file_extension(path.native());
    return extension && is_supported_input_extension(text::ascii_lower(*extension));
}

bool bytes_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Component by component; a component that begins the other sorts first, so "x/a/1.mp3"
// comes before "x/a b.mp3" although " " sorts before "/" in plain text.
bool component_less(const fs::path& a, const fs::path& b) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        if (ia->native() == ib->native()) continue;
        return bytes_less(ia->native(), ib->native());
    }
    return ia == a.end() && ib != b.end();
}

class FolderWalk {
public:
    std::vector<fs::path> collect(const fs::path& folder, int depth) {
        std::vector<fs::path> found;
        walk(folder, depth, found);
        return found;
    }

private:
    void walk(const fs::path& folder, int depth, std::vector<fs::path>& found) {
        if (depth > kMaxInputFolderDepth) return;
        // A folder already walked (through a link loop or a second link) adds nothing new,
        // unless it is met again nearer the top: it is walked again for the levels the first
        // walk did not reach, and each file it gave then is not taken twice.
        std::error_code ec;
        const fs::path real = fs::canonical(folder, ec);
        if (ec) return;
        const auto [seen, first_time] = shallowest_.try_emplace(real.native(), depth);
        if (!first_time) {
            if (seen->second <= depth) return;
            seen->second = depth;
        }

        // In byte order, whatever order the file system lists them in: which name a file
        // reached by two roads comes back under is then the same on every machine.
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            entries.push_back(it->path());
        std::sort(entries.begin(), entries.end(),
                  [](const fs::path& a, const fs::path& b) { return bytes_less(a.native(), b.native()); });
        for (const fs::path& entry : entries) {
            std::error_code kind_error;
            const fs::file_status status = fs::status(entry, kind_error);  // follows links
            if (kind_error) continue;
            if (fs::is_directory(status)) walk(entry, depth + 1, found);
            else if (fs::is_regular_file(status) && has_supported_extension(entry) &&
                     taken_.insert(real / entry.filename()).second)
                found.push_back(entry);
        }
    }

    std::unordered_map<std::string, int> shallowest_;  // real folder -> the least depth it was walked at
    std::set<fs::path> taken_;                         // files taken, by their folder's real path
};

}  // namespace

bool is_supported_input_extension(std::string_view lowered_extension) {
    return std::ranges::find(kMediaExtensions, lowered_extension) != kMediaExtensions.end() ||
           std::ranges::find(kRecognitionImageExtensions, lowered_extension) != kRecognitionImageExtensions.end() ||
           lowered_extension == kRecognitionDocumentExtension;
}

std::vector<fs::path> collect_media_files(const fs::path& folder, int depth) {
    return FolderWalk().collect(folder, depth);
}

ExpandedInputs expand_inputs(const std::vector<std::string>& paths) {
    ExpandedInputs result;
    std::set<std::string> seen;
    auto add = [&](const fs::path& path) {
        const std::string& bytes = path.native();
        if (!seen.insert(bytes).second) return;
        if (page_can_hold(bytes)) result.taken.push_back(bytes);
        else result.not_taken.push_back(text::with_invalid_bytes_shown(bytes));
    };
    for (const std::string& entry : paths) {
        const fs::path path(entry);
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);  // follows links
        if (ec) continue;
        if (fs::is_directory(status)) {
            std::vector<fs::path> files = collect_media_files(path);
            std::stable_sort(files.begin(), files.end(), component_less);
            for (const fs::path& file : files) add(file);
        } else if (fs::is_regular_file(status) && has_supported_extension(path)) {
            add(path);
        }
    }
    return result;
}

}  // namespace voxloom::app
