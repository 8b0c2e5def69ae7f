// Models from glTF files: the loader's view of a small skinned column
// (written here by tinygltf), its node tree built under a scene object, an
// object placed on a bone, clips played by the animator's states and blended
// across transitions, and the errors of broken files and content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/model/model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "support/test_model.h"

using namespace engine;
using namespace engine::content;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture with its own folder, World and files. A test writes what it
// needs, calls loadScene or loadError with the text of its objects, then looks at the nodes by
// path.
class ModelContent : public ::testing::Test {
protected:
    // Process id and counter make the folder's name unique, and leftovers of that name are removed
    // before the model and its controller are written.
    void SetUp() override {
        log::setEcho(false);
        static int n = 0;
        root_ = fs::path(testing::TempDir()) / ("longshot-models-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(root_);
        write("models/test/Column.glb", enginetest::twoBoneModelGlb());
        // Idle and Walk give no "clip" and play the clip of their own name. Aim names the clip
        // Fire and runs it at double speed. A duration of 0 makes a transition a cut.
        write("animations/Column.json", R"({"kind": "AnimatorController", "entry": "Idle",
          "states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true},
                     {"name": "Aim", "clip": "Fire", "speed": 2}],
          "transitions": [{"trigger": "Walk", "to": "Walk", "duration": 0.5}, {"trigger": "Cut", "to": "Idle", "duration": 0},
                          {"trigger": "Aim", "to": "Aim", "duration": 0}]})");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((root_ / name).parent_path());
        // Binary mode matters: a platform that translates line ends would otherwise alter the
        // bytes of a .glb file.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    // Takes the objects as a comma-separated list without the brackets. A new Content is made per
    // call, while the World is reused, so a test may load several times in a row.
    void loadScene(const std::string& objects) {
        write("scenes/Main.json", R"({"objects": [)" + objects + "]}");
        content_ = std::make_shared<Content>(root_);
        content_->loadScene(world_, "Main");
    }
    // Returns an empty string when the load succeeds. The callers search the result for a
    // non-empty text, so an unexpected success fails their check.
    std::string loadError(const std::string& objects) {
        try {
            loadScene(objects);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // Throws when nothing is found, so that a wrong path ends the test with the path in the
    // message instead of a null dereference.
    Transform& node(const std::string& path) {
        GameObject* o = world_.scene().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return o->transform();
    }

    fs::path root_;
    std::shared_ptr<Content> content_;
    // Declared after content_, so it is destroyed first, while the content its scene was loaded
    // from still exists.
    World world_;
};

// The gun names the soldier as parent and a bone of the soldier's model, which places it under
// that bone in the tree. Its position is relative to the bone.
const char* kSoldier = R"({"id": "soldier", "name": "Soldier", "model": "models/test/Column",
   "components": [{"type": "Animator", "fields": {"controller": "animations/Column"}}]},
  {"id": "gun", "name": "Gun", "parent": "soldier", "bone": "Spine", "position": [0, 0.5, 0]})";

}  // namespace

TEST_F(ModelContent, ALoadedModelIsInTheEnginesAxes) {
    auto model = loadModelFromMemory(enginetest::twoBoneModelGlb(), "models/test/Column");
    std::vector<std::string> names;
    // Written as name<parent index, with -1 for the root. Parents stand ahead of their children in
    // the list.
    for (auto& n : model->nodes) names.push_back(n.name + "<" + std::to_string(n.parent));
    EXPECT_EQ(names, (std::vector<std::string>{"Rig<-1", "Hips<0", "Spine<1", "Body<0"}));
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& mesh = *model->meshes[0];
    EXPECT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.indices.size(), 48u);
    EXPECT_TRUE(mesh.skinned());
    EXPECT_EQ(mesh.uvs.size(), 12u);
    // glTF's +X is the engine's -X.
    EXPECT_EQ(mesh.vertices[0], Vec3(-0.25f, 0, 0.25f));
    Vec3 a = mesh.vertices[mesh.indices[0]], b = mesh.vertices[mesh.indices[1]], c = mesh.vertices[mesh.indices[2]];
    Vec3 centre = (a + b + c) * (1 / 3.0f);
    // Wound as the engine's own shapes are, which the renderer draws as fronts: the cross product points out.
    Vec3 face = cross(b - a, c - a);
    // The height is dropped from the centre because a side of the column faces away from its
    // vertical axis, so the outward direction is horizontal.
    EXPECT_GT(dot(face, Vec3{centre.x, 0, centre.z}), 0) << "clockwise seen from outside, as a cube's faces";
    auto cube = engine::Mesh::primitive(engine::Mesh::Primitive::Cube);
    Vec3 ca = cube->vertices[cube->indices[0]], cb = cube->vertices[cube->indices[1]], cc = cube->vertices[cube->indices[2]];
    EXPECT_GT(dot(cross(cb - ca, cc - ca), cube->normals[cube->indices[0]]), 0) << "the cube's own winding, for comparison";
    ASSERT_EQ(model->meshMaterials[0].size(), 1u);
    const Picture& picture = *model->meshMaterials[0][0]->picture;
    EXPECT_EQ(picture.width, 2);
    std::vector<unsigned char> rgba = decodeModelPicture(picture);
    // Two pixels across at four bytes each, times the height.
    ASSERT_EQ(rgba.size(), 2u * 4u * size_t(picture.height));
    EXPECT_EQ(rgba[0], 255);  // red at the top left
    // Byte 5 is the second pixel's green channel: 4 bytes for the first pixel, then red, then
    // green.
    EXPECT_EQ(rgba[5], 255);  // green beside it
    ASSERT_EQ(model->skins.size(), 1u);
    // Joints are indexes into the node list: 1 is Hips and 2 is Spine. The renderer's bones follow
    // this order.
    EXPECT_EQ(model->skinJoints[0], (std::vector<int>{1, 2}));
    // Row 1, column 3 is the vertical translation. It is -1 because the inverse bind matrix takes
    // away the Spine's rest height of 1.
    EXPECT_FLOAT_EQ(model->skins[0]->inverseBind[1].at(1, 3), -1);
    std::vector<std::string> clips;
    // to_string gives "1.000000", and its first three characters are enough to compare the length.
    for (auto& c : model->clips) clips.push_back(c->clipName + " " + std::to_string(c->length).substr(0, 3));
    EXPECT_EQ(clips, (std::vector<std::string>{"Idle 1.0", "Walk 1.0", "Fire 1.0"}));
}

TEST_F(ModelContent, ClipsSampleLinearAndStepKeys) {
    auto model = loadModelFromMemory(enginetest::twoBoneModelGlb(), "m");
    // The pose has one entry per node, in the order of the model's nodes, so pose[1] is Hips and
    // pose[2] is Spine.
    std::vector<NodePose> pose(model->nodes.size());
    model->clip("Walk")->sample(0.5f, pose);
    // keyed is a set of bits telling which parts the clip drives. Walk turns the Spine and leaves
    // Hips without a bit.
    EXPECT_TRUE(pose[2].keyed & NodePose::kRotation);
    EXPECT_FALSE(pose[1].keyed);
    // Half of 90 degrees about glTF's +Z, which is the engine's -Z once mirrored.
    EXPECT_NEAR(angle(pose[2].rotation, Quat::angleAxis(-45, Vec3::forward())), 0, 0.5f);
    // A step key holds its value until the next key's time. At 0.49 an interpolated position would
    // already lie between the two values; here it is still the old one, and at 0.5 it jumps.
    model->clip("Fire")->sample(0.49f, pose);
    EXPECT_EQ(pose[1].position, Vec3(0, 0, 0));
    model->clip("Fire")->sample(0.5f, pose);
    EXPECT_EQ(pose[1].position, Vec3(-1, 0, 0));
}

TEST_F(ModelContent, TheNodeTreeIsBuiltUnderTheObjectAndBonesCarryWhatSitsOnThem) {
    loadScene(kSoldier);
    GameObject* soldier = world_.scene().find("Soldier");
    ASSERT_TRUE(soldier);
    // The Spine rests at height 1 and the gun sits 0.5 above it. Finding it under this path also
    // shows that it was attached to the bone, not to the soldier directly.
    EXPECT_EQ(node("Soldier/Hips/Spine/Gun").position(), Vec3(0, 1.5f, 0));
    auto* body = world_.scene().find("Soldier/Body")->getComponent<MeshRenderer>();
    ASSERT_TRUE(body);
    ASSERT_EQ(body->bones.size(), 2u);
    EXPECT_EQ(body->bones[1].get(), &node("Soldier/Hips/Spine"));
    // The file's bare root node "Rig" is the soldier itself.
    ASSERT_TRUE(soldier->getComponent<Skeleton>());
    // Four nodes as in the file: the gun hangs below the Spine but does not become part of the
    // skeleton.
    EXPECT_EQ(soldier->getComponent<Skeleton>()->nodes.size(), 4u);
    EXPECT_EQ(soldier->getComponent<Skeleton>()->nodes[0].get(), &soldier->transform());
}

TEST_F(ModelContent, StatesPlayTheirClipsAndCrossFadeOnTransitions) {
    loadScene(kSoldier);
    auto* animator = world_.scene().find("Soldier")->getComponent<Animator>();
    Transform& spine = node("Soldier/Hips/Spine");
    world_.run(5, 0.02f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(angle(spine.localRotation(), Quat::identity()), 0, 0.01f);
    // Half a second into a half-second fade, Walk's clip is fully in: 45 degrees at 0.5 s.
    animator->fireTrigger("Walk");
    world_.run(1, 0.02f);
    float early = angle(spine.localRotation(), Quat::identity());
    // Together with the step above this makes 25 steps of 0.02 s, or 0.5 s, exactly the length of
    // the fade. Walk turns 90 degrees per second, so one step is 1.8 degrees and the tolerance of
    // 1.5 below is less than a step.
    world_.run(24, 0.02f);
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_LT(early, 2.0f) << "the fade starts from Idle's pose";
    EXPECT_NEAR(angle(spine.localRotation(), Quat::identity()), 45, 1.5f);
    EXPECT_FLOAT_EQ(animator->fadeProgress(), 1);
    // A cut: no fade.
    animator->fireTrigger("Cut");
    // A single step has to be enough to drop Walk's 45 degrees, as the transition has no duration
    // to blend over.
    world_.run(1, 0.02f);
    EXPECT_NEAR(angle(spine.localRotation(), Quat::identity()), 0, 0.01f);
}

TEST_F(ModelContent, AStateTakesItsLengthFromItsClipAtItsSpeed) {
    loadScene(kSoldier);
    auto* animator = world_.scene().find("Soldier")->getComponent<Animator>();
    world_.run(1, 0.02f);
    animator->fireTrigger("Aim");
    world_.run(13, 0.02f);
    // Fire's 1 s at double speed: 0.26 s in is past the halfway key, at 0.52 of the clip.
    EXPECT_EQ(animator->currentStateName(), "Aim");
    // At normal speed this would be about 0.26. The tolerance would still accept 0.48, one step
    // earlier, so the Hips position on the next line is what proves that the key at the halfway
    // point has been passed.
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.03f);
    EXPECT_EQ(node("Soldier/Hips").localPosition(), Vec3(-1, 0, 0));
}

TEST_F(ModelContent, SpawnedCopiesMoveTheirOwnBones) {
    write("scenes/Main.json", "");
    // As a template the soldier stays out of the scene's objects, so the paths looked up below
    // lead to the spawned copy.
    loadScene(R"({"id": "soldier", "name": "Soldier", "template": true, "model": "models/test/Column",
   "components": [{"type": "Animator", "fields": {"controller": "animations/Column"}}]})");
    GameObject& copy = world_.scene().spawn(*world_.scene().templates()[0]);
    world_.run(1, 0.02f);
    copy.getComponent<Animator>()->fireTrigger("Aim");
    // 20 steps of 0.02 s at double speed reach 0.8 of the clip, well past the step at 0.5.
    world_.run(20, 0.02f);
    auto* body = world_.scene().find("Soldier/Body")->getComponent<MeshRenderer>();
    // Spawning has to redirect the bone references too. Otherwise the copy's mesh would follow the
    // template's bones, which stay at rest as the last check shows.
    EXPECT_EQ(body->bones[0].get(), &node("Soldier/Hips"));
    EXPECT_EQ(node("Soldier/Hips").localPosition(), Vec3(-1, 0, 0));
    EXPECT_EQ(world_.scene().templates()[0]->transform().find("Hips")->localPosition(), Vec3(0, 0, 0));
}

TEST_F(ModelContent, BrokenModelsAndMisnamedBonesAreErrorsThatSayWhere) {
    // An empty file means that Broken.glb is not written for the case. The expected text may be
    // part of a longer message.
    struct Case {
        std::string file, objects, expected;
    };
    std::string good = enginetest::twoBoneModelGlb();
    std::string truncated = good.substr(0, good.size() / 2);
    // JSON text under a .glb name is read as JSON, as the parser's message shows: the unfinished
    // text has 30 characters, so the error is at column 31. In the nested case 40 bytes come
    // before the first bracket and the root object is level 1, so the 256th bracket opens level
    // 257 and is byte 296.
    const std::vector<Case> cases = {
        {"", R"({"id": "a", "model": "models/test/Missing"})", "no asset 'models/test/Missing'"},
        {"", R"({"id": "a", "model": "animations/Column"})", "is a AnimatorController, not a Model"},
        {"", R"({"id": "a", "model": 3})", "\"model\" must be"},
        {"", R"({"id": "a", "model": "models/test/Column"}, {"id": "b", "parent": "a", "bone": "Tail"})",
         "bone 'Tail': model 'models/test/Column' has no node of that name"},
        {"", R"({"id": "a"}, {"id": "b", "parent": "a", "bone": "Spine"})", "no parent of this object has a \"model\""},
        {truncated, R"({"id": "a", "model": "models/test/Broken"})", "models/test/Broken.glb"},
        {"not a model at all", R"({"id": "a", "model": "models/test/Broken"})", "models/test/Broken.glb"},
        {R"({"asset": {"version": "2.0"}, )", R"({"id": "a", "model": "models/test/Broken"})",
         "parse error at line 1, column 31: syntax error while parsing object key"},
        {R"({"asset": {"version": "2.0"}, "buffers": [{"uri": "../../secret.bin", "byteLength": 4}]})",
         R"({"id": "a", "model": "models/test/Broken"})", "outside file"},
        // Once a stack overflow inside the glTF reader.
        {R"({"asset": {"version": "2.0"}, "extras": )" + std::string(70000, '[') + std::string(70000, ']') + "}",
         R"({"id": "a", "model": "models/test/Broken"})", "nests arrays and objects deeper than 256 levels (at byte 296)"},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous case, so that a case without one cannot pick it up.
        fs::remove(root_ / "models/test/Broken.glb");
        if (!c.file.empty()) write("models/test/Broken.glb", c.file);
        // The second loadError call is part of the failure message and runs only when the
        // expectation fails.
        EXPECT_NE(loadError(c.objects).find(c.expected), std::string::npos) << c.objects << "\n  got: " << loadError(c.objects);
    }
}

TEST_F(ModelContent, ModelsOfOneFolderShareAPictureBesideThem) {
    std::string png;
    // Fills png with the picture the model refers to, so it has to be called before the picture is
    // written below.
    std::string glb = enginetest::twoBoneModelGlbNaming("textures/Checks.png", png);
    write("models/test/Column.glb", glb);
    write("models/test/Column Copy.glb", glb);
    write("models/test/textures/Checks.png", png);
    Content content(root_);
    auto picture = [&](const std::string& name) {
        auto model = std::dynamic_pointer_cast<const Model>(content.assets().load(name));
        return model->meshMaterials.at(0).at(0)->picture;
    };
    auto first = picture("models/test/Column"), second = picture("models/test/Column Copy");
    ASSERT_TRUE(first && first->encoded);
    EXPECT_EQ(first->name(), "models/test/textures/Checks.png") << "named by its path, so the player uploads it once";
    EXPECT_EQ(second->name(), first->name());
    std::vector<unsigned char> rgba = decodeModelPicture(*first);
    ASSERT_GE(rgba.size(), 4u);
    EXPECT_EQ((std::vector<unsigned char>(rgba.begin(), rgba.begin() + 4)), (std::vector<unsigned char>{255, 0, 0, 255}));

    // A picture named beside the model must be there, inside the model's folder, and read from a file.
    struct Case {
        std::string uri, expected;
    };
    // The third name is judged after percent-decoding, as the ".." in its message shows. It is
    // refused for going up at all, even though it would lead back to an existing picture in the
    // model's own folder.
    for (const Case& c : std::vector<Case>{{"textures/Missing.png", "'textures/Missing.png', which cannot be read beside the model"},
                                           {"../Checks.png", "outside file '../Checks.png'"},
                                           {"%2E%2E/test/textures/Checks.png", "outside file '../test/textures/Checks.png'"},
                                           {"/etc/passwd", "outside file"}}) {
        write("models/test/Broken.glb", enginetest::twoBoneModelGlbNaming(c.uri, png));
        std::string error = loadError(R"({"id": "a", "model": "models/test/Broken"})");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.uri << "\n  got: " << error;
    }
    write("models/Checks.png", png);
    EXPECT_THROW(loadModelFromMemory(glb, "models/test/Column"), ModelError) << "bytes in memory have no folder beside them";
}

// A model file is parsed once for every world of the process, and read anew
// as soon as it or a picture beside it changes.
TEST_F(ModelContent, WorldsShareAModelUntilItsFilesChange) {
    std::string png;
    write("models/test/Column.glb", enginetest::twoBoneModelGlbNaming("textures/Checks.png", png));
    write("models/test/textures/Checks.png", png);
    // Makes a new Content on every call, so a model that comes back as the same pointer must be
    // shared by something that outlives a single Content.
    auto load = [&] { return std::dynamic_pointer_cast<const Model>(Content(root_).assets().load("models/test/Column")); };
    auto first = load();
    EXPECT_EQ(load(), first);

    std::string repainted = png;
    // Flips one bit in the middle, which changes the content of the file but not its length. The
    // picture is compared in its encoded form, so it need not decode afterwards.
    repainted[repainted.size() / 2] = char(repainted[repainted.size() / 2] ^ 1);
    write("models/test/textures/Checks.png", repainted);
    // first is still held here, so its address cannot be reused and different pointers do mean a
    // newly read model.
    auto second = load();
    EXPECT_NE(second, first);
    const auto& encoded = *second->meshMaterials.at(0).at(0)->picture->encoded;
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), repainted);

    write("models/test/Column.glb", enginetest::twoBoneModelGlb());
    auto third = load();
    EXPECT_NE(third, second);
    EXPECT_EQ(third->meshMaterials.at(0).at(0)->picture->name(), "models/test/Column#image/0") << "the rewritten file carries its picture inside";
}

TEST(ModelLoader, NormalsStoredAsBytesLoadAsUnitNormalsInTheEnginesAxes) {
    auto full = loadModelFromMemory(enginetest::twoBoneModelGlb(), "models/test/Column");
    auto bytes = loadModelFromMemory(enginetest::twoBoneModelGlb(true), "models/test/Column");
    const auto& expected = full->meshes.at(0)->normals;
    const auto& got = bytes->meshes.at(0)->normals;
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Rounding to byte steps leaves a normal slightly longer or shorter than 1. A tolerance
        // this tight holds only if the loader normalises after converting.
        EXPECT_NEAR(got[i].magnitude(), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(dot(got[i], expected[i]), 1.0f, 1e-4f) << i << ": mirrored like float normals, within a byte's step";
    }
}

TEST(ModelLoader, AMaterialsLinearFactorBecomesTheColourSeenOnScreen) {
    // Half grey on screen is 0.5^2.2 in linear light; drawn as stored, it came out a quarter as bright.
    auto model = loadModelFromMemory(enginetest::twoBoneModelGlb(false, {0.2176, 1, 0, 0.5}), "m");
    Color c = model->meshMaterials.at(0).at(0)->color;
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(c.g, 1);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 0.5f) << "alpha is coverage, not light";
}

TEST(ModelLoader, CorruptBytesNeverCrashTheLoader) {
    // Every single-byte change in the first kilobyte, and every cut: an error or a model, never a crash.
    std::string good = enginetest::twoBoneModelGlb();
    int errors = 0;
    // Visits offsets 0, 3, 6 and so on below 1024, at most 342 of them, and tries each twice: once
    // with that byte altered and once with the file cut off there. Offset 0 gives empty input.
    for (size_t i = 0; i < std::min<size_t>(good.size(), 1024); i += 3) {
        std::string bad = good;
        // XOR with a value other than zero changes the byte whatever it was.
        bad[i] = char(bad[i] ^ 0x5a);
        try {
            loadModelFromMemory(bad, "m");
        } catch (const ModelError&) {
            ++errors;
        }
        try {
            loadModelFromMemory(good.substr(0, i), "m");
        } catch (const ModelError&) {
            ++errors;
        }
    }
    // Some changes leave a model that still loads, so no exact count is expected. One error is
    // enough to show that the loop reached the loader's checks.
    EXPECT_GT(errors, 0);
}
