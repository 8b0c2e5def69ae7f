// Loading content: a scene with includes, every kind of field value and
// reference, all-or-nothing failure with the exact error location, and a
// load/save/load round trip that keeps every field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/content/content.h"
#include "engine/content/scene_writer.h"
#include "engine/content/validator.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;
using namespace engine::content;
namespace fs = std::filesystem;

namespace {

// Stands for enum fields. The files spell a mood by name and the EnumNames specialisation below
// supplies the spellings, so a new enumerator needs a name there at the same position.
enum class Mood { Calm, Alert, Panic };

// An asset with something to compare: its colour shows whether a file was read, and read again
// after an edit. kKind has to match the string it is registered under in kKinds and the "kind" in
// the asset file.
struct Swatch : Asset {
    static constexpr const char* kKind = "Swatch";
    Color color;
};
// Carries no data of its own. It gives the tests an asset that loads correctly but is refused by
// an AssetRef<Swatch> field.
struct Tune : Asset {
    static constexpr const char* kKind = "Tune";
};

// The innermost record. Its defaults matter to the tests: {"Gun": 3} sets one field, and Idle has
// to remain 2.
struct Pause : Record {
    float Idle = 2;
    int Gun = 0;
};
// A record holding an object reference, a list of further records and an asset reference, so that
// references and errors are exercised below the level of a component's own fields.
struct Wave : Record {
    Ref<GameObject> Root;
    List<Pause> Waits;
    AssetRef<Swatch> Picture;
};

// Holds a field of each sort the loader is tested with. The scalar defaults differ from the values
// in kMain (Health 100 against 7, Flag false against true), so a field that the loader skipped
// would show.
struct Gadget : Component {
    int Health = 100;
    float Speed = 1;
    std::string Label;
    bool Flag = false;
    Vec2 Size;
    Vec3 Offset;
    Quat Turn;
    Color Tint;
    Mood Mode = Mood::Calm;
    Ref<GameObject> Target;
    Ref<Transform> Anchor;
    Ref<Gadget> Buddy;
    List<Ref<GameObject>> Points;
    std::vector<int> Counts;
    List<Wave> Waves;
    AssetRef<Swatch> Picture;

    // Shared by the Gadgets of every test in the process and appended to on each creation, so a
    // test that reads it must clear it before loading.
    static inline std::vector<std::string> awakeSaw;
    void onCreate() override {
        // Creation runs only once every root of the scene is live.
        awakeSaw.push_back(scene().find("Late Root") ? "late root found" : "late root missing");
    }
};

// A second component type, so that an object can carry two, one of them disabled, and a template
// can carry one without a Gadget.
struct Sidekick : Component {
    int Value = 0;
};

}  // namespace

// Has to stand before the registration of Gadget: a specialisation must be declared before the
// first use that would instantiate the general template for Mood.
template <>
struct engine::EnumNames<Mood> {
    // In enumerator order, since position is what ties a name to a value: "Panic" at index 2 is
    // Mood::Panic. The error for an unknown name lists them in this order too.
    static std::vector<std::string> get() { return {"Calm", "Alert", "Panic"}; }
};

// The strings are the keys used in the JSON. A member not registered here is an unknown field to
// the loader, whatever the struct holds.
LONGSHOT_REGISTER_RECORD(Pause) { type.field("Idle", &Pause::Idle).field("Gun", &Pause::Gun); }
LONGSHOT_REGISTER_RECORD(Wave) {
    type.field("Root", &Wave::Root).field("Waits", &Wave::Waits).field("Picture", &Wave::Picture);
}
// The save test expects "Health" ahead of "Speed" in the written text, which is the order they are
// registered in here.
LONGSHOT_REGISTER_COMPONENT(Gadget) {
    type.field("Health", &Gadget::Health)
        .field("Speed", &Gadget::Speed)
        .field("Label", &Gadget::Label)
        .field("Flag", &Gadget::Flag)
        .field("Size", &Gadget::Size)
        .field("Offset", &Gadget::Offset)
        .field("Turn", &Gadget::Turn)
        .field("Tint", &Gadget::Tint)
        .field("Mode", &Gadget::Mode)
        .field("Target", &Gadget::Target)
        .field("Anchor", &Gadget::Anchor)
        .field("Buddy", &Gadget::Buddy)
        .field("Points", &Gadget::Points)
        .field("Counts", &Gadget::Counts)
        .field("Waves", &Gadget::Waves)
        .field("Picture", &Gadget::Picture);
}
LONGSHOT_REGISTER_COMPONENT(Sidekick) { type.field("Value", &Sidekick::Value); }

namespace {

// The lambda is called on the spot while the constant is being initialised, which registers both
// kinds ahead of the tests. The bool is there to give that call a place at namespace scope.
const bool kKinds = [] {
    AssetKinds::instance().add("Swatch", [](const AssetSource& s) {
        auto a = std::make_shared<Swatch>();
        // White stands in when the file has no "color". Three numbers are enough for a colour,
        // alpha then being 1: [1, 0, 0] is compared with Color(1, 0, 0, 1) below.
        a->color = s.color("color", Color::white());
        return a;
    });
    AssetKinds::instance().add(Tune::kKind, [](const AssetSource&) { return std::make_shared<Tune>(); });
    return true;
}();

// A content folder of its own per test, written from a table of files.
class ContentDir {
public:
    // The process id keeps test processes running side by side apart, and the static counter
    // separates the folders made within one process.
    explicit ContentDir(const std::map<std::string, std::string>& files) {
        static int n = 0;
        root_ = fs::path(testing::TempDir()) / ("longshot-content-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        // Process ids are reused, so a folder of the same name may be left from a run that ended
        // before its destructor; its files would otherwise mix with this test's.
        fs::remove_all(root_);
        for (auto& [name, text] : files) write(name, text);
    }
    // The files go with this object, so it has to outlive the loads that read them. The tests
    // declare it ahead of their Content and World, which are therefore destroyed first.
    ~ContentDir() { fs::remove_all(root_); }
    // Replaces a file that already exists, which is how the tests edit content between two loads.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next load opens the file.
        std::ofstream(root_ / name) << text;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Asset names are these paths without the extension: "pictures/red" in a scene means
// pictures/red.json.
const std::map<std::string, std::string> kAssets = {
    {"pictures/red.json", R"({"kind": "Swatch", "color": [1, 0, 0]})"},
    {"sounds/beep.json", R"({"kind": "Tune"})"},
};

// insert leaves keys that are already present alone, so a test that brings its own
// pictures/red.json keeps it. The map is taken by value and the caller's table is not changed.
std::map<std::string, std::string> withAssets(std::map<std::string, std::string> files) {
    files.insert(kAssets.begin(), kAssets.end());
    return files;
}

// References use ids while paths use names. The Gadget on "hub" points at "cam" and "late", which
// exist only in the included file, and at "hub" itself, so references can be resolved only after
// both files are read. "enemy-head" has no "template" of its own and becomes one through its
// parent.
const char* kMain = R"({
  "include": ["Main/rig.json"],
  "objects": [
    {"id": "hub", "name": "Hub", "tag": "Finish", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [
       {"type": "Gadget", "fields": {
         "Health": 7, "Speed": 2.5, "Label": "hello", "Flag": true, "Size": [4, 5],
         "Offset": [1, -2, 0.1], "Turn": [10, 20, 0], "Tint": [0.5, 0.25, 1], "Mode": "Panic",
         "Target": "cam", "Anchor": "cam", "Buddy": "late", "Points": ["cam", null, "hub"], "Counts": [3, 1, 4],
         "Picture": "pictures/red",
         "Waves": [{"Root": "cam", "Waits": [{"Gun": 3}, {"Idle": 0.5, "Gun": 1}], "Picture": "pictures/red"}]
       }},
       {"type": "Sidekick", "enabled": false, "fields": {"Value": -4}}
     ]},
    {"id": "enemy", "name": "Enemy", "template": true, "components": [{"type": "Sidekick", "fields": {"Value": 9}}]},
    {"id": "enemy-head", "name": "Head", "parent": "enemy", "tag": "Head"}
  ]
})";

const char* kRig = R"({
  "objects": [
    {"id": "cam", "name": "Main Camera", "parent": "hub", "active": false, "scale": [2, 2, 2]},
    {"id": "late", "name": "Late Root", "components": [{"type": "Gadget", "fields": {"Target": "enemy"}}]}
  ]
})";

std::shared_ptr<Content> makeContent(const ContentDir& dir) { return std::make_shared<Content>(dir.root()); }

}  // namespace

// Loads kMain with kRig straight through Content and compares the scene with the JSON value by
// value. The ASSERTs guard the pointers and indexes used after them.
TEST(ContentLoader, BuildsAScene) {
    log::setEcho(false);
    ContentDir dir(withAssets({{"scenes/Main.json", kMain}, {"scenes/Main/rig.json", kRig}}));
    auto content = makeContent(dir);
    World world;
    Gadget::awakeSaw.clear();
    content->loadScene(world, "Main");
    Scene& scene = world.scene();

    // The file's own objects, then the included ones; templates stay out of the scene.
    std::vector<std::string> names;
    // The camera is inactive and is still listed. A path is made of the names from the root down,
    // joined by slashes.
    for (auto& o : scene.objects()) names.push_back(o->path());
    EXPECT_EQ(names, (std::vector<std::string>{"Hub", "Hub/Main Camera", "Late Root"}));
    // Enemy and its child Head count separately, parent first.
    ASSERT_EQ(scene.templates().size(), 2u);
    EXPECT_EQ(scene.templates()[1]->path(), "Enemy/Head");
    // One entry for the Gadget on Hub and one for that on Late Root. Hub comes first in the scene,
    // so its entry shows that creation waited for the included objects.
    EXPECT_EQ(Gadget::awakeSaw, (std::vector<std::string>{"late root found", "late root found"}));

    GameObject* hub = scene.find("Hub");
    // The camera is loaded with "active": false, hence the lookup that takes inactive objects in.
    GameObject* cam = scene.findIncludingInactive("Hub/Main Camera");
    GameObject* late = scene.find("Late Root");
    ASSERT_TRUE(hub && cam && late);
    EXPECT_EQ(hub->tag(), "Finish");
    // The folder has no layers.json, so the name "Water" resolves to 4 without one.
    EXPECT_EQ(hub->layer(), 4);
    EXPECT_EQ(hub->transform().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_EQ(cam->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(content->idOf(*cam), "cam");

    auto* p = hub->getComponent<Gadget>();
    EXPECT_EQ(p->Health, 7);
    EXPECT_FLOAT_EQ(p->Speed, 2.5f);
    EXPECT_EQ(p->Label, "hello");
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Size, Vec2(4, 5));
    EXPECT_EQ(p->Offset, Vec3(1, -2, 0.1f));
    EXPECT_EQ(p->Turn, Quat::euler(10, 20, 0));
    EXPECT_EQ(p->Tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(p->Mode, Mood::Panic);
    EXPECT_EQ(p->Target.get(), cam);
    // Target and Anchor both say "cam" in the file. The type of the field decides what is bound:
    // the object for one, its Transform for the other.
    EXPECT_EQ(p->Anchor.get(), &cam->transform());
    // Buddy follows the same rule for a component type, finding the Gadget on the object "late".
    // An object without one is an error, as the broken cases show.
    EXPECT_EQ(p->Buddy.get(), late->getComponent<Gadget>());
    ASSERT_EQ(p->Points.size(), 3u);
    // A null entry keeps its place in the list: three entries in the file give a size of 3, with
    // "hub" still at index 2.
    EXPECT_EQ(p->Points[1].get(), nullptr);
    EXPECT_EQ(p->Points[2].get(), hub);
    EXPECT_EQ(p->Counts, (std::vector<int>{3, 1, 4}));
    ASSERT_TRUE(p->Picture);
    EXPECT_EQ(p->Picture->color, Color(1, 0, 0, 1));
    ASSERT_EQ(p->Waves.size(), 1u);
    EXPECT_EQ(p->Waves[0].Root.get(), cam);
    ASSERT_EQ(p->Waves[0].Waits.size(), 2u);
    EXPECT_FLOAT_EQ(p->Waves[0].Waits[0].Idle, 2);  // not given: the record's default
    EXPECT_EQ(p->Waves[0].Waits[1].Gun, 1);
    EXPECT_EQ(p->Waves[0].Picture, p->Picture);  // assets load once
    EXPECT_FALSE(hub->getComponent<Sidekick>()->enabled());
    // A live object may refer to a template, and it then points at the template itself, not at a
    // copy.
    EXPECT_EQ(late->getComponent<Gadget>()->Target.get(), scene.templates()[0].get());
    EXPECT_TRUE(log::takeCaptured().empty());
}

// Goes through the World's own calls by name, which reach the content once it is installed.
// Failure looks different on this path: a resource that cannot be found gives null, and a scene
// that cannot be loaded gives a log line and an empty scene where Content::loadScene throws.
TEST(ContentLoader, WorldLoadsScenesAndResourcesByName) {
    log::setEcho(false);
    ContentDir dir(withAssets({{"scenes/Main.json", kMain},
                               {"scenes/Main/rig.json", kRig},
                               {"resources/Level/Level 1.json", R"({"objects": [{"id": "root", "name": "Level 1",
                                  "components": [{"type": "Gadget", "fields": {"Target": "child"}}]},
                                  {"id": "child", "name": "Ground", "parent": "root"}]})"}}));
    auto content = makeContent(dir);
    World world;
    content->install(world);
    world.loadSceneNow("Main");
    EXPECT_NE(world.scene().find("Hub"), nullptr);
    // Loading again forgets the objects of the load before (once a leak of every load).
    size_t tracked = content->trackedObjectCount();
    for (int i = 0; i < 3; ++i) world.loadSceneNow("Main");
    EXPECT_EQ(content->trackedObjectCount(), tracked);
    // The id must lead from the newest Hub. Forgetting the earlier loads must not take the current
    // objects' ids along.
    EXPECT_EQ(content->idOf(*world.scene().find("Hub")), "hub");

    // The name is relative to resources/ and has no extension. The result is a prototype outside
    // the scene, hence not live, and is meant for spawn.
    GameObject* level = world.resources().load("Level/Level 1");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->isLive());
    GameObject& copy = world.scene().spawn(*level);
    // Within the prototype, Target points at its child "Ground". Spawning has to redirect that
    // reference to the copy's own child; otherwise the copy would act on the prototype.
    EXPECT_EQ(copy.getComponent<Gadget>()->Target.get(), &copy.transform().child(0).gameObject());

    EXPECT_EQ(world.resources().load("Level/Level 99"), nullptr);
    // A name that climbs out of the resources folder gets the same answer as a missing one.
    EXPECT_EQ(world.resources().load("../secrets"), nullptr);
    // Empties the capture, so that lines[0] below comes from the load of "Missing" and not from
    // the resource lookups above.
    log::takeCaptured();
    world.loadSceneNow("Missing");
    // The Main scene loaded before is gone as well: a failed load does not fall back to the
    // previous scene.
    EXPECT_TRUE(world.scene().objects().empty());
    auto lines = log::takeCaptured();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find("scenes/Missing.json: file not found"), std::string::npos) << lines[0].text;
}

// A scene loaded again is built from the files as they are now: an edit of
// the same length in an include, made at once, shows; a broken edit fails
// where it is, and mending it loads again.
TEST(ContentLoader, ALoadAfterAnEditReadsTheFilesAsTheyAreNow) {
    log::setEcho(false);
    ContentDir dir(withAssets({{"scenes/Main.json", kMain}, {"scenes/Main/rig.json", kRig}}));
    auto content = makeContent(dir);
    World world;
    content->install(world);
    world.loadSceneNow("Main");
    ASSERT_NE(world.scene().find("Late Root"), nullptr);

    std::string renamed = kRig;
    // The 9 is the length of "Late Root". "Late Rook" is as long, so the size of the file gives no
    // hint of the change.
    renamed.replace(renamed.find("Late Root"), 9, "Late Rook");
    dir.write("scenes/Main/rig.json", renamed);
    world.loadSceneNow("Main");
    EXPECT_EQ(world.scene().find("Late Root"), nullptr);
    EXPECT_NE(world.scene().find("Late Rook"), nullptr);

    std::string broken = kRig;
    // The quotes are part of the 8 characters, so the key itself is replaced: "Tarjet" is a field
    // that Gadget does not have.
    broken.replace(broken.find("\"Target\""), 8, "\"Tarjet\"");
    dir.write("scenes/Main/rig.json", broken);
    log::takeCaptured();
    world.loadSceneNow("Main");
    EXPECT_TRUE(world.scene().objects().empty());
    auto lines = log::takeCaptured();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find("scenes/Main/rig.json:4: object 'late' (Late Root), component Gadget, field Tarjet: unknown field"),
              std::string::npos)
        << lines[0].text;

    dir.write("scenes/Main/rig.json", kRig);
    world.loadSceneNow("Main");
    EXPECT_NE(world.scene().find("Late Root"), nullptr);

    // An asset edited on disk is read again once the library forgets what it loaded.
    dir.write("pictures/red.json", R"({"kind": "Swatch", "color": [0, 1, 0]})");
    // Scene files are read again on each load, but assets stay in the library. The clear makes the
    // next load open pictures/red.json again and see green.
    content->assets().clear();
    world.loadSceneNow("Main");
    EXPECT_EQ(world.scene().find("Hub")->getComponent<Gadget>()->Picture->color, Color(0, 1, 0, 1));
}

namespace {

// A column of 0 and an empty message count as not given. File, line, pointer, ids and names are
// compared even when empty, so an empty string there asserts that the error names no such part.
struct Broken {
    const char* name;
    std::map<std::string, std::string> files;
    Problem expected;  // only the fields given are compared
};

std::string sceneWith(const std::string& objects) { return "{\"objects\": [\n" + objects + "\n]}"; }

}  // namespace

// Each case is a small folder with one mistake, loaded as scene "S". The thrown LoadError has to
// locate the mistake in the file that contains it, which may be an include or an asset, and the
// world has to stay empty.
TEST(ContentLoader, BrokenFilesFailWithTheirExactLocation) {
    log::setEcho(false);
    // Stops inside the open "fields" object. A case adds its fields and closes with }}]}, which
    // ends the fields, the component, the component list and the object.
    const std::string hub = R"({"id": "hub", "name": "Hub", "components": [{"type": "Gadget", "fields": {)";
    // Inside a record list the pointer goes all the way down (/Waves/1/Waits/0/Gun) while the
    // field stays the component's own, "Waves". An object without a name is reported under its id.
    // Column 12 in the malformed case is the stray brace: three spaces, "name" with its quotes, a
    // colon and a space take 11. In the include nested too deep, 255 brackets inside the root
    // object, the object list and the object make 258 levels, past the 256 allowed.
    const std::vector<Broken> cases = {
        {"unknown component type",
         {{"scenes/S.json", sceneWith(R"({"id": "a", "name": "A",
  "components": [{"type": "Sidekick"}, {"type": "Nope"}]})")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "/objects/0/components/1/type", "a", "A", "Nope", "", "unknown component type 'Nope'"}},
        {"unknown field",
         {{"scenes/S.json", sceneWith(hub + "\n  \"Helth\": 3}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "/objects/0/components/0/fields/Helth", "hub", "Hub", "Gadget", "Helth", "unknown field 'Helth' of Gadget"}},
        {"wrong value type",
         {{"scenes/S.json", sceneWith(hub + "\"Health\": 2.5}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/components/0/fields/Health", "hub", "Hub", "Gadget", "Health", "expected int, got the number 2.5"}},
        {"wrong value type deep inside a record list",
         {{"scenes/S.json", sceneWith(hub + "\"Waves\": [{}, {\"Waits\": [{\"Gun\": \"x\"}]}]}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/components/0/fields/Waves/1/Waits/0/Gun", "hub", "Hub", "Gadget", "Waves", "expected int, got the string \"x\""}},
        {"unknown record field",
         {{"scenes/S.json", sceneWith(hub + "\"Waves\": [{\"Rot\": null}]}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/components/0/fields/Waves/0/Rot", "hub", "Hub", "Gadget", "Waves", "unknown field 'Rot' of record Wave"}},
        {"unknown enum name",
         {{"scenes/S.json", sceneWith(hub + "\"Mode\": \"Angry\"}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/components/0/fields/Mode", "hub", "Hub", "Gadget", "Mode", "unknown value \"Angry\" (one of Calm, Alert, Panic)"}},
        {"dangling id across an include",
         {{"scenes/S.json", R"({"include": ["S/more.json"], "objects": [{"id": "x"}]})"},
          {"scenes/S/more.json", sceneWith("{\"id\": \"y\"},\n" + hub + "\"Points\": [\"x\", \"ghost\"]}}]}")}},
         {Problem::Severity::Error, "scenes/S/more.json", 3, 0, "/objects/1/components/0/fields/Points/1", "hub", "Hub", "Gadget", "Points", "no object with id 'ghost'"}},
        {"dangling parent",
         {{"scenes/S.json", sceneWith("{\"id\": \"a\",\n \"parent\": \"b\"}")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "/objects/0/parent", "a", "a", "", "", "parent: no object with id 'b'"}},
        {"duplicate id across files",
         {{"scenes/S.json", R"({"include": ["S/more.json"], "objects": [{"id": "x", "name": "First"}]})"},
          {"scenes/S/more.json", sceneWith("{\"id\": \"y\"},\n{\"id\": \"x\", \"name\": \"Second\"}")}},
         {Problem::Severity::Error, "scenes/S/more.json", 3, 0, "/objects/1/id", "x", "Second", "", "", "duplicate id 'x' (first used in scenes/S.json:1)"}},
        {"component reference to an object without that component",
         {{"scenes/S.json", sceneWith("{\"id\": \"plain\"},\n" + hub + "\"Buddy\": \"plain\"}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "/objects/1/components/0/fields/Buddy", "hub", "Hub", "Gadget", "Buddy", "object 'plain' has no Gadget component"}},
        {"asset of the wrong kind",
         {{"scenes/S.json", sceneWith(hub + "\"Picture\": \"sounds/beep\"}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/components/0/fields/Picture", "hub", "Hub", "Gadget", "Picture", "asset 'sounds/beep' is a Tune, not a Swatch"}},
        {"missing asset",
         {{"scenes/S.json", sceneWith(hub + "\"Picture\": \"pictures/none\"}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/components/0/fields/Picture", "hub", "Hub", "Gadget", "Picture", "no asset 'pictures/none'"}},
        {"broken asset file",
         {{"scenes/S.json", sceneWith(hub + "\"Picture\": \"pictures/bad\"}}]}")},
          {"pictures/bad.json", "{\"kind\": \"Swatch\",\n \"color\": [1, 0]}"}},
         {Problem::Severity::Error, "pictures/bad.json", 2, 0, "/color", "", "", "", "", "expected colour, got an array of 2"}},
        {"malformed JSON",
         {{"scenes/S.json", "{\"objects\": [\n  {\"id\": \"a\",\n   \"name\": }\n]}"}},
         {Problem::Severity::Error, "scenes/S.json", 3, 12, "", "", "", "", "", ""}},
        {"number beyond a double",
         {{"scenes/S.json", sceneWith(hub + "\"Speed\": 1e999}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "", "", "", "", "", ""}},
        {"object without an id",
         {{"scenes/S.json", sceneWith("{\"id\": \"a\"},\n  {\"name\": \"Nameless\", \"components\": [{\"type\": \"Gadget\"}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "/objects/1/id", "", "", "", "", "every object needs a non-empty string \"id\""}},
        {"nesting far beyond any scene's (once a stack overflow)",
         {{"scenes/S.json", sceneWith(hub + "\n\"Points\": " + std::string(70000, '[') + "]}}]}")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "", "", "", "", "", "arrays and objects nest deeper than 256 levels"}},
        {"nesting just past the limit in an include",
         {{"scenes/S.json", R"({"include": ["S/more.json"]})"},
          {"scenes/S/more.json", "{\"objects\": [{\"id\": \"x\", \"comment\": \"[[[[\",\n \"deep\": " + std::string(255, '[') + std::string(255, ']') + "}]}"}},
         {Problem::Severity::Error, "scenes/S/more.json", 2, 0, "", "", "", "", "", "arrays and objects nest deeper than 256 levels"}},
        {"missing include",
         {{"scenes/S.json", "{\n\"include\": [\"S/none.json\"]}"}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/include/0", "", "", "", "", "included file 'scenes/S/none.json' not found"}},
        {"unknown layer",
         {{"scenes/S.json", sceneWith("{\"id\": \"a\",\n\"layer\": \"Lava\"}")}},
         {Problem::Severity::Error, "scenes/S.json", 3, 0, "/objects/0/layer", "a", "a", "", "", "unknown layer the string \"Lava\" (a layer name from layers.json or 0..31)"}},
        {"parent cycle",
         {{"scenes/S.json", sceneWith("{\"id\": \"a\", \"parent\": \"b\"},\n{\"id\": \"b\", \"parent\": \"a\"}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/parent", "a", "a", "", "", "parent cycle through 'a'"}},
        {"template under a parent cycle",
         {{"scenes/S.json", sceneWith("{\"id\": \"a\", \"template\": true, \"parent\": \"b\"},\n{\"id\": \"b\", \"parent\": \"c\"},\n{\"id\": \"c\", \"parent\": \"b\"}")}},
         {Problem::Severity::Error, "scenes/S.json", 2, 0, "/objects/0/template", "a", "a", "", "", "a template must be a root object or lie inside a template"}},
    };
    // Folder, Content and World are new for each case, so no id, asset or object from one case can
    // reach the next.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDir dir(withAssets(c.files));
        auto content = makeContent(dir);
        World world;
        try {
            content->loadScene(world, "S");
            ADD_FAILURE() << "loaded";
            // Skips the checks for an empty world, which would only repeat the failure. The
            // remaining cases still run.
            continue;
        } catch (const LoadError& e) {
            const Problem& p = e.problem();
            const Problem& x = c.expected;
            EXPECT_EQ(p.file, x.file);
            EXPECT_EQ(p.line, x.line) << e.what();
            if (x.column) {
                EXPECT_EQ(p.column, x.column) << e.what();
            }
            EXPECT_EQ(p.pointer, x.pointer);
            EXPECT_EQ(p.objectId, x.objectId);
            EXPECT_EQ(p.objectName, x.objectName);
            EXPECT_EQ(p.component, x.component);
            EXPECT_EQ(p.field, x.field);
            // An empty expected message marks an error found by the JSON parser. Its wording is
            // left open, and just the " JSON: " within it is required.
            if (!x.message.empty()) EXPECT_EQ(p.message, x.message);
            else EXPECT_NE(p.message.find(" JSON: "), std::string::npos) << p.message;
        }
        // Nothing half-built stays behind.
        EXPECT_TRUE(world.scene().objects().empty());
        EXPECT_TRUE(world.scene().templates().empty());
    }
}

// A whole folder: each file's load errors, then what the content rules warn
// about, then every asset file on its own; clean files report nothing.
TEST(ContentValidator, ReportsLoadErrorsRuleWarningsAndBrokenAssetsInFileOrder) {
    log::setEcho(false);
    // validateFolder receives nothing but a path, so a rule reaches it through state shared by the
    // process and must be added before the call.
    addContentRule("gadgets need health", [](RuleContext& ctx) {
        // Objects without a Gadget give null and are passed over. The rule names the object,
        // component and field; the file and line of the warning are found from those.
        for (GameObject* o : ctx.objects)
            if (auto* g = o->getComponent<Gadget>(); g && g->Health <= 0) ctx.report.warn(*o, "Gadget", "Health", "must be above 0");
    });
    // Main.json and rig.json are clean and must add nothing to the report. That holds for the
    // include too, though it could not load alone: its camera needs the "hub" of Main.json.
    ContentDir dir(withAssets({
        {"scenes/Main.json", kMain},
        {"scenes/Main/rig.json", kRig},
        {"scenes/Broken.json", sceneWith(R"({"id": "a", "name": "A", "components": [{"type": "Nope"}]})")},
        {"resources/Level/L.json", sceneWith("{\"id\": \"g\", \"name\": \"Weak\",\n \"components\": [{\"type\": \"Gadget\", \"fields\": {\"Health\": 0}}]}")},
        {"pictures/bad.json", "{\"kind\": \"Swatch\",\n \"color\": \"red\"}"},
    }));
    std::vector<Problem> problems = validateFolder(dir.root());
    struct Expected { Problem::Severity severity; std::string file; std::string objectId, component, field, message; };
    // The order is part of the test: scenes, then resources, then the asset files. The empty
    // message of the last entry is not compared.
    const std::vector<Expected> expected = {
        {Problem::Severity::Error, "scenes/Broken.json", "a", "Nope", "", "unknown component type 'Nope'"},
        {Problem::Severity::Warning, "resources/Level/L.json", "g", "Gadget", "Health", "must be above 0"},
        {Problem::Severity::Error, "pictures/bad.json", "", "", "", ""},
    };
    // Stops here on a mismatch, since the loop indexes both lists, and prints the first problem
    // found to show what was reported.
    ASSERT_EQ(problems.size(), expected.size()) << (problems.empty() ? "" : problems.front().text());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(problems[i].text());
        EXPECT_EQ(problems[i].severity, expected[i].severity);
        EXPECT_EQ(problems[i].file, expected[i].file);
        EXPECT_EQ(problems[i].objectId, expected[i].objectId);
        EXPECT_EQ(problems[i].component, expected[i].component);
        EXPECT_EQ(problems[i].field, expected[i].field);
        if (!expected[i].message.empty()) {
            EXPECT_EQ(problems[i].message, expected[i].message);
        }
        EXPECT_GT(problems[i].line, 0);
    }
}

// The text is put together from the strings alone, so the component need not be a registered type.
// A column of 0 is left out, and the pointer goes last in brackets.
TEST(ContentLoader, ErrorTextNamesEveryPart) {
    Problem p{Problem::Severity::Error, "scenes/S.json", 12, 0, "/objects/3/components/1/fields/Health", "e1", "Enemy", "Healthmanager", "Health", "expected int, got the string \"x\""};
    EXPECT_EQ(p.text(), "scenes/S.json:12: object 'e1' (Enemy), component Healthmanager, field Health: expected int, got the string \"x\" [/objects/3/components/1/fields/Health]");
}

TEST(ContentLoader, SaveAndLoadAgainKeepsEveryField) {
    log::setEcho(false);
    ContentDir dir(withAssets({{"scenes/Main.json", kMain}, {"scenes/Main/rig.json", kRig}}));
    auto content = makeContent(dir);
    World first;
    content->loadScene(first, "Main");
    // The text is taken before the second load, so it describes the first world and serves as the
    // reference for the second.
    std::string saved = writeSceneText(first.scene(), content.get());
    dir.write("scenes/Again.json", saved);

    World second;
    content->loadScene(second, "Again");
    // Equal text shows that saving is stable, but a field the writer dropped would be absent from
    // both texts. The comparisons of single fields below cover that gap.
    EXPECT_EQ(writeSceneText(second.scene(), content.get()), saved);

    // Same objects, same field values, field by field.
    ASSERT_EQ(first.scene().objects().size(), second.scene().objects().size());
    ASSERT_EQ(first.scene().templates().size(), second.scene().templates().size());
    auto* a = first.scene().find("Hub")->getComponent<Gadget>();
    auto* b = second.scene().find("Hub")->getComponent<Gadget>();
    EXPECT_EQ(b->Turn, a->Turn);
    EXPECT_EQ(b->Offset, a->Offset);
    EXPECT_EQ(b->Mode, a->Mode);
    // Compared by path, because the two targets are different objects in different worlds.
    EXPECT_EQ(b->Target->path(), a->Target->path());
    EXPECT_EQ(b->Buddy->gameObject().path(), "Late Root");
    EXPECT_EQ(b->Waves[0].Waits[1].Idle, 0.5f);
    EXPECT_EQ(b->Picture->name(), "pictures/red");
    EXPECT_EQ(second.scene().findIncludingInactive("Hub/Main Camera")->activeSelf(), false);
    EXPECT_FALSE(second.scene().find("Hub")->getComponent<Sidekick>()->enabled());
    // Keys keep a fixed order.
    EXPECT_LT(saved.find("\"id\""), saved.find("\"name\""));
    EXPECT_LT(saved.find("\"Health\""), saved.find("\"Speed\""));
}
