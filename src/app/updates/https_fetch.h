#pragma once
// The update transport: libcurl, https only (redirects too), the system's CA store (or
// a CA file the tests give), time limits and a size cap.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/result.h"

namespace voxloom::app {

struct FetchLimits {
    std::chrono::seconds connect_timeout{10};
    // The whole transfer.
    std::chrono::seconds total_timeout{60};
    // Fewer than 1 KiB/s for this long ends the transfer.
    std::chrono::seconds stall_timeout{30};
    std::uint64_t max_bytes = 1 << 20;
};

struct FetchTls {
    // A CA bundle to trust instead of the system's (tests only); empty: the system store.
    std::string ca_file;
};

struct Fetched {
    long status = 0;
    std::string body;  // empty when written to a file
};

// Called for every piece received: its length and the announced total (Content-Length),
// or nothing when none was announced.
using PieceCallback = std::function<void(std::uint64_t piece, std::optional<std::uint64_t> total)>;

// GETs `url` into memory. Refused before any traffic: an address that is not https.
// Errors are texts naming the address ("cannot fetch {url}: {reason}"); an answer other
// than 2xx is an error too, except that its status is reported to `status_out`.
Result<Fetched> https_get(const std::string& url, const FetchLimits& limits, const FetchTls& tls);

// GETs `url` into `file` (created anew, mode 0600), calling `on_piece` per piece.
Result<Fetched> https_download(const std::string& url, const std::filesystem::path& file, const FetchLimits& limits,
                               const FetchTls& tls, const PieceCallback& on_piece);

}  // namespace voxloom::app
