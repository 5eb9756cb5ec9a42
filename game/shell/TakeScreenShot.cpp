/*
 * Turns a key press seen in update() into a routine that reads the finished frame back, encodes it
 * as PNG and writes it out. The counter and the path prefix are static, so all instances share one
 * numbering, and the prefix has to be set before the first capture.
 */
#include "game/shell/TakeScreenShot.h"

#include "host/backend/ScreenReadBack.h"
#include "host/base/Log.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/services/Services.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace velmora {

std::string TakeScreenShot::screenshotPrefixUnder(const std::string& setting,
                                                  const std::string& dataDir) {
    if (setting.empty() || setting.front() == '/') {
        return setting;
    }
    // Joined as text: the prefix's last part is the start of a file name, not a folder.
    std::string folder = dataDir;
    // The slash is added only where it is missing: "/data" and "shots/a" give "/data/shots/a", and
    // capture 1 then goes to "/data/shots/a1.png".
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + setting;
}

std::string TakeScreenShot::pathOf(int n) {
    return pathPrefix + std::to_string(n) + ".png";
}

void TakeScreenShot::start() {
    engine().keepAlive(sceneObject());
}

void TakeScreenShot::update() {
    if (host::Input::of(engine()).keyDown(SDLK_s)) {
        startRoutine(CaptureTheScreenShot());
    }
}

host::Routine TakeScreenShot::CaptureTheScreenShot() {
    co_await host::WaitForEndOfFrame{};
    // Raised before anything can throw, and the path is fixed at once, so error messages name the
    // very file this capture was meant for.
    ++count;
    const std::string path = pathOf(count);
    const std::optional<host::Texture> screen = host::ScreenReadBack::of(engine()).read();
    if (!screen) {
        throw std::runtime_error("cannot take the screenshot " + path + ": no display");
    }
    const std::vector<std::uint8_t> png = host::encodePng(*screen, false);
    const std::error_code error = host::Services::files().writeFile(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (error) {
        throw std::runtime_error("cannot write the screenshot " + path + ": " + error.message());
    }
    host::log::info("screenshot written to ", path);
}

} // namespace velmora
