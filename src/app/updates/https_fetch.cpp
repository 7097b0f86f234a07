/*
 * Fetches an https URL with libcurl, into memory (https_get) or into a file (https_download); both
 * go through perform, which sets up one easy handle and maps its outcome to an error text. The
 * write callback on_data gets a Transfer carrying the byte cap, the running count, the target
 * (string or file descriptor) and the progress callback. It stops the transfer by returning 0 and
 * records why, and perform reads those records after curl_easy_perform returns. Only https is
 * allowed, both for the first URL and for each redirect, with peer and host verification on.
 */
#include "app/updates/https_fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// curl_global_init must run before any handle; call_once runs it once per process whichever thread
// fetches first. Its result is not checked.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { ::curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-transfer state shared with on_data through WRITEDATA: the body goes to `memory` when it is
// set, else to `fd`. `curl` is kept so the callback can ask for the announced length.
struct Transfer {
    CURL* curl = nullptr;
    std::uint64_t max_bytes = 0;
    std::uint64_t received = 0;
    bool too_large = false;
    std::string* memory = nullptr;
    int fd = -1;
    std::string write_error;
    const PieceCallback* on_piece = nullptr;
};

// libcurl reports -1 when the server announced no length; that and a failed query both give
// nullopt.
std::optional<std::uint64_t> announced_length(CURL* curl) {
    curl_off_t length = -1;
    if (::curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

// The cap is checked before anything is stored: with a cap of 1000 and 900 received, a 200-byte
// piece sets too_large and is dropped whole. Returning fewer bytes than given makes libcurl abort
// the transfer.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->received + bytes > transfer->max_bytes) {
        transfer->too_large = true;
        return 0;  // ends the transfer
    }
    transfer->received += bytes;
    if (transfer->memory) {
        transfer->memory->append(data, bytes);
    } else if (Status written = files::write_all(transfer->fd, std::string_view(data, bytes)); !written) {
        transfer->write_error = written.error();
        return 0;
    }
    // The progress callback is called only when one was passed and it is non-empty, with this
    // piece's size and the announced total, if any.
    if (transfer->on_piece && *transfer->on_piece) (*transfer->on_piece)(bytes, announced_length(transfer->curl));
    return bytes;
}

// The scheme check comes before any libcurl work, so a non-https URL never opens a connection.
Result<Fetched> perform(const std::string& url, const FetchLimits& limits, const FetchTls& tls, Transfer& transfer) {
    if (!url.starts_with("https://")) return make_error("refusing " + url + ": updates travel over https only");
    global_init();
    std::unique_ptr<CURL, decltype(&::curl_easy_cleanup)> curl(::curl_easy_init(), ::curl_easy_cleanup);
    if (!curl) return make_error("cannot fetch " + url + ": libcurl could not start");
    transfer.curl = curl.get();
    transfer.max_bytes = limits.max_bytes;
    // libcurl writes its detailed message here during the perform, so the buffer must outlive it.
    char error_text[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    ::curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    ::curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    ::curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    ::curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    ::curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    ::curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    ::curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!tls.ca_file.empty()) ::curl_easy_setopt(c, CURLOPT_CAINFO, tls.ca_file.c_str());
    ::curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_timeout.count()));
    ::curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(limits.total_timeout.count()));
    ::curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    ::curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall_timeout.count()));
    ::curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    ::curl_easy_setopt(c, CURLOPT_USERAGENT, "Voxloom-updater");
    ::curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    ::curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
    ::curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // An announced body over the cap is refused before it is read.
    ::curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));

    const CURLcode code = ::curl_easy_perform(c);
    Fetched fetched;
    ::curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &fetched.status);
    // The order of checks matters. A piece refused by on_data also makes curl report a write
    // error, so the cap and the file error are checked before the generic curl code to give the
    // real reason.
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED)
        return make_error("cannot fetch " + url + ": the answer is larger than " + std::to_string(limits.max_bytes) +
                          " bytes");
    if (!transfer.write_error.empty()) return make_error("cannot write the download: " + transfer.write_error);
    if (code != CURLE_OK)
        return make_error("cannot fetch " + url + ": " + (error_text[0] ? error_text : ::curl_easy_strerror(code)));
    // A completed transfer still fails unless the final status, after redirects, is 2xx.
    if (fetched.status < 200 || fetched.status >= 300)
        return make_error("cannot fetch " + url + ": the server answered " + std::to_string(fetched.status));
    return fetched;
}

}  // namespace

// The body is moved into the result only on success; a failed fetch drops it.
Result<Fetched> https_get(const std::string& url, const FetchLimits& limits, const FetchTls& tls) {
    std::string body;
    Transfer transfer;
    transfer.memory = &body;
    auto fetched = perform(url, limits, tls, transfer);
    if (fetched) fetched.value().body = std::move(body);
    return fetched;
}

Result<Fetched> https_download(const std::string& url, const std::filesystem::path& file, const FetchLimits& limits,
                               const FetchTls& tls, const PieceCallback& on_piece) {
    // O_TRUNC empties an existing file, O_NOFOLLOW refuses a symbolic link as the last path part,
    // and a new file gets mode 0600.
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return make_error("cannot write the download: " + os_error_text(errno));
    Transfer transfer;
    transfer.fd = fd.get();
    transfer.on_piece = &on_piece;
    auto fetched = perform(url, limits, tls, transfer);
    // fsync runs only after a successful fetch, so a returned success means the bytes were handed
    // to the disk.
    if (fetched && ::fsync(fd.get()) != 0) return make_error("cannot write the download: " + os_error_text(errno));
    return fetched;
}

}  // namespace voxloom::app
