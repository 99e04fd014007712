// Conversions between the platform's wide text (UTF-32 in wchar_t), the UTF-16
// of resources and the UTF-8 of the desktop.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace plat {

// Unpaired surrogates become U+FFFD.
std::wstring WideFromUtf16(std::u16string_view text);
std::string Utf8FromWide(std::wstring_view text);
// Malformed sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

}  // namespace plat
