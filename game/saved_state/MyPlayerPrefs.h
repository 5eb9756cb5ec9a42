// The game's only way to its saved values: a static facade over the engine's preference store
// that encrypts every key and value on the way in and out, and turns numbers into text and back.
// It keeps nothing between calls (no cipher, name or value), so each read goes to the store.
#pragma once

#include "velmora/BuildSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class MyPlayerPrefs {
public:
    MyPlayerPrefs() = delete;

    // Stores Encrypt(value) under Encrypt(keyName); the empty value is stored as the empty text.
    static void SetString(const std::string& keyName, const std::string& value);
    // defaultValue when there is no entry or its value is empty, else the decrypted value.
    // Throws DecryptError when the stored value does not decrypt.
    static std::string GetString(const std::string& keyName, const std::string& defaultValue = "");
    static void SetInt(const std::string& keyName, std::int32_t value);
    // defaultValue also when the stored text is not an integer of the 32-bit range.
    static std::int32_t GetInt(const std::string& keyName, std::int32_t defaultValue = 0);
    static void SetFloat(const std::string& keyName, float value);
    static float GetFloat(const std::string& keyName, float defaultValue = 0.0f);
    // Flushes the store; a failure is logged by the store and the writes stay pending.
    static void SaveToDisk();
    static void DeleteKey(const std::string& keyName);
    // Removes every entry of the store, also those this facade cannot read.
    static void DeleteAll();

private:
    // A build setting (VELMORA_CIPHER_KEY): changing it makes every stored entry unreadable.
    static constexpr std::string_view key = build::kCipherKey;

    static std::string Encrypt(const std::string& toE);
    static std::string Decrypt(const std::string& toD);
};

} // namespace velmora
