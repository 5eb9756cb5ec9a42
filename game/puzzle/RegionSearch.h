// A cover's difference regions found beside the caller: on a thread of its own where the platform
// has threads, so that the work hides behind whatever the caller does meanwhile (a stage load
// decodes its origin picture), or at once in get() where it has none (a browser build without
// threads, or no thread to be had).
#pragma once

#include "game/puzzle/DiffArea.h"
#include "host/base/Texture.h"

#include <memory>
#include <vector>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define VELMORA_REGION_SEARCH_THREAD 1
#include <future>
#endif

namespace velmora {

class RegionSearch {
public:
    // The texture is shared with the search, so it lives as long as the search reads it; nothing
    // may write to it meanwhile.
    explicit RegionSearch(std::shared_ptr<const host::Texture> cover);
    RegionSearch(const RegionSearch&) = delete;
    RegionSearch& operator=(const RegionSearch&) = delete;
    // Waits for a search still running: a caller that throws meanwhile leaves nothing behind.
    ~RegionSearch() = default;

    // The regions, as extractDiffAreas gives them; rethrows what the search threw. Once only.
    std::vector<DiffArea> get();

private:
    std::shared_ptr<const host::Texture> cover_;
#ifdef VELMORA_REGION_SEARCH_THREAD
    std::future<std::vector<DiffArea>> job_;
#endif
};

} // namespace velmora
