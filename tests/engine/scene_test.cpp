// Scene objects, lifecycle order, references and spawning.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/roster.h"
#include "engine/scene/world.h"
#include "support/probe.h"

using namespace engine;
using enginetest::Probe;

namespace {

// A model's nodes as the animation reaches them: transforms, one by one and in a list.
struct Rig : Component {
    Ref<Transform> hand;
    std::vector<Ref<Transform>> nodes;
};
LONGSHOT_REGISTER_COMPONENT(Rig) { type.field("hand", &Rig::hand).field("nodes", &Rig::nodes); }

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // Throws away lines captured by earlier tests, so that errors() reports only what this
        // test causes.
        log::takeCaptured();
        // The journal is static and shared by every Probe; a new one per test keeps callbacks from
        // different tests apart.
        Probe::journal = std::make_shared<enginetest::Journal>();
    }
    const std::vector<std::string>& journal() { return Probe::journal->lines; }
    // Taking the captured lines also removes them, those below error level included. A second call
    // therefore returns only errors logged since the first.
    std::vector<log::Line> errors() {
        std::vector<log::Line> out;
        for (auto& l : log::takeCaptured()) if (l.level == log::Level::Error) out.push_back(l);
        return out;
    }
    World world;
    // Has to be declared after world: members are initialised in declaration order, and this
    // reference is taken from it.
    Scene& scene = world.scene();
};

TEST_F(SceneTest, TransformsDeriveWorldPoseThroughParents) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quat::euler(0, 90, 0));
    // The parent's yaw of 90 degrees turns the local (0, 0, 1) into (1, 0, 0); adding the parent's
    // (10, 0, 0) gives an x of 11 and a z of 0.
    child.transform().setLocalPosition({0, 0, 1});
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Detaching keeps the world pose.
    child.transform().detach();
    EXPECT_TRUE(child.transform().position() == p);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
    // Children stay in the order they were added.
    GameObject& a = scene.createObject("a", &parent);
    GameObject& b = scene.createObject("b", &parent);
    // The first child was detached above, so a takes index 0 and b index 1, and index 2 is already
    // past the end.
    EXPECT_EQ(&parent.transform().child(0), &a.transform());
    EXPECT_EQ(&parent.transform().child(1), &b.transform());
    EXPECT_THROW(parent.transform().child(2), std::out_of_range);
}

// World values are kept between reads: each way of changing a grandparent (or
// the chain itself) shows at once in a grandchild read just before.
TEST_F(SceneTest, AWorldPoseReadBeforeAChangeUpTheChainIsNotReadAgain) {
    GameObject& top = scene.createObject("top");
    GameObject& mid = scene.createObject("mid", &top);
    GameObject& leaf = scene.createObject("leaf", &mid);
    GameObject& elsewhere = scene.createObject("elsewhere");
    elsewhere.transform().setPosition({0, 5, 0});
    leaf.transform().setLocalPosition({0, 0, 1});
    // Each call does two jobs: it checks the last change, and it reads the world position so that
    // a kept value exists for the next change to outdate.
    auto expectLeafAt = [&](Vec3 want) {
        Vec3 got = leaf.transform().position();
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
    };
    expectLeafAt({0, 0, 1});
    top.transform().setPosition({10, 0, 0});
    expectLeafAt({10, 0, 1});
    // The leaf's offset (0, 0, 1) turns to (1, 0, 0) around top, which stands at x 10, so it lands
    // at 11.
    top.transform().setRotation(Quat::euler(0, 90, 0));
    expectLeafAt({11, 0, 0});
    EXPECT_NEAR(leaf.transform().eulerAngles().y, 90, 1e-3);
    // Scaling the middle object doubles the leaf's offset from 1 to 2 but not top's own position,
    // so x becomes 12.
    mid.transform().setLocalScale({2, 2, 2});
    expectLeafAt({12, 0, 0});
    EXPECT_TRUE(leaf.transform().lossyScale() == Vec3(2, 2, 2));
    // Moved keeping its local values, it goes where its new parent takes it.
    mid.transform().setParent(&elsewhere.transform(), false);
    expectLeafAt({0, 5, 2});
    // The leaf no longer hangs below top, so moving the old ancestor must leave it where it is.
    top.transform().setPosition({-10, 0, 0});
    expectLeafAt({0, 5, 2});
}

// Tag searches see live, active objects in scene order, whenever their tag
// was given; templates and removed objects are not found.
TEST_F(SceneTest, TagSearchesKeepSceneOrderThroughTagChanges) {
    GameObject& a = scene.createObject("a");
    GameObject& b = scene.createObject("b");
    GameObject& c = scene.createObject("c");
    scene.createTemplate("t").setTag("Enemy");
    // The tags are given in the order c, a, b, while the result is expected as a, b, c: the order
    // of creation decides, not the order of tagging.
    c.setTag("Enemy");
    a.setTag("Enemy");
    b.setTag("Enemy");
    EXPECT_EQ(scene.findAllWithTag("Enemy"), (std::vector<GameObject*>{&a, &b, &c}));
    a.setTag("Player");
    b.setActive(false);
    // a now carries another tag and b is inactive, which leaves c as the first match.
    EXPECT_EQ(scene.findWithTag("Enemy"), &c);
    EXPECT_EQ(scene.findWithTag("Player"), &a);
    scene.destroy(c);
    // Destroying is carried out during the frame, so the search is repeated only after a step.
    // With c removed and b still inactive, no enemy is left to find.
    world.step(0.016f);
    EXPECT_EQ(scene.findWithTag("Enemy"), nullptr);
    // The tag stayed with b while it was inactive; activating it is enough to be found again.
    b.setActive(true);
    EXPECT_EQ(scene.findAllWithTag("Enemy"), (std::vector<GameObject*>{&b}));
}

// A roster keeps its members in the order they last joined; one that leaves,
// or is destroyed without leaving, is gone from it.
TEST_F(SceneTest, RosterKeepsJoiningOrderThroughLeavesAndRemovals) {
    GameObject& o = scene.createObject("o");
    Probe& a = o.addComponent<Probe>();
    Probe& b = o.addComponent<Probe>();
    Probe& c = o.addComponent<Probe>();
    Roster<Probe> roster;
    for (Probe* p : {&a, &b, &c}) roster.add(*p);
    roster.remove(b);
    // a is still a member here. Adding it again moves it behind c instead of listing it twice,
    // giving c, a.
    roster.add(a);
    EXPECT_EQ(roster.members(), (std::vector<Probe*>{&c, &a}));
    scene.destroy(c);
    // The step completes c's removal, and c drops out without a call to remove. Only a is left, so
    // b joins behind it.
    world.step(0.016f);
    roster.add(b);
    EXPECT_EQ(roster.members(), (std::vector<Probe*>{&a, &b}));
}

TEST_F(SceneTest, LookAtAndRotateInOwnSpace) {
    GameObject& o = scene.createObject("o");
    o.transform().lookAt(Vec3{0, 0, -5});
    EXPECT_TRUE(o.transform().forward() == Vec3(0, 0, -1));
    o.transform().setRotation(Quat::euler(0, 90, 0));
    // Turns on from the current rotation instead of replacing it: 90 plus 90 degrees of yaw gives
    // 180.
    o.transform().rotate({0, 90, 0});
    EXPECT_NEAR(o.transform().eulerAngles().y, 180, 1e-3);
}

TEST_F(SceneTest, ActiveInHierarchyFollowsParents) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    parent.setActive(false);
    // Deactivating the parent leaves the child's own flag set; only the state worked out through
    // the parents changes, and find goes by that one.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInTree());
    EXPECT_EQ(scene.find("child"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("parent/child"), &child);
    parent.setActive(true);
    EXPECT_EQ(scene.find("parent/child"), &child);
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject& hidden = scene.createObject("hidden");
    hidden.setActive(false);
    GameObject& o = scene.createObject("o");
    o.addComponent<Probe>();
    world.step(0.02f);
    // Drops the creation and first-frame lines, so the comparison below covers only what the two
    // moves cause.
    Probe::journal->lines.clear();

    o.transform().setParent(&hidden.transform());
    world.step(0.02f);
    o.transform().setParent(nullptr);
    world.step(0.02f);
    // The frame under the hidden parent adds nothing between the disable and enable lines. After
    // the return the component ticks again without a second onCreate or onLevelStart.
    EXPECT_EQ(journal(), (std::vector<std::string>{"o.onDisable", "o.onEnable", "o.onPhysicsTick", "o.onTick", "o.onLateTick"}));
}

TEST_F(SceneTest, LifecycleRunsInContractOrder) {
    GameObject& o = scene.createObject("o");
    o.addComponent<Probe>();
    world.step(0.02f);
    world.step(0.02f);
    // Physics ticks wait for the level start, as frame ticks do.
    std::vector<std::string> expected = {"o.onCreate", "o.onEnable", "o.onLevelStart", "o.onTick", "o.onLateTick",
                                         "o.onPhysicsTick", "o.onTick", "o.onLateTick"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(SceneTest, InactiveObjectIsCreatedAtFirstActivation) {
    // Built as a template so that the object can get its component and be made inactive before it
    // goes live. No callback, not even onCreate, may run until it is activated.
    GameObject& o = scene.createTemplate("o");
    o.addComponent<Probe>();
    o.setActive(false);
    scene.goLive(o);
    world.step(0.016f);
    EXPECT_TRUE(journal().empty());
    o.setActive(true);
    world.step(0.016f);
    EXPECT_EQ(journal().front(), "o.onCreate");
    EXPECT_TRUE(Probe::journal->has("o.onLevelStart"));
    o.setActive(false);
    // No step lies between the deactivation and this check, so onDisable has to run inside
    // setActive itself.
    EXPECT_EQ(journal().back(), "o.onDisable");
}

// A component spawned during the level-start pass starts in that pass, and
// sees fields set right after spawning.
class Spawner : public Component {
public:
    Ref<GameObject> Template;
    void onLevelStart() override {
        GameObject& copy = scene().spawn(*Template, Vec3{1, 2, 3}, Quat::identity());
        // Runs after spawn has returned but before the copy's own onLevelStart, which is why that
        // callback can read 42. Looking for a Probe also finds a CountAtStart, which derives from
        // it.
        copy.getComponent<Probe>()->Count = 42;
    }
};
LONGSHOT_REGISTER_COMPONENT(Spawner) { type.field("Template", &Spawner::Template); }

class CountAtStart : public Probe {
public:
    // Puts the value into the journal line, so the test can tell what Count was at the moment of
    // starting and not just afterwards.
    void onLevelStart() override { note("onLevelStart with " + std::to_string(Count)); }
};
LONGSHOT_REGISTER_COMPONENT(CountAtStart) { type.field("Count", &CountAtStart::Count); }

TEST_F(SceneTest, SpawnedDuringStartStartsInTheSamePassWithItsFields) {
    GameObject& tmpl = scene.createTemplate("copy");
    tmpl.addComponent<CountAtStart>();
    GameObject& spawner = scene.createObject("spawner");
    spawner.addComponent<Spawner>().Template = &tmpl;
    // One single frame has to do it all: start the spawner, make the copy, set its Count, start
    // the copy and tick it.
    world.step(0.016f);
    EXPECT_TRUE(Probe::journal->has("copy.onLevelStart with 42"));
    EXPECT_TRUE(Probe::journal->has("copy.onTick"));
}

// Frame passes walk lists of the components that tick; a component that
// starts late still ticks in its object's place, a class that inherits its
// tick from a base ticks, and a removed component leaves the list.
TEST_F(SceneTest, TicksKeepSceneOrderAsComponentsStartLateAndLeave) {
    GameObject& first = scene.createObject("first");
    Probe& late = first.addComponent<Probe>();
    // Disabled before the first frame, so this probe starts one frame after the component on the
    // second object.
    late.setEnabled(false);
    GameObject& second = scene.createObject("second");
    second.addComponent<CountAtStart>();
    GameObject& third = scene.createObject("third");
    Probe& leaving = third.addComponent<Probe>();
    world.step(0.016f);
    late.setEnabled(true);
    scene.destroy(leaving);
    world.step(0.016f);  // first starts here; third's probe goes at the frame's end
    Probe::journal->lines.clear();
    world.step(0.016f);
    std::vector<std::string> ticks;
    for (const auto& line : journal())
        if (line.ends_with(".onTick")) ticks.push_back(line);
    // If late starters were simply put at the end of the list, second would come before first
    // here.
    EXPECT_EQ(ticks, (std::vector<std::string>{"first.onTick", "second.onTick"}));
}

TEST_F(SceneTest, SpawnCopiesSubtreeAndRemapsInternalReferences) {
    GameObject& outside = scene.createObject("outside");
    GameObject& root = scene.createTemplate("enemy");
    GameObject& head = scene.createTemplate("head", &root);
    head.setTag("Head");
    head.transform().setLocalPosition({0, 1.7f, 0});
    Probe& rootProbe = root.addComponent<Probe>();
    Probe& headProbe = head.addComponent<Probe>();
    // The references to head and headProbe point inside the copied subtree and must lead to the
    // copy's own parts. Those to outside point beyond it and must stay as they are.
    rootProbe.Target = &head;
    rootProbe.Partner = &headProbe;
    rootProbe.Items.add(&head);
    rootProbe.Items.add(&outside);
    headProbe.Target = &outside;
    headProbe.Label = "hit part";

    GameObject& copy = scene.spawn(root, Vec3{5, 0, 0}, Quat::identity());
    GameObject* copyHead = &copy.transform().child(0).gameObject();
    Probe* cp = copy.getComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->Target.get(), copyHead);
    EXPECT_EQ(cp->Partner.get(), copyHead->getComponent<Probe>());
    EXPECT_EQ(cp->Items[0].get(), copyHead);
    EXPECT_EQ(cp->Items[1].get(), &outside);
    // The copy needs a list of its own; with a shared one, adding an item to the copy would change
    // the template too.
    EXPECT_FALSE(cp->Items.sameList(rootProbe.Items));
    EXPECT_EQ(copyHead->getComponent<Probe>()->Target.get(), &outside);
    EXPECT_EQ(copyHead->getComponent<Probe>()->Label, "hit part");
    EXPECT_EQ(copyHead->tag(), "Head");
    // The root is placed at (5, 0, 0) without rotation, so the head's local height of 1.7 is
    // simply added.
    EXPECT_TRUE(copyHead->transform().position() == Vec3(5, 1.7f, 0));

    // Transform references, one by one and in a list, inside and outside; an empty one stays empty.
    Rig& rig = root.addComponent<Rig>();
    rig.hand = &head.transform();
    rig.nodes = {Ref<Transform>(&head.transform()), Ref<Transform>(&outside.transform()), Ref<Transform>()};
    GameObject& second = scene.spawn(root, Vec3{-5, 0, 0}, Quat::identity());
    Transform* secondHead = &second.transform().child(0);
    Rig* copiedRig = second.getComponent<Rig>();
    ASSERT_NE(copiedRig, nullptr);
    EXPECT_EQ(copiedRig->hand.get(), secondHead);
    ASSERT_EQ(copiedRig->nodes.size(), 3u);
    EXPECT_EQ(copiedRig->nodes[0].get(), secondHead);
    EXPECT_EQ(copiedRig->nodes[1].get(), &outside.transform());
    EXPECT_EQ(copiedRig->nodes[2].get(), nullptr);
    // Only the copy runs; the template never does.
    world.step(0.016f);
    // Two copies were spawned and each has one head, so two starts are expected. A third would
    // mean that the template's head ran as well.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "head.onLevelStart"), 2);
    EXPECT_TRUE(copy.isLive());
    EXPECT_FALSE(root.isLive());
}

TEST_F(SceneTest, RemovalIsDeferredAndReferencesThenReadEmpty) {
    GameObject& a = scene.createObject("a");
    Probe& p = a.addComponent<Probe>();
    GameObject& b = scene.createObject("b");
    p.Target = &b;
    Ref<Probe> ref = &p;
    scene.destroy(b);
    EXPECT_TRUE(p.Target);  // still there until the end of the frame
    world.step(0.016f);
    EXPECT_FALSE(p.Target);
    // A reference to a removed object converts to false and throws when followed, so code that
    // skips the test gets an exception instead of a dangling pointer.
    EXPECT_THROW(p.Target->name(), MissingReference);
    scene.destroy(a);
    world.step(0.016f);
    EXPECT_FALSE(ref);
    // The disable step comes first, then the removal step.
    auto disabled = std::find(journal().begin(), journal().end(), "a.onDisable");
    auto removed = std::find(journal().begin(), journal().end(), "a.onRemove");
    ASSERT_NE(removed, journal().end());
    // Both iterators point into the same vector, so less-than means earlier. It also fails if
    // onDisable is absent, because the end iterator is not before removed.
    EXPECT_LT(disabled, removed);
}

// Reads, in its own removal step, a reference to a child that went first.
struct ChildWatcher : Component {
    Ref<Transform> child;
    // Starts as true, so reading false afterwards proves both that onRemove ran and that the
    // reference was empty by then.
    bool childSeen = true;
    void onRemove() override { childSeen = bool(child); }
};

TEST_F(SceneTest, ATransformReferenceReadsEmptyAsSoonAsItsObjectIsRemoved) {
    GameObject& parent = scene.createObject("parent");
    GameObject& child = scene.createObject("child", &parent);
    ChildWatcher& watcher = parent.addComponent<ChildWatcher>();
    watcher.child = &child.transform();
    // Held here, so the watcher's memory outlives the frame that removes it.
    std::shared_ptr<Component> keep = watcher.shared_from_this();
    // The child is destroyed before the parent within the same frame, so its reference must
    // already be empty while the parent is still being removed.
    scene.destroy(child);
    scene.destroy(parent);
    world.step(0.016f);
    EXPECT_FALSE(static_cast<ChildWatcher&>(*keep).childSeen);
}

TEST_F(SceneTest, ADisabledComponentStartsOnlyOnceEnabled) {
    GameObject& o = scene.createObject("o");
    Probe& p = o.addComponent<Probe>();
    p.setEnabled(false);
    world.step(0.016f);
    // A second frame shows that the start is not merely one frame late but waits for the component
    // to be enabled.
    world.step(0.016f);
    EXPECT_FALSE(Probe::journal->has("o.onLevelStart"));
    EXPECT_FALSE(Probe::journal->has("o.onTick"));
    p.setEnabled(true);
    world.step(0.016f);
    EXPECT_TRUE(Probe::journal->has("o.onLevelStart"));
    EXPECT_TRUE(Probe::journal->has("o.onTick"));
}

TEST_F(SceneTest, AFailingCallbackIsLoggedOnceAndTheFrameGoesOn) {
    GameObject& bad = scene.createObject("bad");
    // Makes this probe's onTick fail with the text boom, while its other callbacks still work.
    bad.addComponent<Probe>().failUpdate = true;
    GameObject& good = scene.createObject("good");
    good.addComponent<Probe>();
    world.step(0.016f);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].text.find("Probe on 'bad': onTick failed: boom"), std::string::npos);
    EXPECT_TRUE(Probe::journal->has("good.onTick"));
    // The failure ends only that one callback: the same component still gets its late tick, and
    // the object created after it still ticks.
    EXPECT_TRUE(Probe::journal->has("bad.onLateTick"));
    world.step(0.016f);
    EXPECT_EQ(errors().size(), 1u);  // the next frame runs and fails again, once
}

TEST_F(SceneTest, EmptyReferencesAndBadIndicesThrow) {
    Ref<GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty->name(), MissingReference);
    Ref<Transform> noTransform;
    EXPECT_THROW(noTransform->position(), MissingReference);
    List<int> list{1, 2};
    // The valid indices of a list of two are 0 and 1, so an index equal to the size already
    // throws.
    EXPECT_THROW(list[2], std::out_of_range);
    // A negative index (the game's indices are ints) is named as it was given.
    try {
        // The line after this is reached only if the access does not throw, and then it fails the
        // test.
        list[-1];
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "index -1 outside a list of 2");
    }
    // Copying a List copies a handle to the same items, so the 3 added through alias also counts
    // in list, which had two.
    List<int> alias = list;
    alias.add(3);
    EXPECT_EQ(list.size(), 3u);  // the same list object
}

TEST_F(SceneTest, ReflectionReadsAndWritesFieldsAndCallsOperationsByName) {
    GameObject& o = scene.createObject("o");
    Probe& p = o.addComponent<Probe>();
    const TypeInfo* t = Registry::instance().find("Probe");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> names;
    for (auto& f : t->fields) names.push_back(f.name);
    // The fields are listed in a fixed order, and this comparison fails if one is added, renamed
    // or moved.
    EXPECT_EQ(names, (std::vector<std::string>{"Count", "Speed", "Label", "Target", "Partner", "Items"}));
    t->field("Speed")->set(p, Value(4.0f));
    EXPECT_EQ(p.Speed, 4.0f);
    // The value's type has to fit the field: a number is refused for the text field Label and not
    // turned into text.
    EXPECT_THROW(t->field("Label")->set(p, Value(3)), std::invalid_argument);
    // The operation is found by name and gets its argument wrapped in a Value. Count was 0, so
    // adding 5 gives 5.
    t->op("Add")->invoke(p, Value(5));
    EXPECT_EQ(p.Count, 5);
    EXPECT_EQ(t->field("Partner")->type.describe(), "reference to Probe");
    EXPECT_EQ(t->field("Items")->type.describe(), "list of object reference");
}

TEST_F(SceneTest, SceneLoadKeepsSurvivorsAndRebuilds) {
    int builds = 0;
    // The builder fills the scene for the requested name. It counts its calls through a captured
    // reference, so a load that builds twice would show.
    world.setSceneBuilder([&](World& w, const std::string& name) {
        ++builds;
        w.scene().createObject("built " + name).addComponent<Probe>();
    });
    GameObject& keeper = scene.createObject("keeper");
    keeper.markSurvivesLoad();
    scene.createObject("old");
    world.loadScene("Next");
    // The results of the load are read only after this step: the marked object is still there, the
    // unmarked one is gone and the builder has run once.
    world.step(0.016f);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(scene.find("keeper"), nullptr);
    EXPECT_EQ(scene.find("old"), nullptr);
    ASSERT_NE(scene.find("built Next"), nullptr);
    // The start of the built object is checked one frame later, so the test does not insist that
    // it starts in the very frame that loads it.
    world.step(0.016f);
    EXPECT_TRUE(Probe::journal->has("built Next.onLevelStart"));
}

TEST(Resources, RefusesNamesThatLeaveTheContentFolder) {
    struct Case { std::string name; bool ok; };
    // Plain relative names with slashes and spaces pass. Refused are parent steps, also in the
    // middle of a name, absolute paths, an empty name, backslashes and a drive prefix. The length
    // 3 keeps the zero byte in the string; without it the text would end after the a.
    const Case cases[] = {{"Level/Level 1", true}, {"Fantasy Level/Fantasy Level 16", true}, {"../etc/passwd", false},
                          {"Level/../../x", false}, {"/etc/passwd", false}, {std::string("a\0b", 3), false},
                          {"", false}, {"a\\b", false}, {"C:x", false}};
    for (auto& c : cases) EXPECT_EQ(Resources::isSafeName(c.name), c.ok) << c.name;
}

}  // namespace
