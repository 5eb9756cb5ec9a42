#include "game/state/TheGame.h"

namespace velmora {

std::mutex TheGame::locker;
std::atomic<TheGame*> TheGame::sInstance{nullptr};

TheGame& TheGame::Instance() {
    TheGame* instance = sInstance.load(std::memory_order_acquire);
    if (!instance) {
        std::lock_guard<std::mutex> hold(locker); // released on every path, also when new throws
        instance = sInstance.load(std::memory_order_relaxed);
        if (!instance) {
            // Lives until the process ends, like every global object of the game.
            static std::unique_ptr<TheGame> owner(new TheGame());
            instance = owner.get();
            sInstance.store(instance, std::memory_order_release);
        }
    }
    return *instance;
}

} // namespace velmora
