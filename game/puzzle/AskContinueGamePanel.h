// The continue offer shown when the clock runs out: its question and buttons follow what the
// player can pay with (5 coins, a rewarded video, or both), read each time it opens.
#pragma once

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/core/SceneObject.h"
#include "host/ui/UIText.h"

namespace velmora {

class AskContinueGamePanel : public host::Component {
public:
    // Set by the scene.
    host::Handle<host::SceneObject> spendCoinBt;
    host::Handle<host::SceneObject> watchVideoBt;
    host::Handle<host::UIText> askMsg;

protected:
    void onEnable() override;
};

} // namespace velmora
