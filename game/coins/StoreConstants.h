#pragma once

namespace velmora {

class StoreConstants {
public:
    StoreConstants() = delete;

    // Product identifiers of the app store's purchase service: they must match the store's list.
    static constexpr const char* coins30 = "velmora_coins_30";
    static constexpr const char* coins70 = "velmora_coins_70";
    static constexpr const char* coins150 = "velmora_coins_150";
    static constexpr const char* coins320 = "velmora_coins_320";
    static constexpr const char* remove_ads = "velmora_remove_ads";

    static constexpr const char* key_coins_count = "key_coins_count";
    static constexpr const char* task_name_watch_video_get_coin = "task_name_watch_video_get_coin";
    static constexpr int watch_video_reward_coin_count = 5;
};

} // namespace velmora
