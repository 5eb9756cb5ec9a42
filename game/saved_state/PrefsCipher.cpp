#include "game/saved_state/PrefsCipher.h"

#include "host/base/Utf8.h"

// AES through OpenSSL's block functions rather than its EVP layer: the first EVP cipher a process
// asks for makes OpenSSL 3 build its provider's whole table of ciphers, about 1.7 ms and 2.4 MB
// of a start-up whose only use of it is to read and write a few hundred bytes of preferences.
// The block functions are deprecated in OpenSSL 3 but kept (the same code, without the
// provider); ECB needs nothing else.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace velmora {

namespace {

std::string messageFor(DecryptError::Reason reason) {
    return std::string("cannot decrypt a stored text: ") + toString(reason);
}

} // namespace

DecryptError::DecryptError(Reason reason)
    : std::runtime_error(messageFor(reason)), reason_(reason) {}

const char* toString(DecryptError::Reason reason) {
    switch (reason) {
    case DecryptError::Reason::NotBase64:
        return "it is not Base64";
    case DecryptError::Reason::NotWholeBlocks:
        return "its bytes are not a whole number of 16-byte blocks";
    case DecryptError::Reason::BadPadding:
        return "invalid PKCS#7 padding (a different cipher key?)";
    case DecryptError::Reason::NotUtf8:
        return "the decrypted bytes are not UTF-8";
    }
    return "unknown reason";
}

namespace cipher {

namespace {

// The expanded key, wiped when it goes.
struct KeySchedule {
    AES_KEY key{};
    ~KeySchedule() { OPENSSL_cleanse(&key, sizeof key); }
};

Bytes aes256Ecb(const Key& key, std::span<const std::uint8_t> blocks, bool encrypt) {
    if (blocks.size() % kBlockSize != 0) {
        throw std::invalid_argument("AES-256-ECB needs a whole number of 16-byte blocks");
    }
    KeySchedule schedule;
    const int set = encrypt ? AES_set_encrypt_key(key.data(), 256, &schedule.key)
                            : AES_set_decrypt_key(key.data(), 256, &schedule.key);
    if (set != 0) {
        throw std::runtime_error("cannot set up AES-256-ECB");
    }
    // Padding is ours (pkcs7Pad/pkcs7Unpad): only whole blocks, each on its own.
    Bytes out(blocks.size());
    for (std::size_t at = 0; at < blocks.size(); at += kBlockSize) {
        AES_ecb_encrypt(blocks.data() + at, out.data() + at, &schedule.key,
                        encrypt ? AES_ENCRYPT : AES_DECRYPT);
    }
    return out;
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

Bytes aes256EcbEncrypt(const Key& key, std::span<const std::uint8_t> blocks) {
    return aes256Ecb(key, blocks, true);
}

Bytes aes256EcbDecrypt(const Key& key, std::span<const std::uint8_t> blocks) {
    return aes256Ecb(key, blocks, false);
}

Bytes pkcs7Pad(std::span<const std::uint8_t> bytes) {
    const std::size_t n = kBlockSize - bytes.size() % kBlockSize;
    Bytes out(bytes.begin(), bytes.end());
    out.insert(out.end(), n, static_cast<std::uint8_t>(n));
    return out;
}

std::optional<Bytes> pkcs7Unpad(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() % kBlockSize != 0) {
        return std::nullopt;
    }
    const std::size_t n = bytes.back();
    if (n < 1 || n > kBlockSize) {
        return std::nullopt;
    }
    for (std::size_t i = bytes.size() - n; i < bytes.size(); ++i) {
        if (bytes[i] != n) {
            return std::nullopt;
        }
    }
    return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(n));
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // EVP_EncodeBlock writes no line breaks (unlike the EVP_Encode* stream functions) and ends
    // with a terminator, which the resize drops.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // EVP_DecodeBlock skips white space, keeps the bytes that '=' stands for and does not
    // check the spare bits, so the text is checked here first and the padding bytes dropped.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    const std::size_t dataChars = text.size() - padding;
    for (std::size_t i = 0; i < dataChars; ++i) {
        if (base64Value(text[i]) < 0) {
            return std::nullopt;
        }
    }
    if (padding > 0) {
        // The last data character carries bits that padding leaves over: they must be zero, or
        // two different texts would decode to the same bytes.
        const int last = base64Value(text[dataChars - 1]);
        const int spareMask = padding == 2 ? 0x0F : 0x03;
        if ((last & spareMask) != 0) {
            return std::nullopt;
        }
    }
    Bytes out(text.size() / 4 * 3);
    if (text.empty()) {
        return out;
    }
    const int decoded =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != out.size()) {
        return std::nullopt;
    }
    out.resize(out.size() - padding);
    return out;
}

bool isValidUtf8(std::string_view text) {
    return host::utf8::isValid(text);
}

std::string toValidUtf8(std::string_view text) {
    return host::utf8::replaceInvalid(text);
}

} // namespace cipher

PrefsCipher::PrefsCipher(std::string_view key) {
    if (!isValidKey(key)) {
        throw std::invalid_argument("the cipher key must be exactly 32 ASCII characters (got " +
                                    std::to_string(key.size()) + " bytes)");
    }
    for (std::size_t i = 0; i < cipher::kKeySize; ++i) {
        key_[i] = static_cast<std::uint8_t>(key[i]);
    }
}

PrefsCipher::~PrefsCipher() {
    OPENSSL_cleanse(key_.data(), key_.size());
}

bool PrefsCipher::isValidKey(std::string_view key) {
    if (key.size() != cipher::kKeySize) {
        return false;
    }
    for (const char c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string PrefsCipher::encrypt(std::string_view text) const {
    const std::string utf8 = cipher::toValidUtf8(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const cipher::Bytes padded = cipher::pkcs7Pad(std::span(bytes, utf8.size()));
    return cipher::base64Encode(cipher::aes256EcbEncrypt(key_, padded));
}

std::string PrefsCipher::decrypt(std::string_view base64) const {
    const std::optional<cipher::Bytes> sealed = cipher::base64Decode(base64);
    if (!sealed) {
        throw DecryptError(DecryptError::Reason::NotBase64);
    }
    if (sealed->empty() || sealed->size() % cipher::kBlockSize != 0) {
        throw DecryptError(DecryptError::Reason::NotWholeBlocks);
    }
    const std::optional<cipher::Bytes> plain =
        cipher::pkcs7Unpad(cipher::aes256EcbDecrypt(key_, *sealed));
    if (!plain) {
        throw DecryptError(DecryptError::Reason::BadPadding);
    }
    std::string text(plain->begin(), plain->end());
    if (!cipher::isValidUtf8(text)) {
        throw DecryptError(DecryptError::Reason::NotUtf8);
    }
    return text;
}

} // namespace velmora
