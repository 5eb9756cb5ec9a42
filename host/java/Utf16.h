// UTF-8 <-> UTF-16, the text forms of the engine and of Java.
//
// Java strings are sequences of UTF-16 code units; the bridge hands them across as such (never
// in JNI's "modified UTF-8", which spells NUL and characters beyond the BMP its own way).
//
// One rule for ill-formed input in both directions: every maximal ill-formed subpart becomes one
// U+FFFD REPLACEMENT CHARACTER and the rest of the text is kept (the Unicode Standard's
// recommended practice, also what browsers do). In UTF-8 that covers stray continuation bytes,
// truncated sequences, overlong forms, encoded surrogates and values above U+10FFFF; in UTF-16,
// unpaired surrogates. Well-formed text, NUL included, round-trips exactly.
#pragma once

#include <string>
#include <string_view>

namespace host::java {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace host::java
