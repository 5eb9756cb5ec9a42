/*
 * Runs the home screen: a start-up routine hands out coins and offers the roulette, button
 * handlers pass requests to the store, the dialogs and the platform dispatcher, and results return
 * through callbacks and events. onEnable() subscribes the events and takes back, and onDisable()
 * has to undo both with the same object and methods. Coins given here go through plus() into
 * CoinStore, then to the coin button's display. The banner is hidden when the store opens and
 * asked for again after the store panel is gone.
 */
#include "game/home/HomeSceneUI.h"

#include "game/coins/BuyItemSuccessListener.h"
#include "game/coins/CoinStore.h"
#include "game/coins/LuckyRouletter.h"
#include "game/coins/StoreConstants.h"
#include "game/home/LanguageDialog.h"
#include "game/platform/ADManager.h"
#include "game/platform/CrossPlatform.h"
#include "game/saved_state/MyPlayerPrefs.h"
#include "game/shell/AudioManager.h"
#include "game/state/GameConstants.h"
#include "host/core/Engine.h"
#include "host/core/Resources.h"
#include "host/services/Services.h"
#include "host/tween/Ease.h"
#include "host/tween/Tween.h"
#include "host/tween/Tweens.h"
#include "host/ui/UiBack.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace velmora {

bool HomeSceneUI::isFirstStartGame = true;

namespace {
constexpr const char* kDatePattern = "yyyyMMdd";
constexpr float kPulseScale = 1.2f;
constexpr float kPulseUpSeconds = 1.0f;
constexpr float kPulseDownSeconds = 0.5f;
constexpr float kPulseRestSeconds = 1.5f;

// A balance held at the largest value rather than wrapped round.
std::int32_t plus(std::int32_t balance, std::int32_t coins) {
    // Added in 64 bits, since a 32-bit sum could overflow before the clamp sees it. 2147483640 +
    // 10 makes 2147483650 here and comes back as 2147483647.
    const long long sum = static_cast<long long>(balance) + coins;
    return static_cast<std::int32_t>(std::clamp<long long>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// Year, month and day in that order make later days larger numbers: 31 January 2024 gives 20240131
// and 1 February gives 20240201. Text that is not a whole number gives 0.
std::int32_t HomeSceneUI::todayNumber() {
    const std::string text = host::Services::clock().formatDate(kDatePattern);
    std::int32_t number = 0;
    // from_chars reports no error when it stops at a non-digit after some digits, so the end
    // position is checked as well: "2024-01-31" would parse as 2024 and stop at the dash.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A year past 9999 does not fit the stored form: no day counts as new then.
    if (error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return number;
}

// ---- lifecycle -------------------------------------------------------------------------------

void HomeSceneUI::onEnable() {
    CrossPlatform::Require().OnIAPRestoreFinishedEvent.add(this,
                                                           &HomeSceneUI::OnRestorItemFinished);
    BuyItemSuccessListener::Instance().NotifyUIEvents.add(this,
                                                          &HomeSceneUI::OnBuyRemoveADsFinished);
    // The number returned is kept because onDisable() needs it to release this take.
    screenBack = host::ui::takeBack(sceneObject(), *this, [this] { return OnBack(); });
    // Without the message object messageBack stays 0, and onDisable() passes that 0 to
    // releaseBack().
    if (removedADsSuccessDialog) {
        messageBack = host::ui::takeBack(*removedADsSuccessDialog, *this, [this] {
            CloseRemovedADsSuccessDialog();
            return true;
        });
    }
}

void HomeSceneUI::onDisable() {
    host::ui::releaseBack(engine(), screenBack);
    host::ui::releaseBack(engine(), messageBack);
    // Reset so that a later disable cannot release numbers left from an earlier enable.
    screenBack = messageBack = 0;
    // The global objects may go before the screen when the program ends.
    if (CrossPlatform* dispatcher = CrossPlatform::Instance()) {
        // Instance() is tested where onEnable() uses Require(), which throws when there is no
        // dispatcher. The purchase listener is touched only while the dispatcher still exists.
        dispatcher->OnIAPRestoreFinishedEvent.remove(this, &HomeSceneUI::OnRestorItemFinished);
        BuyItemSuccessListener::Instance().NotifyUIEvents.remove(
            this, &HomeSceneUI::OnBuyRemoveADsFinished);
    }
}

void HomeSceneUI::start() {
    startRoutine(startUp());
}

host::Routine HomeSceneUI::startUp() {
    AudioManager::UpdateMusicButton(*musicBt);
    AudioManager::UpdateSoundButton(*soundBt);

    // A missing key reads as 0 and earns the gift. The flag is set in the same branch, so the next
    // run of this routine finds 1 and skips it.
    if (MyPlayerPrefs::GetInt(GameConstants::has_first_reward, 0) == 0) {
        MyPlayerPrefs::SetInt(GameConstants::has_first_reward, 1);
        CoinStore::setCoinCount(plus(CoinStore::getCoinCount(), kWelcomeGiftCoins));
        // The display is handed the amount added, not the new balance; the other coin callbacks do
        // the same.
        coinBt->updateCoinsUIText(kWelcomeGiftCoins);
    }

    if (isFirstStartGame) {
        isFirstStartGame = false;
        const std::int32_t lastDay =
            MyPlayerPrefs::GetInt(GameConstants::key_last_daily_reward_day, 0);
        const std::int32_t today = todayNumber();
        // A comparison of date numbers, not a count of days: 20240201 - 20240131 is 70 and passes,
        // the same day gives 0 and does not. With no day stored the default 0 lets any real date
        // pass, while a failed parse (today 0) does not. The wider type keeps an extreme stored
        // value from overflowing the subtraction.
        if (static_cast<long long>(today) - lastDay >= 1) {
            LuckyRouletter::show(
                *canvasTransform,
                LuckyRouletter::CoinAction::bind(this, &HomeSceneUI::AddCoinsCountByLuckyRouletter),
                {});
            MyPlayerPrefs::SetInt(GameConstants::key_last_daily_reward_day, today);
        }
        const std::int32_t starts = MyPlayerPrefs::GetInt(GameConstants::game_start_up_count, 0);
        // plus() also serves the start counter, which then stops at the largest value instead of
        // turning negative.
        MyPlayerPrefs::SetInt(GameConstants::game_start_up_count, plus(starts, 1));
    }

    beginPlayPulse();
    // The only pause in the routine: all the steps above run in one go, and only the banner
    // request waits.
    co_await host::WaitForSeconds{kBannerDelaySeconds};
    ADManager::showBannerAD(true);
}

void HomeSceneUI::beginPlayPulse() {
    host::SceneObject& play = playBt->sceneObject();
    // A pulse left from an earlier call is stopped first, or two sequences would scale the same
    // button against each other.
    playBtSe.kill();
    // One round takes 3 seconds: 1 to grow to 1.2 times the size, 0.5 to shrink back to 1, and 1.5
    // at rest.
    playBtSe = host::Tweens::sequence(engine())
                   .append(host::Tween::scale(play, {kPulseScale, kPulseScale, 1}, kPulseUpSeconds)
                               .setEase(host::Ease::OutElastic))
                   .append(host::Tween::scale(play, {1, 1, 1}, kPulseDownSeconds))
                   .appendInterval(kPulseRestSeconds)
                   .setLoops(-1)
                   .setLink(play);
}

// ---- buttons ---------------------------------------------------------------------------------

void HomeSceneUI::toChooseContentScene() {
    AudioManager::PlayClickSound();
    // Stops every tween of the engine, the endless play pulse included, before the scene change is
    // requested.
    host::Tweens::killAll(engine());
    engine().loadScene(GameConstants::scene_name_game);
    host::Resources::releaseUnused();
}

void HomeSceneUI::setSound() {
    AudioManager::PlayClickSound();
    AudioManager::SetSound(*soundBt);
}

void HomeSceneUI::setMusic() {
    AudioManager::PlayClickSound();
    AudioManager::SetMusic(*musicBt);
}

void HomeSceneUI::openStore() {
    AudioManager::PlayClickSound();
    // The handle is kept because bannerAfterStore() watches it to learn when the panel is gone.
    openedStore = CoinStore::show(
        *canvasTransform, CoinStore::SuccessAction::bind(this, &HomeSceneUI::OnStoreAddCoins),
        CoinStore::CloseAction::bind(this, &HomeSceneUI::OnStoreClose));
    ADManager::HideBannerAd();
}

void HomeSceneUI::rateGame() {
    AudioManager::PlayClickSound();
    CrossPlatform::Require().RateGame();
}

void HomeSceneUI::ShowLanguageDialog() {
    AudioManager::PlayClickSound();
    LanguageDialog::Show(*canvasTransform);
}

void HomeSceneUI::OpenButtonPanel() {
    AudioManager::PlayClickSound();
    // The animator's own parameter is the only record of whether the panel is out; OnBack() reads
    // the same one, so no second flag has to be kept in step.
    btGroupAnimator->setBool(kPanelStateParameter, !btGroupAnimator->getBool(kPanelStateParameter));
}

void HomeSceneUI::RemoveADs() {
    AudioManager::PlayClickSound();
    // Nothing on the screen changes here; the buttons and the message wait for
    // OnBuyRemoveADsFinished().
    CrossPlatform::Require().BuyItem(StoreConstants::remove_ads, "buy_remove_ad");
}

void HomeSceneUI::RestoreIAP() {
    AudioManager::PlayClickSound();
    CrossPlatform::Require().RestoreItems("restore_items");
}

bool HomeSceneUI::OnBack() {
    if (!btGroupAnimator || !btGroupAnimator->getBool(kPanelStateParameter)) {
        return false;
    }
    // The parameter is known to be true at this point, so the toggle can only fold the panel in.
    // It plays the click too.
    OpenButtonPanel();
    return true;
}

void HomeSceneUI::CloseRemovedADsSuccessDialog() {
    AudioManager::PlayClickSound();
    removedADsSuccessDialog->setActive(false);
}

// ---- callbacks -------------------------------------------------------------------------------

void HomeSceneUI::AddCoinsCountByLuckyRouletter(int coinCount) {
    // The roulette's win is credited here, with the balance capped by plus().
    CoinStore::setCoinCount(plus(CoinStore::getCoinCount(), coinCount));
    coinBt->updateCoinsUIText(coinCount);
}

void HomeSceneUI::OnStoreAddCoins(const std::string& msg, int count) {
    (void)msg;
    // Unlike the roulette callback, this leaves the balance alone and only updates the display.
    coinBt->updateCoinsUIText(count);
}

void HomeSceneUI::OnStoreClose() {
    // Waiting needs a routine, because the panel still exists while its close callback runs.
    startRoutine(bannerAfterStore());
}

host::Routine HomeSceneUI::bannerAfterStore() {
    // The closing panel hides the banner as it goes, at the end of a frame: asked for before
    // that, the banner would go with it.
    co_await host::WaitUntil{[this] { return !openedStore; }};
    ADManager::showBannerAD(true);
}

void HomeSceneUI::OnRestorItemFinished(const std::string& msg) {
    if (msg == StoreConstants::remove_ads) {
        // RemoveAllADForever() only sets the flag and hides the banner, so the flush has to follow
        // it.
        ADManager::RemoveAllADForever();
        MyPlayerPrefs::SaveToDisk(); // a restored purchase is kept as a bought one is
    }
}

void HomeSceneUI::OnBuyRemoveADsFinished(const std::string& itemId, int count, bool isSuccess) {
    (void)count;
    // The event also reports other items and failed purchases; only a successful ad removal may
    // change the buttons and open the message.
    if (!isSuccess || itemId != StoreConstants::remove_ads) {
        return;
    }
    noADsBt->setActive(false);
    restoreBt->setActive(false);
    removedADsSuccessDialog->setActive(true);
}

} // namespace velmora
