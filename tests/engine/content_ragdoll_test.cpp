// Ragdolls from skeletons: the two-bone column of test_model.h with a body
// on each bone, joined at the Spine, falls over onto the ground from the pose
// it was given, keeps its bones together and drives them from its bodies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/physics/ragdoll.h"
#include "engine/scene/world.h"
#include "support/test_model.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Positions in glTF's axes, as the art scripts write them.
const char* kDescription = R"({"kind": "Ragdoll", "model": "models/test/Column.glb",
  "bodies": [{"bone": "Hips", "shape": "capsule", "center": [0, 0.5, 0], "axis": [0, 1, 0], "radius": 0.25, "height": 1, "mass": 10},
             {"bone": "Spine", "shape": "box", "center": [0, 1.5, 0], "size": [0.5, 1, 0.5], "mass": 8}],
  "joints": [{"bone": "Spine", "parent": "Hips", "anchor": [0, 1, 0], "axis": [0, 1, 0], "swing": [30, 30], "twist": [-10, 10]}]})";

// The fixture writes a small content tree to disk and loads it as a scene of two like columns:
// "Fallen" carries the Ragdoll, "Source" has none and only lends its pose. Gtest builds a new
// fixture for each test, so a column toppled in one test never reaches the next.
class RagdollTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        static int n = 0;
        // The process id separates runs going on at the same time, the counter separates tests
        // within one process. With a shared folder, one test's TearDown would delete files another
        // still needs.
        root_ = fs::path(testing::TempDir()) / ("longshot-ragdoll-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        write("models/test/Column.glb", enginetest::twoBoneModelGlb());
        write("models/test/Column.ragdoll.json", kDescription);
        // Centred at y = -0.5 with a scale of 1, a unit box has its top at y = 0, the height the
        // tests measure against. Fallen starts 0.05 above that, already leaning 15 degrees.
        write("scenes/Main.json", R"({"objects": [
          {"id": "ground", "name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
          {"id": "source", "name": "Source", "model": "models/test/Column", "position": [5, 0, 0]},
          {"id": "fallen", "name": "Fallen", "model": "models/test/Column", "position": [0, 0.05, 0], "rotation": [0, 0, 15],
           "components": [{"type": "Ragdoll", "fields": {"description": "models/test/Column.ragdoll", "push": [1, 0, 0]}}]}]})");
        content_ = std::make_shared<content::Content>(root_);
        content_->loadScene(world_, "Main");
    }
    void TearDown() override { fs::remove_all(root_); }
    // An ofstream doesn't create folders, so the parents come first. Binary mode keeps the model's
    // bytes unaltered, and the temporary stream closes at the end of the statement, so the file is
    // complete before anything loads it.
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    Transform& at(const std::string& path) { return world_.scene().find(path)->transform(); }

    fs::path root_;
    std::shared_ptr<content::Content> content_;
    World world_;
};

}  // namespace

TEST_F(RagdollTest, TheBodiesFallOverAndCarryTheBones) {
    auto* ragdoll = world_.scene().find("Fallen")->getComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->bodyCount(), 2);
    Vec3 top = at("Fallen/Hips/Spine").position();
    // With the joint 1 unit up the column, the lean gives 1 * cos(15°) + 0.05, about 1.02.
    EXPECT_GT(top.y, 0.9f);
    // 150 steps of 0.02 make 3 seconds, time enough to fall and settle.
    world_.run(150, 0.02f);
    Vec3 hips = at("Fallen/Hips").position(), spine = at("Fallen/Hips/Spine").position();
    EXPECT_LT(spine.y, 0.6f) << "the column has fallen over";
    EXPECT_GT(spine.y, 0.0f) << "and lies on the ground, not under it";
    EXPECT_NEAR((spine - hips).magnitude(), 1.0f, 0.1f) << "the joint holds the bones together";
}

TEST_F(RagdollTest, ItStartsFromThePoseItIsGiven) {
    Transform& sourceSpine = at("Source/Hips/Spine");
    // Both columns load alike, so bending only the source makes a pose that Fallen can have got
    // only by copying.
    sourceSpine.setLocalRotation(Quat::euler(0, 0, 40));
    auto* ragdoll = world_.scene().find("Fallen")->getComponent<Ragdoll>();
    ragdoll->startFrom(*world_.scene().find("Source"));
    // Checked before any step: startFrom has to pose the bones itself, not leave that to the next
    // physics update.
    EXPECT_NEAR(angle(at("Fallen/Hips/Spine").localRotation(), sourceSpine.localRotation()), 0, 0.01f);
    world_.run(1, 0.02f);
    // One step later the bent pose is still there: the bodies began from it.
    EXPECT_NEAR(angle(at("Fallen/Hips/Spine").localRotation(), sourceSpine.localRotation()), 0, 5.0f);
    // Starting again from a pose must not add a second set of bodies.
    EXPECT_EQ(ragdoll->bodyCount(), 2);
}

TEST_F(RagdollTest, ADisabledRagdollLeavesThePhysicsWorld) {
    GameObject* fallen = world_.scene().find("Fallen");
    auto* ragdoll = fallen->getComponent<Ragdoll>();
    fallen->setActive(false);
    // No step runs in between, so the bodies must go within setActive itself; the component stays,
    // which keeps the pointer valid.
    EXPECT_EQ(ragdoll->bodyCount(), 0);
    fallen->setActive(true);
    EXPECT_EQ(ragdoll->bodyCount(), 2);
}

TEST(RagdollDescription, BonesTheModelLacksAreErrorsThatSayWhere) {
    log::setEcho(false);
    fs::path root = fs::path(testing::TempDir()) / ("longshot-ragdoll-bad-" + std::to_string(::getpid()));
    fs::create_directories(root / "models/test");
    // The model itself is good, which leaves the bone "Tail" as the only thing to complain about.
    std::ofstream(root / "models/test/Column.glb", std::ios::binary) << enginetest::twoBoneModelGlb();
    std::ofstream(root / "models/test/Bad.ragdoll.json")
        << R"({"kind": "Ragdoll", "model": "models/test/Column.glb", "bodies": [{"bone": "Tail", "shape": "sphere", "radius": 0.1}]})";
    content::Content content(root);
    try {
        content.assets().load("models/test/Bad.ragdoll");
        // ADD_FAILURE records the failure and carries on, so the folder is still removed below.
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.ragdoll.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no bone 'Tail'"), std::string::npos) << e.what();
    }
    fs::remove_all(root);
}
