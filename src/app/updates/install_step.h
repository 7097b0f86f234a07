#pragma once
// The steps of an install, named as they are taken (tests stop an install at one).
#include <functional>
#include <string_view>

namespace voxloom::app {

// Called with the name of each step of an install just before it is taken.
using InstallStepHook = std::function<void(std::string_view step)>;

}  // namespace voxloom::app
