/*
 * Keeps the program's single source of on-demand files in a function-local static, and supplies
 * the default source, which reports success without looking at the names.
 */
#include "host/core/OnDemandFiles.h"

namespace host {

namespace {
std::unique_ptr<OnDemandFiles>& installed() {
    static std::unique_ptr<OnDemandFiles> files;
    return files;
}
} // namespace

OnDemandFiles& OnDemandFiles::instance() {
    if (!installed()) {
        installed() = std::make_unique<FilesOnDisk>();
    }
    return *installed();
}

void OnDemandFiles::install(std::unique_ptr<OnDemandFiles> files) {
    // The previous source is destroyed here, so references instance() gave out earlier dangle.
    installed() = std::move(files);
}

void FilesOnDisk::request(const Tracked& owner, const std::vector<std::string>&, Done done) {
    if (done && owner.lifeToken()->live()) {
        done(std::string());
    }
}

} // namespace host
