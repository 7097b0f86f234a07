#include "app/intake/input_expansion.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_set>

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
        // A folder already walked (through a link loop or a second link) adds nothing new.
        std::error_code ec;
        const fs::path real = fs::canonical(folder, ec);
        if (ec || !visited_.insert(real.native()).second) return;

        fs::directory_iterator it(folder, ec);
        if (ec) return;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return;
            const fs::path entry = it->path();
            std::error_code kind_error;
            const fs::file_status status = fs::status(entry, kind_error);  // follows links
            if (kind_error) continue;
            if (fs::is_directory(status)) walk(entry, depth + 1, found);
            else if (fs::is_regular_file(status) && has_supported_extension(entry)) found.push_back(entry);
        }
    }

    std::unordered_set<std::string> visited_;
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

std::vector<std::string> expand_inputs(const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    std::set<std::string> taken;
    auto add = [&](const fs::path& path) {
        std::string item = text::to_valid_utf8(path.native());
        if (taken.insert(item).second) result.push_back(std::move(item));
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
