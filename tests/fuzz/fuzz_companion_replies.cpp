// What the companion programs hand back, on any bytes: a whole raw reply of Daxo's
// service and its handshake file. Neither reader crashes; a handshake it accepts has a
// port in range and a token of the required length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/companions/daxo_handshake.h"
#include "app/companions/daxo_http.h"

using namespace voxloom::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)parse_daxo_response(input);
    if (const auto handshake = parse_daxo_handshake(input)) {
        if (handshake->port == 0 || handshake->token.size() < 16) std::abort();
    }
    return 0;
}
