// The descriptions of the screen are kept per object and read again only where something changed. Each case
// changes one thing on a described screen and checks that what is described now is what a reading from
// scratch gives, and that the change shows.
#include "app/Screen.h"
#include "engine/core/ScreenChanges.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Ui;

namespace {

// A null parent makes the text a root of its own, as the toast in the case of a second root.
Text& AddText(SceneObject* parent, const std::string& name, const std::string& text) {
    auto& t = SceneObject::CreateUi(name, parent).AddComponent<Text>();
    t.SetText(text);
    return t;
}

// A screen with a widget of each kind, some inside others:
//   Screen (canvas group)
//     title, a text
//     list/row0..row2, texts
//     okButton, a button labelled by its child caption (and a second, later text)
//     field, an input field with its value and placeholder texts below it
//     music, a toggle labelled by its child label
//     timer, a slider
//     avatar, a picture named on screen
//     lockedPanel (canvas group)/innerButton
//     drawer, hidden, with a text
struct Screen {
    // Members are initialised in the order they are declared, so each parent has to stand above
    // the objects created under it. Moving a line up past its parent would use a reference that is
    // not bound yet.
    SceneObject& root = SceneObject::CreateUi("Screen");
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    Text& title = AddText(&root, "title", "Hello <b>world</b>");
    SceneObject& list = SceneObject::CreateUi("list", &root);
    Text& row0 = AddText(&list, "row0", "first");
    Text& row1 = AddText(&list, "row1", "second");
    Text& row2 = AddText(&list, "row2", "third");
    // Nothing ties the button to its caption except the place in the tree: no label is set
    // anywhere. The cases that hide, destroy, replace or precede the caption therefore test how
    // the label is found as well as its text.
    Button& button = SceneObject::CreateUi("okButton", &root).AddComponent<Button>();
    Text& caption = AddText(&button.GameObject(), "caption", "OK");
    Text& subtitle = AddText(&button.GameObject(), "subtitle", "press me");
    InputField& field = SceneObject::CreateUi("field", &root).AddComponent<InputField>();
    Text& value = AddText(&field.GameObject(), "value", "");
    Text& hint = AddText(&field.GameObject(), "hint", "Your name");
    Toggle& toggle = SceneObject::CreateUi("music", &root).AddComponent<Toggle>();
    Text& toggleLabel = AddText(&toggle.GameObject(), "label", "Music");
    Slider& slider = SceneObject::CreateUi("timer", &root).AddComponent<Slider>();
    Image& avatar = SceneObject::CreateUi("avatar", &root).AddComponent<Image>();
    SceneObject& lockedPanel = SceneObject::CreateUi("lockedPanel", &root);
    CanvasGroup& lockedGroup = lockedPanel.AddComponent<CanvasGroup>();
    Button& inner = SceneObject::CreateUi("innerButton", &lockedPanel).AddComponent<Button>();
    SceneObject& drawer = SceneObject::CreateUi("drawer", &root);
    Text& drawerText = AddText(&drawer, "note", "hidden note");

    Screen() {
        // Unlike a button's label, the value and placeholder texts are handed to the field by
        // reference. A case can thus point the placeholder at the subtitle of the button, which is
        // not below the field at all.
        field.SetTextComponent(Ref<Text>(value));
        field.SetPlaceholder(Ref<Text>(hint));
        // The starting value differs from the 0.5, 0.75 and 1 that the tests set later, so each of
        // those moves is a real change.
        slider.SetValue(0.25f);
        avatar.SetSprite("avatar_1");
        avatar.SetNamedOnScreen(true);
        AddText(&inner.GameObject(), "caption", "Inner");
        // Only the inner group starts locked and the top one is left as created, so one case can
        // unlock a group and another can lock one. Moving the toggle under this panel changes its
        // surroundings while the toggle itself is not touched.
        lockedGroup.SetInteractable(false);
        // The drawer is switched off after its text was added, so the first reading is taken with
        // a part of the tree that is hidden but filled.
        drawer.SetActive(false);
    }
};

// What the presenters read: the tree in both orders of texts, the whole screen, and the visible texts.
struct Reading {
    // Read fills these by position. All three are strings, so a changed order here would compile
    // and put the dumps under the wrong names.
    std::string logical, visual, screen;
    std::vector<std::string> texts;
    bool operator==(const Reading&) const = default;
};

Reading Read() {
    return {UiTree::Dump(false), UiTree::Dump(true), App::Screen::Describe(), App::Screen::VisibleTexts()};
}

// The same, with everything kept thrown away first.
Reading ReadFromScratch() {
    // Reporting a change of structure is what empties the kept state; no object is altered by it.
    // The next reading then fills the kept state again, so a call of this function also leaves
    // fresh lines behind for the calls after it.
    ScreenChanges::Structure();
    return Read();
}

// googletest finds this overload by the argument's type and uses it when a comparison fails. The
// two tree dumps take part in the comparison but are not printed, so when the printed parts of two
// readings look alike, the difference lies in logical or visual.
void PrintTo(const Reading& r, std::ostream* os) {
    *os << r.screen << "texts:";
    for (const auto& t : r.texts)
        *os << " [" << t << "]";
}

// The change takes the screen as an argument because the cases are made when the tests are
// registered, before any engine or screen exists. It must work only through that reference, or
// create new objects.
struct CacheCase {
    const char* what;
    std::function<void(Screen&)> change;
};

// The tests are named by number alone, so this text is what tells a reader which change failed.
void PrintTo(const CacheCase& c, std::ostream* os) {
    *os << c.what;
}

// After the change and the frame: what a reading from scratch reads, and not what was read before.
template <class Fixture>
void CheckAfterTheFrame(const std::function<void(Fixture&)>& change) {
    // The engine has to be declared before the fixture, whose member initialisers already create
    // scene objects. The fixture holds references and owns nothing, so it goes first at the end
    // without touching the objects.
    Testing::TestEngine engine;
    Fixture s;
    engine.Step(2);
    const Reading before = Read();
    // The starting point must itself be right, or the comparisons further down would prove
    // nothing.
    ASSERT_EQ(before, ReadFromScratch());
    // a second reading that is kept, so that the change below meets kept lines
    ASSERT_EQ(Read(), before);
    // The reading right after the change takes up what the change reported. For a Destroy the
    // object dies only later, in the Step, so that death has to be noticed on its own; otherwise
    // the last reading would still hold lines kept from the middle of the frame.
    change(s);
    (void)Read(); // read in the middle of the frame as well
    engine.Step(); // what the frame does with it (deaths at the destruction point)
    // This reading has to come before ReadFromScratch, which throws the kept lines away and with
    // them the evidence of a stale one.
    const Reading afterFrame = Read();
    // Without this check a change that does nothing would pass, because both readings would simply
    // be the old screen. Each new case must therefore alter something in at least one part of
    // Reading.
    EXPECT_NE(afterFrame, before) << "the change does not show";
    EXPECT_EQ(afterFrame, ReadFromScratch());
}

// A reading in the middle of a frame, before the destruction point, is right as well.
template <class Fixture>
void CheckBeforeTheFrameEnds(const std::function<void(Fixture&)>& change) {
    // The fixture is built anew instead of going on from the other check, so no Step stands
    // between the change and the reading that is compared.
    Testing::TestEngine engine;
    Fixture s;
    engine.Step(2);
    (void)Read();
    change(s);
    // Only agreement is asked for here, not that the change shows: an object marked for
    // destruction may still be there until the destruction point. The kept reading is again taken
    // before the one from scratch.
    const Reading now = Read();
    EXPECT_EQ(now, ReadFromScratch());
}

// Empty on purpose of the parameter type alone: engine and screen are created inside the check
// functions, so no case sees what another one did to its screen.
class KeptScreen : public ::testing::TestWithParam<CacheCase> {};

} // namespace

// Each case runs through both tests of this suite, once with the frame finished and once without.
TEST_P(KeptScreen, ReadsWhatAReadingFromScratchReads) {
    CheckAfterTheFrame<Screen>(GetParam().change);
}

TEST_P(KeptScreen, ReadsRightBeforeTheFrameEnds) {
    CheckBeforeTheFrameEnds<Screen>(GetParam().change);
}

// The names come from the index because the descriptions hold spaces and apostrophes, which
// googletest does not allow in a test name. The numbers start at 0, so "a text" is 0 and "a text
// deep in a list" is 1; a case inserted in the middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(
    App, KeptScreen,
    ::testing::Values(
        CacheCase{"a text", [](Screen& s) { s.title.SetText("Bye"); }},
        CacheCase{"a text deep in a list", [](Screen& s) { s.row1.SetText("2nd"); }},
        CacheCase{"a text as a plain run", [](Screen& s) { s.title.SetPlainText("<b>plain</b>"); }},
        CacheCase{"rich text off", [](Screen& s) { s.title.SetRichText(false); }},
        CacheCase{"a button's label below it", [](Screen& s) { s.caption.SetText("Accept"); }},
        CacheCase{"a toggle's label below it", [](Screen& s) { s.toggleLabel.SetText("Sound"); }},
        CacheCase{"a field's value", [](Screen& s) { s.field.SetText("Maryam"); }},
        CacheCase{"a field's placeholder text", [](Screen& s) { s.hint.SetText("Nickname"); }},
        CacheCase{"a field's placeholder replaced",
                  [](Screen& s) { s.field.SetPlaceholder(Ref<Text>(s.subtitle)); }},
        CacheCase{"a toggle switched", [](Screen& s) { s.toggle.SetIsOn(true); }},
        CacheCase{"a slider moved", [](Screen& s) { s.slider.SetValue(0.5f); }},
        CacheCase{"a button made not interactable", [](Screen& s) { s.button.SetInteractable(false); }},
        CacheCase{"a group above made interactable", [](Screen& s) { s.lockedGroup.SetInteractable(true); }},
        CacheCase{"the top group made not interactable", [](Screen& s) { s.group.SetInteractable(false); }},
        CacheCase{"a sprite", [](Screen& s) { s.avatar.SetSprite("avatar_2"); }},
        CacheCase{"a picture no longer named", [](Screen& s) { s.avatar.SetNamedOnScreen(false); }},
        CacheCase{"an object hidden", [](Screen& s) { s.row1.GameObject().SetActive(false); }},
        CacheCase{"a label hidden", [](Screen& s) { s.caption.GameObject().SetActive(false); }},
        CacheCase{"a group faded out", [](Screen& s) { s.lockedGroup.SetAlpha(0); }},
        CacheCase{"an object destroyed", [](Screen& s) { Destroy(s.row0.GameObject()); }},
        CacheCase{"a label destroyed", [](Screen& s) { Destroy(s.caption.GameObject()); }},
        CacheCase{"a label's component destroyed", [](Screen& s) { Destroy(s.caption); }},
        CacheCase{"a label's component disabled", [](Screen& s) { s.caption.SetEnabled(false); }},
        CacheCase{"a text made a button", [](Screen& s) { s.row2.GameObject().AddComponent<Button>(); }},
        CacheCase{"a button's component disabled", [](Screen& s) { s.button.SetEnabled(false); }},
        CacheCase{"an object moved under another",
                  [](Screen& s) { s.row1.GameObject().SetParent(&s.button.GameObject()); }},
        CacheCase{"a labelled object moved under a locked group",
                  [](Screen& s) { s.toggle.GameObject().SetParent(&s.lockedPanel); }},
        CacheCase{"objects reordered", [](Screen& s) { s.row0.GameObject().GetTransform().SetAsLastSibling(); }},
        CacheCase{"an object renamed to a name another has",
                  [](Screen& s) { s.list.SetName("lockedPanel"); }},
        CacheCase{"an object renamed", [](Screen& s) { s.row2.GameObject().SetName("last"); }},
        CacheCase{"an object created", [](Screen& s) { AddText(&s.list, "row3", "fourth"); }},
        CacheCase{"an object created with a name another has",
                  [](Screen& s) { AddText(&s.root, "caption", "Loose"); }},
        CacheCase{"a hidden part changed, then shown",
                  [](Screen& s) {
                      // Three changes of different kinds are made while nothing of the drawer is
                      // on screen, and no reading comes between them and the showing. When the
                      // drawer opens, the new text, the new name memo and the added object must
                      // all appear, so nothing kept from the hidden time may be used.
                      s.drawerText.SetText("note changed while hidden");
                      s.drawerText.GameObject().SetName("memo");
                      AddText(&s.drawer, "more", "added while hidden");
                      s.drawer.SetActive(true);
                  }},
        CacheCase{"an object moved out of a hidden part",
                  [](Screen& s) { s.drawerText.GameObject().SetParent(&s.list); }},
        CacheCase{"an object moved into a hidden part",
                  [](Screen& s) { s.row0.GameObject().SetParent(&s.drawer); }},
        CacheCase{"a label replaced by a new text",
                  [](Screen& s) {
                      // The old caption lives on until the destruction point, so in the middle of
                      // the frame the button has two children named caption, one of them dying.
                      // The reading before the frame ends meets both, the one after it only "Yes".
                      Destroy(s.caption.GameObject());
                      AddText(&s.button.GameObject(), "caption", "Yes");
                  }},
        CacheCase{"a text added before a label",
                  [](Screen& s) {
                      // A new child is created at the end, so it is moved to the front: the order
                      // becomes first, caption, subtitle. The button's label depends on that
                      // order, and neither the button nor its old caption was changed.
                      AddText(&s.button.GameObject(), "first", "Go").GameObject().GetTransform().SetAsFirstSibling();
                  }},
        CacheCase{"a placeholder disabled", [](Screen& s) { s.hint.SetEnabled(false); }},
        CacheCase{"a second root", [](Screen&) { AddText(nullptr, "toast", "Saved"); }},
        CacheCase{"the root renamed", [](Screen& s) { s.root.SetName("Main"); }},
        CacheCase{"two changes in one frame",
                  [](Screen& s) {
                      // The two changes hit different objects and different kinds of widget, so
                      // noticing the one must not use up the other.
                      s.row0.SetText("one");
                      s.slider.SetValue(1);
                  }}),
    [](const auto& info) { return std::to_string(info.index); });

// A text changed after the reading, with nothing else, is read again; one that did not change is kept and
// the list is the same list.
TEST(KeptTexts, ReadAgainOnlyWhereTheyChanged) {
    Testing::TestEngine engine;
    Screen s;
    engine.Step(2);
    // A vector of its own, so that the later calls cannot alter the list they are compared with.
    const std::vector<std::string> first = App::Screen::VisibleTexts();
    // The text must be there at first, or its absence after the change would mean nothing.
    EXPECT_NE(std::find(first.begin(), first.end(), "second"), first.end());
    // The slider moves from 0.25 to 0.75, a change that concerns no text.
    s.slider.SetValue(0.75f);
    EXPECT_EQ(App::Screen::VisibleTexts(), first);
    s.row1.SetText("changed");
    // No Step comes between SetText and this call: a changed text is seen at once, not from the
    // next frame on.
    const auto& now = App::Screen::VisibleTexts();
    EXPECT_EQ(std::find(now.begin(), now.end(), "second"), now.end());
    EXPECT_NE(std::find(now.begin(), now.end(), "changed"), now.end());
}

namespace {

// A screen whose short paths need more than a name:
//   Screen
//     title
//     list/row0                       "Screen/list/row0": "list/row0" is shared below
//     card/caption                    "card/caption"
//     lockedPanel/innerCard/caption   "innerCard/caption"
//     drawer2/list/row0               "drawer2/list/row0" names the hidden row below the root drawer2
//     field, an input field with its placeholder hint outside it
//   drawer2/list/row0, hidden
struct Names {
    // As in Screen, parents are declared above their children because the initialisers run in this
    // order. Several objects share the names caption, list, row0 and drawer2, so how one object is
    // named depends on others elsewhere in the tree.
    SceneObject& root = SceneObject::CreateUi("Screen");
    Text& title = AddText(&root, "title", "Title");
    SceneObject& list = SceneObject::CreateUi("list", &root);
    Text& row0 = AddText(&list, "row0", "first");
    SceneObject& card = SceneObject::CreateUi("card", &root);
    Text& caption = AddText(&card, "caption", "OK");
    SceneObject& lockedPanel = SceneObject::CreateUi("lockedPanel", &root);
    SceneObject& innerCard = SceneObject::CreateUi("innerCard", &lockedPanel);
    Text& innerCaption = AddText(&innerCard, "caption", "Inner");
    SceneObject& drawer = SceneObject::CreateUi("drawer2", &root);
    SceneObject& drawerList = SceneObject::CreateUi("list", &drawer);
    Text& deepRow = AddText(&drawerList, "row0", "deep");
    // This root repeats the names of the inner drawer. The full path of its row,
    // drawer2/list/row0, is therefore also the end of the deep row's path,
    // Screen/drawer2/list/row0.
    SceneObject& otherRoot = SceneObject::CreateUi("drawer2");
    SceneObject& otherList = SceneObject::CreateUi("list", &otherRoot);
    Text& hiddenRow = AddText(&otherList, "row0", "hidden");
    InputField& field = SceneObject::CreateUi("field", &root).AddComponent<InputField>();
    Text& hint = AddText(&root, "hint", "Your name");

    Names() {
        // An inactive row still counts when paths are made. The cases that destroy, rename or move
        // it expect the reading to change, although its own text is not on screen.
        hiddenRow.GameObject().SetActive(false);
        // The hint lies beside the field, not below it. A change of its text has to reach the
        // field's line through this reference, since going up through the parents of the hint
        // never meets the field.
        field.SetPlaceholder(Ref<Text>(hint));
    }
};

struct NamesCase {
    const char* what;
    std::function<void(Names&)> change;
};

void PrintTo(const NamesCase& c, std::ostream* os) {
    *os << c.what;
}

// A second suite is needed because its cases change a Names fixture; the checks are the same
// templates.
class KeptShortPaths : public ::testing::TestWithParam<NamesCase> {};

} // namespace

TEST_P(KeptShortPaths, ReadWhatAReadingFromScratchReads) {
    CheckAfterTheFrame<Names>(GetParam().change);
}

TEST_P(KeptShortPaths, ReadRightBeforeTheFrameEnds) {
    CheckBeforeTheFrameEnds<Names>(GetParam().change);
}

// In many of these cases the line that must change belongs to an object nobody touched. Renaming
// innerCard to card, for example, gives two paths that end in card/caption, so the untouched
// caption needs Screen/card/caption and the inner one lockedPanel/card/caption. Renaming the first
// caption to heading does the reverse: each of the two is then the only one of its name.
INSTANTIATE_TEST_SUITE_P(
    App, KeptShortPaths,
    ::testing::Values(
        NamesCase{"a placeholder outside its field", [](Names& s) { s.hint.SetText("Nickname"); }},
        NamesCase{"a second object of one name", [](Names& s) { AddText(&s.root, "title", "Title 2"); }},
        NamesCase{"an object created with a shared name",
                  [](Names& s) { AddText(&s.list, "caption", "Loose"); }},
        NamesCase{"an object of a shared name destroyed", [](Names& s) { Destroy(s.caption.GameObject()); }},
        NamesCase{"an object of a shared name hidden", [](Names& s) { s.innerCaption.GameObject().SetActive(false); }},
        NamesCase{"a rename that makes a path ambiguous", [](Names& s) { s.innerCard.SetName("card"); }},
        NamesCase{"a rename that makes a path no longer ambiguous",
                  [](Names& s) { s.caption.GameObject().SetName("heading"); }},
        NamesCase{"an object renamed to a shared name", [](Names& s) { s.title.GameObject().SetName("caption"); }},
        NamesCase{"an object moved beside one of its name",
                  [](Names& s) { s.caption.GameObject().SetParent(&s.innerCard); }},
        NamesCase{"an object moved so that its path needs fewer parts",
                  [](Names& s) { s.row0.GameObject().SetParent(&s.lockedPanel); }},
        NamesCase{"a parent renamed so that a path needs fewer parts", [](Names& s) { s.drawer.SetName("box"); }},
        NamesCase{"a parent moved under a parent of another's name",
                  [](Names& s) { s.list.SetParent(&s.lockedPanel); }},
        NamesCase{"a hidden object that a trailing part names destroyed",
                  [](Names& s) { Destroy(s.hiddenRow.GameObject()); }},
        NamesCase{"a hidden object that a trailing part names renamed",
                  [](Names& s) { s.hiddenRow.GameObject().SetName("row9"); }},
        NamesCase{"a hidden object that a trailing part names moved",
                  [](Names& s) { s.hiddenRow.GameObject().SetParent(&s.otherRoot); }},
        NamesCase{"a hidden parent on a trailing part's way renamed", [](Names& s) { s.otherList.SetName("rows"); }},
        NamesCase{"a hidden object that a trailing part names shown",
                  [](Names& s) { s.hiddenRow.GameObject().SetActive(true); }},
        NamesCase{"a hidden object added where a trailing part names it",
                  [](Names& s) {
                      // First a visible row whose path ends in lockedPanel/list/row0, an ending
                      // that no other row has so far.
                      SceneObject& list = SceneObject::CreateUi("list", &s.lockedPanel);
                      AddText(&list, "row0", "x");
                      // Then a root of the same name, so that the full path of its row is exactly
                      // that ending. The row is hidden through its parent, which is switched off
                      // before the row is added, and not by a switch of its own.
                      SceneObject& root = SceneObject::CreateUi("lockedPanel");
                      SceneObject& hidden = SceneObject::CreateUi("list", &root);
                      hidden.SetActive(false);
                      AddText(&hidden, "row0", "y");
                  }},
        NamesCase{"a root renamed to a name on a trailing part", [](Names& s) { s.otherRoot.SetName("lockedPanel"); }},
        NamesCase{"a root renamed to a name on a trailing part that it holds",
                  [](Names& s) {
                      // The hidden caption does no harm under the name drawer2. Only the new name
                      // of its root makes its full path card/caption, which until then named the
                      // visible caption of the card; the rename of a root has to reach the paths
                      // of objects under other roots.
                      AddText(&s.otherRoot, "caption", "x").GameObject().SetActive(false);
                      s.otherRoot.SetName("card");
                  }},
        NamesCase{"a root created with a name on a trailing part",
                  [](Names&) { AddText(&SceneObject::CreateUi("card"), "caption", "x").GameObject().SetActive(false); }},
        NamesCase{"a root removed", [](Names& s) { Destroy(s.otherRoot); }},
        NamesCase{"an inner object renamed to a root's name", [](Names& s) { s.lockedPanel.SetName("drawer2"); }}),
    [](const auto& info) { return std::to_string(info.index); });
