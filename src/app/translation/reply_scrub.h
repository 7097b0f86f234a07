#pragma once
// A reply of the translation server passed on to the page never carries an API key: the
// server strips keys from the service's errors, and the program hides them once more.
#include "app/translation/translate_response.h"

namespace voxloom::app {

// Hides the known keys (cloud::known_cloud_keys) in `error`, `partial_error` and `detail`.
void scrub_reply(TranslateResponse& reply);

}  // namespace voxloom::app
