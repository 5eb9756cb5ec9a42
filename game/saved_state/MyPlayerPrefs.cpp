/*
 * Each read or write builds a short-lived cipher from the build key, encrypts the entry name to
 * find its place in the store, and passes the value through the same cipher. Numbers travel as
 * text through SetString and GetString, so they share the empty-value rule and the exceptions of
 * those two. Setting a value only hands it to the store; SaveToDisk is the separate step that
 * flushes it.
 */
#include "game/saved_state/MyPlayerPrefs.h"

#include "game/saved_state/NumberText.h"
#include "game/saved_state/PrefsCipher.h"
#include "host/services/Services.h"

#include <optional>

namespace velmora {

// Checks the length alone at compile time; that the characters are ASCII is checked by the
// PrefsCipher constructor when it runs.
static_assert(std::string_view(build::kCipherKey).size() == cipher::kKeySize,
              "VELMORA_CIPHER_KEY must be exactly 32 characters");

std::string MyPlayerPrefs::Encrypt(const std::string& toE) {
    return PrefsCipher(key).encrypt(toE);
}

std::string MyPlayerPrefs::Decrypt(const std::string& toD) {
    return PrefsCipher(key).decrypt(toD);
}

void MyPlayerPrefs::SetString(const std::string& keyName, const std::string& value) {
    // Encrypting an empty value would give one block of padding, 24 Base64 characters. Stored
    // plain, it stays recognisable to GetString as empty.
    host::Services::prefs().setString(Encrypt(keyName),
                                      value.empty() ? std::string() : Encrypt(value));
}

std::string MyPlayerPrefs::GetString(const std::string& keyName, const std::string& defaultValue) {
    const std::string stored = host::Services::prefs().getString(Encrypt(keyName));
    return stored.empty() ? defaultValue : Decrypt(stored);
}

void MyPlayerPrefs::SetInt(const std::string& keyName, std::int32_t value) {
    SetString(keyName, number_text::formatInt(value));
}

std::int32_t MyPlayerPrefs::GetInt(const std::string& keyName, std::int32_t defaultValue) {
    // A missing entry arrives here as the empty text, which parseInt rejects, so absent and
    // malformed values both end in defaultValue.
    return number_text::parseInt(GetString(keyName, "")).value_or(defaultValue);
}

void MyPlayerPrefs::SetFloat(const std::string& keyName, float value) {
    SetString(keyName, number_text::formatFloat(value));
}

float MyPlayerPrefs::GetFloat(const std::string& keyName, float defaultValue) {
    return number_text::parseFloat(GetString(keyName, "")).value_or(defaultValue);
}

void MyPlayerPrefs::SaveToDisk() {
    host::Services::prefs().save();
}

void MyPlayerPrefs::DeleteKey(const std::string& keyName) {
    host::Services::prefs().deleteKey(Encrypt(keyName));
}

void MyPlayerPrefs::DeleteAll() {
    host::Services::prefs().deleteAll();
}

} // namespace velmora
