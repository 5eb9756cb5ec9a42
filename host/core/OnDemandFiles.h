// Resource files that may be missing when the program starts and are brought in when first
// needed. On the desktop and in tests every file is on disk and a request is answered at once;
// in the browser the stage pictures stay on the page's server until a stage is played, so the
// first download stays small, and a request fetches them (and the browser keeps them).
//
// A request names resources as the loader takes them: relative to the generated resource
// folder, without the file ending ("Pictures/origin/7"). `done` runs once, on the main thread,
// with an empty text when every named file is on disk, or with what went wrong; it runs only
// while `owner` is live, so a scene object or component that went away meanwhile is not called.
// Main thread only.
#pragma once

#include "host/core/Life.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class OnDemandFiles {
public:
    using Done = std::function<void(const std::string& error)>;

    virtual ~OnDemandFiles() = default;
    virtual void request(const Tracked& owner, const std::vector<std::string>& names,
                         Done done) = 0;
    // Whether a request can bring in `name` although it is not on disk yet (a file the page's
    // server has). Files on disk are not asked about: a caller looks for those itself.
    virtual bool fetchable(const std::string& name) const {
        (void)name;
        return false;
    }

    // Drops the copies fetched of these files (they arrived but could not be read), so that the
    // next request fetches them again instead of finding them on disk. Files that came with the
    // program are not dropped: where nothing is fetched this does nothing.
    virtual void forget(const std::vector<std::string>& names) { (void)names; }

    // The program's source of such files; files already on disk until one is installed.
    static OnDemandFiles& instance();
    // nullptr restores files already on disk.
    static void install(std::unique_ptr<OnDemandFiles> files);
};

// Every file is on disk already: done runs at once, inside request.
class FilesOnDisk final : public OnDemandFiles {
public:
    void request(const Tracked& owner, const std::vector<std::string>& names, Done done) override;
};

} // namespace host
