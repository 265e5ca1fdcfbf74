// The window, under SDL's offscreen driver: pictures checked where a fault would show, and clicks on the
// drawn places of widgets against `tap` on them.
#include "TinyScene.h"
#include "tests/engine/TempDirectory.h"
#include "engine/core/Application.h"
#include "engine/ui/IPointerClickHandler.h"
#include "WindowLudo.h"
#include "app/ScriptRunner.h"
#include "app/WindowPresenter.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "foundation/BasePopup.h"
#include "games/ludo/BoardControllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using App::WindowPresenter;
using Engine::SceneObject;
namespace W = Builders::Widgets;

std::unique_ptr<WindowPresenter> OpenWindow() {
    // Has to be set before the presenter is made, because SDL picks its video driver when video
    // starts. The 1 overrides a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The tests take (540, 960) as the canvas centre, so the canvas is 1080 by 1920. This window
    // has the same 9:16 shape, and a canvas unit is 450 / 1080, about 0.42 of a pixel.
    return std::make_unique<WindowPresenter>(450, 800);
}

// Signed channels, so that a difference of two colours can go below zero before abs is taken.
struct Rgb {
    int r, g, b;
};
// Alpha, the top byte, is dropped: 0xFF00CC33 gives 0, 204, 51.
Rgb RgbOf(uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 255), static_cast<int>(argb >> 8 & 255), static_cast<int>(argb & 255)};
}
// Each channel is compared by itself and the limit is inclusive. The slack absorbs rounding and
// blending in the drawn picture.
bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Rounds instead of cutting off, so a channel of 0.8 becomes 204, on the same 0 to 255 scale as
// the pixels.
Rgb RgbOf(Engine::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// The colour of the window's picture at a point of the canvas.
Rgb At(WindowPresenter& w, const WindowPresenter::Pixels& p, float x, float y) {
    int wx = 0, wy = 0;
    w.CanvasToWindow(x, y, wx, wy);
    // The clamp keeps the read inside the picture. A point beyond the edge therefore gives the
    // colour of the nearest edge pixel and no error.
    return RgbOf(p.At(std::clamp(wx, 0, p.width - 1), std::clamp(wy, 0, p.height - 1)));
}

// The cast is to a reference, so an object with a plain transform throws std::bad_cast here and
// does not go on with a null.
Engine::RectTransform& RectOf(SceneObject& o) {
    return dynamic_cast<Engine::RectTransform&>(o.GetTransform());
}

// A root that covers the screen through its rect transform, so that what is placed in it is placed by it.
SceneObject& PlacedRoot(const std::string& name) {
    auto& root = W::Panel(nullptr, name);
    // Anchors at opposite corners and a size delta of zero make the rect exactly as large as its
    // parent.
    RectOf(root).SetAnchorMin({0, 0});
    RectOf(root).SetAnchorMax({1, 1});
    RectOf(root).SetSizeDelta({0, 0});
    return root;
}

// The position is the offset of the box's centre from the parent's centre, with y pointing up. On
// the canvas y points down, so in a full-screen root {200, -300} lands at (740, 1260).
Engine::Ui::Image& ColourBox(SceneObject& parent, const std::string& name, Engine::Color c, Engine::Vector2 at,
                             Engine::Vector2 size) {
    auto& image = W::Picture(&parent, name);
    image.SetColor(c);
    RectOf(image.GameObject()).SetAnchoredPosition(at);
    RectOf(image.GameObject()).SetSizeDelta(size);
    return image;
}

// The mean x of the pixels of a colour inside a box of the canvas, or -1 when there are none.
double MeanX(WindowPresenter& w, const WindowPresenter::Pixels& p, App::WindowLayout::Box box, Rgb colour) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    w.CanvasToWindow(box.x, box.y, x0, y0);
    w.CanvasToWindow(box.x + box.w, box.y + box.h, x1, y1);
    double sum = 0;
    int n = 0;
    // The box may reach past the window, so the loop is cut to the picture before any pixel is
    // read.
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
            if (Near(RgbOf(p.At(x, y)), colour, 60)) sum += x, ++n;
    // A mean is never negative, so -1 cannot be mistaken for a position.
    return n ? sum / n : -1;
}

// A click at a point of the canvas, as SDL delivers it from the mouse.
void ClickAt(WindowPresenter& w, float x, float y) {
    int wx = 0, wy = 0;
    w.CanvasToWindow(x, y, wx, wy);
    // Press and release are both queued before the single pump below, so the presenter handles
    // them as one click in this order.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        // The event carries the window's own id, as a real mouse event would.
        e.button.windowID = w.WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
        SDL_PushEvent(&e);
    }
    w.PumpEvents();
}

struct WindowScene : AppTests::TinyScene {
    std::unique_ptr<WindowPresenter> window;
    void SetUp() override {
        // The scene is loaded and stepped once before the window opens, so the first OnFrame
        // already has something to draw.
        TinyScene::SetUp();
        window = OpenWindow();
    }
    // The window goes while the engine and the scene of the base fixture still exist.
    void TearDown() override { window.reset(); }
};

TEST_F(WindowScene, APlacedWidgetIsDrawnInsideItsRectAndNothingOutside) {
    auto& root = PlacedRoot("Placed");
    const Engine::Color red{0.9f, 0.1f, 0.1f, 1};
    ColourBox(root, "redBox", red, {200, -300}, {200, 100});
    engine.Step();
    window->OnFrame();
    const auto p = window->ReadPixels();
    // the rect: centred 200 right of and 300 below the screen's centre (y up in the transform)
    const float cx = 540 + 200, cy = 960 + 300;
    EXPECT_TRUE(Near(At(*window, p, cx, cy), RgbOf(red)));
    // The box reaches 100 sideways and 50 up and down from its centre. This point lies 10 inside
    // the left and top edges, and the two below lie 30 beyond the right and bottom ones.
    EXPECT_TRUE(Near(At(*window, p, cx - 90, cy - 40), RgbOf(red)));
    EXPECT_FALSE(Near(At(*window, p, cx + 130, cy), RgbOf(red)));
    EXPECT_FALSE(Near(At(*window, p, cx, cy + 80), RgbOf(red)));
    const auto* item = window->LastFrame().Find(root.FindChild("redBox"));
    ASSERT_NE(item, nullptr);
    // The left top corner is the centre less half the size: 740 - 100 = 640 and 1260 - 50 = 1210.
    EXPECT_EQ(item->box, (App::WindowLayout::Box{640, 1210, 200, 100}));
}

TEST_F(WindowScene, ALineIsDrawnFromItsFirstLetterOnTheSideItsScriptStartsFrom) {
    struct Case {
        const char* markup;
        bool firstOnTheRight;
    };
    // The first word in reading order is red and the second blue, so their places in the picture
    // tell the direction. In the last case the line begins in Persian, so the Latin word must
    // stand to the left.
    const Case cases[] = {
        {"<color=#FF0000>سلام</color> <color=#0000FF>دنیا</color>", true},
        {"<color=#FF0000>Hello</color> <color=#0000FF>world</color>", false},
        {"<color=#FF0000>بازی</color> <color=#0000FF>Ludo</color>", true},
    };
    auto& root = PlacedRoot("Lines");
    auto& text = W::PlainText(&root, "line");
    RectOf(text.GameObject()).SetSizeDelta({900, 120});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        text.SetText(c.markup);
        engine.Step();
        window->OnFrame();
        const auto p = window->ReadPixels();
        // The text's own rect, 900 by 120 around the canvas centre: 540 - 450 = 90 and 960 - 60 =
        // 900.
        const App::WindowLayout::Box box{90, 900, 900, 120};
        const double red = MeanX(*window, p, box, {255, 0, 0}), blue = MeanX(*window, p, box, {0, 0, 255});
        // Both colours must be found first, because a -1 in the comparison below would still give
        // an answer.
        ASSERT_GT(red, 0);
        ASSERT_GT(blue, 0);
        EXPECT_EQ(red > blue, c.firstOnTheRight);
    }
}

TEST_F(WindowScene, APopupIsDrawnAboveTheSceneWhichIsShadedBehindIt) {
    auto& root = PlacedRoot("Scene");
    const Engine::Color green{0.1f, 0.8f, 0.2f, 1}, yellow{0.95f, 0.85f, 0.1f, 1};
    ColourBox(root, "ground", green, {0, 0}, {800, 800});
    engine.Step();
    window->OnFrame();
    auto before = window->ReadPixels();
    ASSERT_TRUE(Near(At(*window, before, 540, 960), RgbOf(green)));
    // x = 890 is still on the green box, which ends at 940, but outside the popup's card, which
    // will end at 690. So it shows the shade alone.
    const Rgb edgeBefore = At(*window, before, 540 + 350, 960);

    auto& popup = W::Panel(nullptr, "TestPopup");
    // This component is what makes a plain panel count as a popup here.
    popup.AddComponent<BasePopup>();
    ColourBox(popup, "card", yellow, {0, 0}, {300, 300});
    engine.Step();
    window->OnFrame();
    const auto after = window->ReadPixels();
    EXPECT_TRUE(Near(At(*window, after, 540, 960), RgbOf(yellow)));
    const Rgb edgeAfter = At(*window, after, 540 + 350, 960);
    // The green there starts at about 204, so it has to fall below 153.
    EXPECT_LT(edgeAfter.g, edgeBefore.g * 3 / 4);
    // a click on the shade does not reach the scene under it
    EXPECT_EQ(window->LastFrame().HitTest(540 + 350, 960), nullptr);
}

TEST_F(WindowScene, NothingIsDrawnWhenNothingChanged) {
    window->OnFrame();
    // Counted after the first draw, so the five idle frames that follow must add nothing to it.
    const int64_t drawn = window->DrawnFrames();
    for (int i = 0; i < 5; ++i) {
        engine.Step();
        window->OnFrame();
    }
    EXPECT_EQ(window->DrawnFrames(), drawn);
    // Goes directly to the button without a mouse event, so the changed counter text is the only
    // reason to draw again.
    Engine::Ui::UiInput::Click(*Engine::Ui::UiTree::Resolve("okBtn").object.Get());
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // frames are drawn at most at a screen's pace
    EXPECT_TRUE(window->OnFrame()); // "clicks 1"
    // No engine step lies between the two calls, so the second one finds nothing new.
    EXPECT_FALSE(window->OnFrame());
}

TEST_F(WindowScene, AScreenshotIsAPngOfTheWindow) {
    EngineTests::TempDirectory out;
    App::Host host;
    // The step also draws, so the window has a picture by the time the script asks for one.
    host.step = [this] {
        engine.Step();
        window->OnFrame();
        return true;
    };
    host.screenshot = [this](const std::string& file) { return window->Screenshot(file); };
    const std::string file = (out.Path() / "shot.png").string();
    const auto result = App::RunScript({"screenshot " + file}, "shot.script", host);
    ASSERT_EQ(result.exitCode, 0) << result.message;
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    // The first byte of a PNG signature is not a letter, and the name follows in bytes 1 to 3.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(magic + 1), 3), "PNG");
    // without a window the command is refused
    App::Host headless;
    headless.step = [] { return true; };
    // The path is the same as before, so the missing screenshot callback is what makes the script
    // fail.
    EXPECT_EQ(App::RunScript({"screenshot " + file}, "shot.script", headless).exitCode, 1);
}

// A click on the drawn place of a widget does what `tap` on it does: it reaches the object that a tap on the
// widget reaches (the nearest one with a click handler, from the target up), and it changes what a tap
// changes.
struct ClickCase {
    const char* target;
    // Read once before and once after the click. Only a difference is checked, so any value that
    // can be written as text will do.
    std::function<std::string()> state; // what a tap changes
};

// Starts at the object itself and climbs through its parents. A disabled handler is passed over,
// and null means that nobody up to the root takes the click.
SceneObject* ClickHandlerOf(SceneObject* o) {
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (c->IsEnabled() && dynamic_cast<Engine::Ui::IPointerClickHandler*>(c.get())) return o;
    return nullptr;
}

void ExpectClicksDoWhatTapsDo(Engine::Testing::TestEngine& engine, WindowPresenter& window,
                              const std::vector<ClickCase>& cases) {
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.target);
        // Each case starts from a new layout, since the click before it may have changed the
        // scene.
        engine.Step();
        window.OnFrame();
        const App::ResolvedTarget target = App::ResolveTarget(c.target);
        ASSERT_TRUE(target.object) << target.error;
        const auto* item = window.LastFrame().Find(target.object.Get());
        ASSERT_NE(item, nullptr);
        // off the screen: the wheel brings it in
        auto off = [](const App::WindowLayout::Item* i) {
            // The result doubles as the wheel step: -1 scrolls down to a target below the canvas,
            // 1 scrolls up to one above it, and 0 means its centre is already within the height.
            return i->box.CenterY() > App::WindowLayout::CANVAS_HEIGHT ? -1 : i->box.CenterY() < 0 ? 1 : 0;
        };
        // The limit of 40 turns makes a target that cannot be scrolled into view fail at the
        // assertions below and not loop forever.
        for (int turns = 0; item && off(item) != 0 && turns < 40; ++turns) {
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.windowID = window.WindowId();
            wheel.wheel.y = off(item);
            SDL_PushEvent(&wheel);
            window.PumpEvents();
            window.OnFrame();
            // The item belongs to the layout of one frame, so it is looked up again after each
            // scroll. Null ends the loop.
            item = window.LastFrame().Find(target.object.Get());
        }
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(off(item), 0);
        // The topmost thing at the centre may be a label inside the widget, so the hit is compared
        // with the handler found by climbing from the target.
        EXPECT_EQ(window.LastFrame().HitTest(item->box.CenterX(), item->box.CenterY()),
                  ClickHandlerOf(target.object.Get()));
        const std::string before = c.state();
        ClickAt(window, item->box.CenterX(), item->box.CenterY());
        // The steps give the scene time to react before the state is read again.
        engine.Step(2);
        EXPECT_NE(c.state(), before);
    }
}

TEST_F(WindowScene, ClickingAWidgetWhereItIsDrawnDoesWhatTapDoes) {
    auto text = [](const char* name) {
        // The name is resolved at every call, so the state is always that of the object now in the
        // scene.
        return [name] { return Engine::Ui::UiTree::Resolve(name).object.Get()->GetComponent<Engine::Ui::Text>()->ShownText(); };
    };
    ExpectClicksDoWhatTapsDo(engine, *window,
                             {
                                 {"okBtn", text("counter")},
                                 {"musicToggle", [this] { return std::to_string(MusicToggle().IsOn()); }},
                                 {"nameField", [this] { return std::to_string(Field().IsFocused()); }},
                             });
    // and `tap` itself makes the same changes
    const int clicksByMouse = clicks;
    App::Host host;
    host.step = [this] {
        engine.Step();
        return true;
    };
    ASSERT_EQ(App::RunScript({"tap okBtn", "tap musicToggle"}, "taps.script", host).exitCode, 0);
    EXPECT_EQ(clicks, clicksByMouse + 1);
    EXPECT_FALSE(MusicToggle().IsOn()); // on by the click, off by the tap
}

TEST_F(WindowScene, EscapeIsTheBackKeyAndClosingTheWindowQuits) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    window->PumpEvents();
    // The pump only passes the key on. The counter looks for it in its Update, which needs a step.
    engine.Step();
    EXPECT_EQ(back.Get()->count, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PumpEvents();
    // The quit request is visible right after the pump, with no engine step.
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

struct WindowLudo : AppTests::WindowLudoMatch {
    std::unique_ptr<WindowPresenter> window;
    void SetUp() override {
        // The match fixture sets up the engine that the window draws from, so it comes first here
        // and goes last in TearDown.
        WindowLudoMatch::SetUp();
        window = OpenWindow();
    }
    void TearDown() override {
        window.reset();
        WindowLudoMatch::TearDown();
    }
};

TEST_F(WindowLudo, EachTokenIsDrawnInItsColourOnItsSquare) {
    StartBotMatch(1);
    auto& m = Ludo();
    // Mode 1 seats four players with four tokens each. Checking the count keeps the loop below
    // from passing on a short list.
    ASSERT_EQ(m.AllTokens().size(), 16u);
    window->OnFrame();
    const auto p = window->ReadPixels();
    for (const auto& ref : m.AllTokens()) {
        auto* token = ref.Get();
        ASSERT_NE(token, nullptr);
        SCOPED_TRACE(token->GameObject().Name());
        const auto* item = window->LastFrame().Find(&token->GameObject());
        // A token is a child of the square it stands on, so the parent's box is where its centre
        // must lie.
        const auto* square = window->LastFrame().Find(token->GameObject().Parent());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(square, nullptr);
        EXPECT_TRUE(square->box.Contains(item->box.CenterX(), item->box.CenterY()));
        const Engine::Color colour = token->GetComponent<Engine::Ui::Image>()->Color();
        // The colour is read from the token's own image, so the test holds no table of player
        // colours. The tolerance is 20 here, wider than the usual 12.
        EXPECT_TRUE(Near(At(*window, p, item->box.CenterX(), item->box.CenterY()), RgbOf(colour), 20));
    }
}

TEST_F(WindowLudo, ClickingTheDieAndATokenWhereTheyAreDrawnPlaysAsTapsDo) {
    StartBotMatch(0);
    auto& m = Ludo();
    ASSERT_TRUE(m.IsMyTurn());

    using Engine::Net::HttpMethod;
    ExpectClicksDoWhatTapsDo(engine, *window,
                             {{"dice", [this] { return std::to_string(Count(HttpMethod::Post, "/api/v1/ludo/m1/roll-dice")); }}});
    // The number arrives as a separate server event. The test sends a 6, which lets a token leave
    // home.
    Emit("ludo:roll-dice", {{"userId", "me"}, {"diceNumber", 6}});
    auto* token = m.FindToken("t-me-0");
    ASSERT_NE(token, nullptr);
    // Selection does not have to be open at once, so the engine runs for up to 5 seconds until it
    // is.
    ASSERT_TRUE(engine.RunUntil([&] { return token->IsSelectable(); }, 5));
    // a chosen token leaves home, and no token can be chosen any more
    ExpectClicksDoWhatTapsDo(engine, *window, {{"token_blue_0", [&m, token] {
                                                    // Both flags are joined as digits, so the state goes
                                                    // from "11" to "00" when the token leaves home and
                                                    // the choice closes.
                                                    return std::to_string(m.State()->IsAtHome({0, 0})) +
                                                           std::to_string(token->IsSelectable());
                                                }}});
}

} // namespace
