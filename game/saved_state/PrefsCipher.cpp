#include "game/saved_state/PrefsCipher.h"

#include "host/base/Utf8.h"

#include <limits>
#include <memory>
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
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new Reason has no text.
    return "unknown reason";
}

namespace cipher {

namespace {

// Lets unique_ptr free the context on each way out, including the throws.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

Bytes aes256Ecb(const Key& key, std::span<const std::uint8_t> blocks, bool encrypt) {
    if (blocks.size() % kBlockSize != 0) {
        throw std::invalid_argument("AES-256-ECB needs a whole number of 16-byte blocks");
    }
    // One keyed context a direction, kept for the thread's next call with the same key: setting
    // one up (OpenSSL finding the cipher, the key schedule) costs far more than a value's few
    // blocks, and a start reads and writes dozens of values.
    struct Keyed {
        Key key{};
        std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context;
    };
    thread_local Keyed kept[2];
    Keyed& keyed = kept[encrypt ? 1 : 0];
    const bool reuse = keyed.context && keyed.key == key;
    if (!keyed.context) {
        keyed.context.reset(EVP_CIPHER_CTX_new());
        if (!keyed.context) {
            throw std::runtime_error("cannot create an OpenSSL cipher context");
        }
    }
    EVP_CIPHER_CTX* context = keyed.context.get();
    // Again with the cipher and key it holds, or keyed anew; a context whose set-up failed is
    // never kept keyed.
    const bool ready =
        reuse ? EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1
              : EVP_CipherInit_ex(context, EVP_aes_256_ecb(), nullptr, key.data(), nullptr,
                                  encrypt ? 1 : 0) == 1;
    if (!ready || EVP_CIPHER_CTX_set_padding(context, 0) != 1) {
        keyed.context.reset();
        throw std::runtime_error("cannot set up AES-256-ECB");
    }
    keyed.key = key;
    // Padding is ours (pkcs7Pad/pkcs7Unpad), so OpenSSL only ever sees whole blocks and writes
    // exactly as many bytes as it reads.
    Bytes out(blocks.size());
    int written = 0;
    int last = 0;
    if (blocks.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        EVP_CipherUpdate(context, out.data(), &written, blocks.data(),
                         static_cast<int>(blocks.size())) != 1 ||
        EVP_CipherFinal_ex(context, out.data() + written, &last) != 1 ||
        static_cast<std::size_t>(written + last) != blocks.size()) {
        throw std::runtime_error("AES-256-ECB failed");
    }
    return out;
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 for characters outside the alphabet. That includes '=', which base64Decode relies on
// to reject misplaced padding.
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
    // Between 1 and 16, never 0: 5 bytes get 11 more, and 16 bytes get a whole extra block.
    // Without that block, a text ending in a byte such as 01 would lose it when unpadded.
    const std::size_t n = kBlockSize - bytes.size() % kBlockSize;
    Bytes out(bytes.begin(), bytes.end());
    out.insert(out.end(), n, static_cast<std::uint8_t>(n));
    return out;
}

std::optional<Bytes> pkcs7Unpad(std::span<const std::uint8_t> bytes) {
    // Also guards the call to back() below, which needs at least one byte.
    if (bytes.empty() || bytes.size() % kBlockSize != 0) {
        return std::nullopt;
    }
    const std::size_t n = bytes.back();
    if (n < 1 || n > kBlockSize) {
        return std::nullopt;
    }
    // Cannot start below zero, since n is at most 16 and there are at least 16 bytes here.
    for (std::size_t i = bytes.size() - n; i < bytes.size(); ++i) {
        if (bytes[i] != n) {
            return std::nullopt;
        }
    }
    return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(n));
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    // Four characters for each started group of 3 bytes, plus one for the terminator: 16 bytes
    // need 24 + 1.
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
        // The length is a non-zero multiple of 4 here, so the second last character exists. At
        // most two '=' count as padding; in "A===" the remaining one is treated as data and fails
        // the alphabet check.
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
        // With two '=' the last two characters hold 12 bits for 8 bits of data, leaving 4 spare;
        // with one '=' it is 18 bits for 16, leaving 2. So "QQ==" passes because Q is 16, while
        // "QR==" fails because R is 17.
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
    // The count returned by EVP_DecodeBlock includes the bytes that '=' stands for, so it is
    // compared with the full size before those bytes are cut off.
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
    // The length must be settled before the loop below, which reads exactly kKeySize characters.
    if (!isValidKey(key)) {
        throw std::invalid_argument("the cipher key must be exactly 32 ASCII characters (got " +
                                    std::to_string(key.size()) + " bytes)");
    }
    for (std::size_t i = 0; i < cipher::kKeySize; ++i) {
        key_[i] = static_cast<std::uint8_t>(key[i]);
    }
}

PrefsCipher::~PrefsCipher() {
    // A plain memset on an object about to die may be optimised away; OPENSSL_cleanse is not. Each
    // copy of a PrefsCipher has its own key array and wipes it in the same way.
    OPENSSL_cleanse(key_.data(), key_.size());
}

bool PrefsCipher::isValidKey(std::string_view key) {
    if (key.size() != cipher::kKeySize) {
        return false;
    }
    for (const char c : key) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
        // comparison.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string PrefsCipher::encrypt(std::string_view text) const {
    // Has to come before padding, because decrypt rejects bytes that are not UTF-8. Texts that
    // differ only in ill-formed bytes can therefore encrypt to the same result.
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
    // Valid Base64 may still hold, say, 3 bytes. Caught here it becomes a DecryptError; passed on,
    // it would surface as the invalid argument of the AES step.
    if (sealed->empty() || sealed->size() % cipher::kBlockSize != 0) {
        throw DecryptError(DecryptError::Reason::NotWholeBlocks);
    }
    const std::optional<cipher::Bytes> plain =
        cipher::pkcs7Unpad(cipher::aes256EcbDecrypt(key_, *sealed));
    if (!plain) {
        throw DecryptError(DecryptError::Reason::BadPadding);
    }
    std::string text(plain->begin(), plain->end());
    // A second net for a wrong key, whose output can end in a valid padding byte such as 01 by
    // chance.
    if (!cipher::isValidUtf8(text)) {
        throw DecryptError(DecryptError::Reason::NotUtf8);
    }
    return text;
}

} // namespace velmora
