#pragma once
// A text with places for words: "%1" to "%9" stand for the words given, in
// any order a language needs them, so that each language's sentence keeps
// its own word order.

#include <initializer_list>
#include <string>
#include <string_view>

namespace drivemend {

// Each "%N" (N from 1) becomes the Nth word; "%" followed by anything else,
// or by a number with no word, stays as it is.
std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> words);

}  // namespace drivemend
