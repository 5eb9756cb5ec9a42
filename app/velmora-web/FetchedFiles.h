// The stage pictures of the browser build: on the page's server until a stage is played, then
// fetched (emscripten's fetch, kept in IndexedDB so a later visit reads them from there without
// the network) and written where the resource loader reads them.
//
// The manifest, a JSON object in the page's data package, maps each resource name to its file
// ("Pictures/origin/7" to "Pictures/origin/7.jpg"); the same relative path is the file's address
// under the page and its place under the generated resource folder. A name the manifest does not
// list, a failed fetch and a file that cannot be written all end the request with a message.
#pragma once

#include "host/core/OnDemandFiles.h"

#include <map>
#include <string>
#include <vector>

namespace velmora::web {

class FetchedFiles final : public host::OnDemandFiles {
public:
    // Throws std::runtime_error when the manifest cannot be read.
    FetchedFiles(const std::string& manifestPath, std::string localFolder, std::string urlBase);

    void request(const host::Tracked& owner, const std::vector<std::string>& names,
                 Done done) override;
    bool fetchable(const std::string& name) const override { return files_.count(name) != 0; }

    std::size_t fileCount() const { return files_.size(); }

private:
    std::map<std::string, std::string> files_;
    std::string localFolder_;
    std::string urlBase_;
};

} // namespace velmora::web
