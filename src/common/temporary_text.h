#pragma once
// A function that returns a view into its text argument cannot be handed a std::string that
// dies at the end of the call's expression: beside it stands
//     template <TemporaryString S> Result f(S&& text) = delete;
// so that the compiler refuses the call instead of leaving the view pointing at freed memory.
// Keep the string in a named variable (or pass one that outlives the view) instead.
#include <concepts>
#include <string>
#include <type_traits>

namespace voxloom {

// A std::string rvalue, as a forwarding reference deduces it (an lvalue deduces a reference).
template <class S>
concept TemporaryString = std::same_as<std::remove_const_t<S>, std::string>;

}  // namespace voxloom
