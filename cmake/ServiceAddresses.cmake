# Services outside this project that the programs may reach: the translation relay, the
# update manifests and the key their packages are signed with, and the companions'
# download pages. They belong to whoever publishes the build, so they are set here and
# nowhere else, and are empty by default: a build without them says that the service is
# not configured and contacts nothing. A packager who owns the services sets them, e.g.
#   cmake -B build -DVOXLOOM_RELAY_BASE=https://relay.example.org/v1 \
#         -DVOXLOOM_UPDATE_ENDPOINTS="https://a.example.org/latest.json;https://b.example.org/latest.json" \
#         -DVOXLOOM_UPDATE_PUBKEY=<base64 of the minisign public key file>
set(VOXLOOM_RELAY_BASE "" CACHE STRING "Base address (https, ending in /v1) of the translation relay; empty: none")
set(VOXLOOM_UPDATE_ENDPOINTS "" CACHE STRING "Update manifest addresses (https), primary first, separated by ';'; empty: none")
set(VOXLOOM_UPDATE_PUBKEY "" CACHE STRING "Base64 of the minisign public key file that update packages are signed with")
set(VOXLOOM_DAXO_DOWNLOAD_PAGE "" CACHE STRING "Daxo's download page (https); empty: none")
set(VOXLOOM_CAIRNVAULT_DOWNLOAD_PAGE "" CACHE STRING "Cairnvault's download page (https); empty: none")
# What an empty endpoint and model stand for in own-key mode, where the user brings a key.
set(VOXLOOM_OWN_KEY_BASE "https://api.deepseek.com/v1" CACHE STRING
    "Own-key mode: the endpoint (https) an empty base address stands for")
set(VOXLOOM_OWN_KEY_MODEL "deepseek-chat" CACHE STRING "Own-key mode: the model an empty model name stands for")

# Each value is pasted into C++ source as a string literal, so it must be a whole https
# address and nothing more: a host name or address, an optional port and path, no quotes,
# backslashes, blanks, control characters or user names.
set(voxloom_host "([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?")
set(voxloom_path "(/[A-Za-z0-9._~%!$&'()*+,=:@/?#-]*)?")
foreach(address IN ITEMS VOXLOOM_RELAY_BASE VOXLOOM_DAXO_DOWNLOAD_PAGE VOXLOOM_CAIRNVAULT_DOWNLOAD_PAGE
                         VOXLOOM_UPDATE_ENDPOINTS VOXLOOM_OWN_KEY_BASE)
  foreach(item IN LISTS ${address})
    if(NOT item MATCHES "^https://${voxloom_host}${voxloom_path}$")
      message(FATAL_ERROR "${address}: \"${item}\" is not a whole https address")
    endif()
  endforeach()
endforeach()
foreach(address IN ITEMS VOXLOOM_RELAY_BASE VOXLOOM_DAXO_DOWNLOAD_PAGE VOXLOOM_CAIRNVAULT_DOWNLOAD_PAGE
                         VOXLOOM_OWN_KEY_BASE)
  if(${address} MATCHES ";")
    message(FATAL_ERROR "${address}: one address only")
  endif()
endforeach()
# The relay's API lives under /v1 of its base.
if(NOT VOXLOOM_RELAY_BASE STREQUAL "" AND NOT VOXLOOM_RELAY_BASE MATCHES "^https://[^/]+(/[^?]*)?/v1$")
  message(FATAL_ERROR "VOXLOOM_RELAY_BASE: \"${VOXLOOM_RELAY_BASE}\" must end in /v1 (e.g. https://relay.example.org/v1)")
endif()
# Every check asks the same manifest addresses, whatever the running version: no query,
# fragment or placeholder.
foreach(item IN LISTS VOXLOOM_UPDATE_ENDPOINTS)
  if(item MATCHES "[?#]")
    message(FATAL_ERROR "VOXLOOM_UPDATE_ENDPOINTS: \"${item}\" has a query or fragment; a manifest address has neither")
  endif()
endforeach()
list(LENGTH VOXLOOM_UPDATE_ENDPOINTS VOXLOOM_UPDATE_ENDPOINT_COUNT)
if(VOXLOOM_UPDATE_ENDPOINT_COUNT GREATER 2)
  message(FATAL_ERROR "VOXLOOM_UPDATE_ENDPOINTS: at most a primary and a fallback address")
endif()
if(NOT VOXLOOM_OWN_KEY_MODEL MATCHES "^[A-Za-z0-9][A-Za-z0-9._:/-]*$")
  message(FATAL_ERROR "VOXLOOM_OWN_KEY_MODEL: \"${VOXLOOM_OWN_KEY_MODEL}\" is not a model name")
endif()
# The base64 of a minisign public key file: 152 characters (the program reads the key
# itself when it checks for updates).
if(NOT VOXLOOM_UPDATE_PUBKEY MATCHES "^([A-Za-z0-9+/]+=*)?$")
  message(FATAL_ERROR "VOXLOOM_UPDATE_PUBKEY must be base64 text")
endif()
string(LENGTH "${VOXLOOM_UPDATE_PUBKEY}" voxloom_pubkey_length)
if(NOT voxloom_pubkey_length EQUAL 0 AND NOT voxloom_pubkey_length EQUAL 152)
  message(FATAL_ERROR "VOXLOOM_UPDATE_PUBKEY must be base64 text of 152 characters (a minisign public key file)")
endif()
# The C++ initialiser of the endpoint list: "a", "b".
set(VOXLOOM_UPDATE_ENDPOINTS_CXX "")
foreach(item IN LISTS VOXLOOM_UPDATE_ENDPOINTS)
  string(APPEND VOXLOOM_UPDATE_ENDPOINTS_CXX "\"${item}\", ")
endforeach()
