// The key-value preference store: text values under text names, kept in memory and written to
// disk by save().
//
// File format (also described in docs/save-file.md). One UTF-8 JSON document:
//
//   {
//     "format": "<format tag>",
//     "version": 1,
//     "entries": {
//       "name": "value",
//       ...
//     },
//     "count": 1,
//     "crc32": "bbe50415"
//   }
//
// - "entries" maps every name to its value; both are arbitrary UTF-8 text (JSON escapes as
//   needed). The empty value is an entry like any other.
// - "count" is the number of entries.
// - "crc32" is the CRC-32 (IEEE 802.3, the one of zlib and PNG) as 8 lowercase hex digits, over
//   the entries sorted by the bytes of their names, each written as
//   <byte length of name in decimal> ":" <name> <byte length of value in decimal> ":" <value>
//   (for the single entry "name" = "value": the CRC of "4:name5:value").
// A file is valid when it parses as JSON, has this format tag and version, every entry value is
// a string, and count and crc32 match. Truncation anywhere, an empty file and a flipped byte are
// therefore all detected. Members other than these are ignored.
//
// Files beside the store's file `prefs.json`:
//   prefs.json.bak         the previous committed file, kept as the last good copy; always a
//                          file of its own, never a second name of prefs.json
//   prefs.json.bak.new     the file a save is replacing, on its way to become the backup
//                          (finished or dropped by the next load or save after a crash)
//   prefs.json.tmp         a flush in progress (removed on failure, stale after a crash)
//   prefs.json.corrupt-<n> an unreadable file set aside at load, never deleted
//   prefs.json.lock        the advisory lock of everyone who changes the store (never removed)
//
// A store path that is a symbolic link is read and written through it: the files above sit
// beside the link's target, which holds the entries, and the link stays a link. A store path
// that is (or whose link ends at) anything but a regular file or nothing is refused.
#pragma once

#include "host/services/FileSystem.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The data folder's name and the format tag are the program's: its build defines them.
#if !defined(HOST_DATA_FOLDER_NAME) || !defined(HOST_PREFS_FORMAT_TAG)
#error "the program's build defines HOST_DATA_FOLDER_NAME and HOST_PREFS_FORMAT_TAG"
#endif
inline constexpr std::string_view kDataFolderName = HOST_DATA_FOLDER_NAME;
inline constexpr std::string_view kPrefsFileName = "prefs.json";
inline constexpr std::string_view kPrefsFormatTag = HOST_PREFS_FORMAT_TAG;
inline constexpr int kPrefsFormatVersion = 1;
// A store file of up to this size, whoever wrote it, loads and goes on taking the program's own
// entries: its saves have kPrefsOwnEntriesBytes more room.
inline constexpr std::size_t kMaxPrefsFileBytes = 8 * 1024 * 1024;
// The room a save has beyond kMaxPrefsFileBytes: more than every entry the program itself writes
// takes at its longest, file syntax included (the game's are a few kilobytes; its longest value,
// the found places of a stage, stays under 40 KiB even at the 1000 points it reads at most).
inline constexpr std::size_t kPrefsOwnEntriesBytes = 64 * 1024;
// No store file is read or written beyond this size. Reads accept all that a save may write, so
// that a file saved near the limit loads again at the next start; it is also the bound on the
// memory one read spends on the file's bytes.
inline constexpr std::size_t kMaxPrefsStoreBytes = kMaxPrefsFileBytes + kPrefsOwnEntriesBytes;

// `$XDG_DATA_HOME/<data folder name>` when XDG_DATA_HOME is an absolute path, else
// `$HOME/.local/share/<data folder name>` (HOME from the password database when unset).
std::string defaultDataDir();
// The rule of defaultDataDir() over given variable values (nullptr = unset).
std::string dataDirFor(const char* xdgDataHome, const char* home);
// defaultDataDir() + "/prefs.json".
std::string defaultPrefsPath();

// The file a store path stands for: the path itself, or where the chain of symbolic links it
// names ends (relative links count from their own folder). std::nullopt, with the reason in
// `problem`, when that is something other than a regular file or nothing, or when the chain
// is longer than 40 links or cannot be read.
std::optional<std::string> resolveStoreFile(const std::string& path, FileSystem& files,
                                            std::string& problem);

// The exclusive advisory lock of one store: `<store file>.lock` beside the file the store path
// resolves to, created with its folder when missing and never removed (removing it would let
// two holders lock two different files). Whoever changes a store holds its lock across load,
// change and save: a program for as long as it keeps the store open, an editing tool for one
// command. A process that dies, however it dies, releases it.
class StoreLock {
public:
    StoreLock() = default;
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    // Tries until `wait` has passed (zero: once). std::nullopt, with a message naming the lock
    // file in `problem`, while another holds it or when it cannot be made; also when the store
    // path stands for no usable file (resolveStoreFile), with that reason.
    static std::optional<StoreLock> acquire(const std::string& storePath, FileSystem& files,
                                            std::chrono::milliseconds wait, std::string& problem);
    // The same for the lock file `lockPath` of the store file `storeFile` (which the message
    // names), with no resolving.
    static std::optional<StoreLock> acquireFile(const std::string& lockPath,
                                                const std::string& storeFile, FileSystem& files,
                                                std::chrono::milliseconds wait,
                                                std::string& problem);

    bool held() const { return files_ != nullptr; }
    const std::string& lockPath() const { return lockPath_; }

private:
    FileSystem* files_ = nullptr;
    FileHandle handle_;
    std::string lockPath_;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual void setString(const std::string& name, const std::string& value) = 0;
    // The empty text when there is no entry.
    virtual std::string getString(const std::string& name) const = 0;
    // True also for an entry whose value is empty.
    virtual bool hasKey(const std::string& name) const = 0;
    virtual void deleteKey(const std::string& name) = 0;
    virtual void deleteAll() = 0;
    // Makes every change so far persistent; false on failure (logged as an error), in which case
    // the changes stay pending for the next save(). Does nothing when nothing changed.
    virtual bool save() = 0;
    // Every name, sorted by its bytes.
    virtual std::vector<std::string> keys() const = 0;
};

using PreferenceMap = std::map<std::string, std::string>;

// The entries of a store and whether they changed since the last save. Names and values are
// UTF-8: invalid sequences are replaced by U+FFFD (with a warning), so that what is read back is
// what the file can hold.
class PreferenceEntries {
public:
    void set(const std::string& name, const std::string& value);
    std::string get(const std::string& name) const;
    bool has(const std::string& name) const;
    void remove(const std::string& name);
    void clear();
    std::vector<std::string> names() const;

    const PreferenceMap& map() const { return entries_; }
    void assign(PreferenceMap entries, bool changed);
    bool changed() const { return changed_; }
    void markSaved() { changed_ = false; }

private:
    PreferenceMap entries_;
    bool changed_ = false;
};

// A store that never touches the disk, for tests and as the default before the app installs
// its file store.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    void setString(const std::string& name, const std::string& value) override;
    std::string getString(const std::string& name) const override;
    bool hasKey(const std::string& name) const override;
    void deleteKey(const std::string& name) override;
    void deleteAll() override;
    bool save() override;
    std::vector<std::string> keys() const override;

    // Calls of save(), whether or not anything had changed.
    int saveCount() const { return saveCount_; }
    bool hasUnsavedChanges() const { return entries_.changed(); }

private:
    PreferenceEntries entries_;
    int saveCount_ = 0;
};

// A store kept in one file (format above). The constructor loads it: a file that is missing
// leaves the store empty; a file that cannot be read, is invalid or is larger than
// kMaxPrefsStoreBytes is renamed to `<path>.corrupt-<n>` (the first unused n from 1, logged as a
// warning) and the last good copy `<path>.bak` is loaded instead when it is valid (an invalid
// one is set aside the same way). A path that is not a regular file is refused, said once as an
// error naming it and what it is: the store starts empty, its save() writes nothing and returns
// false without a further line, and the path is left as it is.
// save() writes the whole file durably (new temporary, fsync, rename, fsync of the folder) and
// then makes the file it replaced `<path>.bak`; it creates the folder when missing.
// The store keeps the lock it is given until it is destroyed; one made without a lock relies on
// its caller to keep other writers away. The file system must outlive the store.
class FilePreferenceStore final : public PreferenceStore {
public:
    FilePreferenceStore(std::string path, FileSystem& files, StoreLock lock = {});

    // The store at `path` holding its lock (StoreLock::acquire with `wait`); nullptr, with the
    // reason in `problem`, when the lock cannot be had. A path the store refuses (above) still
    // gives a store, locked through `<path>.lock` beside the path itself: the program plays on
    // with nothing kept, and a second one on the same folder is still kept out.
    static std::unique_ptr<FilePreferenceStore> openLocked(std::string path, FileSystem& files,
                                                           std::chrono::milliseconds wait,
                                                           std::string& problem);

    void setString(const std::string& name, const std::string& value) override;
    std::string getString(const std::string& name) const override;
    bool hasKey(const std::string& name) const override;
    void deleteKey(const std::string& name) override;
    void deleteAll() override;
    bool save() override;
    std::vector<std::string> keys() const override;

    const std::string& path() const { return path_; }
    // The file the entries live in: path() or the end of the links it names.
    const std::string& file() const { return file_; }
    bool hasUnsavedChanges() const { return entries_.changed(); }
    // The size of the file that saving the entries as they are now writes.
    std::size_t savedBytes() const;
    bool holdsLock() const { return lock_.held(); }
    // Why the store neither loads nor saves; empty when it works.
    const std::string& refusal() const { return refusal_; }

private:
    void load();
    std::optional<PreferenceMap> readValid(const std::string& path, bool& present);
    void setAside(const std::string& path);
    void finishBackupSwitch();
    bool startBackupSwitch();

    std::string path_;
    std::string file_;
    std::string refusal_;
    FileSystem& files_;
    StoreLock lock_;
    PreferenceEntries entries_;
    // The file at file_ is one this store read as valid or wrote, so it may become the backup.
    bool fileIsGood_ = false;
};

// The file text for these entries, ending in a newline.
std::string formatPrefsFile(const PreferenceMap& entries);
// The entries of a valid file; std::nullopt otherwise, with the reason in `error` when given.
std::optional<PreferenceMap> parsePrefsFile(std::string_view text, std::string* error = nullptr);
// CRC-32 of the file format's check.
std::uint32_t crc32(std::string_view bytes);

} // namespace host
