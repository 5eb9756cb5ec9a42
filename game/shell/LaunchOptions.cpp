/*
 * Turns the command line into a LaunchOptions record or one error text. parseLaunchOptions walks
 * the arguments once from left to right, stops at the first bad one, and then checks which options
 * may stand together. checkDataDir is a separate step for the save folder, since it needs the
 * working directory and a look at the disk, which the parser does without. The device and language
 * lists come from helpers shared by the usage text and the error messages, so the two agree.
 */
#include "game/shell/LaunchOptions.h"

#include "host/l10n/LocalizationTable.h"

#include <charconv>
#include <system_error>

namespace velmora {

namespace {
// Succeeds only when the whole text is one decimal number that fits an int: std::from_chars skips
// no blanks and takes no plus sign, and the end test refuses a tail. "12" gives 12, while "12a", "
// 12" and an empty text fail. A minus sign is accepted, so callers check the range.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first small x: "540x960" gives 540 and 960, while "540X960" has no split point and
// fails. The sides are written as they are parsed, so w may already be changed when the function
// returns false.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return parseInt(text.substr(0, x), w) && parseInt(text.substr(x + 1), h) && w >= 64 &&
           h >= 64 && w <= 8192 && h <= 8192;
}
std::string simDeviceList() {
    using Sim = MyUISafeArea::SimDevice;
    std::string out;
    // The devices are listed by hand, without None; a new SimDevice must be added here to show up
    // in the help and in the error text.
    for (const Sim device :
         {Sim::iPhoneX, Sim::iPhoneXsMax, Sim::Pixel3XL_LSL, Sim::Pixel3XL_LSR}) {
        out += out.empty() ? "" : ", ";
        out += MyUISafeArea::nameOf(device);
    }
    return out;
}
std::string languageList() {
    std::string out;
    for (const std::string_view name : host::kLanguageNames) {
        out += out.empty() ? "" : ", ";
        out += name;
    }
    return out;
}
} // namespace

std::string launchUsage() {
    return "usage: velmora [--dev [--sim-device PHONE]] [--demo | --store-demo | --scene NAME] "
           "[--no-ad-simulator]\n"
           "               [--data-dir DIR] [--lang NAME] [--window WxH] [--frames N]\n"
           "               [--screenshot FILE.png] [--java-plugin CLASSPATH]\n"
           "  --dev         development run: simulated safe areas, the frame rate, S for a "
           "screenshot\n"
           "  --sim-device  with --dev, the safe area and screen shape of a phone: " +
           simDeviceList() +
           "\n"
           "  --demo        the engine demo scene instead of the home screen\n"
           "  --store-demo  the coin store and the advertisements, with the fallbacks' answers\n"
           "  --scene       open a registered scene directly: VGameScene (a stage), Demo, "
           "StoreDemo\n"
           "  --no-ad-simulator  no on-screen advert imitations: the fallbacks answer at once\n"
           "  --data-dir    folder of the save file (default: $XDG_DATA_HOME/velmora or "
           "~/.local/share/velmora)\n"
           "  --lang        language for this run only (the one chosen in the game is kept), one "
           "of\n"
           "                " +
           languageList() +
           "\n"
           "  --window      window size, e.g. 540x960 (default: as large as the desktop allows)\n"
           "  --frames      quit after N frames\n"
           "  --screenshot  write a PNG of the last frame before quitting (with --frames)\n"
           "  --java-plugin native services from the Android plug-in class on this Java class\n"
           "                path, run in a JVM inside the game ($JAVA_HOME's, else the build's)\n";
}

// A repeated option overwrites the earlier value: --frames 5 --frames 9 keeps 9. After an error
// the options hold whatever was read so far, so callers must look at the error first.
LaunchParse parseLaunchOptions(const std::vector<std::string>& args) {
    LaunchParse result;
    LaunchOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. It is taken whatever it looks like: after --scene, the text --demo
        // is a scene name.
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
        } else if (a == "--store-demo") {
            o.storeDemo = true;
        } else if (a == "--no-ad-simulator") {
            o.noAdSimulator = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!value(v)) {
                break;
            }
            if (v.empty()) {
                result.error = "--scene needs a scene name";
                break;
            }
            o.scene = v;
        } else if (a == "--data-dir") {
            if (!value(v)) {
                break;
            }
            if (v.empty()) {
                result.error = "--data-dir needs a folder, not an empty name";
                break;
            }
            o.dataDir = v;
        } else if (a == "--lang") {
            if (!value(v)) {
                break;
            }
            if (!host::isLanguageName(v)) {
                result.error = "--lang takes one of " + languageList() + "; not '" + v + "'";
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
        } else if (a == "--sim-device") {
            if (!value(v)) {
                break;
            }
            const auto device = MyUISafeArea::simDeviceNamed(v);
            if (!device) {
                result.error = "--sim-device takes one of " + simDeviceList() + "; not '" + v + "'";
                break;
            }
            o.simDevice = *device;
        } else if (a == "--java-plugin") {
            if (!value(v)) {
                break;
            }
            if (v.empty()) {
                result.error = "--java-plugin needs a class path (folders and jars), not an empty "
                               "text";
                break;
            }
            o.javaPlugin = v;
        } else if (a == "--frames") {
            if (!value(v)) {
                break;
            }
            int n = 0;
            // Refusing 0 and less means that a set frames is at least 1, so the --screenshot check
            // below only has to ask whether it is set.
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
    // Combinations are checked after the loop so that the order of the options does not matter.
    // Each check asks for an empty error first, which keeps the earliest message.
    if (result.error.empty() && o.scene && (o.demo || o.storeDemo)) {
        result.error = "--scene opens one scene: leave out --demo and --store-demo";
    }
    if (result.error.empty() && o.demo && o.storeDemo) {
        result.error = "--demo and --store-demo are two different scenes: choose one";
    }
    if (result.error.empty() && o.screenshot && !o.frames) {
        result.error = "--screenshot goes with --frames";
    }
    if (result.error.empty() && o.simDevice != MyUISafeArea::SimDevice::None) {
        // Safe areas are simulated in development runs only, and the phone sets the window.
        if (!o.developmentRun) {
            result.error = "--sim-device goes with --dev";
        } else if (o.windowWidth > 0) {
            // A width above 0 means --window was given, because the default is 0 and parseSize
            // refuses sides below 64.
            result.error = "--sim-device sizes the window like the phone; leave out --window";
        }
    }
    return result;
}

DataDirCheck checkDataDir(const std::string& given, const std::filesystem::path& workingDir) {
    namespace fs = std::filesystem;
    DataDirCheck check;
    if (given.empty()) {
        check.error = "--data-dir needs a folder, not an empty name";
        return check;
    }
    // A name of blanks alone is an unset variable or a stray quote, not a folder anyone meant.
    if (given.find_first_not_of(" \t\r\n") == std::string::npos) {
        check.error = "--data-dir needs a folder, not a name of blanks ('" + given + "')";
        return check;
    }
    // Only a leading ~ is refused, be it ~/saves or ~name. A folder whose name really starts with
    // it can be given as ./~name.
    if (given[0] == '~') {
        check.error =
            "--data-dir '" + given + "': '~' is not expanded here; give the folder's full path";
        return check;
    }
    fs::path path(given);
    if (path.is_relative()) {
        path = workingDir / path;
        check.resolved = true;
    }
    // Works on the text alone: /home/a/../b becomes /home/b without following links or needing the
    // folder to exist.
    path = path.lexically_normal();
    // "dir/" and "dir/." normalise with a trailing separator; the store joins its file name on.
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
        path = path.parent_path();
    }
    std::error_code error;
    // The overload with an error code does not throw. For a missing folder the status is
    // not-found, so exists is false and the path is accepted.
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        check.error = "--data-dir '" + path.string() + "' exists and is not a folder";
        return check;
    }
    check.path = path.string();
    return check;
}

} // namespace velmora
