// The not-enough-coins dialog: its message says whether a rewarded video could help.
#pragma once

#include "host/core/Component.h"
#include "host/core/Handle.h"
#include "host/ui/UIText.h"

namespace velmora {

class NoMoreCoinsPanel : public host::Component {
public:
    host::Handle<host::UIText> noMoreCoinMsg;

protected:
    void onEnable() override;
};

} // namespace velmora
