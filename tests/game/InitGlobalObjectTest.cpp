/*
 * Checks that InitGlobalObject, sitting on a bootstrap object in a scene, turns a list of template
 * names into objects that outlive scene changes, and then removes its own object. The fixture
 * registers the templates and scenes; a test may change the list, then loads a scene, steps the
 * engine and looks at the root objects. A name that is already present is not copied again, which
 * keeps a second visit to the home scene from doubling anything.
 */
#include "game/shell/InitGlobalObject.h"

#include "PlatformTestSupport.h"
#include "game/platform/CrossPlatform.h"
#include "game/platform/PlatformConstants.h"
#include "host/messages/MessageChannel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Registers two templates, the dispatcher and a counter, and the scenes that ask for copies of
// them.
class InitGlobalObjectTest : public ::testing::Test, public testing::DispatcherFixture {
protected:
    const std::string dispatcherName = PlatformConstants::dispatcher_object_name;

    InitGlobalObjectTest() {
        // The dispatcher's template as the bootstrap copies it: with its dialog, active.
        h.engine().registerTemplate(dispatcherName, [](host::SceneObject& root) {
            // Position and scale differ from what the copy must end with, so the test can tell
            // that both were reset.
            root.setLocalPosition({3, 4, 0});
            root.setLocalScale({2, 2, 2});
            root.engine().createObject(CrossPlatform::kLoaddingDialogName, &root);
            root.addComponent<CrossPlatform>();
        });
        // Counts how often the template is built, which shows copies even if they were destroyed
        // later.
        h.engine().registerTemplate("Counter", [this](host::SceneObject&) { ++countersBuilt; });
        // The list is read when the scene loads, not here, so a test can still change prefabs
        // after construction.
        h.engine().registerScene("Home", [this](host::Engine& engine) {
            engine.createObject("Bootstrap").addComponent<InitGlobalObject>(prefabs);
        });
        // An empty scene: what remains after loading it has survived the change.
        h.engine().registerScene("Game", [](host::Engine&) {});
    }

    std::vector<host::SceneObject*> named(const std::string& name) const {
        std::vector<host::SceneObject*> out;
        // Looks at root objects only; a child with the same name is not counted.
        for (host::SceneObject* root : h.engine().roots()) {
            if (root->name() == name) {
                out.push_back(root);
            }
        }
        return out;
    }

    std::vector<std::string> prefabs = {PlatformConstants::dispatcher_object_name, "Counter"};
    int countersBuilt = 0;
};

TEST_F(InitGlobalObjectTest, CopiesEachTemplateOnceNamedExactlyAndKeptAcrossScenes) {
    h.engine().loadScene("Home");
    h.step();
    // Must stop the test on failure, because the next line takes element 0.
    ASSERT_EQ(named(dispatcherName).size(), 1u);
    host::SceneObject& dispatcherObject = *named(dispatcherName)[0];
    EXPECT_TRUE(dispatcherObject.keptAlive());
    EXPECT_EQ(dispatcherObject.localPosition().x, 0.0f); // at the origin
    EXPECT_EQ(dispatcherObject.localScale().x, 1.0f);    // the dispatcher resets its scale
    EXPECT_EQ(countersBuilt, 1);
    EXPECT_TRUE(named("Bootstrap").empty());
    CrossPlatform* dispatcher = CrossPlatform::Instance();
    ASSERT_NE(dispatcher, nullptr);

    // Native answers addressed by the build's name reach the copy.
    traceEvents(*dispatcher);
    // The message is addressed by object name, so a copy with an altered name would not receive
    // it. It is checked after the next step.
    host::MessageChannel::post(dispatcherName, "OnRestoreItemFinished", "velmora_remove_ads");
    h.step();
    EXPECT_EQ(trace, std::vector<std::string>{"restore velmora_remove_ads"});

    // Entering the game scene and the home scene again makes no second copy.
    h.engine().loadScene("Game");
    h.step();
    h.engine().loadScene("Home");
    h.step();
    EXPECT_EQ(named(dispatcherName).size(), 1u);
    EXPECT_EQ(countersBuilt, 1);
    // The same pointer as before shows that the first dispatcher was kept, not replaced by a fresh
    // one.
    EXPECT_EQ(CrossPlatform::Instance(), dispatcher);
}

TEST_F(InitGlobalObjectTest, AnActiveObjectOfTheSameNameSuppressesTheCopy) {
    h.engine().registerScene("HomeWithCounter", [this](host::Engine& engine) {
        // Created before the bootstrap, so the name is already taken when copying starts. The
        // dispatcher, whose name is free, is still copied.
        engine.createObject("Counter");
        engine.createObject("Bootstrap").addComponent<InitGlobalObject>(prefabs);
    });
    h.engine().loadScene("HomeWithCounter");
    h.step();
    EXPECT_EQ(countersBuilt, 0);
    EXPECT_EQ(named("Counter").size(), 1u);
    EXPECT_EQ(named(dispatcherName).size(), 1u);
}

TEST_F(InitGlobalObjectTest, AnEmptyListCreatesNothingAndStillRemovesTheBootstrap) {
    prefabs.clear();
    h.engine().loadScene("Home");
    h.step();
    EXPECT_TRUE(h.engine().roots().empty());
}

TEST_F(InitGlobalObjectTest, AMissingTemplateCostsOnlyItsOwnCopy) {
    // The unknown name stands first, so a built counter proves that the list is carried on after
    // the failure, which is logged as one error.
    prefabs = {"NoSuchTemplate", "Counter"};
    h.engine().loadScene("Home");
    h.step();
    EXPECT_EQ(countersBuilt, 1);
    EXPECT_TRUE(named("Bootstrap").empty());
    EXPECT_EQ(h.errorCount(), 1);
}

} // namespace
} // namespace velmora
