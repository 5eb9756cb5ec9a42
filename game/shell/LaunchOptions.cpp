#include "game/shell/LaunchOptions.h"

#include <charconv>

namespace velmora {

namespace {
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) && w >= 64 &&
           h >= 64 && w <= 8192 && h <= 8192;
}
} // namespace

std::string launchUsage() {
    return "usage: velmora [--dev] [--demo] [--data-dir DIR] [--lang NAME] [--window WxH]\n"
           "               [--frames N] [--screenshot FILE.png]\n"
           "  --dev         development run: simulated safe areas and the platform fallbacks' log "
           "lines\n"
           "  --demo        the engine demo scene\n"
           "  --data-dir    folder of the save file (default: $XDG_DATA_HOME/velmora or "
           "~/.local/share/velmora)\n"
           "  --lang        language for this run, e.g. French\n"
           "  --window      window size in pixels, e.g. 540x960\n"
           "  --frames      quit after N frames\n"
           "  --screenshot  write a PNG of the last frame before quitting (with --frames)\n";
}

LaunchParse parseLaunchOptions(const std::vector<std::string>& args) {
    LaunchParse result;
    LaunchOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--dev") {
            o.developmentRun = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(v)) {
                break;
            }
            o.dataDir = v;
        } else if (a == "--lang") {
            if (!value(v)) {
                break;
            }
            o.language = v;
        } else if (a == "--window") {
            if (!value(v)) {
                break;
            }
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                result.error = "--window takes WIDTHxHEIGHT between 64 and 8192, not '" + v + "'";
                break;
            }
        } else if (a == "--frames") {
            if (!value(v)) {
                break;
            }
            int n = 0;
            if (!parseInt(v, n) || n < 1) {
                result.error = "--frames takes a positive whole number, not '" + v + "'";
                break;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(v)) {
                break;
            }
            o.screenshot = v;
        } else {
            result.error = "unknown option '" + a + "'";
            break;
        }
    }
    if (result.error.empty() && o.screenshot && !o.frames) {
        result.error = "--screenshot goes with --frames";
    }
    return result;
}

} // namespace velmora
