#include "host/services/PreferenceStore.h"

#include "host/base/Log.h"
#include "host/base/Utf8.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>

namespace host {
namespace {

// The text as the store keeps it; `what` names it in the warning.
std::string storable(const std::string& text, const char* what) {
    if (utf8::isValid(text)) {
        return text;
    }
    log::warning("preferences: an entry ", what, " is not valid UTF-8; invalid bytes replaced");
    return utf8::replaceInvalid(text);
}

// Looking up a name that is not valid UTF-8 finds the entry it was stored under.
std::string lookupName(const std::string& name) {
    return utf8::isValid(name) ? name : utf8::replaceInvalid(name);
}

std::uint32_t entriesChecksum(const PreferenceMap& entries) {
    std::string canonical;
    for (const auto& [name, value] : entries) {
        canonical += std::to_string(name.size());
        canonical += ':';
        canonical += name;
        canonical += std::to_string(value.size());
        canonical += ':';
        canonical += value;
    }
    return crc32(canonical);
}

std::string hex8(std::uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string passwordDatabaseHome() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "";
}

} // namespace

std::string dataDirFor(const char* xdgDataHome, const char* home) {
    // Relative values of XDG_DATA_HOME are invalid by the XDG base directory rules.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return (std::filesystem::path(xdgDataHome) / kDataFolderName).string();
    }
    const std::string base = home != nullptr ? home : "";
    return (std::filesystem::path(base) / ".local/share" / kDataFolderName).string();
}

std::string defaultDataDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return dataDirFor(std::getenv("XDG_DATA_HOME"), home);
    }
    const std::string fromDatabase = passwordDatabaseHome();
    return dataDirFor(std::getenv("XDG_DATA_HOME"), fromDatabase.c_str());
}

std::string defaultPrefsPath() {
    return (std::filesystem::path(defaultDataDir()) / kPrefsFileName).string();
}

// --- file format ---

std::uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFU] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

std::string formatPrefsFile(const PreferenceMap& entries) {
    std::string out = "{\n  \"format\": ";
    out += jsonString(std::string(kPrefsFormatTag));
    out += ",\n  \"version\": " + std::to_string(kPrefsFormatVersion);
    out += ",\n  \"entries\": {";
    const char* separator = "\n";
    for (const auto& [name, value] : entries) {
        out += separator;
        out += "    " + jsonString(name) + ": " + jsonString(value);
        separator = ",\n";
    }
    out += entries.empty() ? "}" : "\n  }";
    out += ",\n  \"count\": " + std::to_string(entries.size());
    out += ",\n  \"crc32\": \"" + hex8(entriesChecksum(entries)) + "\"\n}\n";
    return out;
}

std::optional<PreferenceMap> parsePrefsFile(std::string_view text, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<PreferenceMap> {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    if (text.empty()) {
        return fail("empty file");
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message may quote the bytes, which can be anything.
        return fail("not JSON from byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception&) {
        return fail("not JSON (a number out of range)"); // e.g. 1e999
    }
    if (!doc.is_object()) {
        return fail("not a JSON object");
    }
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() ||
        format->get_ref<const std::string&>() != kPrefsFormatTag) {
        return fail("format tag is not \"" + std::string(kPrefsFormatTag) + "\"");
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kPrefsFormatVersion) {
        return fail("unsupported version");
    }
    const auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) {
        return fail("no entries object");
    }
    PreferenceMap result;
    for (const auto& [name, value] : entries->items()) {
        if (!value.is_string()) {
            return fail("entry value is not a string");
        }
        result.emplace(name, value.get<std::string>());
    }
    const auto count = doc.find("count");
    if (count == doc.end() || !count->is_number_unsigned() ||
        count->get<std::uint64_t>() != result.size()) {
        return fail("entry count does not match");
    }
    const auto check = doc.find("crc32");
    if (check == doc.end() || !check->is_string() ||
        check->get_ref<const std::string&>() != hex8(entriesChecksum(result))) {
        return fail("crc32 does not match");
    }
    return result;
}

// --- entries ---

void PreferenceEntries::set(const std::string& name, const std::string& value) {
    std::string key = storable(name, "name");
    std::string text = storable(value, "value");
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::move(key), std::move(text));
        changed_ = true;
    } else if (it->second != text) {
        it->second = std::move(text);
        changed_ = true;
    }
}

std::string PreferenceEntries::get(const std::string& name) const {
    const auto it = entries_.find(lookupName(name));
    return it == entries_.end() ? std::string() : it->second;
}

bool PreferenceEntries::has(const std::string& name) const {
    return entries_.count(lookupName(name)) != 0;
}

void PreferenceEntries::remove(const std::string& name) {
    if (entries_.erase(lookupName(name)) != 0) {
        changed_ = true;
    }
}

void PreferenceEntries::clear() {
    if (!entries_.empty()) {
        entries_.clear();
        changed_ = true;
    }
}

std::vector<std::string> PreferenceEntries::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) {
        out.push_back(entry.first);
    }
    return out;
}

void PreferenceEntries::assign(PreferenceMap entries, bool changed) {
    entries_ = std::move(entries);
    changed_ = changed;
}

// --- memory store ---

void MemoryPreferenceStore::setString(const std::string& name, const std::string& value) {
    entries_.set(name, value);
}
std::string MemoryPreferenceStore::getString(const std::string& name) const {
    return entries_.get(name);
}
bool MemoryPreferenceStore::hasKey(const std::string& name) const {
    return entries_.has(name);
}
void MemoryPreferenceStore::deleteKey(const std::string& name) {
    entries_.remove(name);
}
void MemoryPreferenceStore::deleteAll() {
    entries_.clear();
}
std::vector<std::string> MemoryPreferenceStore::keys() const {
    return entries_.names();
}

bool MemoryPreferenceStore::save() {
    ++saveCount_;
    entries_.markSaved();
    return true;
}

// --- file store ---

FilePreferenceStore::FilePreferenceStore(std::string path, FileSystem& files)
    : path_(std::move(path)), files_(files) {
    load();
}

void FilePreferenceStore::setString(const std::string& name, const std::string& value) {
    entries_.set(name, value);
}
std::string FilePreferenceStore::getString(const std::string& name) const {
    return entries_.get(name);
}
bool FilePreferenceStore::hasKey(const std::string& name) const {
    return entries_.has(name);
}
void FilePreferenceStore::deleteKey(const std::string& name) {
    entries_.remove(name);
}
void FilePreferenceStore::deleteAll() {
    entries_.clear();
}
std::vector<std::string> FilePreferenceStore::keys() const {
    return entries_.names();
}

std::optional<PreferenceMap> FilePreferenceStore::readValid(const std::string& path,
                                                            bool& present) {
    std::error_code error;
    const std::optional<std::string> text = files_.readFile(path, error);
    present = !text ? error != std::errc::no_such_file_or_directory : true;
    std::string reason;
    std::optional<PreferenceMap> entries;
    if (!text) {
        reason = "cannot read it: " + error.message();
    } else {
        entries = parsePrefsFile(*text, &reason);
    }
    if (!entries && present) {
        log::warning("preferences: ", path, " is unusable (", reason, ")");
        setAside(path);
    }
    return entries;
}

void FilePreferenceStore::setAside(const std::string& path) {
    // Never delete an unusable file: a person may still recover something from it.
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (files_.exists(aside)) {
            continue;
        }
        if (const std::error_code error = files_.rename(path, aside)) {
            log::error("preferences: cannot set ", path, " aside as ", aside, ": ",
                       error.message());
        } else {
            files_.syncDirectory(parentPath(path));
            log::warning("preferences: kept the unusable file as ", aside);
        }
        return;
    }
    log::error("preferences: no free name to set ", path, " aside");
}

void FilePreferenceStore::load() {
    bool present = false;
    if (std::optional<PreferenceMap> entries = readValid(path_, present)) {
        entries_.assign(std::move(*entries), false);
        fileIsGood_ = true;
        return;
    }
    const bool mainPresent = present;
    const std::string backup = path_ + ".bak";
    if (std::optional<PreferenceMap> entries = readValid(backup, present)) {
        log::warning("preferences: loaded the last good copy ", backup);
        // Changed, so that the next save() puts a valid file back at path_.
        entries_.assign(std::move(*entries), true);
        return;
    }
    if (mainPresent || present) {
        log::warning("preferences: no usable copy of ", path_, " is left; starting empty");
    }
}

void FilePreferenceStore::keepBackup() {
    // Only a file known to be valid may replace the last good copy.
    if (!fileIsGood_) {
        return;
    }
    const std::string backup = path_ + ".bak";
    const std::string temp = backup + ".tmp";
    files_.remove(temp);
    // A second name for the committed file costs no copy; the rename below makes the switch of
    // backups atomic, and the folder sync of the flush makes it durable.
    if (const std::error_code error = files_.link(path_, temp)) {
        log::warning("preferences: cannot keep ", path_, " as ", backup, ": ", error.message());
        return;
    }
    if (const std::error_code error = files_.rename(temp, backup)) {
        log::warning("preferences: cannot keep ", path_, " as ", backup, ": ", error.message());
    }
    // When the backup is already this very file (a flush that failed after this step), rename
    // succeeds without doing anything and leaves the second name behind.
    files_.remove(temp);
}

bool FilePreferenceStore::save() {
    if (!entries_.changed()) {
        return true;
    }
    const std::string folder = parentPath(path_);
    if (!files_.exists(folder)) {
        if (const std::error_code error = files_.createDirectories(folder)) {
            log::error("preferences: cannot create the folder ", folder, ": ", error.message());
            return false;
        }
        // The new folder's own name must survive a crash as well.
        files_.syncDirectory(parentPath(folder));
    }
    keepBackup();
    std::string step;
    if (const std::error_code error =
            files_.writeFileDurably(path_, formatPrefsFile(entries_.map()), &step)) {
        log::error("preferences: saving ", path_, " failed at ", step, ": ", error.message());
        return false;
    }
    fileIsGood_ = true;
    entries_.markSaved();
    return true;
}

} // namespace host
