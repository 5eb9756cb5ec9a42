/*
 * Keeps string preferences by name, in memory or in a checksummed JSON file. The file store
 * resolves its path through symbolic links, holds a lock beside the resolved file and loads in its
 * constructor. After that, reads and edits touch memory until save() writes the whole map out. A
 * changed flag in the shared entries object lets save() skip needless work, and fileIsGood_
 * decides whether the file on disk may become the backup. The order of steps in save() and load()
 * matters, because each one has to cope with a save that stopped halfway.
 */
#include "host/services/PreferenceStore.h"

#include "host/base/Log.h"
#include "host/base/Utf8.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace host {
namespace {

// The text as the store keeps it; `what` names it in the warning.
std::string storable(const std::string& text, const char* what) {
    // Names and values are made valid UTF-8 on the way in because the file is JSON. jsonString()
    // would replace bad bytes only in the written text, while the checksum covers the bytes in
    // memory, so such an entry would fail its crc32 check on the next load.
    if (utf8::isValid(text)) {
        return text;
    }
    log::warning("preferences: an entry ", what, " is not valid UTF-8; invalid bytes replaced");
    return utf8::replaceInvalid(text);
}

// Looking up a name that is not valid UTF-8 finds the entry it was stored under.
std::string lookupName(const std::string& name) {
    // Has to apply the same replacement as storable(), or an entry stored under a repaired name
    // could not be found or removed by its original name.
    return utf8::isValid(name) ? name : utf8::replaceInvalid(name);
}

// Sums the decoded names and values rather than the JSON text, so spacing and escapes do not
// affect the result. Each string is preceded by its length to keep the boundaries distinct: "ab"
// with value "c" gives "2:ab1:c", while "a" with value "bc" gives "1:a2:bc". Iteration order
// affects the sum, so writer and reader must walk equal maps in the same order.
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

// Fixed width and lower case, filled from the last digit backwards: 0x1A2B becomes "00001a2b".
// parsePrefsFile() compares this text exactly, so a change of case or padding here would make
// existing files fail their check.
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
    // Compact output with non-ASCII characters left unescaped. The replace handler keeps dump()
    // from throwing on invalid UTF-8.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string passwordDatabaseHome() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() returns 0 with a null result when the user has no entry, so both are tested.
    // The strings of the entry point into the local buffer; returning std::string copies the
    // folder out before the buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "";
}

} // namespace

// Takes the environment values as arguments, so the rule can be exercised without changing the
// process's environment. With a null or empty home the result is the relative path
// ".local/share/..." and depends on the working directory.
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
    // An empty HOME counts as unset and falls back to the password database. XDG_DATA_HOME still
    // takes precedence in either case, inside dataDirFor().
    if (home != nullptr && home[0] != '\0') {
        return dataDirFor(std::getenv("XDG_DATA_HOME"), home);
    }
    const std::string fromDatabase = passwordDatabaseHome();
    return dataDirFor(std::getenv("XDG_DATA_HOME"), fromDatabase.c_str());
}

std::string defaultPrefsPath() {
    return (std::filesystem::path(defaultDataDir()) / kPrefsFileName).string();
}

// --- the store's file and its lock ---

std::optional<std::string> resolveStoreFile(const std::string& path, FileSystem& files,
                                            std::string& problem) {
    constexpr int kMaxLinks = 40; // as the kernel's own limit for a path
    std::string current = path;
    // Examines up to 41 paths, which allows 40 links plus the file they end at. A 41st link is
    // still followed, but the loop then ends and the chain is refused, which also stops links that
    // form a circle.
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        const FileKind kind = files.kindOf(current, error);
        if (error) {
            problem = current + " cannot be examined: " + error.message();
            return std::nullopt;
        }
        switch (kind) {
        // A missing file is a valid answer: a new store has none yet, and a link may point at a
        // file that the first save will create.
        case FileKind::Missing:
        case FileKind::Regular:
            return current;
        case FileKind::Directory:
            problem = current + " is a folder, not a file";
            return std::nullopt;
        case FileKind::Other:
            problem = current + " is not a regular file (a device, a pipe or a socket)";
            return std::nullopt;
        case FileKind::Link:
            break;
        }
        const std::optional<std::string> target = files.readLink(current, error);
        if (!target || target->empty()) {
            problem = "the link " + current +
                      " cannot be read: " + (error ? error.message() : std::string("it is empty"));
            return std::nullopt;
        }
        // A relative target counts from the folder of the link itself, not from the working
        // directory: /a/prefs pointing to "../b/p" becomes /a/../b/p. The ".." is kept as written,
        // so the system resolves it together with any linked folders.
        current = (*target)[0] == '/'
                      ? *target
                      : (std::filesystem::path(parentPath(current)) / *target).string();
    }
    problem = path + " is a chain of more than " + std::to_string(kMaxLinks) + " links";
    return std::nullopt;
}

// A non-null files_ marks ownership of the handle. Clearing it in the source keeps the lock from
// being closed twice, since the destructor of the moved-from object then does nothing.
StoreLock::StoreLock(StoreLock&& other) noexcept
    : files_(std::exchange(other.files_, nullptr)), handle_(std::exchange(other.handle_, {})),
      lockPath_(std::move(other.lockPath_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other is taken over; otherwise its handle
        // would leak and the lock would stay held until the process ends.
        if (files_ != nullptr) {
            files_->close(handle_);
        }
        files_ = std::exchange(other.files_, nullptr);
        handle_ = std::exchange(other.handle_, {});
        lockPath_ = std::move(other.lockPath_);
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (files_ != nullptr) {
        files_->close(handle_);
    }
}

std::optional<StoreLock> StoreLock::acquire(const std::string& storePath, FileSystem& files,
                                            std::chrono::milliseconds wait, std::string& problem) {
    // The lock name derives from the resolved file, so programs that reach one file through
    // different links compete for the same lock.
    const std::optional<std::string> file = resolveStoreFile(storePath, files, problem);
    if (!file) {
        return std::nullopt;
    }
    return acquireFile(*file + ".lock", *file, files, wait, problem);
}

std::optional<StoreLock> StoreLock::acquireFile(const std::string& lockPath,
                                                const std::string& storeFile, FileSystem& files,
                                                std::chrono::milliseconds wait,
                                                std::string& problem) {
    const std::string folder = parentPath(lockPath);
    // The lock is a file too, so its folder has to exist before the first store is ever saved.
    if (!files.exists(folder)) {
        if (const std::error_code error = files.createDirectories(folder)) {
            problem = "cannot create the folder " + folder + ": " + error.message();
            return std::nullopt;
        }
    }
    StoreLock lock;
    lock.lockPath_ = lockPath;
    // The steady clock keeps the wait independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::error_code error;
        const FileHandle handle = files.tryLock(lock.lockPath_, error);
        if (!error) {
            // Ownership is recorded only after tryLock() has succeeded, so the destructor has a
            // real handle to close.
            lock.files_ = &files;
            lock.handle_ = handle;
            return lock;
        }
        // Only "held by another" is worth waiting for. Other errors, such as a folder without
        // write permission, are reported at once.
        if (error != std::errc::resource_unavailable_try_again) {
            problem = "cannot lock " + lock.lockPath_ + ": " + error.message();
            return std::nullopt;
        }
        // Checked after an attempt, so a wait of zero still tries once. With 50 ms, attempts fall
        // at roughly 0, 20, 40 and 60 ms before it gives up, so the wait can overrun by about one
        // sleep.
        if (std::chrono::steady_clock::now() >= deadline) {
            problem = "another program is using " + storeFile + " (it holds the lock " +
                      lock.lockPath_ + ")";
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// --- file format ---

std::uint32_t crc32(std::string_view bytes) {
    // Built once, on the first call. Entry i is the effect of shifting the byte i through eight
    // single-bit steps, which lets the loop below handle a whole byte per lookup.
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
    // Start value and final inversion cancel out for empty input: 0xFFFFFFFF ^ 0xFFFFFFFF is 0, so
    // a store without entries is written with "00000000".
    return crc ^ 0xFFFFFFFFU;
}

// Built by hand to fix the order and layout of the fields. Count and checksum follow the entries
// and describe the same map, which is what parsePrefsFile() verifies. The entries must already be
// valid UTF-8, as PreferenceEntries::set() ensures.
std::string formatPrefsFile(const PreferenceMap& entries) {
    std::string out = "{\n  \"format\": ";
    out += jsonString(std::string(kPrefsFormatTag));
    out += ",\n  \"version\": " + std::to_string(kPrefsFormatVersion);
    out += ",\n  \"entries\": {";
    // The first entry follows a plain line break and later ones a comma. With no entries the loop
    // adds nothing and the object closes as "{}".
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

// Accepts a file only when every check passes, so the caller gets the complete map or none of it.
// `error` may be null and is left untouched on success. Extra top-level fields are ignored.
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
    // The type is tested before get(), which would throw on a string and would quietly convert a
    // number such as 1.0.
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
    // Compared with the entries actually read: a file stating 3 but holding 2 is refused before
    // the checksum is computed. A negative or fractional count fails the type test.
    if (count == doc.end() || !count->is_number_unsigned() ||
        count->get<std::uint64_t>() != result.size()) {
        return fail("entry count does not match");
    }
    // Recomputed from the decoded strings, so this catches altered names or values that still form
    // valid JSON.
    const auto check = doc.find("crc32");
    if (check == doc.end() || !check->is_string() ||
        check->get_ref<const std::string&>() != hex8(entriesChecksum(result))) {
        return fail("crc32 does not match");
    }
    return result;
}

// --- entries ---

void PreferenceEntries::set(const std::string& name, const std::string& value) {
    // Both are repaired before the lookup, so the comparison below is between stored forms. Two
    // different invalid names can become the same key, in which case the later value wins.
    std::string key = storable(name, "name");
    std::string text = storable(value, "value");
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::move(key), std::move(text));
        // Set only on a real difference; storing an equal value does not cause a file write. The
        // flag does not track the saved contents, so changing a value and then changing it back
        // still counts as a change.
        changed_ = true;
    } else if (it->second != text) {
        it->second = std::move(text);
        changed_ = true;
    }
}

std::string PreferenceEntries::get(const std::string& name) const {
    const auto it = entries_.find(lookupName(name));
    // An absent name and an empty value both give an empty string; has() tells them apart.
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

// Replaces everything at once. The caller decides whether the new contents count as unsaved:
// load() passes false for the main file and true for the backup.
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
    // Counts calls, including those made when nothing has changed.
    ++saveCount_;
    entries_.markSaved();
    return true;
}

// --- file store ---

FilePreferenceStore::FilePreferenceStore(std::string path, FileSystem& files, StoreLock lock)
    : path_(std::move(path)), files_(files), lock_(std::move(lock)) {
    // Runs after the members are initialised, so the lock passed in is already owned while load()
    // reads, renames or removes files.
    load();
}

// Returns null only when the lock cannot be had, with the reason in `problem`. A path that cannot
// serve as a store file still yields a store, one that starts empty and refuses to save changes.
std::unique_ptr<FilePreferenceStore> FilePreferenceStore::openLocked(std::string path,
                                                                     FileSystem& files,
                                                                     std::chrono::milliseconds wait,
                                                                     std::string& problem) {
    // Discarded here, because load() resolves the path again and logs the reason itself.
    std::string refused;
    std::optional<StoreLock> lock =
        resolveStoreFile(path, files, refused)
            ? StoreLock::acquire(path, files, wait, problem)
            // Nothing to resolve the lock beside: it goes beside the path, which the refused
            // store never touches.
            : StoreLock::acquireFile(path + ".lock", path, files, wait, problem);
    if (!lock) {
        return nullptr;
    }
    return std::make_unique<FilePreferenceStore>(std::move(path), files, std::move(*lock));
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

// Reads and checks one copy, moving it aside when it is unusable. `present` is false only when the
// file is absent, which is not logged; it stays true for a file that has just been set aside, so
// load() can tell a first start from lost data.
std::optional<PreferenceMap> FilePreferenceStore::readValid(const std::string& path,
                                                            bool& present) {
    std::error_code error;
    const std::optional<std::string> text = files_.readFile(path, error, kMaxPrefsStoreBytes);
    present = !text ? error != std::errc::no_such_file_or_directory : true;
    if (!text && (error == std::errc::invalid_argument || error == std::errc::is_a_directory)) {
        // Not a file that could be set aside and replaced: leave it for a person to sort out.
        log::error("preferences: ", path, " is ", describeReadError(error, kMaxPrefsStoreBytes),
                   "; left as it is");
        return std::nullopt;
    }
    std::string reason;
    std::optional<PreferenceMap> entries;
    if (!text) {
        reason = error == std::errc::file_too_large
                     ? describeReadError(error, kMaxPrefsStoreBytes)
                     : "cannot read it: " + describeReadError(error, kMaxPrefsStoreBytes);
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
        // Takes the first free number: with .corrupt-1 in place the file becomes .corrupt-2. The
        // check is needed because rename() replaces an existing target and would destroy the
        // earlier copy.
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (files_.exists(aside)) {
            continue;
        }
        if (const std::error_code error = files_.rename(path, aside)) {
            // A failed rename ends the attempt instead of trying further numbers.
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
    std::string problem;
    if (std::optional<std::string> file = resolveStoreFile(path_, files_, problem)) {
        file_ = std::move(*file);
    } else {
        // Name the store path itself when the culprit is where its links lead.
        refusal_ = problem.rfind(path_, 0) == 0 ? std::move(problem)
                                                : path_ + " is a link, and " + problem;
        // The one line about it: save() adds none.
        log::error("preferences: ", refusal_,
                   "; refused as the store's file: the store starts empty, saves nothing and "
                   "leaves it as it is");
        return;
    }
    if (file_ != path_) {
        log::info("preferences: ", path_, " is a link; reading and writing ", file_);
    }
    // Comes before either copy is read, because `.bak.new` may hold contents that belong in
    // `.bak`, the fallback below.
    finishBackupSwitch();
    bool present = false;
    if (std::optional<PreferenceMap> entries = readValid(file_, present)) {
        entries_.assign(std::move(*entries), false);
        // Allows the next save to keep this file as the backup.
        fileIsGood_ = true;
        return;
    }
    // Remembered here because the next readValid() call overwrites `present`.
    const bool mainPresent = present;
    const std::string backup = file_ + ".bak";
    if (std::optional<PreferenceMap> entries = readValid(backup, present)) {
        // fileIsGood_ is not set on this path, so the next save skips the backup switch and leaves
        // `.bak`, the copy just loaded, in place.
        log::warning("preferences: loaded the last good copy ", backup);
        // Changed, so that the next save() puts a valid file back at file_.
        entries_.assign(std::move(*entries), true);
        return;
    }
    // With neither file present this is an ordinary first start and nothing is logged.
    if (mainPresent || present) {
        log::warning("preferences: no usable copy of ", file_, " is left; starting empty");
    }
}

// A save replaces the backup in three steps, so that the backup is never the committed file
// itself and always holds the contents before the newest:
//   1. the committed file gets a second name, `.bak.new` (or, where links are not to be had,
//      a copy of it is written there);
//   2. the new file is renamed over the committed one, which now lives on under `.bak.new`;
//   3. `.bak.new` is renamed over `.bak`.
// A save that stops between 1 and 2 leaves `.bak.new` with the committed contents; one that
// stops between 2 and 3 leaves it with the previous contents. This tells the two apart.
void FilePreferenceStore::finishBackupSwitch() {
    const std::string next = file_ + ".bak.new";
    if (!files_.exists(next)) {
        return;
    }
    std::error_code error;
    const std::optional<std::string> pending = files_.readFile(next, error, kMaxPrefsStoreBytes);
    const std::optional<std::string> current = files_.readFile(file_, error, kMaxPrefsStoreBytes);
    // Say A is committed and B is being saved. Stopped before the commit, both files hold A, so
    // the extra name is dropped. Stopped after it, the main file holds B and `.bak.new` holds A,
    // so A goes on to become the backup. An unreadable main file also leads to the rename.
    if (pending && current && *pending == *current) {
        files_.remove(next); // the save never committed: nothing to switch
        return;
    }
    if (!pending) {
        log::warning("preferences: cannot read ", next, " (",
                     describeReadError(error, kMaxPrefsStoreBytes), "); the backup stays");
        return;
    }
    if (const std::error_code renamed = files_.rename(next, file_ + ".bak")) {
        log::warning("preferences: cannot make ", next, " the backup: ", renamed.message());
        return;
    }
    files_.syncDirectory(parentPath(file_));
    log::info("preferences: finished the backup of an interrupted save");
}

// Does step 1 of the switch. On true, `.bak.new` holds the committed contents and save() must
// later rename or remove it; on false, save() must stop, or it would overwrite the committed file
// with no backup kept.
bool FilePreferenceStore::startBackupSwitch() {
    const std::string next = file_ + ".bak.new";
    // A link costs no copying, and the old contents stay reachable through it once the new file is
    // renamed over file_. It fails when `.bak.new` already exists, and the copy below then
    // replaces that file.
    const std::error_code linked = files_.link(file_, next);
    if (!linked) {
        return true;
    }
    // Some file systems (FAT on a memory card, some network shares) have no hard links.
    std::error_code error;
    const std::optional<std::string> bytes = files_.readFile(file_, error, kMaxPrefsStoreBytes);
    // Stays "read" when the copy cannot be read; otherwise writeFileDurably() names the step that
    // failed, for the log line below.
    std::string step = "read";
    if (bytes && !(error = files_.writeFileDurably(next, *bytes, &step))) {
        return true;
    }
    log::error("preferences: saving ", file_, " failed at keeping the backup ", next, ": ",
               linked.message(), ", then at ", step, " of a copy: ", error.message());
    // A leftover here could be taken by finishBackupSwitch() for the remains of an interrupted
    // save.
    files_.remove(next);
    return false;
}

std::size_t FilePreferenceStore::savedBytes() const {
    // Formats the whole file to measure it, so each call costs as much as preparing a save. This
    // is the size that save() holds against the limit.
    return formatPrefsFile(entries_.map()).size();
}

bool FilePreferenceStore::save() {
    // Comes before the refusal check, so even a refused store reports success while it has nothing
    // to save.
    if (!entries_.changed()) {
        return true;
    }
    if (!refusal_.empty()) {
        return false; // said once, at load
    }
    const std::string text = formatPrefsFile(entries_.map());
    // load() reads with the same limit, so a larger file would be judged unusable at the next
    // start and set aside. The file on disk is left alone and the entries stay marked as changed.
    if (text.size() > kMaxPrefsStoreBytes) {
        log::error("preferences: saving ", file_, " refused: the entries take ", text.size(),
                   " bytes, more than the limit of ", kMaxPrefsStoreBytes, " bytes");
        return false;
    }
    const std::string folder = parentPath(file_);
    if (!files_.exists(folder)) {
        if (const std::error_code error = files_.createDirectories(folder)) {
            log::error("preferences: cannot create the folder ", folder, ": ", error.message());
            return false;
        }
        // The new folder's own name must survive a crash as well.
        files_.syncDirectory(parentPath(folder));
    }
    // What an interrupted save left is settled before this one starts its own switch.
    finishBackupSwitch();
    // Only a file known to be valid may replace the last good copy.
    const bool switching = fileIsGood_;
    // Giving up here leaves the committed file untouched.
    if (switching && !startBackupSwitch()) {
        return false;
    }
    std::string step;
    const std::error_code error = files_.writeFileDurably(file_, text, &step);
    // The folder sync comes after the rename, so a failure there means the new contents are
    // already in place. The backup switch must then go forward, although save() still reports an
    // error.
    const bool committed = !error || step == kSyncFolderStep;
    if (switching) {
        const std::string next = file_ + ".bak.new";
        if (!committed) {
            // Nothing was replaced, so `.bak.new` is just a second copy of the current file and
            // `.bak` stays as it was.
            files_.remove(next);
        } else if (const std::error_code renamed = files_.rename(next, file_ + ".bak")) {
            // Committed all the same; the next load or save finishes the switch.
            log::warning("preferences: cannot make ", next, " the backup: ", renamed.message());
        } else {
            files_.syncDirectory(folder);
        }
    }
    if (error) {
        log::error("preferences: saving ", file_, " failed at ", step, ": ", error.message());
        // A file whose folder entry may not survive is no last good copy for the next save.
        fileIsGood_ = fileIsGood_ && !committed;
        // The entries remain marked as changed, so the next save() tries again instead of
        // returning early.
        return false;
    }
    // Set even when this save kept no backup, as after loading from `.bak`; the following save can
    // then use this file as its last good copy.
    fileIsGood_ = true;
    entries_.markSaved();
    return true;
}

} // namespace host
