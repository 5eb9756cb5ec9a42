#pragma once

#include "velmora/BuildSettings.h"

namespace velmora {

class PlatformConstants {
public:
    PlatformConstants() = delete;

    // The app's store identifier (VELMORA_APP_STORE_ID), which RateGame opens.
    static constexpr const char* app_store_id = build::kAppStoreId;
    // The dispatcher's scene object (VELMORA_DISPATCHER_NAME): native answers are addressed to it.
    static constexpr const char* dispatcher_object_name = build::kDispatcherName;
};

} // namespace velmora
