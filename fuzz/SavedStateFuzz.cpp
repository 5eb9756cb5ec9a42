// libFuzzer target for the readers of stored texts: the number parsers and the cipher's
// decrypt. Each input is tried with all three; a broken property aborts.
//
// Build by hand (only two game sources are needed):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. -Ibuild/dev/generated \
//     fuzz/SavedStateFuzz.cpp game/saved_state/NumberText.cpp game/saved_state/PrefsCipher.cpp \
//     -lcrypto -o build/saved_state_fuzz
//   build/saved_state_fuzz -max_len=256
#include "game/saved_state/NumberText.h"
#include "game/saved_state/PrefsCipher.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void fuzzNumbers(std::string_view text) {
    using namespace velmora::number_text;
    if (const std::optional<std::int32_t> value = parseInt(text)) {
        check(parseInt(formatInt(*value)) == value);
        // Whatever reads as an integer also reads as a float (precision aside).
        check(parseFloat(text).has_value());
    }
    if (const std::optional<float> value = parseFloat(text)) {
        const std::optional<float> back = parseFloat(formatFloat(*value));
        check(back.has_value());
        if (std::isnan(*value)) {
            check(std::isnan(*back));
        } else if (std::isinf(*value)) {
            check(*back == *value);
        } else {
            // Seven digits keep the value to within a unit of the seventh digit; the text itself
            // need not survive (1.0000004e28f is written 1E+28, which reads as 9.999999E+27).
            const double error = std::fabs(static_cast<double>(*back) - *value);
            check(error <= 1e-6 * std::fabs(static_cast<double>(*value)) + 1.5e-45);
        }
    }
}

void fuzzDecrypt(std::string_view text) {
    // Bytes 0x00-0x1f: the key of FIPS-197's AES-256 example, a valid ASCII key.
    static const velmora::PrefsCipher cipher(
        std::string_view("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                         "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f",
                         32));
    try {
        const std::string plain = cipher.decrypt(text);
        // Every accepted text is the one encrypt writes for its result: nothing is accepted
        // loosely, so two stored texts never mean the same value.
        check(cipher.encrypt(plain) == text);
    } catch (const velmora::DecryptError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzNumbers(text);
    fuzzDecrypt(text);
    // Decrypt rarely gets past Base64 on raw input: also try the input as the plaintext bytes.
    if (size > 0) {
        const velmora::cipher::Bytes bytes(data, data + size);
        const velmora::cipher::Key key{};
        const std::string sealed = velmora::cipher::base64Encode(
            velmora::cipher::aes256EcbEncrypt(key, velmora::cipher::pkcs7Pad(bytes)));
        try {
            const std::string plain = velmora::PrefsCipher(std::string(32, '\0')).decrypt(sealed);
            check(plain == text);
        } catch (const velmora::DecryptError& error) {
            check(error.reason() == velmora::DecryptError::Reason::NotUtf8);
            check(!velmora::cipher::isValidUtf8(text));
        }
    }
    return 0;
}
