/*
 * Assembles the scene objects of the coin store and the coin counter from layout constants and the
 * UI kit's helpers. Behaviour stays in two components, CoinStore on the store's root and CoinBt on
 * the counter's. Each is added before the parts that refer to it, so that buttons can be bound to
 * its methods and it can be handed the labels and objects it works with. The store is reached
 * through a template registered with the engine, while the counter is built directly under a
 * parent given by the caller.
 */
#include "game/scenes/CoinsUi.h"

#include "game/coins/CoinStore.h"
#include "game/scenes/PanelColumn.h"
#include "game/scenes/UiKit.h"
#include "game/shell/ImageSequenceAnimation.h"
#include "host/l10n/LocalizedText.h"

namespace velmora {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace ui_kit;

// A glint sweeps across the coin every couple of seconds: the shine's frames, then the plain coin
// held for the rest of the loop.
constexpr int kCoinShineFrames = 6;
// The hold is made by repeating the plain coin's picture: 6 + 24 = 30 sprites at 0.07 s give a
// loop of 2.1 s, of which the glint takes 0.42 s.
constexpr int kCoinShineHoldFrames = 24;
constexpr float kCoinShineInterval = 0.07f;

// The frame count must match the numbered pictures: 6 asks for ui/coin_shine_0 to ui/coin_shine_5.
void addCoinShine(SceneObject& coin) {
    auto& shine = coin.addComponent<ImageSequenceAnimation>();
    for (int i = 0; i < kCoinShineFrames; ++i) {
        shine.sprites.push_back(picture("ui/coin_shine_" + std::to_string(i)));
    }
    for (int i = 0; i < kCoinShineHoldFrames; ++i) {
        shine.sprites.push_back(picture("ui/coin_icon"));
    }
    shine.interval = kCoinShineInterval;
    shine.isLoop = true;
}

// ---- layout of the store, in canvas units; positions are of centres, from the top of the panel
// unless said otherwise --------------------------------------------------------------------------
constexpr Vec2 kPanelSize{660, 1000};
constexpr Vec2 kPanelAt{0, 30}; // from the screen's centre: clear of the bottom banner
constexpr Vec2 kTitleSize{540, 90};
constexpr Vec2 kTitleAt{0, -74};
constexpr float kCloseRoom = 48;   // the close button stands out of the corner
constexpr Vec2 kCloseAt{-12, -12}; // from the top-right corner
constexpr Vec2 kBalanceSize{420, 84};
constexpr Vec2 kBalanceAt{0, -172};
constexpr Vec2 kBalanceCoinSize{72, 72};
constexpr Vec2 kBalanceCoinAt{48, 0}; // from the bar's left edge
// Tied to the coin beside it: the coin's right edge is 48 + 36 = 84 from the bar's left edge, and
// this label's left edge is 210 + 24 - 150 = 84, so they meet without overlapping.
constexpr Vec2 kBalanceTextSize{300, 84};
constexpr Vec2 kBalanceTextAt{24, 0};
constexpr Vec2 kCardSize{290, 290};
// Used with both signs. Cards 290 wide at -150 and 150 leave a gap of 10 between them and 35 to
// each side of the 660-wide panel.
constexpr float kCardColumn = 150;
// With cards 290 high the rows span 235 to 525 and 540 to 830 below the panel's top; the video row
// starts at 844, so a taller card or a lower row soon runs into it.
constexpr float kCardRows[] = {-380, -685};
constexpr Vec2 kPileSize{200, 136};
constexpr Vec2 kPileAt{0, -80};
constexpr Vec2 kAmountSize{134, 56};
// The box ends at -63 + 67 = 4 and the coin starts at 30 - 22 = 8. As the number is right-aligned,
// "30" and "320" both end next to the coin.
constexpr Vec2 kAmountAt{-63, -170};
constexpr Vec2 kAmountCoinSize{44, 44};
constexpr Vec2 kAmountCoinAt{30, -172};
constexpr Vec2 kPriceSize{230, 80};
constexpr Vec2 kPriceAt{0, 50}; // from the card's bottom
constexpr Vec2 kVideoSize{560, 112};
constexpr Vec2 kVideoAt{0, -900};
constexpr Vec2 kPlaySize{76, 76};
constexpr Vec2 kPlayAt{64, 0}; // from the button's left edge
constexpr Vec2 kVideoTextSize{150, 90};
constexpr Vec2 kVideoTextAt{-30, 0};
constexpr Vec2 kVideoCoinSize{64, 64};
constexpr Vec2 kVideoCoinAt{84, 0};
constexpr host::UIImage::Border kPanelBorder{0, 60, 0, 130}; // the rim below, the header above
constexpr Vec2 kTipSize{300, 120};
constexpr Vec2 kTipAt{0, 40}; // from the panel's centre

// The price labels' text until the store's answer comes.
constexpr const char* kNoPriceYet = "...";

// ---- layout of the coin counter ---------------------------------------------------------------
constexpr Vec2 kCounterSize{250, 80};
constexpr Vec2 kCountSize{120, 64};
constexpr Vec2 kCountAt{8, 0};
constexpr Vec2 kChangeTipSize{200, 64};
constexpr Color kTipGain{1.0f, 0.86f, 0.25f, 1};
constexpr Color kTipEdge{0.1f, 0.08f, 0.16f, 1};

// One row of the pack table. The two member pointers tie a card to its own purchase method and its
// own price label in CoinStore, so buildPack needs no branch per pack.
struct Pack {
    const char* name;
    const char* pile;
    const char* amount;
    void (CoinStore::*buy)();
    host::Handle<host::UIText> CoinStore::*price;
};
constexpr Pack kPacks[] = {
    {"Pack30", "ui/coins_30", "30", &CoinStore::Buy30Coins, &CoinStore::coins30PriceText},
    {"Pack70", "ui/coins_70", "70", &CoinStore::Buy70Coins, &CoinStore::coins70PriceText},
    {"Pack150", "ui/coins_150", "150", &CoinStore::Buy150Coins, &CoinStore::coins150PriceText},
    {"Pack320", "ui/coins_320", "320", &CoinStore::Buy320Coins, &CoinStore::coins320PriceText},
};

// The whole card is the button, and the price plate on it is only a picture that is no raycast
// target. The store's address goes into the click binding, so the store must be the component that
// lives on the root above the card.
void buildPack(SceneObject& panel, CoinStore& store, const Pack& pack, Vec2 at) {
    SceneObject& card = rectObject(panel, pack.name, {0.5f, 1}, kCardSize, at);
    image(card, "ui/pack_card");
    pressableButton(card).onClick().add(&store, pack.buy);
    image(rectObject(card, "Coins", {0.5f, 1}, kPileSize, kPileAt), pack.pile);
    SceneObject& amount = rectObject(card, "Amount", {0.5f, 1}, kAmountSize, kAmountAt);
    label(amount, pack.amount, {44, colors::brownText}).setAlignment(host::TextAnchor::MiddleRight);
    image(rectObject(card, "Coin", {0.5f, 1}, kAmountCoinSize, kAmountCoinAt), "ui/coin_icon");
    SceneObject& price = rectObject(card, "Price", {0.5f, 0}, kPriceSize, kPriceAt);
    image(price, "ui/price_button").setRaycastTarget(false);
    SceneObject& priceText = stretched(price, "Text");
    priceText.getComponent<host::RectTransform>()->setOffsets({0, 6}, {0, 0});
    // The member access binds tighter than the pointer-to-member operator, so this reads
    // store.*(pack.price): the new label goes into the handle named by the table row.
    store.*pack.price =
        label(priceText, kNoPriceYet, {36, Color::white(), true, 2, colors::greenEdge});
}

void buildStore(SceneObject& root) {
    dimmed(root); // the store is modal: presses stop here
    auto& store = root.addComponent<CoinStore>();
    store.getCoinsSound = sound("sounds/coins");

    SceneObject& panel =
        ui_kit::panel(root, "Panel", "ui/store_panel", kPanelSize, kPanelAt, kCloseRoom);

    SceneObject& title = rectObject(panel, "Title", {0.5f, 1}, kTitleSize, kTitleAt);
    label(title, "Coin Store", {46, Color::white(), true, 3, colors::titleEdge});
    title.addComponent<host::LocalizedText>("store_title");

    SceneObject& balance = rectObject(panel, "Balance", {0.5f, 1}, kBalanceSize, kBalanceAt);
    image(balance, "ui/balance_bar");
    SceneObject& balanceCoin =
        rectObject(balance, "Coin", {0, 0.5f}, kBalanceCoinSize, kBalanceCoinAt);
    image(balanceCoin, "ui/coin_icon");
    addCoinShine(balanceCoin);
    SceneObject& balanceText =
        rectObject(balance, "Count", {0.5f, 0.5f}, kBalanceTextSize, kBalanceTextAt);
    store.userCointCountText = label(balanceText, "0", {46, colors::brownText});

    // Fills row by row: the remainder picks the column and the quotient the row, so pack 2 (150
    // coins) lands at x = -150, y = -685. The bound 4 has to agree with kPacks and with two cards
    // for each entry of kCardRows.
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 == 0 ? -kCardColumn : kCardColumn;
        buildPack(panel, store, kPacks[i], {x, kCardRows[i / 2]});
    }

    SceneObject& video = rectObject(panel, "BtCoins5", {0.5f, 1}, kVideoSize, kVideoAt);
    image(video, "ui/video_button");
    pressableButton(video).onClick().add(&store, &CoinStore::WatchVideoGetCoins);
    image(rectObject(video, "Play", {0, 0.5f}, kPlaySize, kPlayAt), "ui/play_icon");
    SceneObject& videoText =
        rectObject(video, "Reward", {0.5f, 0.5f}, kVideoTextSize, kVideoTextAt);
    label(videoText, "+5", {54, Color::white(), true, 3, colors::orangeEdge})
        .setAlignment(host::TextAnchor::MiddleRight);
    image(rectObject(video, "Coin", {0.5f, 0.5f}, kVideoCoinSize, kVideoCoinAt), "ui/coin_icon");
    store.btCoins5 = video;

    // Shares the video button's size and position, so either can occupy the row; it starts hidden.
    SceneObject& noVideo = rectObject(panel, "NoVideoForCoin", {0.5f, 1}, kVideoSize, kVideoAt);
    label(noVideo, "", {30, colors::brownText});
    noVideo.addComponent<host::LocalizedText>("store_no_video");
    noVideo.setActive(false);
    store.noVideoForCoinText = noVideo;

    // The video's row under the cards comes and goes with the platform's videos: without it the
    // panel ends under the cards, its picture's header and rim kept whole.
    auto& column = panel.addComponent<PanelColumn>();
    // The row's upper edge from the panel's top, 900 - 56 = 844, and below it the room under the
    // row, 1000 - 900 - 56 = 44. With the row's 112 they add up to the full height of 1000.
    column.top = -kVideoAt.y - kVideoSize.y / 2;
    column.bottom = kPanelSize.y + kVideoAt.y - kVideoSize.y / 2;
    column.rows = {host::Handle<SceneObject>(video), host::Handle<SceneObject>(noVideo)};
    // Comes after the distances and rows are set, since the column has nothing to stack by before
    // that.
    column.restack();
    panel.getComponent<host::UIImage>()->setBorder(kPanelBorder);

    closeButton(panel, kCloseAt).onClick().add(&store, &CoinStore::CloseStore);

    // Last, so that it shows over the cards.
    SceneObject& tip = rectObject(panel, "SuccessTip", {0.5f, 0.5f}, kTipSize, kTipAt);
    image(tip, "ui/tip_bubble").setRaycastTarget(false);
    SceneObject& count = stretched(tip, "Count");
    count.getComponent<host::RectTransform>()->setOffsets({0, 8}, {0, 0});
    store.successCountText = label(count, "+0", {60, Color::white(), true, 3, colors::goldEdge});
    tip.setActive(false);
    store.successTip = tip;
}

} // namespace

void registerCoinStoreTemplate(host::Engine& engine) {
    engine.registerTemplate(CoinStore::kTemplateName, buildStore);
}

CoinBt& buildCoinBt(SceneObject& parent, Vec2 anchor, Vec2 position,
                    std::vector<GameState> preventOpenStates) {
    SceneObject& root = rectObject(parent, "CoinBt", anchor, kCounterSize, position);
    image(root, "ui/counter_plate");
    auto& counter = root.addComponent<CoinBt>();
    pressableButton(root).onClick().add(&counter, &CoinBt::OpenCoinStore);
    SceneObject& count = rectObject(root, "CoinCount", {0.5f, 0.5f}, kCountSize, kCountAt);
    counter.coinCountText = label(count, "0", {40, Color::white()});
    SceneObject& tip = rectObject(root, "ChangeTip", {0.5f, 0.5f}, kChangeTipSize, {0, 0});
    label(tip, "", {44, kTipGain, true, 3, kTipEdge});
    tip.setActive(false);
    // The handle is to the tip's transform, not to its label, unlike the count's handle above.
    counter.coinsChangeTipText = *tip.getComponent<host::RectTransform>();
    counter.preventOpenStates = std::move(preventOpenStates);
    return counter;
}

} // namespace velmora
