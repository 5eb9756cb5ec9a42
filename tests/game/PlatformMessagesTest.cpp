/*
 * Checks the text messages exchanged with the platform side, first by feeding literal strings to
 * the parsers and comparing every resulting field, then by comparing the analytics text that is
 * built. The last tests go through a real dispatcher and look at what arrives, either in a
 * recording platform or in the log of the fallback. The recording platform has to be set up before
 * the dispatcher is made, because it is supplied through a factory.
 */
#include "game/platform/PlatformMessages.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace platform_messages;

// The whole string must equal "1", with no trimming and no numeric reading. The last case passes
// an explicit length of 2 to keep the embedded NUL; a comparison that stopped at the NUL would
// wrongly accept it.
TEST(PlatformMessages, WaitingTaskResultIsSuccessOnlyForExactlyOne) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true},   {"0", false}, {"true", false}, {" 1", false},
        {"1 ", false}, {"", false},  {"11", false},   {std::string("1\0", 2), false},
    };
    for (const auto& [msg, success] : cases) {
        EXPECT_EQ(isWaitingTaskSuccess(msg), success) << '"' << msg << '"';
    }
}

// The text is cut at each colon: the first piece is the identifier, the second the result, and
// further pieces are ignored. So "velmora_coins_30:0:1" fails because its second piece is 0. A
// colon alone makes a message well formed, even with an empty or unknown result, while success
// needs exactly "1".
TEST(PlatformMessages, BuyResult) {
    struct Case {
        std::string msg;
        std::string itemId;
        bool isSuccess;
        bool wellFormed;
    };
    const std::vector<Case> cases = {
        {"velmora_coins_30:1", "velmora_coins_30", true, true},
        {"velmora_coins_30:0", "velmora_coins_30", false, true},
        {"velmora_coins_30:1:extra", "velmora_coins_30", true, true},
        {"velmora_coins_30:0:1", "velmora_coins_30", false, true},
        {"velmora_coins_30:", "velmora_coins_30", false, true},
        {"velmora_coins_30:true", "velmora_coins_30", false, true},
        {"velmora_coins_30: 1", "velmora_coins_30", false, true},
        {":1", "", true, true},
        {"::", "", false, true},
        {"velmora_coins_30", "velmora_coins_30", false, false}, // no ":"
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        const BuyResult r = parseBuyResult(c.msg);
        EXPECT_EQ(r.itemId, c.itemId) << c.msg;
        EXPECT_EQ(r.isSuccess, c.isSuccess) << c.msg;
        EXPECT_EQ(r.wellFormed, c.wellFormed) << c.msg;
    }
}

// The order is the reverse of the buy result: the flag comes first and the path second. Without a
// colon the entire text is kept as the path and success is false. An unknown flag such as "2" is
// still well formed but counts as failure.
TEST(PlatformMessages, PictureChosen) {
    struct Case {
        std::string msg;
        std::string path;
        bool isSuccess;
        bool wellFormed;
    };
    const std::vector<Case> cases = {
        {"1:/sdcard/a.png", "/sdcard/a.png", true, true},
        {"0:/sdcard/a.png", "/sdcard/a.png", false, true},
        {"1:", "", true, true},
        {"1:C:/pics/a.png", "C", true, true}, // a path cannot hold ":"
        {"2:/a", "/a", false, true},
        {"/sdcard/a.png", "/sdcard/a.png", false, false}, // no ":"
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        const PicChosen r = parsePicChosen(c.msg);
        EXPECT_EQ(r.path, c.path) << c.msg;
        EXPECT_EQ(r.isSuccess, c.isSuccess) << c.msg;
        EXPECT_EQ(r.wellFormed, c.wellFormed) << c.msg;
    }
}

// Records are separated by ^ and their fields by #, in the order of the PurchasItem constructor
// arguments, and the first field is also the key. A record needs at least four fields but they may
// be empty, so "###" yields an item under the empty key whereas "^^^" yields none.
TEST(PlatformMessages, ItemList) {
    struct Case {
        std::string name;
        std::string msg;
        PurchasItems items;
    };
    const PurchasItem a("a", "Ta", "Da", "$1");
    const PurchasItem b("b", "Tb", "Db", "2,99 €");
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"only empty records", "^^^", {}},
        {"one record", "a#Ta#Da#$1", {{"a", a}}},
        {"two records", "a#Ta#Da#$1^b#Tb#Db#2,99 €", {{"a", a}, {"b", b}}},
        {"trailing ^ adds nothing", "a#Ta#Da#$1^", {{"a", a}}},
        {"leading and doubled ^ skipped", "^a#Ta#Da#$1^^b#Tb#Db#2,99 €", {{"a", a}, {"b", b}}},
        {"three fields skipped", "a#Ta#Da^b#Tb#Db#2,99 €", {{"b", b}}},
        {"five fields: the first four", "a#Ta#Da#$1#extra", {{"a", a}}},
        {"first record of an identifier wins", "a#Ta#Da#$1^a#X#Y#$9", {{"a", a}}},
        {"empty fields kept", "###", {{"", PurchasItem("", "", "", "")}}},
        {"no separators at all", "abc", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseItemList(c.msg), c.items) << c.name;
    }
}

// No parameters give an empty text, not an empty pair of braces. Otherwise each pair stands on its
// own line and the comma goes between pairs, so the last one has none.
TEST(PlatformMessages, AnalyticsTextByteForByte) {
    struct Case {
        AnalyticsParams params;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"k", "v"}}, "{\n\"k\":\"v\"\n}"},
        {{{"b", "2"}, {"a", "1"}}, "{\n\"b\":\"2\",\n\"a\":\"1\"\n}"}, // order of adding
        {{{"say", "a \"quoted\" word"}}, "{\n\"say\":\"a \"quoted\" word\"\n}"},
        {{{"", ""}}, "{\n\"\":\"\"\n}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buildAnalyticsText(c.params), c.text);
    }
}

// Within velmora, the unqualified testing means velmora::testing, so the leading colons are needed
// to reach the test framework's namespace. A new object is built for each test, which gives each
// one fresh traces and a fresh preference store.
class AnalyticsTest : public ::testing::Test, public testing::DispatcherFixture {};

TEST_F(AnalyticsTest, TheDispatcherSendsTheTextItBuilds) {
    useRecordingPlatform();
    CrossPlatform& d = makeDispatcher();
    // With two strings, the event name doubles as the single key of the text.
    d.PostAnalytics("a_clicked_rate_bt_later", "request_rate_dialog");
    // An empty message sends an empty text rather than a pair with an empty value, the same result
    // as the empty parameter list below.
    d.PostAnalytics("e", "");
    d.PostAnalytics("e", AnalyticsParams{});
    d.PostAnalytics("e", AnalyticsParams{{"x", "1"}, {"y", "2"}});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"PostAnalytics a_clicked_rate_bt_later|{\n"
                                        "\"a_clicked_rate_bt_later\":\"request_rate_dialog\"\n}",
                                        "PostAnalytics e|", "PostAnalytics e|",
                                        "PostAnalytics e|{\n\"x\":\"1\",\n\"y\":\"2\"\n}"}));
}

TEST_F(AnalyticsTest, TheFallbackLogsEventNameAndText) {
    CrossPlatform& d = makeDispatcher();
    // Drops what was logged while the dispatcher was being built, leaving only the output of the
    // call under test. No factory is set here, so the fallback handles it.
    h.log().clear();
    d.PostAnalytics("a_clicked_rate_bt_no_way", "request_rate_dialog");
    EXPECT_EQ(fallbackLines(),
              std::vector<std::string>{"PostAnalytics eventName = a_clicked_rate_bt_no_way:{\n"
                                       "\"a_clicked_rate_bt_no_way\":\"request_rate_dialog\"\n}"});
}

TEST_F(AnalyticsTest, RateGamePassesTheStoreIdentifier) {
    useRecordingPlatform();
    // The caller gives no identifier; the dispatcher has to supply the one from the build
    // settings.
    makeDispatcher().RateGame();
    EXPECT_EQ(calls, std::vector<std::string>{std::string("RateGame ") + build::kAppStoreId});
}

} // namespace
} // namespace velmora
