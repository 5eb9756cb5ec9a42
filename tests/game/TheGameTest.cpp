/*
 * Checks that the game state belongs to one process-wide object, the same for each thread that
 * asks and untouched by loading another scene; the first test needs that state not to have been
 * changed earlier in the process.
 */
#include "game/state/TheGame.h"

#include "host/testing/Harness.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using velmora::GameState;
using velmora::TheGame;

namespace {

TEST(TheGame, OneInstanceStartingAtWaitForStartEvenWhenFirstAskedFromManyThreads) {
    std::vector<TheGame*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own slot and the vector never grows, so no lock is needed;
        // the joins come before the reads.
        threads.emplace_back([&seen, i] { seen[i] = &TheGame::Instance(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (TheGame* p : seen) {
        EXPECT_EQ(p, seen.front());
    }
    EXPECT_EQ(TheGame::Instance().CurrentState(), GameState::WaitForStart);
}

TEST(TheGame, StateOutlivesTheScenes) {
    host::testing::Harness h;
    h.loadScene("VGameScene",
                [](host::Engine&) { TheGame::Instance().SetCurrentState(GameState::Finished); });
    h.loadScene("VHomeScene", [](host::Engine&) {});
    EXPECT_EQ(TheGame::Instance().CurrentState(), GameState::Finished);
}

} // namespace
