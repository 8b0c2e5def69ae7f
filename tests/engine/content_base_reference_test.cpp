// A reference field typed by a base class that is not registered itself (like
// a `Ref<Collider>`) resolves to the object's first component of that C++
// type, wherever it sits among the object's components, and an object with
// none fails the load at the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;
using namespace engine::content;
namespace fs = std::filesystem;

namespace {

struct Shape : Component {};  // deliberately unregistered
struct Square : Shape {
    int Side = 1;
};
struct Sticker : Component {};
// Both fields are typed by the unregistered base, one as a single reference and one as a list, so
// each path through the loader is covered.
struct Holder : Component {
    Ref<Shape> One;
    List<Ref<Shape>> Many;
};

}  // namespace

LONGSHOT_REGISTER_COMPONENT(Square) { type.field("Side", &Square::Side); }
LONGSHOT_REGISTER_COMPONENT(Sticker) {}
LONGSHOT_REGISTER_COMPONENT(Holder) { type.field("One", &Holder::One).field("Many", &Holder::Many); }

namespace {

// A content folder with one scene, deleted with the object. The process id keeps parallel runs
// apart, and the constructor first clears anything an earlier run with the same id left behind.
struct Folder {
    fs::path root = fs::path(testing::TempDir()) / ("longshot-base-ref-" + std::to_string(::getpid()));
    explicit Folder(const std::string& scene) {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes/S.json") << scene;
    }
    ~Folder() { fs::remove_all(root); }
};

// A fragment of the objects array that each test completes with its own Holder. These three take
// indices 0 to 2, so the Holder is object 3. The Square sits second in A and third in B, and their
// sides of 2 and 3 tell them apart.
const std::string kShapes = R"(
    {"id": "a", "name": "A", "components": [{"type": "Sticker"}, {"type": "Square", "fields": {"Side": 2}}]},
    {"id": "b", "name": "B", "components": [{"type": "Sticker"}, {"type": "Sticker"}, {"type": "Square", "fields": {"Side": 3}}]},
    {"id": "plain", "name": "Plain", "components": [{"type": "Sticker"}]})";

}  // namespace

TEST(ContentBaseReference, PicksTheFirstComponentOfTheFieldsType) {
    log::setEcho(false);
    Folder dir(R"({"objects": [)" + kShapes + R"(,
    {"id": "h", "name": "H", "components": [{"type": "Holder", "fields": {"One": "b", "Many": ["a", "b"]}}]}]})");
    World world;
    Content content(dir.root);
    content.loadScene(world, "S");
    Holder* h = world.scene().find("H")->getComponent<Holder>();
    ASSERT_TRUE(h->One);
    // The cast holds because Square is the only kind of Shape the scene contains. A side of 3
    // proves that the reference skipped both stickers on B.
    EXPECT_EQ(static_cast<Square*>(h->One.get())->Side, 3);
    ASSERT_EQ(h->Many.size(), 2u);
    EXPECT_EQ(static_cast<Square*>(h->Many[0].get())->Side, 2);
    EXPECT_EQ(static_cast<Square*>(h->Many[1].get())->Side, 3);
}

TEST(ContentBaseReference, AnObjectWithoutOneFailsAtTheField) {
    log::setEcho(false);
    // The first list entry resolves and the second does not, so the error has to point at index 1
    // rather than at the list as a whole.
    Folder dir(R"({"objects": [)" + kShapes + R"(,
    {"id": "h", "name": "H", "components": [{"type": "Holder", "fields": {"Many": ["a", "plain"]}}]}]})");
    World world;
    Content content(dir.root);
    // The exception is caught so its location can be checked: the field's name, and the path
    // through object 3, component 0 to the failing entry.
    try {
        content.loadScene(world, "S");
        FAIL() << "loaded a reference to an object without a Shape";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.problem().field, "Many");
        EXPECT_EQ(e.problem().pointer, "/objects/3/components/0/fields/Many/1");
    }
    // A is valid by itself and comes before the failing object, so finding it would mean the load
    // had left part of the scene behind.
    EXPECT_EQ(world.scene().find("A"), nullptr) << "a failed load builds nothing";
}
