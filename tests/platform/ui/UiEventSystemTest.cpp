/*
 * Plays touches and keys into a headless world and checks which UI element each one reaches. A
 * test builds its scene through Build, moves the driver's pointer or sets the world's key flags,
 * then runs a frame with driver.Advance before it looks at the result. The test buttons add their
 * names to one shared list, so both the number and the order of clicks can be compared. The table
 * covers who gets a touch; the tests after it cover the timing of press and release, failures,
 * scaling and the keyboard.
 */
#include "platform/ui/UiEventSystem.h"

#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bv {
namespace {

// The centre of the 1080 by 1920 layout that the scenes here are laid out in.
constexpr Vec2 kMiddle{540, 960};

// A scene with an event system and whatever a case builds; records which buttons were clicked.
class UiEventSystemTest : public ::testing::Test {
 public:
  // Static state outlives a test within one process, so it is reset before each scene is built.
  void SetUp() override { StaticReset::RunAll(); }

  // The recipe is stored in the world, so it holds its own copy of `content`; what `content`
  // itself captures by reference must live as long as the recipe may run. The event system is
  // created first, and one frame passes before the test sends any input. Calling this again
  // replaces the scene but leaves `clicked` as it was.
  void Build(std::function<void(World&)> content) {
    world.SetSceneRecipe([content](World& w) {
      w.CreateObject("EventSystem").AddComponent<UiEventSystem>();
      content(w);
    });
    world.LoadSceneNow();
    driver.Advance();
  }

  // `at` is the centre of a 200 by 100 box in world coordinates, even under a parent: at kMiddle
  // it spans x 440 to 640 and y 910 to 1010. The click handler keeps a pointer to the fixture,
  // which owns the world and so outlives the button.
  SceneObject& Button(World& w, const std::string& name, Vec2 at = kMiddle, SceneObject* parent = nullptr) {
    SceneObject& o = w.CreateObject(name, parent);
    o.SetPosition({at, 0});
    o.AddComponent<UiRect>(Vec2{200, 100});
    o.AddComponent<UiButton>(name + ".Click()", [this, name] { clicked.push_back(name); });
    return o;
  }

  static SceneObject& ScreenObject(World& w, const std::string& name, bool pointerInput, SceneObject* parent = nullptr) {
    SceneObject& o = w.CreateObject(name, parent);
    o.AddComponent<UiScreen>().pointerInput = pointerInput;
    return o;
  }

  // Press and release fall in separate frames, as with a real finger; the second frame is needed
  // for the click to have happened when this returns.
  void Tap(Vec2 at) {
    driver.PointerDown(at);
    driver.Advance();
    driver.PointerUp();
    driver.Advance();
  }

  // Looked up on each call because every Build makes a new event system. There must be one in the
  // scene, so Build comes first.
  UiEventSystem& events() { return *world.FindComponent<UiEventSystem>(); }
  std::string ElementName(Vec2 at) {
    SceneObject* o = events().ElementAt(at);
    return o ? o->name() : "";
  }

  World world;
  // The driver works on `world`, so it is declared after it: it is built later and destroyed
  // earlier.
  HeadlessDriver driver{world, {.frameSeconds = 1.f / 60.f, .seed = 1}};
  std::vector<std::string> clicked;
};

struct RoutingCase {
  const char* what;
  // The fixture is passed in because the table is made before any fixture exists.
  std::function<void(UiEventSystemTest&, World&)> build;
  const char* element;  // what ElementAt finds at the middle ("" for nothing)
  const char* clicked;  // the button a tap at the middle clicks ("" for none)
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.what; }

class UiRouting : public UiEventSystemTest, public ::testing::WithParamInterface<RoutingCase> {};

// What is found and what is clicked are checked separately, since an element can take a touch and
// click nothing, as the panel and the greyed button do.
TEST_P(UiRouting, ATapReachesTheTopmostElementThatTakesTouches) {
  const RoutingCase& c = GetParam();
  Build([&](World& w) { c.build(*this, w); });
  EXPECT_EQ(ElementName(kMiddle), c.element);
  Tap(kMiddle);
  std::vector<std::string> expected;
  // An empty name means that the list of clicks must stay empty.
  if (*c.clicked) expected.push_back(c.clicked);
  EXPECT_EQ(clicked, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRouting,
    ::testing::Values(
        RoutingCase{"LaterRootIsOnTop",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Under");
                      t.Button(w, "Over");
                    },
                    "Over", "Over"},
        RoutingCase{"ChildIsOverItsParent",
                    [](UiEventSystemTest& t, World& w) { t.Button(w, "Child", kMiddle, &t.Button(w, "Parent")); },
                    "Child", "Child"},
        RoutingCase{"ChildOfAnEarlierRootIsUnderALaterRoot",
                    [](UiEventSystemTest& t, World& w) {
                      // The order follows the tree, not the time of creation: First, FirstChild,
                      // Second. Second is therefore on top although FirstChild is made after it.
                      SceneObject& first = w.CreateObject("First");
                      t.Button(w, "Second");
                      t.Button(w, "FirstChild", kMiddle, &first);  // created last, drawn with First
                    },
                    "Second", "Second"},
        RoutingCase{"BlockingPanelAbsorbsTheTouch",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Button");
                      w.CreateObject("Panel").AddComponent<UiRect>(Vec2{1080, 1920}, true);
                    },
                    "Panel", ""},
        RoutingCase{"SeeThroughRectLetsItPass",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Button");
                      w.CreateObject("Glow").AddComponent<UiRect>(Vec2{1080, 1920}, false);
                    },
                    "Button", "Button"},
        RoutingCase{"InactiveButtonIsNotThere",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Button");
                      // Made last, it would be on top if it were active.
                      t.Button(w, "Hidden").SetActive(false);
                    },
                    "Button", "Button"},
        RoutingCase{"ButtonUnderAnInactiveParentIsNotThere",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Button");
                      SceneObject& closed = w.CreateObject("Closed");
                      t.Button(w, "Inner", kMiddle, &closed);
                      // Only the parent is switched off; the button inside is hidden through it.
                      closed.SetActive(false);
                    },
                    "Button", "Button"},
        RoutingCase{"NonInteractableButtonTakesTheTouchAndDoesNothing",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Button");
                      t.Button(w, "Greyed").GetComponent<UiButton>()->interactable = false;
                    },
                    "Greyed", ""},
        RoutingCase{"ScreenWithInputOffIgnoresTouchesAndDoesNotBlock",
                    [](UiEventSystemTest& t, World& w) {
                      t.Button(w, "Beneath");
                      SceneObject& menu = t.ScreenObject(w, "Menu", false);
                      // This rectangle blocks touches, but it sits on the screen object itself, so
                      // the screen's switch takes it out along with Play.
                      menu.AddComponent<UiRect>(Vec2{1080, 1920}, true);
                      t.Button(w, "Play", kMiddle, &menu);
                    },
                    "Beneath", "Beneath"},
        RoutingCase{"InnerScreenOnInsideOuterOffIsOff",
                    [](UiEventSystemTest& t, World& w) {
                      SceneObject& outer = t.ScreenObject(w, "Outer", false);
                      SceneObject& inner = t.ScreenObject(w, "Inner", true, &outer);
                      // Row has no screen of its own, so the switches must be found further up
                      // than the direct parent. Inner is on, yet Outer above it still decides.
                      t.Button(w, "Deep", kMiddle, &w.CreateObject("Row", &inner));
                    },
                    "", ""},
        RoutingCase{"InnerScreenOffInsideOuterOnIsOff",
                    [](UiEventSystemTest& t, World& w) {
                      SceneObject& outer = t.ScreenObject(w, "Outer", true);
                      SceneObject& inner = t.ScreenObject(w, "Inner", false, &outer);
                      t.Button(w, "Deep", kMiddle, &inner);
                    },
                    "", ""},
        RoutingCase{"NestedScreensBothOnReact",
                    [](UiEventSystemTest& t, World& w) {
                      SceneObject& outer = t.ScreenObject(w, "Outer", true);
                      t.Button(w, "Deep", kMiddle, &t.ScreenObject(w, "Inner", true, &outer));
                    },
                    "Deep", "Deep"}));

TEST_F(UiEventSystemTest, TheClickComesOnReleaseOverTheSameButton) {
  Build([this](World& w) {
    // A spans x 200 to 400 and B x 700 to 900, so a drag from one centre to the other changes
    // buttons.
    Button(w, "A", {300, 300});
    Button(w, "B", {800, 300});
  });

  driver.PointerDown({300, 300});
  driver.Advance();
  EXPECT_TRUE(clicked.empty()) << "nothing happens on the press";
  driver.PointerMove({800, 300});
  driver.Advance();
  driver.PointerUp();
  driver.Advance();
  EXPECT_TRUE(clicked.empty()) << "released over another button";

  // The pointer spends a whole frame over nothing, then returns to A at (310, 290), off the
  // pressed point but inside the box. Only the place of the release counts, not the path to it.
  driver.PointerDown({300, 300});
  driver.Advance();
  driver.PointerMove({900, 1500});
  driver.Advance();
  driver.PointerMove({310, 290});
  driver.PointerUp();
  driver.Advance();
  EXPECT_EQ(clicked, std::vector<std::string>{"A"}) << "came back before the release";

  clicked.clear();
  driver.PointerDown({900, 1500});
  driver.Advance();
  driver.PointerMove({300, 300});
  driver.PointerUp();
  driver.Advance();
  EXPECT_TRUE(clicked.empty()) << "pressed on nothing";

  // Both events come before a single frame, so the press must not be lost when the release
  // overwrites the pointer's state.
  driver.PointerDown({800, 300});
  driver.PointerUp();
  driver.Advance();
  EXPECT_EQ(clicked, std::vector<std::string>{"B"}) << "a tap within one frame";
}

TEST_F(UiEventSystemTest, ScreenSwitchedOffDuringThePressCancelsTheClick) {
  Build([this](World& w) { Button(w, "Shop", kMiddle, &ScreenObject(w, "Menu", true)); });
  driver.PointerDown(kMiddle);
  driver.Advance();
  // The press has already landed on Shop, so this shows that the screen's switch is looked at
  // again on release.
  world.FindByName("Menu")->GetComponent<UiScreen>()->pointerInput = false;  // an overlay opened
  driver.PointerUp();
  driver.Advance();
  EXPECT_TRUE(clicked.empty());
}

TEST_F(UiEventSystemTest, AFailingButtonIsLoggedAndTheOthersStillWork) {
  Build([this](World& w) {
    Button(w, "Good", {300, 300});
    // Built by hand because Button always installs the recording handler, and this one has to
    // throw.
    w.CreateObject("Bad").AddComponent<UiRect>();
    SceneObject& bad = *w.FindByName("Bad");
    bad.SetPosition({800, 300, 0});
    bad.AddComponent<UiButton>("Bad.Boom()", [] { throw std::runtime_error("boom"); });
  });
  std::vector<std::string> errors;
  // The sink writes to a local list by reference, so it must be removed before the test ends.
  int sink = log::AddSink([&](log::Level level, std::string_view text) {
    if (level == log::Level::Error) errors.emplace_back(text);
  });
  // The failing button goes first, so the click on Good shows that the exception did not stop
  // later input.
  Tap({800, 300});
  Tap({300, 300});
  log::RemoveSink(sink);

  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bad"), std::string::npos);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(clicked, std::vector<std::string>{"Good"});
}

TEST_F(UiEventSystemTest, BoxesFollowTheLossyScaleAndTheScreenSize) {
  Build([this](World& w) {
    SceneObject& canvas = w.CreateObject("Canvas");
    canvas.SetPosition({kMiddle, 0});
    Button(w, "Wide", kMiddle, &canvas);
    canvas.SetLocalScale({2, -1, 1});  // doubled and mirrored: 400 × 100 on screen
  });
  // The width is 200 × 2 = 400, so x runs from 340 to 740, and the height is 100 × |-1| = 100, so
  // y runs from 910 to 1010. The probes stand one unit inside and one outside these edges; a
  // negative scale must not turn the box inside out.
  EXPECT_EQ(ElementName({540 + 199, 960}), "Wide");
  EXPECT_EQ(ElementName({540 - 199, 960 + 49}), "Wide");
  EXPECT_EQ(ElementName({540 + 201, 960}), "");
  EXPECT_EQ(ElementName({540, 960 + 51}), "");

  // A half-size window: the pointer's pixels are stretched to the layout's.
  world.screen() = {540, 960};
  // Doubled in both directions, (270, 480) becomes (540, 960). Unstretched, it would lie left of
  // the box and miss it.
  Tap({270, 480});
  EXPECT_EQ(clicked, std::vector<std::string>{"Wide"});
}

}  // namespace
// The keyboard reaches what a finger could: Tab walks the buttons in reading order, leaving out
// those under a blocking panel or on a screen with input off; Enter presses the focused one;
// Escape presses the way back that is in reach, never one that is covered.
TEST_F(UiEventSystemTest, TheKeyboardFocusesPressesAndGoesBackAmongReachableButtons) {
  Build([this](World& w) {
    Button(w, "Covered", {540, 300});  // under the panel below
    SceneObject& off = ScreenObject(w, "Off", false);
    Button(w, "Blocked", {540, 500}, &off);
    // Centred at y 350 and 700 high, it covers y 0 to 700 across the full width, and leaves the
    // four buttons below it in this list free.
    w.CreateObject("Panel").AddComponent<UiRect>(Vec2{1080, 700}, true).object().SetPosition({540, 350, 0});
    Button(w, "Right", {800, 1500});
    Button(w, "Left", {280, 1500});
    Button(w, "Top", {540, 1800});
    Button(w, "Lower", {540, 1000}).GetComponent<UiButton>()->back = true;
  });
  // Two buttons are now marked as the way back, and only Lower is in reach.
  world.FindByName("Covered")->GetComponent<UiButton>()->back = true;
  // Holds one key for exactly one frame. All flags are cleared afterwards, so that the next frame
  // does not see the same key again.
  auto key = [&](bool UiKeys::*which) {
    world.keys().*which = true;
    driver.Advance();
    world.keys() = {};
  };
  auto focusedName = [&] { return events().focused() ? events().focused()->name() : std::string("(none)"); };

  EXPECT_EQ(focusedName(), "(none)");
  std::vector<std::string> order;
  // Four buttons can be reached; the fifth step shows that the walk wraps round to the first.
  for (int i = 0; i < 5; ++i) {
    key(&UiKeys::focusNext);
    order.push_back(focusedName());
  }
  // A larger y is higher up, so Top (1800) comes first. Left and Right share y 1500 and go by x,
  // although Right was created earlier. Lower (1000) is last.
  EXPECT_EQ(order, (std::vector<std::string>{"Top", "Left", "Right", "Lower", "Top"}));
  // From Top, one step back wraps to the last button.
  key(&UiKeys::focusPrevious);
  EXPECT_EQ(focusedName(), "Lower");

  // Lower is clicked twice for different reasons: first as the focused button, then as the way
  // back.
  key(&UiKeys::press);
  key(&UiKeys::back);
  EXPECT_EQ(clicked, (std::vector<std::string>{"Lower", "Lower"}));

  // A focused button that a panel comes to cover loses the focus.
  world.CreateObject("Cover").AddComponent<UiRect>(Vec2{1080, 1920}, true).object().SetPosition({540, 960, 0});
  // No frame has run since the cover was made, so the focus must already count as lost when it is
  // asked for.
  EXPECT_EQ(focusedName(), "(none)");
  key(&UiKeys::press);
  key(&UiKeys::back);
  EXPECT_EQ(clicked.size(), 2u);
}

// The first focus key lands on a screen's main action rather than the top button, and pause
// presses the pause button; both only while a touch could reach them.
TEST_F(UiEventSystemTest, FocusStartsOnTheMainActionAndPauseReachesThePauseButton) {
  auto key = [&](bool UiKeys::*which) {
    world.keys().*which = true;
    driver.Advance();
    world.keys() = {};
  };
  auto focusedName = [&] { return events().focused() ? events().focused()->name() : std::string("(none)"); };
  // Each round builds the scene anew, so nothing has the focus when its key comes.
  for (bool UiKeys::*first : {&UiKeys::focusNext, &UiKeys::focusPrevious, &UiKeys::press}) {
    Build([this](World& w) {
      Button(w, "Cog", {900, 1800});
      Button(w, "Play", {540, 900}).GetComponent<UiButton>()->main = true;
      Button(w, "Pause", {540, 400}).GetComponent<UiButton>()->pause = true;
    });
    // With nothing focused, even the press key only sets the focus, which is why no click is
    // recorded after the loop.
    key(first);
    EXPECT_EQ(focusedName(), "Play");
  }
  EXPECT_TRUE(clicked.empty());
  // Pause works while the focus is on Play, so it does not depend on the focus.
  key(&UiKeys::pause);
  EXPECT_EQ(clicked, std::vector<std::string>{"Pause"});

  // Covered, neither is in reach: the focus starts at the top, and pause does nothing.
  SceneObject& cover = world.CreateObject("Cover");
  // Covers y 300 to 1000, which takes in Play at 900 and Pause at 400 but not Cog at 1800.
  cover.SetPosition({540, 650, 0});
  cover.AddComponent<UiRect>(Vec2{1080, 700}, true);
  driver.Advance();
  key(&UiKeys::pause);
  key(&UiKeys::focusNext);
  EXPECT_EQ(focusedName(), "Cog");
  // The one click is the earlier pause; the covered button added none.
  EXPECT_EQ(clicked.size(), 1u);
}

}  // namespace bv
