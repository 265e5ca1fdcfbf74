/*
 * Checks animator parameters, gradients, colour conversions, image properties and scrolling, one
 * test for each. The tests that need scene objects start a TestEngine first, while the gradient
 * and colour tests are pure calculation. Values are set and read straight back; the only step in
 * these tests gives the animator's history a known frame number.
 */
#include "engine/core/Console.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Ui;

namespace {
// Compares channel by channel with a small tolerance, because blending and colour conversion leave
// rounding errors. The text names the case that failed.
void ExpectColorNear(Color a, Color b, const std::string& what) {
    EXPECT_NEAR(a.r, b.r, 1e-4) << what;
    EXPECT_NEAR(a.g, b.g, 1e-4) << what;
    EXPECT_NEAR(a.b, b.b, 1e-4) << what;
    EXPECT_NEAR(a.a, b.a, 1e-4) << what;
}
} // namespace

TEST(Animator, DeclaredParametersReadBackUnknownNamesWarnAndEverySetIsRecorded) {
    Testing::TestEngine engine;
    auto& animator = SceneObject::CreateUi("Chest").AddComponent<Animator>();
    animator.DeclareBool("IsOpen");
    animator.DeclareFloat("OpenValue", 0.25f);
    animator.DeclareTrigger("Shake");
    EXPECT_FLOAT_EQ(animator.GetFloat("OpenValue"), 0.25f);

    // Three frames pass first, so the frame number in the history is shown to be 3 and not just a
    // default 0.
    engine.Step(3);
    animator.SetBool("IsOpen", true);
    animator.SetFloat("OpenValue", 0.75f);
    animator.SetTrigger("Shake");
    animator.SetBool("Missing", true);
    // A set of the wrong type is refused with a warning, and IsOpen keeps the true it was given
    // above.
    animator.SetFloat("IsOpen", 2); // wrong type
    EXPECT_TRUE(animator.GetBool("IsOpen"));
    EXPECT_FLOAT_EQ(animator.GetFloat("OpenValue"), 0.75f);
    // A trigger reads as a bool: true from SetTrigger until it is reset.
    EXPECT_TRUE(animator.GetBool("Shake"));
    EXPECT_FALSE(animator.GetBool("Missing"));
    EXPECT_TRUE(engine.LogContains("parameter 'Missing' does not exist"));
    EXPECT_TRUE(engine.LogContains("parameter 'IsOpen' is a bool, not a float"));
    animator.ResetTrigger("Shake");
    EXPECT_FALSE(animator.GetBool("Shake"));

    const auto& h = animator.History();
    // Five sets and one reset. Declarations and reads are not recorded, but refused sets are.
    ASSERT_EQ(h.size(), 6u);
    EXPECT_EQ(h[0].kind, AnimatorSet::Kind::Bool);
    EXPECT_EQ(h[0].name, "IsOpen");
    EXPECT_TRUE(h[0].boolValue);
    EXPECT_EQ(h[0].frame, 3);
    EXPECT_EQ(h[1].kind, AnimatorSet::Kind::Float);
    EXPECT_FLOAT_EQ(h[1].floatValue, 0.75f);
    EXPECT_EQ(h[2].kind, AnimatorSet::Kind::Trigger);
    EXPECT_FALSE(h[3].known);
    // This parameter exists, but a set of the wrong type is marked as not known, just like one for
    // a missing name.
    EXPECT_FALSE(h[4].known);
    EXPECT_EQ(h[5].kind, AnimatorSet::Kind::ResetTrigger);
    EXPECT_TRUE(h[5].known);

    animator.SetEnabled(false);
    EXPECT_FALSE(animator.IsEnabled());
}

TEST(Gradient, EvaluatesBetweenKeysAndHoldsTheEnds) {
    Gradient g;
    // Colour and alpha have separate key lists, each with its own times. Once sorted, the colour
    // goes from red at 0 through green at 0.5 to blue at 1, and alpha falls from 1 to 0.
    g.SetKeys({{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 0.5f}}, // given out of order
              {{1.0f, 0.0f}, {0.0f, 1.0f}});
    struct Case {
        float t;
        Color expected;
    };
    // At 0.25 the colour is halfway between red and green, giving 0.5 and 0.5, while alpha is a
    // quarter of the way down at 0.75. Times outside 0 to 1 take the nearest end key.
    for (const Case& c : std::vector<Case>{{-1, {1, 0, 0, 1}},
                                           {0, {1, 0, 0, 1}},
                                           {0.25f, {0.5f, 0.5f, 0, 0.75f}},
                                           {0.5f, {0, 1, 0, 0.5f}},
                                           {0.75f, {0, 0.5f, 0.5f, 0.25f}},
                                           {1, {0, 0, 1, 0}},
                                           {2, {0, 0, 1, 0}}})
        ExpectColorNear(g.Evaluate(c.t), c.expected, "blend t=" + std::to_string(c.t));
    g.SetMode(GradientMode::Fixed);
    // Fixed mode does not blend but takes the next key after the time: green from the key at 0.5,
    // and alpha 0 from the key at 1.
    ExpectColorNear(g.Evaluate(0.25f), {0, 1, 0, 0}, "fixed t=0.25");
    ExpectColorNear(Gradient().Evaluate(0.3f), Color::White(), "no keys");
}

TEST(ColorUtility, HsvConversionsMatchKnownColoursAndRoundTrip) {
    struct Case {
        Color rgb;
        Hsv hsv;
    };
    // Hue is a fraction of a full turn. For (0.2, 0.4, 0.3) the value is the largest channel, 0.4,
    // and the saturation is (0.4 - 0.2) / 0.4 = 0.5. Green leads, so the hue is (2 + (0.3 - 0.2) /
    // 0.2) / 6 = 5/12. Greys and black have no hue and are given 0.
    for (const Case& c : std::vector<Case>{{{1, 0, 0, 1}, {0, 1, 1}},
                                           {{0, 1, 0, 1}, {1.0f / 3, 1, 1}},
                                           {{0, 0, 1, 1}, {2.0f / 3, 1, 1}},
                                           {{1, 0, 1, 1}, {5.0f / 6, 1, 1}},
                                           {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f}},
                                           {{0.2f, 0.4f, 0.3f, 1}, {5.0f / 12, 0.5f, 0.4f}},
                                           {{0, 0, 0, 1}, {0, 0, 0}}}) {
        float h, s, v;
        ColorUtility::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.hsv.h, 1e-5);
        EXPECT_NEAR(s, c.hsv.s, 1e-5);
        EXPECT_NEAR(v, c.hsv.v, 1e-5);
        ExpectColorNear(ColorUtility::HSVToRGB(h, s, v), c.rgb, "round trip");
    }
    ExpectColorNear(ColorUtility::HSVToRGB(1.0f, 1, 1), {1, 0, 0, 1}, "hue wraps");
    // The last two digits are alpha: hex 80 is 128, divided by 255.
    EXPECT_EQ(ColorUtility::ParseHex("#FF000080")->a, 128.0f / 255.0f);
    // A digit that is not hexadecimal gives an empty result.
    EXPECT_FALSE(ColorUtility::ParseHex("#GG0000"));
    // 0.5 * 255 is 127.5, which rounds up to 128 and prints as 80.
    EXPECT_EQ(ColorUtility::ToHexRGBA({1, 0.5f, 0, 1}), "FF8000FF");
}

TEST(Image, PropertiesKeepTheirRanges) {
    Testing::TestEngine engine;
    auto& image = SceneObject::CreateUi("Timer").AddComponent<Image>();
    // A new image is completely filled. Later values are clamped to the range 0 to 1.
    EXPECT_EQ(image.FillAmount(), 1.0f);
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    image.SetFillAmount(-0.5f);
    EXPECT_EQ(image.FillAmount(), 0.0f);
    image.SetFillAmount(0.3f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.3f);
    image.SetSprite("coin");
    image.SetType(ImageType::Filled);
    image.SetPixelsPerUnitMultiplier(2);
    image.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(image.Sprite(), "coin");
    EXPECT_EQ(image.Type(), ImageType::Filled);
    EXPECT_EQ(image.PixelsPerUnitMultiplier(), 2.0f);
    EXPECT_EQ(image.Color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));

    auto& group = image.GameObject().AddComponent<CanvasGroup>();
    // Group alpha is clamped in the same way, and at 0 the group hides the object it sits on.
    group.SetAlpha(2);
    EXPECT_EQ(group.Alpha(), 1.0f);
    group.SetAlpha(0);
    EXPECT_TRUE(CanvasGroup::HidesObject(image.GameObject()));
}

TEST(ScrollRect, TheNormalisedPositionMovesTheContentAndIsClamped) {
    Testing::TestEngine engine;
    auto& view = SceneObject::CreateUi("List");
    // The view is 400 high and the content 1000, which leaves 600 units to scroll. The cast relies
    // on UI objects having a RectTransform.
    static_cast<RectTransform&>(view.GetTransform()).SetSizeDelta({300, 400});
    auto& scroll = view.AddComponent<ScrollRect>();
    auto& content = SceneObject::CreateUi("Content", &view);
    auto& contentRect = static_cast<RectTransform&>(content.GetTransform());
    // With anchors and pivot all at the top left corner, the anchored y is how far the content has
    // moved up: 0 at the top of the list and 600 at the end.
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({0, 1});
    contentRect.SetPivot({0, 1});
    contentRect.SetSizeDelta({300, 1000});
    scroll.SetContent(contentRect);
    std::vector<float> seen;
    scroll.OnValueChanged().AddListener([&](Vector2 p) { seen.push_back(p.y); });

    // Position 1 is the top and 0 the bottom, so y is (1 - position) * 600; 0.5 gives 300.
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_EQ(contentRect.AnchoredPosition().y, 600.0f);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_EQ(contentRect.AnchoredPosition().y, 300.0f);
    scroll.SetVerticalNormalizedPosition(7);
    EXPECT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(contentRect.AnchoredPosition().y, 0.0f);
    // Listeners receive the clamped position, so the last entry is 1 and not the 7 that was passed
    // in.
    EXPECT_EQ(seen, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(scroll.Content().Get(), &contentRect);
}
