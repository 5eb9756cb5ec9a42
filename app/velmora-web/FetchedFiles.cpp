#include "app/velmora-web/FetchedFiles.h"

#include "host/base/Log.h"

#include <cstring>
#include <emscripten/fetch.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora::web {

namespace {

// One request: done runs when the last of its fetches has ended.
struct Pending {
    host::LifeRef owner;
    host::OnDemandFiles::Done done;
    int remaining = 0;
    std::string error;

    void finishOne(const std::string& problem) {
        if (error.empty()) {
            error = problem;
        }
        if (--remaining == 0 && done && owner->live()) {
            done(error);
        }
    }
};

} // namespace

struct FetchedFiles::Fetch {
    std::shared_ptr<Pending> pending;
    std::string url;
    std::string localPath;
    bool replace = false; // past the browser's stored copy, to the server
};

namespace {

// A connection that does not bring a file in this time ends in an error the player can act on,
// not in empty windows. It bounds the whole transfer (the music's 0.74 MB included), so it is
// generous: slower than about 100 kbit/s the music gives up.
constexpr unsigned kFetchTimeoutMs = 60000;

void stored(emscripten_fetch_t* fetch) {
    emscripten_fetch_close(fetch);
}

// Written beside and renamed into place: a write cut short leaves no file that a later request
// would take for the whole one.
std::string writeFile(const std::string& path, const char* data, std::size_t size) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::filesystem::remove(part, error);
        return "cannot write " + path;
    }
    std::filesystem::rename(part, path, error);
    if (error) {
        std::filesystem::remove(part, error);
        return "cannot write " + path;
    }
    return std::string();
}

void fetched(emscripten_fetch_t* fetch) {
    std::unique_ptr<FetchedFiles::Fetch> job(static_cast<FetchedFiles::Fetch*>(fetch->userData));
    std::string problem;
    if (fetch->status == 200) {
        problem = writeFile(job->localPath, fetch->data, static_cast<std::size_t>(fetch->numBytes));
    } else {
        problem =
            "cannot fetch " + job->url + " (HTTP status " + std::to_string(fetch->status) + ")";
    }
    emscripten_fetch_close(fetch);
    if (!problem.empty()) {
        host::log::error(problem);
    }
    job->pending->finishOne(problem);
}

// A manifest lists a few hundred files in some 40 KB.
constexpr std::streamoff kLargestManifest = 16 << 20;

} // namespace

FetchedFiles::FetchedFiles(const std::string& manifestPath, std::string localFolder,
                           std::string urlBase)
    : localFolder_(std::move(localFolder)), urlBase_(std::move(urlBase)) {
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read the manifest " + manifestPath);
    }
    // Read whole, then parsed: nlohmann's reading of a stream takes it a character at a time
    // through the stream buffer, several times slower in a page.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestManifest) {
        throw std::runtime_error("the manifest " + manifestPath + " is not a file of at most " +
                                 std::to_string(kLargestManifest) + " bytes");
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) {
        throw std::runtime_error("cannot read the manifest " + manifestPath);
    }
    const nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
    if (!manifest.is_object()) {
        throw std::runtime_error(manifestPath + " is not a JSON object");
    }
    for (const auto& [name, entry] : manifest.items()) {
        const auto file = entry.is_object() ? entry.find("file") : entry.end();
        const auto hash = entry.is_object() ? entry.find("hash") : entry.end();
        if (file == entry.end() || !file->is_string() || hash == entry.end() ||
            !hash->is_string()) {
            throw std::runtime_error(manifestPath + ": the entry of " + name +
                                     " is not {\"file\": ..., \"hash\": ...}");
        }
        const std::string path = file->get<std::string>();
        files_[name] = File{path, urlBase_ + path + "?v=" + hash->get<std::string>()};
    }
}

FetchedFiles::~FetchedFiles() = default;

void FetchedFiles::request(const host::Tracked& owner, const std::vector<std::string>& names,
                           Done done) {
    auto pending = std::make_shared<Pending>();
    pending->owner = owner.life();
    pending->done = std::move(done);
    std::vector<std::unique_ptr<Fetch>> jobs;
    for (const std::string& name : names) {
        const auto found = files_.find(name);
        if (found == files_.end()) {
            if (pending->error.empty()) {
                pending->error = "no file on the page's server is named " + name;
            }
            continue;
        }
        const std::string localPath = localFolder_ + "/" + found->second.path;
        std::error_code error;
        if (std::filesystem::is_regular_file(localPath, error)) {
            continue;
        }
        auto job = std::make_unique<Fetch>(
            Fetch{pending, found->second.url, localPath, forgotten_.erase(name) != 0});
        if (!allowed_ && held_.count(name) != 0) {
            waiting_.push_back(std::move(job));
            ++pending->remaining;
        } else {
            jobs.push_back(std::move(job));
        }
    }
    // Counted before the first fetch starts, so that none can finish the request early.
    pending->remaining += static_cast<int>(jobs.size()) + 1;
    for (std::unique_ptr<Fetch>& job : jobs) {
        launch(std::move(job));
    }
    pending->finishOne(std::string());
}

void FetchedFiles::allowLateFiles() {
    if (allowed_) {
        return;
    }
    allowed_ = true;
    std::vector<std::unique_ptr<Fetch>> waiting = std::move(waiting_);
    for (std::unique_ptr<Fetch>& job : waiting) {
        launch(std::move(job));
    }
}

void FetchedFiles::forget(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const auto found = files_.find(name);
        if (found == files_.end()) {
            continue;
        }
        std::error_code error;
        std::filesystem::remove(localFolder_ + "/" + found->second.path, error);
        forgotten_.insert(name);
        // The browser's stored copy goes too, so that a later visit does not read it again.
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "EM_IDB_DELETE");
        attr.onsuccess = stored;
        attr.onerror = stored;
        emscripten_fetch(&attr, found->second.url.c_str());
    }
}

void FetchedFiles::launch(std::unique_ptr<Fetch> job) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_PERSIST_FILE;
    if (job->replace) {
        attr.attributes |= EMSCRIPTEN_FETCH_REPLACE;
    }
    attr.timeoutMSecs = kFetchTimeoutMs;
    attr.onsuccess = fetched;
    attr.onerror = fetched;
    const std::string url = job->url;
    attr.userData = job.release();
    emscripten_fetch(&attr, url.c_str());
}

} // namespace velmora::web
