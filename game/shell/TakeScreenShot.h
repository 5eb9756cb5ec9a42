// A developer's screenshot key: each press of S writes the screen, as drawn at the end of that
// frame, to the PNG file pathPrefix + N + ".png", N counting the captures of this process from 1.
// An existing file of that name is overwritten. A capture that cannot be written is logged and
// ends; its number is used up all the same, so the next capture takes the next one.
//
// Its scene object is kept alive across scene changes from its first frame on.
#pragma once

#include "host/core/Component.h"
#include "host/core/Routine.h"

#include <string>

namespace velmora {

class TakeScreenShot : public host::Component {
public:
    // Captures started in this process.
    static inline int count = 0;
    // Where the files go; set by the program (see screenshotPrefixUnder).
    static inline std::string pathPrefix;

    // The prefix a build setting stands for: an absolute one as it is, a relative one under the
    // user's data folder.
    static std::string screenshotPrefixUnder(const std::string& setting,
                                             const std::string& dataDir);
    // The file of capture n.
    static std::string pathOf(int n);

protected:
    void start() override;
    void update() override;

private:
    host::Routine CaptureTheScreenShot();
};

} // namespace velmora
