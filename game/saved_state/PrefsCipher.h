// The cipher of the preference store: a text becomes AES-256-ECB over its PKCS#7-padded UTF-8
// bytes, written as standard Base64. The scheme is deterministic on purpose: a read finds its
// entry by encrypting the key text again, so the same text must always give the same name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A stored text that cannot be turned back into text. The message names the reason only: never
// the cipher key, and not the stored text either (it may be long or binary).
class DecryptError : public std::runtime_error {
public:
    enum class Reason {
        NotBase64,      // a character outside the alphabet, a wrong length, a misplaced '='
        NotWholeBlocks, // the bytes are no whole, non-zero number of 16-byte blocks
        BadPadding,     // the last block does not end in valid PKCS#7 padding (often: wrong key)
        NotUtf8,        // the unpadded bytes are not well-formed UTF-8
    };

    explicit DecryptError(Reason reason);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

const char* toString(DecryptError::Reason reason);

// The building blocks, public so that each can be checked against published vectors.
namespace cipher {

inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kBlockSize = 16;

using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, kKeySize>;

// AES-256 in ECB mode over whole blocks, without padding; each call sets up its own OpenSSL
// context. std::invalid_argument when the input is not a whole number of blocks.
Bytes aes256EcbEncrypt(const Key& key, std::span<const std::uint8_t> blocks);
Bytes aes256EcbDecrypt(const Key& key, std::span<const std::uint8_t> blocks);

// Appends n bytes of value n (1 to 16) so that the length becomes a multiple of 16.
Bytes pkcs7Pad(std::span<const std::uint8_t> bytes);
// The bytes without their padding; std::nullopt when the length is not a non-zero multiple of
// 16 or the last byte is not 1 to 16 repeated that many times.
std::optional<Bytes> pkcs7Unpad(std::span<const std::uint8_t> bytes);

// RFC 4648 alphabet, '=' padding, no line breaks.
std::string base64Encode(std::span<const std::uint8_t> bytes);
// Accepts exactly what base64Encode writes: a multiple of 4 characters of the alphabet, '='
// only as the last one or two, and zero bits where padding leaves bits over.
std::optional<Bytes> base64Decode(std::string_view text);

bool isValidUtf8(std::string_view text);
// The text with each ill-formed sequence replaced by U+FFFD (one per maximal invalid subpart).
std::string toValidUtf8(std::string_view text);

} // namespace cipher

class PrefsCipher {
public:
    // Exactly 32 ASCII characters, whose bytes are the AES-256 key; std::invalid_argument
    // otherwise (the message gives the length, not the key).
    explicit PrefsCipher(std::string_view key);
    ~PrefsCipher();
    PrefsCipher(const PrefsCipher&) = default;
    PrefsCipher& operator=(const PrefsCipher&) = default;

    static bool isValidKey(std::string_view key);

    // Base64 of AES-256-ECB over the PKCS#7-padded UTF-8 bytes. Ill-formed UTF-8 is replaced by
    // U+FFFD first, so that whatever is stored can be decrypted again.
    std::string encrypt(std::string_view text) const;
    // The exact inverse of encrypt; DecryptError when the text is not one of its results.
    std::string decrypt(std::string_view base64) const;

private:
    cipher::Key key_{};
};

} // namespace velmora
