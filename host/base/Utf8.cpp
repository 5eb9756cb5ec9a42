/*
 * Converts between UTF-8 and code points without ever failing on bad input. One function,
 * sequenceAt, decides what is well formed and how far to step; checking, repairing and decoding
 * all walk the text with it, so they agree on where a broken part ends. The other direction goes
 * through append, one code point at a time.
 */
#include "host/base/Utf8.h"

#include <cstdint>

namespace host::utf8 {

// The position must lie inside the text, as the first byte is read unchecked. The length is at
// least 1 even for a bad sequence, so loops that add it always move on.
Sequence sequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // Starts at C2 because C0 and C1 could only begin overlong forms. Those two, stray
    // continuation bytes and everything above F4 fall to the last branch and count as one bad byte
    // each.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0, a second byte below 90 would spell a code point that fits in three bytes.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t taken = 1;
    while (taken < length) {
        if (at + taken >= text.size()) {
            return {taken, false};
        }
        const std::uint8_t next = byte(at + taken);
        if (next < low || next > high) {
            // The offending byte is not part of the length and is looked at again as a lead: E2 82
            // 41 gives a bad sequence of 2, then a valid 'A'.
            return {taken, false};
        }
        // The narrower range applies to the second byte only; later ones may be anything from 80
        // to BF.
        low = 0x80;
        high = 0xBF;
        ++taken;
    }
    return {length, true};
}

bool isValid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = sequenceAt(text, at);
        if (!sequence.valid) {
            return false;
        }
        at += sequence.length;
    }
    return true;
}

// Each bad sequence becomes one replacement, not one per byte. Valid text comes out unchanged.
std::string replaceInvalid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = sequenceAt(text, at);
        if (sequence.valid) {
            out.append(text.substr(at, sequence.length));
        } else {
            out.append(kReplacementBytes);
        }
        at += sequence.length;
    }
    return out;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = sequenceAt(text, at);
        if (!sequence.valid) {
            out.push_back(kReplacement);
            at += sequence.length;
            continue;
        }
        const auto lead = static_cast<std::uint8_t>(text[at]);
        // Masks off the length marker of the lead; each further byte then adds six bits. E2 82 AC
        // gives 2, then 0x82, then 0x20AC. No range check is needed, since sequenceAt has already
        // refused surrogates and values that are too large.
        char32_t c = sequence.length == 1   ? lead
                     : sequence.length == 2 ? lead & 0x1Fu
                     : sequence.length == 3 ? lead & 0x0Fu
                                            : lead & 0x07u;
        for (std::size_t k = 1; k < sequence.length; ++k) {
            c = (c << 6) | (static_cast<std::uint8_t>(text[at + k]) & 0x3Fu);
        }
        out.push_back(c);
        at += sequence.length;
    }
    return out;
}

// Surrogates and values above 0x10FFFF have no UTF-8 form and are replaced, so what is appended is
// well formed. The branches pick the shortest form: 0x20AC is below 0x10000 and becomes E2 82 AC.
void append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        out.append(kReplacementBytes);
    } else if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    // Exact for ASCII only; other text takes up to four bytes per code point, and the string grows
    // as needed.
    out.reserve(text.size());
    for (char32_t c : text) {
        append(out, c);
    }
    return out;
}

} // namespace host::utf8
