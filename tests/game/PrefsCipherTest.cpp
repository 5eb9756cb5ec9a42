/*
 * Checks the preference cipher at two levels: the block, padding, Base64 and UTF-8 functions in
 * the cipher namespace, and PrefsCipher, which chains them. Encrypting repairs the UTF-8, pads to
 * 16-byte blocks, runs AES-256 over them and writes Base64; decrypting undoes this and throws a
 * DecryptError whose reason names the step that refused. Tests with fixed expected bytes use the
 * FIPS key. The constants below are built from one another in the order they stand, so kFipsKey
 * has to stay above kFipsKeyText.
 */
#include "game/saved_state/PrefsCipher.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using cipher::Bytes;

// Two digits make one byte, so "41e282" gives 0x41, 0xe2, 0x82. An empty string gives no bytes,
// and an odd last digit is dropped.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    // The bound is written as i + 1 < size() because size() - 1 would wrap round to a huge number
    // for an empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// FIPS-197 appendix C.3.
const Bytes kFipsKey = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const Bytes kFipsPlain = fromHex("00112233445566778899aabbccddeeff");
const Bytes kFipsCipher = fromHex("8ea2b7ca516745bfeafc49904b496089");

// The key starts zero-filled and std::copy does no bounds check, so callers pass exactly the 32
// bytes of an AES-256 key.
cipher::Key keyOf(const Bytes& bytes) {
    cipher::Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// Bytes 0x00-0x1f are ASCII, so the FIPS key is also a valid store key.
const std::string kFipsKeyText(kFipsKey.begin(), kFipsKey.end());
// 32 ASCII characters, one byte each. ErrorMessagesNeverContainTheKey derives its invalid keys
// from this one, so its length matters there too.
const std::string kOtherKey = "Vm7qL2xR9tKc4WnZ8pHs3FdJ6yBg1eUa";

TEST(PrefsCipherTest, AesPrimitiveMatchesThePublishedVector) {
    EXPECT_EQ(cipher::aes256EcbEncrypt(keyOf(kFipsKey), kFipsPlain), kFipsCipher);
    EXPECT_EQ(cipher::aes256EcbDecrypt(keyOf(kFipsKey), kFipsCipher), kFipsPlain);
    // ECB: equal blocks give equal cipher blocks, each on its own.
    Bytes twice = kFipsPlain;
    twice.insert(twice.end(), kFipsPlain.begin(), kFipsPlain.end());
    Bytes expected = kFipsCipher;
    expected.insert(expected.end(), kFipsCipher.begin(), kFipsCipher.end());
    EXPECT_EQ(cipher::aes256EcbEncrypt(keyOf(kFipsKey), twice), expected);
    // The primitive adds no padding of its own: input that is not whole 16-byte blocks is refused,
    // here one byte short.
    EXPECT_THROW(cipher::aes256EcbEncrypt(keyOf(kFipsKey), Bytes(15)), std::invalid_argument);
}

// A 16-byte text fills its block, so a whole block of padding (sixteen 0x10) follows, and both
// blocks go through the same primitive.
TEST(PrefsCipherTest, WholeBlockTextGetsAWholePaddingBlock) {
    const std::string text = "0123456789abcdef";
    const std::optional<Bytes> sealed =
        cipher::base64Decode(PrefsCipher(kFipsKeyText).encrypt(text));
    // Both assertions stop the test before the slicing at byte 16 below, which needs a value of
    // two full blocks.
    ASSERT_TRUE(sealed.has_value());
    ASSERT_EQ(sealed->size(), 32u);
    const cipher::Key key = keyOf(kFipsKey);
    EXPECT_EQ(Bytes(sealed->begin(), sealed->begin() + 16),
              cipher::aes256EcbEncrypt(key, bytesOf(text)));
    // Each padding byte holds the number of bytes added, 16 or 0x10 here. Without this extra
    // block, a text that happens to end in 0x01 could not be told from a padded one.
    EXPECT_EQ(Bytes(sealed->begin() + 16, sealed->end()),
              cipher::aes256EcbEncrypt(key, Bytes(16, 0x10)));
}

// Expected texts from `openssl enc -aes-256-ecb -K <FIPS key> -base64 -A`, whose padding and
// Base64 are OpenSSL's own rather than ours.
TEST(PrefsCipherTest, EncryptsLikeTheOpensslCommandLine) {
    // The last text is split in two literals because a hex escape takes every hex digit that
    // follows, so "\x9Fe" would be read as one escape. It is 15 bytes long in UTF-8, so it gets a
    // single padding byte and still fits one block.
    const struct {
        std::string text;
        std::string base64;
    } cases[] = {
        {"", "nzt1BJJvi9NuMRjpA6TNSg=="},
        {"37.5", "fwXzeb5n5XBbIIkd90sYjw=="},
        {"0123456789abcdef", "2MlXWOM1PlMPpSvRDnO5hp87dQSSb4vTbjEY6QOkzUo="},
        {"Gr\xC3\xBC\xC3\x9F"
         "e, \xE4\xB8\x96\xE7\x95\x8C",
         "94+05tVjw594DYNukc6DuA=="},
    };
    const PrefsCipher prefsCipher(kFipsKeyText);
    for (const auto& c : cases) {
        EXPECT_EQ(prefsCipher.encrypt(c.text), c.base64) << c.text;
        EXPECT_EQ(prefsCipher.decrypt(c.base64), c.text) << c.text;
    }
}

// Padding rounds up to the next whole block, always adding at least one byte, and Base64 turns
// each started group of 3 bytes into 4 characters. For 100 bytes: 112 after padding, 38 groups,
// 152 characters. For 15 bytes: 16, 6 groups, 24.
TEST(PrefsCipherTest, Base64LengthFollowsTheBlockCount) {
    const struct {
        std::size_t textBytes;
        std::size_t base64Chars;
    } cases[] = {{0, 24}, {1, 24}, {15, 24}, {16, 44}, {31, 44}, {32, 64}, {47, 64}, {100, 152}};
    const PrefsCipher prefsCipher(kOtherKey);
    for (const auto& c : cases) {
        const std::string text(c.textBytes, 'x');
        const std::string sealed = prefsCipher.encrypt(text);
        EXPECT_EQ(sealed.size(), c.base64Chars) << c.textBytes << " bytes";
        // The alphabet leaves out line breaks, so even the 152-character result has to be one
        // unbroken line.
        EXPECT_EQ(sealed.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos)
            << sealed;
        EXPECT_EQ(prefsCipher.decrypt(sealed), text);
    }
}

TEST(PrefsCipherTest, RoundTripsTextsAndIsDeterministic) {
    // The text with a NUL passes its length of 10, since the constructor from a plain literal
    // would stop after "nul".
    const std::string texts[] = {
        "a",
        "key_coins_count",
        "finished_diffs_tip_pos_",
        "120.5,88|33,410.25|",
        std::string("nul\0inside", 10),
        "\xF0\x9F\x98\x80 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
    };
    const PrefsCipher prefsCipher(kOtherKey);
    for (const std::string& text : texts) {
        const std::string sealed = prefsCipher.encrypt(text);
        EXPECT_EQ(prefsCipher.encrypt(text), sealed);
        EXPECT_EQ(prefsCipher.decrypt(sealed), text);
    }
    // Upper and lower case count as different texts, and the same text differs under another key.
    EXPECT_NE(prefsCipher.encrypt("Key"), prefsCipher.encrypt("key"));
    EXPECT_NE(PrefsCipher(kFipsKeyText).encrypt("key"), prefsCipher.encrypt("key"));
}

// Calls with two keys in turn, each direction after the other: every answer is the one its own
// key gives, as if each call were the first.
TEST(PrefsCipherTest, KeysInTurnEachGiveTheirOwnBlocks) {
    const cipher::Key fips = keyOf(kFipsKey);
    const cipher::Key other = keyOf(bytesOf(kOtherKey));
    const Bytes otherCipher = cipher::aes256EcbEncrypt(other, kFipsPlain);
    // If both keys gave the same block, an answer made with the wrong key would pass unnoticed in
    // the rounds below.
    ASSERT_NE(otherCipher, kFipsCipher);
    // Repeating the four calls also puts the last call of one round before the first of the next,
    // so key data kept from an earlier call would show up as a wrong block.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(cipher::aes256EcbEncrypt(fips, kFipsPlain), kFipsCipher);
        EXPECT_EQ(cipher::aes256EcbDecrypt(other, otherCipher), kFipsPlain);
        EXPECT_EQ(cipher::aes256EcbEncrypt(other, kFipsPlain), otherCipher);
        EXPECT_EQ(cipher::aes256EcbDecrypt(fips, kFipsCipher), kFipsPlain);
        // A wrong key gives other bytes here, not an error; PrefsCipher notices it only through
        // its later checks.
        EXPECT_NE(cipher::aes256EcbDecrypt(fips, otherCipher), kFipsPlain);
    }
}

// Encrypts the bytes as given, without padding, so a test can choose what decrypt will read as the
// padding. The hex has to describe whole blocks, or the primitive throws.
Bytes sealedBlock(const std::string& hex) {
    return cipher::aes256EcbEncrypt(keyOf(kFipsKey), fromHex(hex));
}

TEST(PrefsCipherTest, RejectsTextsItCouldNotHaveWritten) {
    using Reason = DecryptError::Reason;
    const PrefsCipher prefsCipher(kFipsKeyText);
    // Pads correctly but skips the UTF-8 repair that encrypt does, so decrypt gets past Base64,
    // block and padding checks and fails at the text itself.
    const auto sealedText = [](const Bytes& plainBytes) {
        return cipher::base64Encode(
            cipher::aes256EcbEncrypt(keyOf(kFipsKey), cipher::pkcs7Pad(plainBytes)));
    };
    // The final byte 0x03 claims three padding bytes of 0x03, but the last three are 41 02 03.
    // Looking at the final byte alone would accept this.
    Bytes twoBlocks = sealedBlock("41414141414141414141414141414141");
    const Bytes tail = sealedBlock("41414141414141414141414141410203");
    twoBlocks.insert(twoBlocks.end(), tail.begin(), tail.end());
    // "Spare bits set" changes the final g (32) to h (33): before "==" only the top two of its six
    // bits carry data, and the rest must be 0. The empty text is valid Base64 but holds no block,
    // while even an empty plain text is stored as one. "Other key" relies on this exact text and
    // pair of keys, because a wrong key can by chance leave valid padding.
    const struct {
        const char* what;
        std::string text;
        Reason reason;
    } cases[] = {
        {"outside the alphabet", "not Base64 at all!!!", Reason::NotBase64},
        {"URL-safe alphabet", "nzt1BJJvi9NuMRjpA6TN-_==", Reason::NotBase64},
        {"line break", "nzt1BJJvi9NuMRjp\nA6TNSg==", Reason::NotBase64},
        {"trailing space", "nzt1BJJvi9NuMRjpA6TNSg== ", Reason::NotBase64},
        {"length not a multiple of 4", "nzt1BJJvi9NuMRjpA6TNSg=", Reason::NotBase64},
        {"'=' inside", "nzt1BJJv=9NuMRjpA6TNSg==", Reason::NotBase64},
        {"three '='", "nzt1BJJvi9NuMRjpA6TNS===", Reason::NotBase64},
        {"spare bits set", "nzt1BJJvi9NuMRjpA6TNSh==", Reason::NotBase64},
        {"empty", "", Reason::NotWholeBlocks},
        {"15 bytes", cipher::base64Encode(Bytes(15, 7)), Reason::NotWholeBlocks},
        {"17 bytes", cipher::base64Encode(Bytes(17, 7)), Reason::NotWholeBlocks},
        {"padding byte 0", cipher::base64Encode(sealedBlock("41414141414141414141414141414100")),
         Reason::BadPadding},
        {"padding byte 17", cipher::base64Encode(sealedBlock("41414141414141414141414141414111")),
         Reason::BadPadding},
        {"padding bytes differ", cipher::base64Encode(twoBlocks), Reason::BadPadding},
        {"other key", PrefsCipher(kOtherKey).encrypt("37.5"), Reason::BadPadding},
        {"lone continuation byte", sealedText(fromHex("80")), Reason::NotUtf8},
        {"overlong NUL", sealedText(fromHex("c080")), Reason::NotUtf8},
        {"surrogate", sealedText(fromHex("eda080")), Reason::NotUtf8},
        {"above U+10FFFF", sealedText(fromHex("f4908080")), Reason::NotUtf8},
        {"truncated sequence", sealedText(fromHex("41e282")), Reason::NotUtf8},
    };
    for (const auto& c : cases) {
        // A try block is used instead of EXPECT_THROW because the reason and message of the caught
        // error are examined as well.
        try {
            prefsCipher.decrypt(c.text);
            ADD_FAILURE() << c.what << ": decrypted";
        } catch (const DecryptError& error) {
            EXPECT_EQ(error.reason(), c.reason) << c.what << ": " << error.what();
            EXPECT_EQ(std::string(error.what()).find(kOtherKey), std::string::npos);
        }
    }
}

TEST(PrefsCipherTest, ErrorMessagesNeverContainTheKey) {
    const PrefsCipher prefsCipher(kOtherKey);
    try {
        prefsCipher.decrypt(PrefsCipher(kFipsKeyText).encrypt("x"));
        FAIL() << "decrypted with the wrong key";
    } catch (const DecryptError& error) {
        EXPECT_EQ(std::string(error.what()).find(kOtherKey), std::string::npos) << error.what();
    }
    // These are 31 bytes, 33 bytes, and 32 bytes ending in a two-byte character. The last has the
    // right length, so only the ASCII rule can refuse it.
    const std::string badKeys[] = {kOtherKey.substr(1), kOtherKey + "x",
                                   kOtherKey.substr(2) + "\xC3\xA9"};
    for (const std::string& key : badKeys) {
        EXPECT_FALSE(PrefsCipher::isValidKey(key));
        try {
            // The object needs a name: PrefsCipher(key); would declare a new variable called key
            // instead of passing the string.
            PrefsCipher unused(key);
            ADD_FAILURE() << "accepted a key of " << key.size() << " bytes";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()).find(key), std::string::npos) << error.what();
        }
    }
}

TEST(PrefsCipherTest, Base64DecodeTakesOnlyWhatEncodeWrites) {
    // Lengths 0, 1, 2, 3 and 7 cover each remainder of 3, and so each amount of '=' at the end.
    const Bytes samples[] = {{}, {0xff}, {0, 1}, {0xfb, 0xef, 0xbe}, fromHex("00112233445566")};
    for (const Bytes& bytes : samples) {
        EXPECT_EQ(cipher::base64Decode(cipher::base64Encode(bytes)), bytes);
    }
    EXPECT_EQ(cipher::base64Encode(fromHex("fbefbe")), "++++");
    // Sixteen 1 bits split into 63, 63 and 1111 plus two zero bits, which is 60 or '8'. '9' is 61
    // and sets one of those two bits, so it is refused: each byte string has just one accepted
    // spelling.
    EXPECT_EQ(cipher::base64Encode(fromHex("ffff")), "//8=");
    EXPECT_EQ(cipher::base64Decode("//8="), fromHex("ffff"));
    EXPECT_EQ(cipher::base64Decode("//9="), std::nullopt);
    EXPECT_EQ(cipher::base64Decode("/w=="), fromHex("ff"));
    EXPECT_EQ(cipher::base64Decode("/x=="), std::nullopt);
    EXPECT_EQ(cipher::base64Decode("===="), std::nullopt);
}

// Ill-formed text does not round-trip: decrypt returns the repaired form. E2 82 begins a valid
// sequence and becomes one U+FFFD, but A0 may not follow ED, so ED A0 80 becomes three.
TEST(PrefsCipherTest, EncryptReplacesIllFormedUtf8) {
    const struct {
        const char* what;
        std::string text;
        std::string stored;
    } cases[] = {
        {"stray byte",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"truncated sequence, one replacement", "\xE2\x82", "\xEF\xBF\xBD"},
        {"surrogate, one per byte", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"well-formed four bytes kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    const PrefsCipher prefsCipher(kOtherKey);
    for (const auto& c : cases) {
        EXPECT_EQ(cipher::toValidUtf8(c.text), c.stored) << c.what;
        // Shows that encrypt itself applies the repair; otherwise decrypt would throw NotUtf8 for
        // the ill-formed texts.
        EXPECT_EQ(prefsCipher.decrypt(prefsCipher.encrypt(c.text)), c.stored) << c.what;
    }
}

} // namespace
} // namespace velmora
