// A stage whose files are on disk but damaged: a cover that does not fit its picture or marks
// nothing to find. The stage is refused with a message that says so, and the player can go home.
#include "host/core/Resources.h"
#include "tests/host/ServicesTestSupport.h"
#include "tests/scenarios/GameSceneSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velmora::GameState;
using velmora::MyPlayerPrefs;
using namespace velmora::GameConstants;

// Puts a damaged copy of stage 1 in front of the regular resource folders, opens the stage and
// checks that it is refused, with the bad file named in the log and no play started. The fixture
// measures the real picture, points the shared resource folders at a temporary one and puts them
// back at the end. Each test writes its damage first and then calls openRefused, which drops what
// was loaded and opens the scene again. The folder list is shared by the whole process, so it has
// to be restored before another test loads a picture.
class DamagedStage : public velmora::testing::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        saved = host::Resources::folders();
        // Located while the folder list is still the regular one, so this is the path of the real
        // picture and not of the copy made below.
        const auto origin = host::Resources::locatePicture("Pictures/origin/1");
        ASSERT_TRUE(origin);
        const auto picture = host::Resources::loadTexture("Pictures/origin/1");
        width = picture->width();
        height = picture->height();
        fs::create_directories(fs::path(folder.path()) / "Pictures/origin");
        fs::create_directories(fs::path(folder.path()) / "Pictures/diff");
        // The copy keeps its own file name, extension included, so it stands for the same picture;
        // the cut-short test later overwrites it as 1.jpg.
        fs::copy_file(*origin, fs::path(folder.path()) / "Pictures/origin" / origin->filename());
        std::vector<fs::path> folders{folder.path()};
        // The temporary folder comes first and the regular ones follow, so the files written here
        // take precedence and everything else is still found.
        folders.insert(folders.end(), saved.begin(), saved.end());
        host::Resources::setFolders(folders);
        // The picture was loaded above only for its size; clearing makes the stage load it again
        // through the new list.
        host::Resources::clear();
        MyPlayerPrefs::SetString(guide_has_showed, "1");
    }
    void TearDown() override {
        host::Resources::setFolders(saved);
        host::Resources::clear();
        GameScene::TearDown();
    }
    // A cover of stage 1, transparent but for one 40 x 40 square when `square`.
    void writeCover(int w, int rows, bool square) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, rows, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows are stepped by pitch, since a surface may pad its rows beyond w * 4 bytes;
                // a pixel itself takes 4 bytes.
                Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                // Covers 100 to 139 both ways, which is 40 pixels, so the picture must be at least
                // 140 pixels wide and high for the whole square to fit.
                const bool on = square && x >= 100 && x < 140 && y >= 100 && y < 140;
                p[0] = 200;
                p[1] = 40;
                p[2] = 40;
                // The colour is the same everywhere, so alpha alone separates the marked square
                // from the rest.
                p[3] = on ? 255 : 0;
            }
        }
        const std::string file = folder.file("Pictures/diff/1_cover.png");
        // Saving replaces the cover left by the case before, so the cases can share one file name.
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    // Stage 1 opened anew, from its files: it must be refused as damaged.
    void openRefused() {
        // Without this the cover of the previous case could still be in memory and the new file
        // would go unread.
        host::Resources::clear();
        // Emptied here so that what the caller finds in the log comes from this opening and not
        // from an earlier case.
        h.log().clear();
        h.quit();
        // Set after the quit, so nothing the closing scene stores can replace it; the stage then
        // opens as not yet started.
        MyPlayerPrefs::SetString(current_stage_state, "0");
        open();
        ASSERT_TRUE(shown(logic().stageUnavailablePanel));
        const auto* message = logic().stageUnavailablePanel->findChild("Box/Message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getComponent<host::UIText>()->text(),
                  host::LocalizationTable::instance().text("stage_damaged"));
    }

    host::testing::TempFolder folder;
    std::vector<fs::path> saved;
    int width = 0;
    int height = 0;
};

struct Damage {
    const char* name;
    // Added to the picture's size: -1 on a picture 800 wide gives a cover 799 wide, and 0 leaves
    // the side matching.
    int widthChange;
    int heightChange;
    bool square;
    const char* logged; // what the log says of the cover
};

TEST_F(DamagedStage, IsRefusedWithAMessageThatItsFilesAreDamaged) {
    bool homeBuilt = false;
    h.engine().registerScene(scene_name_home, [&homeBuilt](host::Engine&) { homeBuilt = true; });
    const Damage cases[] = {
        {"a cover without any region", 0, 0, false, "marks no difference"},
        {"a cover one column narrower than its picture", -1, 0, true, "pixels but its picture"},
        {"a cover one row taller than its picture", 0, 1, true, "pixels but its picture"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        writeCover(width + c.widthChange, height + c.heightChange, c.square);
        openRefused();
        // A failed ASSERT inside openRefused leaves only that function, so the test has to stop
        // itself.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        EXPECT_TRUE(h.log().contains(folder.file("Pictures/diff/1_cover.png")))
            << "the file is named";
        EXPECT_TRUE(h.log().contains(c.logged));
        // One second past the countdown: had it started in spite of the refusal, the state would
        // be Playing by now.
        h.runFor(kCountdown + 1.0f);
        EXPECT_EQ(state(), GameState::WaitForStart) << "never played";
    }
    // The panel of the last case is still open, and its button is the way out being tested.
    click("StageUnavailablePanel/Box/HomeButton");
    EXPECT_TRUE(homeBuilt);
}

// A picture whose header reads but whose data is cut short is decoded only when the stage opens:
// it is refused then as the other damage is, naming its file, rather than shown as nothing.
TEST_F(DamagedStage, APictureCutShortIsRefusedWhenTheStageOpens) {
    const auto origin = host::Resources::locatePicture("Pictures/origin/1");
    ASSERT_TRUE(origin);
    std::vector<std::uint8_t> whole(fs::file_size(*origin));
    {
        std::ifstream in(*origin, std::ios::binary);
        in.read(reinterpret_cast<char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
    }
    // Takes the bytes by value, so cutting them leaves the caller's copy whole for the later
    // restore.
    const auto writeCut = [&](const std::string& file, std::vector<std::uint8_t> bytes) {
        // Keeps the first three quarters, 750 bytes of 1000, so the header at the start survives
        // and only the end is lost.
        bytes.resize(bytes.size() * 3 / 4);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    struct Case {
        const char* name;
        bool originCut;
    };
    for (const Case c : {Case{"the picture", true}, Case{"the cover", false}}) {
        SCOPED_TRACE(c.name);
        // Written anew with the right size and a marked square, so the cut is the only thing wrong
        // in either case.
        writeCover(width, height, true);
        const std::string cut = c.originCut ? folder.file("Pictures/origin/1.jpg")
                                            : folder.file("Pictures/diff/1_cover.png");
        if (c.originCut) {
            writeCut(cut, whole);
        } else {
            std::ifstream in(cut, std::ios::binary);
            // The vector is filled before writeCut is entered, so the cover is read to its end
            // before the same file is opened for writing and truncated.
            writeCut(cut, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
        }
        openRefused();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        EXPECT_TRUE(h.log().contains(cut)) << "the file is named";
        h.runFor(kCountdown + 1.0f);
        EXPECT_EQ(state(), GameState::WaitForStart) << "never played";
        if (c.originCut) { // whole again for the next case
            std::ofstream(cut, std::ios::binary)
                .write(reinterpret_cast<const char*>(whole.data()),
                       static_cast<std::streamsize>(whole.size()));
        }
    }
}

} // namespace
