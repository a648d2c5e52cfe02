#pragma once
// The separator a naming combo box stands for. Every window that names specimens or patches from a prefix
// and a number (or from R, G and B values) offers the same words, read the same way.
#include <string>
#include <string_view>

namespace kv {

// "space" is one blank and "none" nothing, in any letter case; any other text is the separator as typed.
std::string NamingSeparator(std::string_view choice);

} // namespace kv
