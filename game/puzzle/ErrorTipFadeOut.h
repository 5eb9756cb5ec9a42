// A miss marker fades out over one second from its first frame, then removes its own object.
#pragma once

#include "host/core/Component.h"
#include "host/tween/TweenHandle.h"

namespace velmora {

class ErrorTipFadeOut : public host::Component {
public:
    static constexpr float kFadeSeconds = 1.0f;

protected:
    void start() override;

private:
    host::TweenHandle fadeSe;
};

} // namespace velmora
