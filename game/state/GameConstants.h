// Rule numbers, stored keys, rewarded-video task names and scene names of play.
#pragma once

namespace velmora::GameConstants {

inline constexpr int item_price = 5;         // coins for a help item or a continue
inline constexpr int time_per_timeItem = 25; // seconds added by the time item and by a continue
inline constexpr int total_game_time = 60; // seconds on a fresh clock, and the clock's upper bound

inline constexpr const char* task_watch_video_add_time = "task_watch_video_add_time";
inline constexpr const char* task_watch_video_get_coins_from_finished_fanel =
    "task_watch_video_get_coins_from_finished_fanel";

inline constexpr const char* current_stage_state = "current_stage_state";
inline constexpr const char* current_stage_index = "current_stage_index";
inline constexpr const char* current_time = "current_time";
// Used exactly as written, trailing underscore included: nothing is appended to it.
inline constexpr const char* finished_diffs_tip_pos = "finished_diffs_tip_pos_";
inline constexpr const char* has_first_reward = "has_first_reward";
inline constexpr const char* total_finished_count = "total_finished_count";
inline constexpr const char* guide_has_showed = "guide_has_showed";
inline constexpr const char* key_last_daily_reward_day = "key_last_daily_reward_day";
inline constexpr const char* game_start_up_count = "game_start_up_count";

inline constexpr const char* scene_name_game = "VGameScene";
inline constexpr const char* scene_name_home = "VHomeScene";

} // namespace velmora::GameConstants
