// The interface toolkit: rects from anchors, pivots and scales; value bars;
// buttons and their bindings; hit testing; grid layout.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/interface_system.h"

using namespace engine;

// What a binding reaches: an operation of every argument kind, and one that fails.
class UiTestReceiver : public Component {
public:
    // Each operation that returns normally, except HideSelf, appends one entry with its argument
    // as text, so a test can check in one comparison which bindings ran, in what order and with
    // which value.
    std::vector<std::string> calls;
    // Latches: once a release has been seen it stays true for the rest of the test.
    bool sawRelease = false;

    void Ping() { calls.push_back("Ping"); }
    void TakeInt(int v) { calls.push_back("Int " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so 2.5 is recorded as "Float 2.500000".
    void TakeFloat(float v) { calls.push_back("Float " + std::to_string(v)); }
    void TakeString(std::string v) { calls.push_back("String " + v); }
    void TakeBool(bool v) { calls.push_back(v ? "Bool true" : "Bool false"); }
    // Throws without recording, so a failed call shows up only in the log, where the binding test
    // looks for this message.
    void Fail() { throw std::runtime_error("out of ammo"); }
    // Changes the receiver's own object, which lets the template test see whether the copy or the
    // original was reached.
    void HideSelf() { gameObject().setActive(false); }
    // Game code reads the pointer in its frame tick, whatever the interface does.
    void onTick() override {
        // findSystem gives something that can be tested for null, so the tick also works in tests
        // whose world has no Input.
        if (auto in = world().findSystem<Input>(); in && in->pointerReleased()) sawRelease = true;
    }
};

// Bindings reach operations by these strings, not by the C++ names. A name missing here, such as
// "Reload", makes the binding log an error instead of running, so a new operation needs a line
// here before a test can bind it.
LONGSHOT_REGISTER_COMPONENT(UiTestReceiver) {
    type.op("Ping", &UiTestReceiver::Ping)
        .op("TakeInt", &UiTestReceiver::TakeInt)
        .op("TakeFloat", &UiTestReceiver::TakeFloat)
        .op("TakeString", &UiTestReceiver::TakeString)
        .op("TakeBool", &UiTestReceiver::TakeBool)
        .op("Fail", &UiTestReceiver::Fail)
        .op("HideSelf", &UiTestReceiver::HideSelf);
}

namespace {

// Compares with a tolerance because the usual scale of 2/3 has no exact float value. The labels
// tell which of the four numbers is off.
void expectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 1e-3) << "x";
    EXPECT_NEAR(r.y, want.y, 1e-3) << "y";
    EXPECT_NEAR(r.width, want.width, 1e-3) << "width";
    EXPECT_NEAR(r.height, want.height, 1e-3) << "height";
}

// Gives each test a fresh world with a 1280x720 screen, a receiver for bindings to call, and
// helpers that build canvases, elements and buttons in reference pixels. Results are checked in
// screen pixels, where the centre is (640, 360).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // Throws away lines captured before this point, so errors() reports only what the test
        // itself causes.
        log::takeCaptured();
        world.system<Screen>().setSize(1280, 720);  // reference 1920x1080: scale 2/3
    }

    // Adds no RectTransform: a screen canvas takes its size from the screen. The world-space test
    // adds one to give the canvas a size of its own.
    GameObject& canvas(const std::string& name, int sortOrder = 0) {
        GameObject& o = scene.createObject(name);
        o.addComponent<Canvas>().sortOrder = sortOrder;
        return o;
    }
    // An element of `size` reference pixels with its pivot at `position`.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 size, Vec2 position = {}) {
        // Anchors and pivot keep their defaults, which centre the element: with no position given
        // it sits around the middle of its parent, and that is why the pointer tests aim at (640,
        // 360).
        GameObject& o = scene.createObject(name, &parent);
        o.addComponent<RectTransform>().sizeDelta = size;
        o.transform().setLocalPosition({position.x, position.y, 0});
        return o;
    }
    // Makes an element with a Button and one binding. The component name is fixed, so the target
    // must carry a UiTestReceiver. The argument fields are left alone, so a button bound to
    // TakeInt records "Int 0".
    Button& button(const std::string& name, GameObject& parent, Vec2 size, Vec2 position, GameObject& target,
                   const std::string& op) {
        GameObject& o = element(name, parent, size, position);
        Button& b = o.addComponent<Button>();
        ClickBinding bind;
        bind.target = &target;
        bind.component = "UiTestReceiver";
        bind.operation = op;
        b.onClick.push_back(bind);
        return b;
    }
    // Needs an object under a canvas, since elementRect gives no value for any other. For a turned
    // element, bounds() is the upright box around it.
    Rect screenRect(const GameObject& o) { return elementRect(o, screenSizeOf(world))->bounds(); }
    // Empties the capture as it reads, so a second call returns only later errors. Lines of other
    // levels are dropped on the way.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log::takeCaptured())
            if (l.level == log::Level::Error) out.push_back(l.text);
        return out;
    }

    // The order of these members matters: each initializer below uses one declared above it, and
    // C++ initializes members in declaration order.
    World world;
    Scene& scene = world.scene();
    GameObject& receiverObject = scene.createObject("receiver");
    UiTestReceiver& receiver = receiverObject.addComponent<UiTestReceiver>();
};

TEST_F(UiTest, RectsFollowAnchorsPivotsAndScale) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, size, position;
        Rect screen;  // pixels, bottom-left origin
    };
    // Sizes and positions are in reference pixels and shrink by 2/3. In the second case the offset
    // (150, 75) becomes (100, 50), so the centre is (740, 410) and the 200x100 rect starts at
    // (640, 360). When stretched, the size is added to the anchored span: 1920 - 120 = 1800, or
    // 1200 on screen, which leaves 40 at each side.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, {0, 0}, {540, 310, 200, 100}},
        {"moved up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, {150, 75}, {640, 360, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {150, 75}, {30, -60}, {20, 630, 100, 50}},
        {"bottom-right pivot", {1, 0}, {1, 0}, {1, 0}, {150, 75}, {-30, 60}, {1160, 40, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-120, -60}, {0, 0}, {40, 20, 1200, 680}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0}, {0, 0, 1280, 100}},
    };
    GameObject& root = canvas("Canvas");
    for (const Case& c : cases) {
        // Adds the case name to failures, which would otherwise point only at the lines inside
        // expectRect.
        SCOPED_TRACE(c.what);
        GameObject& o = element(c.what, root, c.size, c.position);
        auto& rt = *o.getComponent<RectTransform>();
        // The position was given before the anchors change, yet it counts from the new anchor
        // point. For the top-left case (30, -60) puts the pivot at (20, 680), and the rect of
        // height 50 hangs below it from 630.
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        expectRect(screenRect(o), c.screen);
    }
}

TEST_F(UiTest, ScreenCanvasMatchesHeightAndKeepsCornerDistances) {
    GameObject& root = canvas("Canvas");
    GameObject& corner = element("corner", root, {150, 75}, {-30, -30});
    auto& rt = *corner.getComponent<RectTransform>();
    // Anchor and pivot share the parent's top-right corner, so the offset (-30, -30) is the gap
    // between the two corners at every screen size.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    // Same height, twice as wide: same scale, the element stays at the right edge.
    world.system<Screen>().setSize(2560, 720);
    // The scale is 720 / 1080 = 2/3 whatever the width: the gap of 30 becomes 20 and the size
    // 100x50.
    expectRect(screenRect(corner), {2560 - 20 - 100, 720 - 20 - 50, 100, 50});
    // Twice the reference height: everything twice as big.
    world.system<Screen>().setSize(3840, 2160);
    expectRect(screenRect(corner), {3840 - 60 - 300, 2160 - 60 - 150, 300, 150});

    // Expand on a 4:3 screen scales by the width, so a 1920-wide layout fits.
    root.getComponent<Canvas>()->match = CanvasMatch::Expand;
    world.system<Screen>().setSize(960, 720);
    // The scale is 960 / 1920 = 0.5, smaller than the 2/3 the height would allow, so the gap is 15
    // and the size 75x37.5.
    expectRect(screenRect(corner), {960 - 15 - 75, 720 - 15 - 37.5f, 75, 37.5f});
    // The safe area moves the corner in from a notch at the right and a bar at the top.
    world.system<Screen>().setSize(2560, 720);
    // The canvas is still in Expand mode. The area left is 2460x680, and its height gives the
    // smaller scale, 680 / 1080, about 0.63. The insets therefore shrink the element as well as
    // move it.
    world.system<Screen>().safeInsets = {0, 40, 100, 0};
    expectRect(screenRect(corner), {2560 - 100 - 680.0f / 1080 * 30 - 680.0f / 1080 * 150,
                                    720 - 40 - 680.0f / 1080 * 30 - 680.0f / 1080 * 75, 680.0f / 1080 * 150,
                                    680.0f / 1080 * 75});
}

TEST_F(UiTest, ParentsScaleAndTurnTheirChildren) {
    GameObject& root = canvas("Canvas");
    GameObject& panel = element("panel", root, {600, 300}, {300, 0});
    panel.transform().setLocalScale({2, 2, 1});
    // The offset of 30 becomes 30 * 2 * 2/3 = 40 pixels and the width of 60 becomes 80, so the
    // child reaches 40 to each side of x 880.
    GameObject& child = element("child", panel, {60, 30}, {30, 0});
    // Panel pivot at screen (840, 360); the child's offset and size double, then 2/3 scale.
    expectRect(screenRect(child), {840 + 40 - 40, 360 - 20, 80, 40});

    // A quarter turn about z turns a wide rect upright.
    GameObject& spinner = element("spinner", root, {300, 150});
    spinner.transform().setLocalEulerAngles({0, 0, 90});
    expectRect(screenRect(spinner), {590, 260, 100, 200});
    // Both points lie 80 pixels from the centre. The first is inside only after the turn, when the
    // rect reaches 100 up and down; the second is inside only before it. A hit test that ignored
    // the rotation would get both wrong.
    EXPECT_TRUE(elementRect(spinner, screenSizeOf(world))->contains({640, 440}));
    EXPECT_FALSE(elementRect(spinner, screenSizeOf(world))->contains({720, 360}));
}

TEST_F(UiTest, WorldCanvasRectsAreInTheCanvasObjectsUnits) {
    GameObject& bar = canvas("HealthBarCanvas");
    bar.getComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    // In world space the canvas is sized by its own RectTransform, not by the screen.
    bar.addComponent<RectTransform>().sizeDelta = {2, 0.5f};
    bar.transform().setPosition({10, 3, 40});
    GameObject& fill = element("bar", bar, {0, 0});
    auto& rt = *fill.getComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the element over the whole canvas.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // The rect is measured from the canvas's pivot, so a width of 2 runs from -1 to 1 and the
    // world position (10, 3, 40) does not appear in it. The repeat after the resize shows that the
    // screen size plays no part.
    expectRect(screenRect(fill), {-1, -0.25f, 2, 0.5f});
    world.system<Screen>().setSize(640, 480);
    expectRect(screenRect(fill), {-1, -0.25f, 2, 0.5f});
    // An object under no canvas has no rect at all, which is told apart from an empty one.
    EXPECT_EQ(elementRect(scene.createObject("loose"), screenSizeOf(world)), std::nullopt);
}

TEST_F(UiTest, SliderKeepsItsValueInRange) {
    Slider& s = scene.createObject("bar").addComponent<Slider>();
    s.setMaxValue(100);
    struct Case {
        bool whole;
        float set, want;
    };
    // Whole numbers round halves to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The limit
    // still holds for a rounded value, so 120.6 ends at 100.
    const Case cases[] = {{false, 150, 100}, {false, -5, 0}, {false, 42.5f, 42.5f}, {true, 2.5f, 2},
                          {true, 3.5f, 4}, {true, 7.4f, 7}, {true, 120.6f, 100}};
    for (const Case& c : cases) {
        // The mode is set before the value, so each value is judged by its own case's rule and not
        // by the one left from the case before.
        s.setWholeNumbers(c.whole);
        s.setValue(c.set);
        EXPECT_EQ(s.value(), c.want) << c.set << (c.whole ? " whole" : "");
    }
    s.setWholeNumbers(false);
    s.setValue(80);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.8f);
    s.setMaxValue(50);  // a smaller range pulls the value in
    EXPECT_EQ(s.value(), 50);
    s.setMinValue(60);  // a range given upside down still holds the value between its ends
    // The range now has minimum 60 and maximum 50. The value 50 is one of its ends and stays.
    // std::clamp may not be called with its bounds in that order, so a slider using it has to sort
    // them first.
    EXPECT_EQ(s.value(), 50);

    // Through the registry (scene data, the runner) the same rules hold, and a
    // copy gets the range before the value.
    const TypeInfo& type = *Registry::instance().find("Slider");
    Slider& t = scene.createObject("copy me").addComponent<Slider>();
    // The maximum goes first because a value is held to the range in force when it is set; 500 is
    // then cut to 200.
    type.field("maxValue")->set(t, Value(200.0f));
    type.field("value")->set(t, Value(500.0f));
    EXPECT_EQ(t.value(), 200);
    // The copy can reach 200 only if its range is widened before its value arrives.
    GameObject& copy = scene.spawn(t.gameObject());
    EXPECT_EQ(copy.getComponent<Slider>()->value(), 200);
}

TEST_F(UiTest, ClickPassesEachArgumentKind) {
    GameObject& root = canvas("Canvas");
    Button& b = button("b", root, {100, 100}, {}, receiverObject, "Ping");
    // One binding carries all four arguments, and the parameter type of the named operation
    // decides which one is passed.
    ClickBinding bind;
    bind.target = &receiverObject;
    bind.component = "UiTestReceiver";
    bind.intArgument = 7;
    bind.floatArgument = 2.5f;
    bind.stringArgument = "Level 2";
    bind.boolArgument = true;
    for (const char* op : {"TakeInt", "TakeFloat", "TakeString", "TakeBool"}) {
        bind.operation = op;
        // push_back stores a copy, so changing the operation in the next turn leaves earlier
        // entries alone.
        b.onClick.push_back(bind);
    }
    EXPECT_TRUE(world.system<UiSystem>().click(b));
    // Bindings run in list order, beginning with the Ping that the helper added.
    EXPECT_EQ(receiver.calls,
              (std::vector<std::string>{"Ping", "Int 7", "Float 2.500000", "String Level 2", "Bool true"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiTest, InactiveOrNonInteractableButtonsDoNothing) {
    GameObject& root = canvas("Canvas");
    Button& b = button("b", root, {100, 100}, {}, receiverObject, "Ping");
    UiSystem& ui = world.system<UiSystem>();

    b.interactable = false;
    // The outcome reads as false when the click is refused and carries the reason as text.
    ClickOutcome out = ui.click(b);
    EXPECT_FALSE(out);
    EXPECT_NE(out.reason.find("not interactable"), std::string::npos) << out.reason;
    // The same refusal by way of the pointer: the button covers the screen's centre, and the check
    // for empty calls at the end would show a click that got through.
    ui.pointerPressed({640, 360});
    ui.pointerReleased({640, 360});

    // Made interactable again so that the inactive parent is the only ground left for refusing.
    b.interactable = true;
    root.setActive(false);  // the button's parent: inactive in the hierarchy
    out = ui.click(b);
    EXPECT_FALSE(out);
    EXPECT_NE(out.reason.find("not active"), std::string::npos) << out.reason;
    EXPECT_FALSE(b.click());
    ui.pointerPressed({640, 360});
    ui.pointerReleased({640, 360});

    // Covers every attempt above, direct or by pointer. A refused click is an answer to the
    // caller, not an error in the log.
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiTest, AFailingBindingLogsOneLineAndTheNextStillRuns) {
    GameObject& root = canvas("Canvas");
    Button& b = button("b", root, {100, 100}, {}, receiverObject, "Fail");
    // The variants are copies, not references, because the insert below may move the list's
    // storage. Each spoils one part of the binding, so each error has a single cause.
    ClickBinding unknownOp = b.onClick[0];
    unknownOp.operation = "Reload";
    ClickBinding noTarget = b.onClick[0];
    noTarget.target = nullptr;
    noTarget.operation = "Ping";
    ClickBinding wrongType = b.onClick[0];
    // The target exists but has no Slider, so the lookup of the component is what fails here.
    wrongType.component = "Slider";
    wrongType.operation = "Ping";
    ClickBinding ping = b.onClick[0];
    ping.operation = "Ping";
    // The good binding goes last: its Ping can be recorded only if none of the four failures
    // before it stops the list.
    b.onClick.insert(b.onClick.end(), {unknownOp, noTarget, wrongType, ping});

    // True means the click was accepted, not that its bindings worked; four of the five fail here.
    EXPECT_TRUE(b.click());
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"Ping"});
    auto lines = errors();
    // One line for each failure, in binding order, so the index tells which binding a line belongs
    // to.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("UiTestReceiver"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Fail"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("out of ammo"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("UiTestReceiver.Reload"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("no target"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("Slider.Ping"), std::string::npos) << lines[3];
}

TEST_F(UiTest, BindingsOfASpawnedTemplatePointIntoTheCopy) {
    GameObject& tpl = scene.createTemplate("Popup");
    tpl.addComponent<Canvas>();
    GameObject& inner = scene.createTemplate("inner", &tpl);
    inner.addComponent<UiTestReceiver>();
    Button& b = button("close", tpl, {100, 100}, {}, inner, "HideSelf");
    b.onClick[0].target = &inner;

    // Spawning copies the whole tree, and a binding aimed at an object inside the tree must then
    // aim at that object's copy.
    GameObject& copy = scene.spawn(tpl);
    Button& copied = *copy.transform().find("close")->gameObject().getComponent<Button>();
    GameObject& copiedInner = copy.transform().find("inner")->gameObject();
    ASSERT_EQ(copied.onClick.size(), 1u);
    EXPECT_EQ(copied.onClick[0].target.get(), &copiedInner);
    EXPECT_EQ(copied.onClick[0].operation, "HideSelf");
    EXPECT_TRUE(world.system<UiSystem>().click(copied));
    EXPECT_FALSE(copiedInner.activeSelf());
    // Had the copied binding kept its old target, the click would have switched off the template's
    // object instead.
    EXPECT_TRUE(inner.activeSelf());
}

TEST_F(UiTest, TopmostInteractableButtonUnderThePointerGetsTheClick) {
    GameObject& front = scene.createObject("front receiver");
    auto& frontReceiver = front.addComponent<UiTestReceiver>();
    // The higher sort order draws on top although it comes first in the scene.
    GameObject& top = canvas("Overlay", 5);
    GameObject& bottom = canvas("Canvas", 0);
    // All three buttons share the screen's centre. On screen they are squares of 400, 200 and 100
    // pixels, so the smaller ones lie wholly within the larger.
    button("under", bottom, {600, 600}, {}, receiverObject, "Ping");
    Button& later = button("later sibling", bottom, {300, 300}, {}, receiverObject, "TakeInt");
    Button& overlay = button("overlay", top, {150, 150}, {}, front, "Ping");
    UiSystem& ui = world.system<UiSystem>();
    // A click takes both halves, with press and release on the same button.
    auto tap = [&](Vec2 p) {
        ui.pointerPressed(p);
        ui.pointerReleased(p);
    };

    tap({640, 360});  // inside all three
    EXPECT_EQ(frontReceiver.calls.size(), 1u);
    overlay.interactable = false;  // a button that cannot be clicked lets the one below have it
    tap({640, 360});
    // "Int 0" comes from the later sibling, which draws over the earlier one in the same canvas.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"Int 0"});
    // With the overlay not interactable and this one inactive, the tap falls through to the
    // largest button, which adds "Ping".
    later.gameObject().setActive(false);
    tap({640, 360});
    tap({640 + 250, 360});  // outside every button (600 reference pixels are 400 on screen)
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"Int 0", "Ping"}));

    // Pressed on one button and released on another: no click.
    later.gameObject().setActive(true);
    ui.pointerPressed({640, 360});
    // The release at x 790 is outside the button that was pressed, which ends at 740, but inside
    // the larger one, which ends at 840. Neither may count it as a click.
    ui.pointerReleased({640 + 150, 360});
    EXPECT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(frontReceiver.calls.size(), 1u);
}

TEST_F(UiTest, PointerReleaseClicksAfterTheFrameTicksAndStaysVisibleToTheGame) {
    GameObject& root = canvas("Canvas");
    Button& open = button("open scope", root, {300, 300}, {}, receiverObject, "Ping");
    Input& input = world.system<Input>();
    world.step(0.02f);
    input.mouseDown({640, 360});
    world.step(0.02f);
    // The press alone only marks the button; the click waits for the release.
    EXPECT_EQ(world.system<UiSystem>().pressedButton(), &open);
    EXPECT_EQ(world.system<UiSystem>().tintOf(open), open.pressedColor);
    input.mouseUp({640, 360});
    world.step(0.02f);
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"Ping"});
    // The receiver's tick still saw the release in the step that clicked the button, so the
    // interface must not use up the input.
    EXPECT_TRUE(receiver.sawRelease);
    EXPECT_EQ(world.system<UiSystem>().tintOf(open), open.normalColor);
    open.interactable = false;
    // No step is needed in between: the tint follows from the button's present state.
    EXPECT_EQ(world.system<UiSystem>().tintOf(open), open.disabledColor);
}

TEST_F(UiTest, AHeldPointerDragsAnInteractableSliderAndLeavesValueBarsAlone) {
    GameObject& root = canvas("Canvas");
    // 600 reference pixels wide: 400 on screen, from x 440 to 840.
    GameObject& bar = element("volume", root, {600, 60});
    // Kept inactive until the slider has its flag and range, so it becomes active fully set up.
    bar.setActive(false);
    Slider& volume = bar.addComponent<Slider>();
    volume.interactable = true;
    volume.setMaxValue(2);
    bar.setActive(true);
    // Its interactable flag is left at the default, which makes it a value bar. The offset of 300
    // is 200 pixels on screen, so its centre is at y 560.
    Slider& health = element("health", root, {600, 60}, {0, 300}).addComponent<Slider>();
    Input& input = world.system<Input>();
    world.step(0.02f);

    // (540 - 440) / 400 = 0.25 of a range from 0 to 2 gives 0.5.
    input.mouseDown({540, 360});  // a quarter along
    world.step(0.02f);
    EXPECT_FLOAT_EQ(volume.value(), 0.5f);
    input.mouseMove({1000, 360});  // past the end: clamped
    world.step(0.02f);
    EXPECT_FLOAT_EQ(volume.value(), 2);
    input.mouseUp({1000, 360});
    world.step(0.02f);
    // At x 640 a drag still going on would set the value to 1, so staying at 2 proves that the
    // release ended it, even though it came outside the bar.
    input.mouseMove({640, 360});  // released: no longer dragged
    world.step(0.02f);
    EXPECT_FLOAT_EQ(volume.value(), 2);

    input.mouseDown({540, 560});  // a value bar does not follow the pointer
    world.step(0.02f);
    input.mouseUp({540, 560});
    world.step(0.02f);
    EXPECT_FLOAT_EQ(health.value(), 0);
}

TEST_F(UiTest, GridPlacesItsChildrenWhileEnabledAndThenLetsGo) {
    GameObject& root = canvas("Canvas");
    GameObject& footer = element("footer", root, {400, 200});
    GridLayoutGroup& grid = footer.addComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 2;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(&element("cell" + std::to_string(i), footer, {10, 10}));
    cells[1]->setActive(false);  // inactive children take no cell
    world.step(0.02f);

    // Cells from the grid's top-left corner, pivots at their centres.
    const Vec2 want[] = {{50, -25}, {}, {160, -25}, {50, -80}};
    for (int i : {0, 2, 3}) {
        auto& rt = *cells[size_t(i)]->getComponent<RectTransform>();
        EXPECT_EQ(rt.anchoredPosition().x, want[i].x) << i;
        EXPECT_EQ(rt.anchoredPosition().y, want[i].y) << i;
        // The grid also sets the size: each cell was made 10 wide.
        EXPECT_EQ(rt.sizeDelta.x, 100);
    }
    // On screen the first cell hugs the footer's top-left corner.
    Rect footerRect = screenRect(footer), first = screenRect(*cells[0]);
    EXPECT_NEAR(first.x, footerRect.x, 1e-3);
    EXPECT_NEAR(first.y + first.height, footerRect.y + footerRect.height, 1e-3);

    // Moved while enabled: put back at the end of the frame.
    auto& moved = *cells[0]->getComponent<RectTransform>();
    // The height -135 would be the middle of a third row, a place the grid does not give this
    // cell.
    moved.setAnchoredPosition({50, -135});
    world.step(0.02f);
    EXPECT_EQ(moved.anchoredPosition().y, -25);
    // Disabled: the children keep their places and can be moved freely.
    grid.setEnabled(false);
    moved.setAnchoredPosition({50, -135});
    world.step(0.02f);
    EXPECT_EQ(moved.anchoredPosition().y, -135);
    EXPECT_EQ(cells[2]->getComponent<RectTransform>()->anchoredPosition().x, 160);

    // A flexible grid fits as many columns as its width holds: (400 + 10) / 110 = 3.
    grid.constraint = GridConstraint::Flexible;
    // Enabling lays the children out at once, with no step before the check. Three visible cells
    // now share one row, and the third is centred at 2 * 110 + 50 = 270.
    grid.setEnabled(true);
    EXPECT_EQ(cells[3]->getComponent<RectTransform>()->anchoredPosition().x, 270);
}

}  // namespace
