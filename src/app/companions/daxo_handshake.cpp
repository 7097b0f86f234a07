/*
 * Finds and reads Daxo's handshake file and turns it into a port and a token. read_daxo_handshake
 * gets the folder from daxo_config_folder, reads explain.json, refuses bytes that are not UTF-8,
 * then hands the text to parse_daxo_handshake. That parser accepts only a JSON object with a valid
 * port and token. Nothing is cached, so each call reads the file again.
 */
#include "app/companions/daxo_handshake.h"

#include "common/files.h"
#include "common/json.h"
#include "common/known_folders.h"
#include "common/text.h"

namespace voxloom::app {

std::optional<std::filesystem::path> daxo_config_folder() {
    auto roaming = folders::roaming_data();
    if (!roaming) return std::nullopt;
    return *roaming / "com.daxo.desktop";
}

std::optional<DaxoHandshake> parse_daxo_handshake(std::string_view text) {
    auto doc = json::parse(text);
    if (!doc || !doc->is_object()) return std::nullopt;
    DaxoHandshake handshake;
    auto port = doc->find("port");
    if (port == doc->end() || !port->is_number_integer()) return std::nullopt;
    // The reader keeps a non-negative integer as unsigned, so the signed branch gets only negative
    // values. For example, 70000 fails the range check and -1 takes the else branch.
    if (port->is_number_unsigned()) {
        const auto value = port->get<std::uint64_t>();
        if (value < 1 || value > 65535) return std::nullopt;
        handshake.port = static_cast<std::uint16_t>(value);
    } else {
        return std::nullopt;  // a negative integer
    }
    auto token = doc->find("token");
    if (token == doc->end() || !token->is_string()) return std::nullopt;
    handshake.token = token->get<std::string>();
    if (handshake.token.size() < 16) return std::nullopt;
    handshake.version = json::string_member(*doc, "version").value_or("");
    return handshake;
}

std::optional<DaxoHandshake> read_daxo_handshake() {
    auto folder = daxo_config_folder();
    if (!folder) return std::nullopt;
    auto bytes = files::read_all(*folder / "explain.json");
    if (!bytes || !text::is_valid_utf8(*bytes)) return std::nullopt;
    return parse_daxo_handshake(*bytes);
}

}  // namespace voxloom::app
