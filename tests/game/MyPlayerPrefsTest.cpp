/*
 * Checks the static preference facade, which encrypts both the name and the value of an entry
 * before handing them to the store registered in Services. Most tests use an in-memory store and
 * look at it directly, comparing its raw contents with text sealed by the same cipher. They cover
 * typed round trips, fallbacks to defaults, values that cannot be decrypted, deletion and explicit
 * saving. The last test uses a real file filled to the size limit and loads it again through a
 * second store.
 */
#include "game/saved_state/MyPlayerPrefs.h"

#include "game/saved_state/PrefsCipher.h"
#include "host/base/Log.h"
#include "host/services/PreferenceStore.h"
#include "host/services/Services.h"
#include "tests/host/ServicesTestSupport.h"
#include "velmora/BuildSettings.h"

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

const std::string kBuildKey = build::kCipherKey;
// A key other than the build's, for entries the facade can neither look up nor decrypt. The text
// is 32 characters long, as it says, so an edit should keep that length.
const std::string kEarlierKey = "an earlier build's 32-char key!!";

class MyPlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services are global to the process, so a store left by another test is dropped
        // before and after each one.
        host::Services::resetForTests();
        auto memory = std::make_unique<host::MemoryPreferenceStore>();
        // Taken before the move: Services owns the store from then on, and this pointer is valid
        // only until the next reset.
        store_ = memory.get();
        host::Services::setPrefs(std::move(memory));
    }
    void TearDown() override { host::Services::resetForTests(); }

    // Gives the form in which the facade stores a text. This works, as does the facade's own
    // lookup by encrypted name, because encrypting the same text with the same key always gives
    // the same result.
    static std::string sealed(const std::string& text) {
        return PrefsCipher(kBuildKey).encrypt(text);
    }

    host::MemoryPreferenceStore& store() { return *store_; }

private:
    host::MemoryPreferenceStore* store_ = nullptr;
};

TEST_F(MyPlayerPrefsTest, StoresEncryptedNameAndValueOnly) {
    MyPlayerPrefs::SetString("current_time", "37.5");
    // Comparing the whole key list also shows that no second entry under the plain name was
    // written.
    EXPECT_EQ(store().keys(), std::vector<std::string>{sealed("current_time")});
    EXPECT_EQ(store().getString(sealed("current_time")), sealed("37.5"));
    EXPECT_EQ(MyPlayerPrefs::GetString("current_time", "none"), "37.5");
}

TEST_F(MyPlayerPrefsTest, RoundTripsTexts) {
    // The lengths are 1, 16, 19 and 6 bytes, the last one being multi-byte UTF-8, so both short
    // and block-sized texts and bytes outside ASCII pass through the cipher.
    const std::string texts[] = {"x", "0123456789abcdef", "120.5,88|33,410.25|",
                                 "\xE4\xB8\xAD\xE6\x96\x87"};
    for (const std::string& text : texts) {
        MyPlayerPrefs::SetString("finished_diffs_tip_pos_", text);
        EXPECT_EQ(MyPlayerPrefs::GetString("finished_diffs_tip_pos_", "none"), text);
    }
    // Each write used the same name, so it replaced the entry before it.
    EXPECT_EQ(store().keys().size(), 1u);
}

TEST_F(MyPlayerPrefsTest, EmptyValueIsStoredPlainAndReadsAsTheDefault) {
    // Writes a real number first, so the reads below would return 4 if the empty text had not
    // replaced it.
    MyPlayerPrefs::SetInt("current_stage_index", 4);
    MyPlayerPrefs::SetString("current_stage_index", "");
    // The entry exists although every typed read returns its default, so a key in the store does
    // not mean that a value can be read.
    EXPECT_TRUE(store().hasKey(sealed("current_stage_index")));
    EXPECT_EQ(store().getString(sealed("current_stage_index")), "");
    EXPECT_EQ(MyPlayerPrefs::GetString("current_stage_index", "x"), "x");
    EXPECT_EQ(MyPlayerPrefs::GetInt("current_stage_index", 7), 7);
    EXPECT_EQ(MyPlayerPrefs::GetFloat("current_stage_index", 2.5f), 2.5f);
}

TEST_F(MyPlayerPrefsTest, AbsentKeysReadAsTheirDefaults) {
    EXPECT_EQ(MyPlayerPrefs::GetString("guide_has_showed", "d"), "d");
    EXPECT_EQ(MyPlayerPrefs::GetInt("SoundsOpenOrClose", 1), 1);
    EXPECT_EQ(MyPlayerPrefs::GetFloat("current_time", 60.0f), 60.0f);
    // Reading with a default must not create an entry.
    EXPECT_TRUE(store().keys().empty());
}

TEST_F(MyPlayerPrefsTest, KeysAreCaseSensitive) {
    MyPlayerPrefs::SetInt("KEY_HAS_RATED", 1);
    MyPlayerPrefs::SetInt("key_has_rated", 2);
    EXPECT_EQ(store().keys().size(), 2u);
    EXPECT_EQ(MyPlayerPrefs::GetInt("KEY_HAS_RATED", 0), 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("key_has_rated", 0), 2);
    EXPECT_EQ(MyPlayerPrefs::GetInt("Key_Has_Rated", -1), -1);
}

TEST_F(MyPlayerPrefsTest, RoundTripsIntegers) {
    const std::int32_t values[] = {0,
                                   1,
                                   -1,
                                   320,
                                   20261223,
                                   std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t value : values) {
        MyPlayerPrefs::SetInt("key_coins_count", value);
        // Numbers are kept as plain decimal text inside the encrypted value, so an integer can
        // also be read as a string.
        EXPECT_EQ(MyPlayerPrefs::GetString("key_coins_count", ""), std::to_string(value));
        EXPECT_EQ(MyPlayerPrefs::GetInt("key_coins_count", 99), value);
    }
}

TEST_F(MyPlayerPrefsTest, RoundTripsFloatsToSevenDigits) {
    // The read column differs from the written one where seven digits lose precision: 1/3 comes
    // back as 0.3333333f. FLT_MAX is about 3.4028235e38 and its text rounds down to 3.402823E+38,
    // which stays in range and can be parsed again.
    const struct {
        float written;
        const char* text;
        float read;
    } cases[] = {
        {0.0f, "0", 0.0f},
        {37.5f, "37.5", 37.5f},
        {-2.25f, "-2.25", -2.25f},
        {1.0f / 3.0f, "0.3333333", 0.3333333f},
        {1e-05f, "1E-05", 1e-05f},
        {FLT_MAX, "3.402823E+38", 3.402823e38f},
        {std::numeric_limits<float>::infinity(), "Infinity",
         std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        MyPlayerPrefs::SetFloat("current_time", c.written);
        EXPECT_EQ(MyPlayerPrefs::GetString("current_time", ""), c.text);
        EXPECT_EQ(MyPlayerPrefs::GetFloat("current_time", -1.0f), c.read) << c.text;
    }
}

TEST_F(MyPlayerPrefsTest, StoredTextsThatAreNoNumberReadAsTheDefault) {
    // The integer reader accepts surrounding spaces but no comma, no fraction and nothing beyond
    // 32 bits; 2147483648 is one too many. The float reader skips the comma, so "1,234" is 1234,
    // and falls back to the default for 3.5e39, which is larger than a float can hold.
    const struct {
        const char* text;
        std::int32_t asInt;
        float asFloat;
    } cases[] = {
        {"2147483648", -5, 2147483648.0f},
        {"-2147483649", -5, -2147483649.0f},
        {" 42 ", 42, 42.0f},
        {"1,234", -5, 1234.0f},
        {"12.5", -5, 12.5f},
        {"abc", -5, -5.0f},
        {"3.5e39", -5, -5.0f},
    };
    for (const auto& c : cases) {
        MyPlayerPrefs::SetString("key_coins_count", c.text);
        EXPECT_EQ(MyPlayerPrefs::GetInt("key_coins_count", -5), c.asInt) << c.text;
        EXPECT_EQ(MyPlayerPrefs::GetFloat("key_coins_count", -5.0f), c.asFloat) << c.text;
    }
}

TEST_F(MyPlayerPrefsTest, ValueThatDoesNotDecryptThrowsOutOfEveryRead) {
    using Reason = DecryptError::Reason;
    // The rows fail at successive stages: a character outside the base64 alphabet, 15 bytes that
    // do not fill whole blocks, and a well-formed text sealed with another key. The last depends
    // on the particular keys and text, since a wrong key can by chance yield valid padding.
    const struct {
        std::string stored;
        Reason reason;
    } cases[] = {
        {"not*base64", Reason::NotBase64},
        {cipher::base64Encode(cipher::Bytes(15, 1)), Reason::NotWholeBlocks},
        {PrefsCipher(kEarlierKey).encrypt("5"), Reason::BadPadding},
    };
    host::LogCapture log;
    for (const auto& c : cases) {
        // Written straight to the store under the correct encrypted name, so the lookup succeeds
        // and only the value is bad.
        store().setString(sealed("key_coins_count"), c.stored);
        // A try block is used because EXPECT_THROW alone would not give access to the reason and
        // the message, which must not contain the key.
        try {
            MyPlayerPrefs::GetString("key_coins_count", "0");
            ADD_FAILURE() << c.stored << " decrypted";
        } catch (const DecryptError& error) {
            EXPECT_EQ(error.reason(), c.reason) << c.stored;
            EXPECT_EQ(std::string(error.what()).find(kBuildKey), std::string::npos);
        }
        EXPECT_THROW(MyPlayerPrefs::GetInt("key_coins_count", 0), DecryptError);
        EXPECT_THROW(MyPlayerPrefs::GetFloat("key_coins_count", 0.0f), DecryptError);
    }
    EXPECT_FALSE(log.contains(kBuildKey));
}

TEST_F(MyPlayerPrefsTest, EntriesUnderAnotherKeyAreInvisibleUntilDeleteAll) {
    const PrefsCipher earlier(kEarlierKey);
    store().setString(earlier.encrypt("key_coins_count"), earlier.encrypt("320"));
    store().setString(earlier.encrypt("SoundsOpenOrClose"), earlier.encrypt("0"));
    store().setString("written without the facade", "1");

    EXPECT_EQ(MyPlayerPrefs::GetInt("key_coins_count", 0), 0);
    EXPECT_EQ(MyPlayerPrefs::GetInt("SoundsOpenOrClose", 1), 1);
    // The name is encrypted with the build key before the lookup, so this matches nothing and all
    // three entries remain.
    MyPlayerPrefs::DeleteKey("key_coins_count");
    EXPECT_EQ(store().keys().size(), 3u);

    MyPlayerPrefs::SetInt("key_coins_count", 10);
    // The new coin entry sits beside the old one, because the two encrypted names differ. Only
    // DeleteAll, which does not go by name, removes entries of every origin.
    EXPECT_EQ(store().keys().size(), 4u);
    MyPlayerPrefs::DeleteAll();
    EXPECT_TRUE(store().keys().empty());
    EXPECT_EQ(MyPlayerPrefs::GetInt("key_coins_count", 0), 0);
}

TEST_F(MyPlayerPrefsTest, DeleteKeyRemovesOnlyThatEntry) {
    MyPlayerPrefs::SetInt("total_finished_count", 3);
    MyPlayerPrefs::SetInt("game_start_up_count", 9);
    MyPlayerPrefs::DeleteKey("never written");
    EXPECT_EQ(store().keys().size(), 2u);
    MyPlayerPrefs::DeleteKey("total_finished_count");
    EXPECT_EQ(MyPlayerPrefs::GetInt("total_finished_count", -1), -1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("game_start_up_count", -1), 9);
    EXPECT_EQ(store().keys(), std::vector<std::string>{sealed("game_start_up_count")});
}

TEST_F(MyPlayerPrefsTest, WritesWaitForSaveToDisk) {
    MyPlayerPrefs::SetInt("key_coins_count", 15);
    MyPlayerPrefs::DeleteKey("key_coins_count");
    MyPlayerPrefs::SetInt("key_coins_count", 20);
    // Neither setting nor deleting saves by itself, so changes not followed by SaveToDisk exist
    // only in the store's memory.
    EXPECT_EQ(store().saveCount(), 0);
    EXPECT_TRUE(store().hasUnsavedChanges());
    MyPlayerPrefs::SaveToDisk();
    EXPECT_EQ(store().saveCount(), 1);
    EXPECT_FALSE(store().hasUnsavedChanges());
}

// Nothing is cached: a change made to the store behind the facade's back is what it reads next.
TEST_F(MyPlayerPrefsTest, EveryReadGoesToTheStore) {
    MyPlayerPrefs::SetInt("key_last_daily_reward_day", 20261222);
    EXPECT_EQ(MyPlayerPrefs::GetInt("key_last_daily_reward_day", 0), 20261222);
    store().setString(sealed("key_last_daily_reward_day"), sealed("20261223"));
    EXPECT_EQ(MyPlayerPrefs::GetInt("key_last_daily_reward_day", 0), 20261223);
    store().deleteAll();
    EXPECT_EQ(MyPlayerPrefs::GetInt("key_last_daily_reward_day", 0), 0);
}

// A store that others filled up to the size every load accepts keeps taking the game's own
// entries, each at its longest, and what is saved loads again at the next start.
TEST(MyPlayerPrefsNearTheLimit, AFullStoreStillKeepsEveryGameEntry) {
    // This test has no fixture, so it does the resets itself, here and at the end.
    host::Services::resetForTests();
    host::testing::TempFolder folder;
    const std::string path = folder.file("prefs.json");
    host::PreferenceMap foreign;
    for (int i = 0; i < 150000; ++i) {
        foreign["foreign-" + std::to_string(i)] = std::string(30, 'v');
    }
    const std::size_t size = host::formatPrefsFile(foreign).size();
    // Guards the subtraction below: both sides are unsigned, so a size above the limit would wrap
    // round to a huge padding length.
    ASSERT_LE(size, host::kMaxPrefsFileBytes);
    // Each added v lengthens the formatted file by exactly one byte, so the padding brings it to
    // the limit to the byte.
    foreign["foreign-0"] += std::string(host::kMaxPrefsFileBytes - size, 'v');
    host::testing::writeBytes(path, host::formatPrefsFile(foreign));
    ASSERT_EQ(std::filesystem::file_size(path), host::kMaxPrefsFileBytes);

    // The longest text a number takes in the store, and the found places of a stage with as
    // many points as are ever read back.
    const std::string longestInt = "-2147483648";
    // Thirteen characters: a sign, seven digits with a point, and a four-character exponent.
    const std::string longestFloat = "-1.234568E+07";
    std::string places;
    for (int i = 0; i < 1000; ++i) {
        // Each pair takes 13 + 1 + 13 + 1 = 28 characters, so the 1000 pairs make a text of 28,000
        // before encryption.
        places += longestFloat + "," + longestFloat + ";";
    }
    const std::vector<std::pair<std::string, std::string>> own = {
        {"key_coins_count", longestInt},     {"KEY_HAS_BUY_REMOVE_AD", longestInt},
        {"SoundsOpenOrClose", longestInt},   {"MusicOpenOrClose", longestInt},
        {"KEY_HAS_RATED", longestInt},       {"KEY_REQUEST_RATED_SHOWED_COUNT", longestInt},
        {"current_stage_state", longestInt}, {"current_stage_index", longestInt},
        {"current_time", longestFloat},      {"finished_diffs_tip_pos_", places},
        {"guide_has_showed", longestInt},    {"total_finished_count", longestInt},
        {"has_first_reward", longestInt},    {"key_last_daily_reward_day", longestInt},
        {"game_start_up_count", longestInt},
    };
    {
        auto file = std::make_unique<host::FilePreferenceStore>(path, host::realFileSystem());
        // Stays usable after the move because Services keeps the store alive until the reset that
        // follows this block.
        host::FilePreferenceStore& store = *file;
        host::Services::setPrefs(std::move(file));
        // Shows that a file exactly at the limit was loaded in full, not discarded.
        ASSERT_EQ(store.keys().size(), foreign.size());
        host::LogCapture log;
        for (const auto& [key, value] : own) {
            // The numbers go in as strings too, since only the length of the stored text matters
            // here.
            MyPlayerPrefs::SetString(key, value);
        }
        // The engine's own entry, kept in the clear, at the longest language name.
        store.setString("language", "ChineseTraditional");
        MyPlayerPrefs::SaveToDisk();
        // The store now holds more than the file that was already at the limit, and the save must
        // still go through without a logged error.
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(log.count(host::LogLevel::Error), 0);
    }
    // Drops the first store, so that what is read below can come only from the file on disk.
    host::Services::resetForTests();
    // Starts capturing before the file is opened, so a warning raised while loading is counted as
    // well.
    host::LogCapture log;
    auto reloaded = std::make_unique<host::FilePreferenceStore>(path, host::realFileSystem());
    // The extra one is the language entry, which was written directly to the store and is not in
    // the list of own entries.
    EXPECT_EQ(reloaded->keys().size(), foreign.size() + own.size() + 1);
    host::Services::setPrefs(std::move(reloaded));
    for (const auto& [key, value] : own) {
        EXPECT_EQ(MyPlayerPrefs::GetString(key, "absent"), value) << key;
    }
    EXPECT_EQ(log.count(host::LogLevel::Warning), 0);
    host::Services::resetForTests();
}

} // namespace
} // namespace velmora
