// The typed events the platform dispatcher, the coin economy and the screens pass around.
#pragma once

#include "game/platform/PurchasItem.h"
#include "host/core/Event.h"

#include <string>

namespace velmora {

using MyIntEvent = host::Event<int>;
using MyOneStringMsgEvent = host::Event<const std::string&>;
using MyStringBoolMsgEvent = host::Event<const std::string&, bool>;
// Each raise hands over a dictionary of its own; a listener that wants it keeps a copy.
using MyListMsgEvent = host::Event<const PurchasItems&>;

} // namespace velmora
