// The upload handler on any request: the input is "METHOD\nURI\nBODY". It never crashes,
// answers JSON, and a file it reports done lies in the upload folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/app_origin.h"
#include "app/intake/upload_endpoint.h"
#include "common/json.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "fuzz_scratch.h"

using namespace voxloom;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every partial file goes to a temporary folder of this run.
    const auto folder = fuzzing::make_scratch_folder("upload");
    ::setenv("TMPDIR", folder.c_str(), 1);
    log::set_console(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto first = input.find('\n');
    const auto second = first == std::string::npos ? std::string::npos : input.find('\n', first + 1);
    app::UploadRequest request;
    request.method = input.substr(0, first);
    request.uri = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
    request.body = second == std::string::npos ? "" : input.substr(second + 1);
    request.headers = {{"Origin", std::string(app::kAppOrigin)}};

    const app::UploadLimits limits{4096, 16384};
    const app::UploadResponse response = app::handle_upload_request(request, limits);
    if (response.body.empty()) return 0;  // the preflight answer
    const auto body = json::parse(response.body);
    if (!body || !body->is_object()) std::abort();
    if (response.status == 200 && body->value("done", false)) {
        const std::filesystem::path path = body->value("path", std::string());
        const auto folder = folders::private_temp();
        if (!folder || path.parent_path() != folder.value() / "voxloom") std::abort();  // outside the folder
    }
    return 0;
}
