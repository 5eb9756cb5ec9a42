// The stage pictures of the browser build: on the page's server until a stage is played, then
// fetched (emscripten's fetch, kept in IndexedDB so a later visit reads them from there without
// the network) and written where the resource loader reads them.
//
// The manifest, a JSON object in the page's data package, maps each resource name to its file and
// the file's hash ("Pictures/origin/7" to {"file": "Pictures/origin/7.jpg", "hash": "3f0c..."});
// the relative path is the file's place under the generated resource folder, and with the hash
// its address under the page ("Pictures/origin/7.jpg?v=3f0c..."). The browser's stored copies are
// kept by address, so a file that another build of the page changed is never read for this
// build's, and one it kept is read again. A name the manifest does not list, a failed fetch (a
// server that does not answer within kFetchTimeoutMs included) and a file that cannot be written
// all end the request with a message.
// Main thread only.
#pragma once

#include "host/core/OnDemandFiles.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velmora::web {

class FetchedFiles final : public host::OnDemandFiles {
public:
    // Throws std::runtime_error when the manifest cannot be read.
    FetchedFiles(const std::string& manifestPath, std::string localFolder, std::string urlBase);
    ~FetchedFiles() override;

    void request(const host::Tracked& owner, const std::vector<std::string>& names,
                 Done done) override;
    bool fetchable(const std::string& name) const override { return files_.count(name) != 0; }
    // Removes the local copies and the ones kept in IndexedDB; their next fetch goes to the
    // server.
    void forget(const std::vector<std::string>& names) override;

    std::size_t fileCount() const { return files_.size(); }

    // Files of these names are fetched only after allowLateFiles(): what the page cannot use
    // before the player's first input (sound, which browsers start only then) does not compete
    // with the first screen, nor count in its download.
    void holdUntilAllowed(std::set<std::string> names) { held_ = std::move(names); }
    // Starts the held fetches; later requests fetch at once. Further calls do nothing.
    void allowLateFiles();

    struct Fetch;

private:
    void launch(std::unique_ptr<Fetch> job);

    struct File {
        std::string path; // under the local folder
        std::string url;
    };
    std::map<std::string, File> files_;
    std::set<std::string> held_;
    std::set<std::string> forgotten_; // fetched again from the server, replacing the stored copy
    bool allowed_ = false;
    std::vector<std::unique_ptr<Fetch>> waiting_;
    std::string localFolder_;
    std::string urlBase_;
};

} // namespace velmora::web
