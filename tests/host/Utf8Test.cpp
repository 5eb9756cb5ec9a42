// One rule for ill-formed UTF-8, whoever reads the bytes: text, the preference store, the cipher.
#include "host/base/Utf8.h"

#include "game/saved_state/PrefsCipher.h"
#include "host/services/PreferenceStore.h"
#include "host/testing/Harness.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Case {
    const char* what;
    std::string bytes;
    std::string replaced;
};

const std::string R = "\xEF\xBF\xBD";

TEST(Utf8, EveryReaderReplacesEachMaximalSubpartOnce) {
    // E2 82 could still begin a valid three-byte sequence, so the two bytes together become one R.
    // In E0 80 80 the second byte can't follow E0, so each of the three bytes stands alone and
    // gets its own R.
    const Case cases[] = {
        {"well-formed, every length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"cut short", "x\xE2\x82", "x" + R},
        {"lone continuation bytes", "\x80\xBF", R + R},
        {"overlong two bytes", "\xC0\xAF", R + R},
        {"overlong three bytes", "\xE0\x80\x80", R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"a good byte ends a bad sequence", "\xE2\x82z", R + "z"},
    };
    host::testing::Harness h;
    host::MemoryPreferenceStore store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replacement leaves just well-formed text unchanged, so the expected validity follows
        // from the two columns and needs no flag in the table. Here it is true for the first row
        // alone.
        const bool valid = c.bytes == c.replaced;
        EXPECT_EQ(host::utf8::isValid(c.bytes), valid);
        EXPECT_EQ(host::utf8::replaceInvalid(c.bytes), c.replaced);
        EXPECT_EQ(host::utf8::encode(host::utf8::decode(c.bytes)), c.replaced) << "text";
        EXPECT_EQ(velmora::cipher::toValidUtf8(c.bytes), c.replaced) << "cipher";
        EXPECT_EQ(velmora::cipher::isValidUtf8(c.bytes), valid) << "cipher";
        // Each row overwrites the same key, so the read below has to return this row's text.
        store.setString("k", c.bytes);
        EXPECT_EQ(store.getString("k"), c.replaced) << "preference store";
    }
}

} // namespace
