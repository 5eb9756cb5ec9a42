/*
 * Runs extractDiffAreas over a cover's pixels, started by the constructor when a thread can be had
 * and otherwise done inside get().
 */
#include "game/puzzle/RegionSearch.h"

#include "game/puzzle/DiffRegions.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace velmora {

namespace {
std::vector<DiffArea> search(const host::Texture& texture) {
    return extractDiffAreas(texture.pixels().data(), texture.width(), texture.height());
}
} // namespace

RegionSearch::RegionSearch(std::shared_ptr<const host::Texture> cover) : cover_(std::move(cover)) {
    if (!cover_) {
        throw std::invalid_argument("a region search needs a cover");
    }
#ifdef VELMORA_REGION_SEARCH_THREAD
    try {
        // The lambda copies the shared pointer and does not capture this object.
        job_ = std::async(std::launch::async, [texture = cover_] { return search(*texture); });
    } catch (const std::system_error&) {
        // No thread to be had: get() does the work.
    }
#endif
}

std::vector<DiffArea> RegionSearch::get() {
#ifdef VELMORA_REGION_SEARCH_THREAD
    if (job_.valid()) {
        cover_.reset(); // the search holds its own share
        // Taking the result leaves job_ invalid, and cover_ is already empty, so a second get()
        // reaches the throw below.
        return job_.get();
    }
#endif
    if (!cover_) {
        throw std::logic_error("a region search's result is taken once");
    }
    const std::shared_ptr<const host::Texture> cover = std::move(cover_);
    return search(*cover);
}

} // namespace velmora
