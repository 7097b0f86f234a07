#pragma once
// Daxo's handshake file: the port and token of its local explain service, written by Daxo
// at $XDG_CONFIG_HOME/com.daxo.desktop/explain.json and only ever read here, afresh for
// every operation.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace voxloom::app {

struct DaxoHandshake {
    std::string token;    // at least 16 bytes
    std::string version;  // possibly empty
    std::uint16_t port = 0;  // never 0
};

// The folder Daxo keeps its files in ($XDG_CONFIG_HOME/com.daxo.desktop), or nothing
// when there is no configuration folder.
std::optional<std::filesystem::path> daxo_config_folder();

// The handshake in `text`, or nothing: not one JSON object, `port` not a JSON integer
// from 1 to 65535 (a fraction, an exponent or a string is refused), `token` not a string
// of at least 16 bytes. `version` is kept when it is a string, else empty.
std::optional<DaxoHandshake> parse_daxo_handshake(std::string_view text);

// The handshake file read and parsed, or nothing for every reason alike (no folder, no
// file, unreadable, not UTF-8, not accepted by parse_daxo_handshake).
std::optional<DaxoHandshake> read_daxo_handshake();

}  // namespace voxloom::app
