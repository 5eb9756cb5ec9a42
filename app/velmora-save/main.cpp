// velmora-save: reads and edits the game's save file, whose names and values are encrypted
// except for the few entries the engine keeps in the clear.
// Reading commands never change the file; writing ones go through the same store the game uses,
// holding its lock, so the result is a file the game reads as its own.
#include "game/saved_state/NumberText.h"
#include "game/saved_state/PrefsCipher.h"
#include "host/l10n/LocalizationTable.h"
#include "host/services/FileSystem.h"
#include "host/services/PreferenceStore.h"
#include "velmora/BuildSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;   // no such entry, or the file cannot be read or saved
constexpr int kRejected = 2; // bad usage, or a text that does not decrypt

// Entries the engine stores with name and value in the clear.
constexpr std::string_view kPlainKeys[] = {host::LocalizationTable::kLanguageKey};

constexpr double kDefaultWaitSeconds = 5.0;
constexpr double kLongestWaitSeconds = 3600.0;

constexpr const char* kUsage =
    "usage: velmora-save [--store FILE] [--cipher-key KEY] [--wait SECONDS] [--plain] COMMAND "
    "[ARGS]\n"
    "\n"
    "commands:\n"
    "  dump            every entry as KEY<TAB>VALUE, decrypted, one per line\n"
    "                  (the plain entries, \"language\", as they are)\n"
    "  get KEY         the value stored under KEY\n"
    "  set KEY VALUE   store VALUE under KEY and save\n"
    "  delete KEY      remove the entry of KEY and save\n"
    "  encrypt TEXT    the stored (encrypted) form of TEXT\n"
    "  decrypt BASE64  the text of a stored form\n"
    "  float-text X    the text the game stores for the float nearest X\n"
    "\n"
    "options:\n"
    "  --store FILE       the save file (default: the game's own, in its data folder)\n"
    "  --cipher-key KEY   32 ASCII characters (default: this build's key)\n"
    "  --wait SECONDS     how long set and delete wait for the store's lock, held by the game\n"
    "                     while it runs or by another velmora-save (default 5; 0: refuse at once)\n"
    "  --plain            get, set and delete KEY as an entry kept in the clear; \"language\"\n"
    "                     is one without it\n"
    "\n"
    "exit status: 0 done; 1 no such entry, or the file cannot be read, locked or saved, or set\n"
    "would make it larger than 8 MiB (8388608 bytes: the room beyond is the game's);\n"
    "2 bad usage, or a stored text that does not decrypt with the cipher key\n";

int usage(const char* problem) {
    if (problem != nullptr) {
        std::fprintf(stderr, "velmora-save: %s\n", problem);
    }
    std::fputs(kUsage, stderr);
    return kRejected;
}

void printLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// dump writes one entry per line, so the characters that would break a line are escaped there
// (get writes the value as it is).
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct Options {
    std::string storePath;
    std::optional<std::string> cipherKey;
    std::chrono::milliseconds wait{static_cast<long>(kDefaultWaitSeconds * 1000)};
    bool plain = false;
    std::vector<std::string> words; // the command and its arguments
};

bool isPlainKey(std::string_view key) {
    return std::find(std::begin(kPlainKeys), std::end(kPlainKeys), key) != std::end(kPlainKeys);
}

// How KEY and its values are stored: in the clear for the engine's plain entries (and with
// --plain), encrypted for everything else.
struct Codec {
    const velmora::PrefsCipher& cipher;
    bool plain;

    std::string sealName(const std::string& key) const { return plain ? key : cipher.encrypt(key); }
    // The empty value is stored as the empty text either way (the game reads it as unset).
    std::string sealValue(const std::string& text) const {
        return plain || text.empty() ? text : cipher.encrypt(text);
    }
    // Throws velmora::DecryptError.
    std::string open(const std::string& stored) const {
        return plain || stored.empty() ? stored : cipher.decrypt(stored);
    }
};

Codec codecFor(const Options& options, const velmora::PrefsCipher& cipher, const std::string& key) {
    return {cipher, options.plain || isPlainKey(key)};
}

// The entries of the file as it is, without the setting aside and falling back to the backup
// that the game's store does at load: nothing here may change the file before it is understood.
// std::nullopt (reported) when the file exists but cannot be read or is not a valid store file.
std::optional<host::PreferenceMap> readEntries(const std::string& path) {
    std::error_code error;
    const std::optional<std::string> text =
        host::realFileSystem().readFile(path, error, host::kMaxPrefsStoreBytes);
    if (!text) {
        if (error == std::errc::no_such_file_or_directory) {
            return host::PreferenceMap{};
        }
        std::fprintf(stderr, "velmora-save: cannot read %s: %s\n", path.c_str(),
                     host::describeReadError(error, host::kMaxPrefsStoreBytes).c_str());
        return std::nullopt;
    }
    std::string reason;
    std::optional<host::PreferenceMap> entries = host::parsePrefsFile(*text, &reason);
    if (!entries) {
        std::fprintf(stderr, "velmora-save: %s is not a valid save file (%s); nothing changed\n",
                     path.c_str(), reason.c_str());
    }
    return entries;
}

int undecryptable(const char* what, const velmora::DecryptError& error) {
    std::fprintf(stderr, "velmora-save: %s does not decrypt with this cipher key: %s\n", what,
                 toString(error.reason()));
    return kRejected;
}

int dump(const Options& options, const velmora::PrefsCipher& cipher) {
    const std::optional<host::PreferenceMap> entries = readEntries(options.storePath);
    if (!entries) {
        return kFailed;
    }
    int failures = 0;
    const auto shown = [&](const std::string& stored, const char* what) {
        if (stored.empty()) {
            return stored;
        }
        try {
            return escaped(cipher.decrypt(stored));
        } catch (const velmora::DecryptError&) {
            ++failures;
            return "<undecryptable " + std::string(what) + ": " + stored + ">";
        }
    };
    for (const auto& [name, value] : *entries) {
        if (isPlainKey(name)) {
            printLine(escaped(name) + "\t" + escaped(value));
            continue;
        }
        const std::string key = shown(name, "name");
        printLine(key + "\t" + shown(value, "value"));
    }
    if (failures > 0) {
        std::fprintf(stderr,
                     "velmora-save: %d stored texts do not decrypt with this cipher key (a wrong "
                     "key, or entries kept in the clear that this tool does not know: get them "
                     "with --plain)\n",
                     failures);
        return kRejected;
    }
    return kOk;
}

int get(const Options& options, const velmora::PrefsCipher& cipher, const std::string& key) {
    const std::optional<host::PreferenceMap> entries = readEntries(options.storePath);
    if (!entries) {
        return kFailed;
    }
    const Codec codec = codecFor(options, cipher, key);
    const auto found = entries->find(codec.sealName(key));
    if (found == entries->end()) {
        std::fprintf(stderr, "velmora-save: no entry for %s\n", key.c_str());
        return kFailed;
    }
    try {
        printLine(codec.open(found->second));
    } catch (const velmora::DecryptError& error) {
        return undecryptable(("the value of " + key).c_str(), error);
    }
    return kOk;
}

// set and delete: the game's own store does the writing (backup, durable replace), under the
// store's lock from the first read to the save, so that no other writer's change is lost.
int change(const Options& options, const velmora::PrefsCipher& cipher, const std::string& key,
           const std::optional<std::string>& value) {
    // A file that cannot be understood is reported before anything, even the lock file, is
    // made beside it.
    if (!readEntries(options.storePath)) {
        return kFailed;
    }
    std::string problem;
    std::optional<host::StoreLock> lock =
        host::StoreLock::acquire(options.storePath, host::realFileSystem(), options.wait, problem);
    if (!lock) {
        std::fprintf(stderr, "velmora-save: %s; nothing changed (close the game first)\n",
                     problem.c_str());
        return kFailed;
    }
    // Read again: another writer may have saved while this one waited.
    const std::optional<host::PreferenceMap> entries = readEntries(options.storePath);
    if (!entries) {
        return kFailed;
    }
    const Codec codec = codecFor(options, cipher, key);
    const std::string name = codec.sealName(key);
    if (!value && entries->count(name) == 0) {
        std::fprintf(stderr, "velmora-save: no entry for %s\n", key.c_str());
        return kFailed;
    }
    host::FilePreferenceStore store(options.storePath, host::realFileSystem(), std::move(*lock));
    if (value) {
        store.setString(name, codec.sealValue(*value));
        // The game saves up to kPrefsOwnEntriesBytes beyond kMaxPrefsFileBytes, room kept for
        // its own entries: a file grown past kMaxPrefsFileBytes here would load in the game and
        // then leave it unable to save. (delete only ever shrinks the file.)
        const std::size_t bytes = store.savedBytes();
        if (bytes > host::kMaxPrefsFileBytes) {
            std::fprintf(stderr,
                         "velmora-save: with this value %s would take %zu bytes, more than the "
                         "%zu bytes a file written outside the game may take (the game keeps "
                         "the rest for its own entries); nothing changed\n",
                         options.storePath.c_str(), bytes, host::kMaxPrefsFileBytes);
            return kFailed;
        }
    } else {
        store.deleteKey(name);
    }
    if (!store.save()) {
        std::fprintf(stderr, "velmora-save: cannot save %s\n", options.storePath.c_str());
        return kFailed;
    }
    return kOk;
}

int run(const Options& options) {
    const std::vector<std::string>& words = options.words;
    if (words.empty()) {
        return usage("no command given");
    }
    const std::string& command = words[0];
    const auto arguments = [&](std::size_t count) { return words.size() == count + 1; };

    if (command == "float-text") {
        if (!arguments(1)) {
            return usage("float-text takes one number");
        }
        const std::optional<float> value = velmora::number_text::parseFloat(words[1]);
        if (!value) {
            std::fprintf(stderr, "velmora-save: %s is not a number in the float range\n",
                         words[1].c_str());
            return kRejected;
        }
        printLine(velmora::number_text::formatFloat(*value));
        return kOk;
    }

    const std::string key = options.cipherKey.value_or(velmora::build::kCipherKey);
    if (!velmora::PrefsCipher::isValidKey(key)) {
        std::fprintf(stderr,
                     "velmora-save: --cipher-key must be exactly 32 ASCII characters (got %zu "
                     "bytes)\n",
                     key.size());
        return kRejected;
    }
    const velmora::PrefsCipher cipher(key);

    if (command == "dump" && arguments(0)) {
        return dump(options, cipher);
    }
    if (command == "get" && arguments(1)) {
        return get(options, cipher, words[1]);
    }
    if (command == "set" && arguments(2)) {
        return change(options, cipher, words[1], words[2]);
    }
    if (command == "delete" && arguments(1)) {
        return change(options, cipher, words[1], std::nullopt);
    }
    if (command == "encrypt" && arguments(1)) {
        printLine(cipher.encrypt(words[1]));
        return kOk;
    }
    if (command == "decrypt" && arguments(1)) {
        try {
            printLine(cipher.decrypt(words[1]));
        } catch (const velmora::DecryptError& error) {
            return undecryptable("the text", error);
        }
        return kOk;
    }
    const bool known = command == "dump" || command == "get" || command == "set" ||
                       command == "delete" || command == "encrypt" || command == "decrypt";
    return usage(known ? ("wrong number of arguments for " + command).c_str()
                       : ("unknown command " + command).c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (optionsEnded || word.substr(0, 2) != "--") {
            options.words.emplace_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help") {
            std::fputs(kUsage, stdout);
            return kOk;
        } else if (word == "--plain") {
            options.plain = true;
        } else if (word == "--store" || word == "--cipher-key" || word == "--wait") {
            if (i + 1 >= argc) {
                return usage((std::string(word) + " needs a value").c_str());
            }
            if (word == "--store") {
                options.storePath = argv[++i];
            } else if (word == "--cipher-key") {
                options.cipherKey = argv[++i];
            } else {
                const char* text = argv[++i];
                char* end = nullptr;
                const double seconds = std::strtod(text, &end);
                if (end == text || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0 ||
                    seconds > kLongestWaitSeconds) {
                    return usage("--wait takes a number of seconds from 0 to 3600");
                }
                options.wait = std::chrono::milliseconds(std::lround(seconds * 1000.0));
            }
        } else {
            return usage(("unknown option " + std::string(word)).c_str());
        }
    }
    try {
        if (options.storePath.empty()) {
            options.storePath = host::defaultPrefsPath();
        }
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-save: %s\n", error.what());
        return kFailed;
    }
}
