/*
 * Drives the drop-down, slider, input field and toggle through their setters and through simulated
 * pointer and key input. Change listeners append to local lists, so the tests can tell a change
 * that notifies from one that is clamped away, repeated or made silently. Pointer tests use canvas
 * coordinates with y growing upwards, and a press and its release are separate steps. The closing
 * tests check that copied controls refer to their own parts, and that an event tolerates listeners
 * being added or removed while it runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using Log = std::vector<std::string>;

namespace {

/// Stands in for a game script bound to its own button (a racer list entry's toggle).
class Entry : public ComponentOf<Entry> {
public:
    // Counted per instance, so a test can tell whether the template's entry or the copy's entry
    // was called.
    int toggles = 0;
    void toggle() { ++toggles; }
};

}  // namespace

using Controls = UiFixture;

TEST_F(Controls, DropdownValueClampsAndNotifiesOnlyOnChange) {
    auto* dd = root->addComponent<Dropdown>();
    Text* caption = element("Label", root, {0, 0, 10, 10}, false)->addComponent<Text>();
    dd->captionText = caption;
    std::vector<int> fired;
    dd->onValueChanged.addListener([&](int v) { fired.push_back(v); });

    EXPECT_EQ(dd->value(), -1) << "no options, no value";
    dd->setValue(3);
    // With no options there is nothing to clamp to, so the value stays at −1.
    EXPECT_EQ(dd->value(), -1);
    dd->setOptions({"Full screen", "Windowed", "Borderless"});
    EXPECT_EQ(dd->value(), 0);
    EXPECT_EQ(caption->text(), "Full screen");
    EXPECT_TRUE(fired.empty()) << "replacing the options is not a choice";

    struct Step {
        int set;
        int value;
        bool fires;
    };
    // Requests are clamped to 0 to 2 before being compared with the current value. Setting 5 while
    // at 2 therefore changes nothing and stays silent, as does −100 right after −1 has already led
    // to 0.
    const Step steps[] = {{2, 2, true}, {2, 2, false}, {5, 2, false}, {-1, 0, true},
                          {-100, 0, false}, {1, 1, true}, {99, 2, true}};
    for (const Step& s : steps) {
        size_t before = fired.size();
        dd->setValue(s.set);
        EXPECT_EQ(dd->value(), s.value) << "set " << s.set;
        EXPECT_EQ(fired.size() - before, s.fires ? 1u : 0u) << "set " << s.set;
        if (s.fires) {
            EXPECT_EQ(fired.back(), s.value);
        }
    }
    EXPECT_EQ(caption->text(), "Borderless");
    EXPECT_EQ(dd->findOption("Windowed"), 1);
    // The search is case-sensitive, and −1 means not found.
    EXPECT_EQ(dd->findOption("windowed"), -1);

    // Shortening the list, setting without notice and clearing all move or clamp the value, yet
    // none of them may add to the fired list.
    size_t before = fired.size();
    dd->setOptions({"Windowed"});
    EXPECT_EQ(dd->value(), 0) << "clamped into the shorter list";
    dd->setValueWithoutNotify(7);
    dd->clearOptions();
    EXPECT_EQ(dd->value(), -1);
    EXPECT_EQ(dd->selectedText(), "");
    EXPECT_EQ(fired.size(), before);
}

TEST_F(Controls, DropdownListOpensCoversAndSelects) {
    // This button spans y from 250 to 500, directly below the drop-down, so the opened rows lie
    // over it.
    button("Behind", root, {100, 250, 300, 250});
    GameObject* ddObj = element("Display", root, {100, 500, 300, 60});
    auto* dd = ddObj->addComponent<Dropdown>();
    dd->setOptions({"Full screen", "Windowed", "Borderless"});
    std::vector<int> fired;
    dd->onValueChanged.addListener([&](int v) { fired.push_back(v); });

    clickAtCanvas(RectLayout::rectOf(*ddObj).center());
    ASSERT_TRUE(dd->isExpanded());
    EXPECT_EQ(ui().expandedDropdown(), dd);
    // Rows hang under the control, one control height each.
    EXPECT_EQ(dd->optionRect(0), (UiRect{100, 440, 300, 60}));
    // Row i starts at y = 500 − 60 × (i + 1), which gives 440, 380 and 320.
    EXPECT_EQ(dd->optionRect(2), (UiRect{100, 320, 300, 60}));

    // y = 410 falls in the second row, 380 to 440. The pointer hovers first, then presses and
    // releases there to choose the option.
    pointerAtCanvas(Vec2(250, 410), false);
    EXPECT_EQ(dd->hoveredOption(), 1);
    pointerAtCanvas(Vec2(250, 410), true);
    pointerAtCanvas(Vec2(250, 410), false);
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value(), 1);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_EQ(takeLog(), Log{}) << "the open list covers the button behind it";

    // A press beside the open list only closes it.
    clickAtCanvas(RectLayout::rectOf(*ddObj).center());
    ASSERT_TRUE(dd->isExpanded());
    // y = 300 is below the last row, which ends at 320, but still inside the button. The button
    // sees the pointer enter once the list has closed, yet gets no click.
    clickAtCanvas(Vec2(250, 300));
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value(), 1);
    EXPECT_EQ(takeLog(), (Log{"enter Behind"})) << "the closing press clicks nothing";

    // Near the bottom edge the list opens upwards.
    ddObj->getComponent<RectLayout>()->anchoredPosition = Vec2(100, 100);
    // Three rows need 180 units and only 100 remain below the control, so the first row starts at
    // its top edge, 100 + 60 = 160.
    EXPECT_EQ(dd->optionRect(0), (UiRect{100, 160, 300, 60}));
    dd->interactable = false;
    clickAtCanvas(RectLayout::rectOf(*ddObj).center());
    EXPECT_FALSE(dd->isExpanded()) << "a locked drop-down stays shut";
}

TEST_F(Controls, SliderClampsRoundsAndNotifiesOnChange) {
    auto* s = element("Volume", root, {100, 100, 400, 40})->addComponent<Slider>();
    std::vector<float> fired;
    s->onValueChanged.addListener([&](float v) { fired.push_back(v); });
    s->setRange(0.0f, 10.0f);
    EXPECT_TRUE(fired.empty());

    struct Step {
        float set;
        float value;
        bool fires;
    };
    // Values beyond the range are held at its ends. NaN is ignored, so the slider stays at the 0
    // left by the step before and stays silent.
    const Step steps[] = {{5.0f, 5.0f, true}, {5.0f, 5.0f, false}, {11.0f, 10.0f, true}, {-3.0f, 0.0f, true},
                          {NAN, 0.0f, false}, {2.4f, 2.4f, true}};
    for (const Step& st : steps) {
        size_t before = fired.size();
        s->setValue(st.set);
        EXPECT_FLOAT_EQ(s->value(), st.value) << "set " << st.set;
        EXPECT_EQ(fired.size() - before, st.fires ? 1u : 0u) << "set " << st.set;
    }
    s->setWholeNumbers(true);
    EXPECT_EQ(s->value(), 2.0f) << "switching to whole numbers rounds at once";
    // A half rounds up, from 2.5 to 3.
    s->setValue(2.5f);
    EXPECT_EQ(s->value(), 3.0f);
    // Between 0.5 and 9.5 the whole numbers are 1 to 9. Holding 9.9 at 9.5 and then rounding would
    // give 10, outside the range, so the result has to be 9.
    s->setRange(0.5f, 9.5f);
    s->setValue(0.2f);
    EXPECT_EQ(s->value(), 1.0f) << "rounding stays inside ends that are not whole";
    s->setValue(9.9f);
    EXPECT_EQ(s->value(), 9.0f);

    s->setWholeNumbers(false);
    s->setValue(8.0f);
    size_t before = fired.size();
    s->setRange(0.0f, 5.0f);
    EXPECT_EQ(s->value(), 5.0f);
    EXPECT_EQ(fired.size(), before + 1) << "a narrower range that moves the value notifies";

    // Either end may be the larger.
    s->setRange(10.0f, 0.0f);
    s->setValue(3.0f);
    // With the ends reversed the fraction is still measured from the first one: (3 − 10) / (0 −
    // 10) = 0.7.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.7f);
    s->setNormalizedValue(0.0f);
    EXPECT_EQ(s->value(), 10.0f);
    s->setRange(4.0f, 4.0f);
    EXPECT_EQ(s->value(), 4.0f);
    // With equal ends the span is zero, so the fraction is defined as 0 instead of being divided
    // out.
    EXPECT_EQ(s->normalizedValue(), 0.0f);
}

TEST_F(Controls, SliderFollowsThePointerAndMovesFillAndHandle) {
    GameObject* obj = element("Camera Distance", root, {100, 100, 400, 40});
    auto* s = obj->addComponent<Slider>();
    s->setRange(0.0f, 10.0f);
    auto* fill = element("Fill", obj, {0, 0, 0, 0})->getComponent<RectLayout>();
    // The fill has to stretch over its parent first, because the slider then sizes it by moving
    // its right anchor.
    fill->stretch();
    auto* handle = element("Handle", obj, {0, 0, 20, 40})->getComponent<RectLayout>();
    s->fillRect = fill;
    s->handleRect = handle;

    // The track runs from x = 100 to 500, so x = 200 is a quarter of the way: value 2.5, fill
    // width 0.25 × 400 = 100, and the handle anchored at 0.25.
    pointerAtCanvas(Vec2(200, 120), true);
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(fill->rect().width, 100.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.25f);
    // The button is still held, so the drag goes on although the pointer has left the slider in
    // both directions.
    pointerAtCanvas(Vec2(900, 500), true);
    EXPECT_FLOAT_EQ(s->value(), 10.0f) << "dragging past the end holds at the end";
    pointerAtCanvas(Vec2(300, 500), false);
    EXPECT_FLOAT_EQ(s->value(), 10.0f) << "the release does not move it";

    s->interactable = false;
    pointerAtCanvas(Vec2(200, 120), true);
    pointerAtCanvas(Vec2(200, 120), false);
    EXPECT_FLOAT_EQ(s->value(), 10.0f);
}

TEST_F(Controls, InputFieldKeepsToItsLimitInCodePoints) {
    auto* f = root->addComponent<InputField>();
    Text* label = element("Text", root, {0, 0, 10, 10}, false)->addComponent<Text>();
    f->textComponent = label;
    Log changes;
    f->onValueChanged.addListener([&](const std::string& s) { changes.push_back(s); });
    f->setCharacterLimit(4);

    // The limit counts characters, not bytes: each Chinese character takes three bytes in UTF-8,
    // yet the first four characters fit a limit of 4.
    f->setText("对手abc");
    EXPECT_EQ(f->text(), "对手ab");
    // A full field refuses the insertion and sends no change, which is why the log checked below
    // has no entry for it.
    EXPECT_FALSE(f->insertText("xy")) << "full";
    EXPECT_TRUE(f->backspace());
    // Only one place is free, so the first character goes in, the second is dropped, and the call
    // still reports success.
    EXPECT_TRUE(f->insertText("名字"));
    EXPECT_EQ(f->text(), "对手a名");
    f->setCharacterLimit(2);
    EXPECT_EQ(f->text(), "对手");
    EXPECT_EQ(changes, (Log{"对手ab", "对手a", "对手a名", "对手"}));

    // A limit of 0 means no limit.
    f->setCharacterLimit(0);
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // letter d is one of them.
    f->setText("a\nb\tc\x7F" "d");
    EXPECT_EQ(f->text(), "abcd") << "one line, no control characters";
    f->setText("<b>Ann</b>");
    EXPECT_EQ(label->text(), "<b>Ann</b>");
    EXPECT_EQ(label->plainText(), "<b>Ann</b>") << "a typed name is never markup";
    changes.clear();
    // Setting the same text again is not a change. The silent setter does change the text and
    // updates the label, but still tells no listener.
    f->setText("<b>Ann</b>");
    f->setTextWithoutNotify("Bo");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(label->text(), "Bo");
    // Each call removes one whole character and returns false once the field is empty, which ends
    // the loop.
    while (f->backspace()) {
    }
    EXPECT_EQ(f->text(), "");
}

TEST_F(Controls, InputFieldFocusTypingAndEndOfEdit) {
    GameObject* nameObj = element("Name Input", root, {100, 100, 400, 60});
    auto* name = nameObj->addComponent<InputField>();
    GameObject* otherObj = element("Other Input", root, {100, 300, 400, 60});
    auto* other = otherObj->addComponent<InputField>();
    Log ended;
    name->onEndEdit.addListener([&](const std::string& s) { ended.push_back("name " + s); });
    other->onEndEdit.addListener([&](const std::string& s) { ended.push_back("other " + s); });

    EXPECT_FALSE(ui().typeText("x")) << "nothing focused";
    clickAtCanvas(Vec2(300, 130));
    ASSERT_TRUE(name->isFocused());
    EXPECT_TRUE(ui().typeText("Anna"));
    // Key taps wait in a queue until a frame runs, so the text is checked after runFrame.
    world.input().queueKeyTap(KeyCode::BACKSPACE);
    driver.runFrame();
    EXPECT_EQ(name->text(), "Ann");
    world.input().queueKeyTap(KeyCode::RETURN);
    driver.runFrame();
    EXPECT_FALSE(name->isFocused());
    EXPECT_EQ(ui().focusedField(), nullptr);

    clickAtCanvas(Vec2(300, 130));
    clickAtCanvas(Vec2(300, 330));
    EXPECT_TRUE(other->isFocused()) << "focusing one field ends the other's edit";
    clickAtCanvas(Vec2(1500, 900));
    EXPECT_FALSE(other->isFocused()) << "a press elsewhere ends the edit";
    // The name field is logged twice, once for Return and once when focus moved on, although the
    // second edit changed nothing. The other field ends with empty text, which leaves the bare
    // prefix.
    EXPECT_EQ(ended, (Log{"name Ann", "name Ann", "other "}));

    name->interactable = false;
    clickAtCanvas(Vec2(300, 130));
    EXPECT_FALSE(name->isFocused());
    name->interactable = true;
    clickAtCanvas(Vec2(300, 130));
    // The field is focused again first, so hiding it has an edit to end. The last log entry was
    // "other ", so finding "name Ann" at the back proves that a new one was added.
    nameObj->setActive(false);
    EXPECT_EQ(ui().focusedField(), nullptr) << "hiding a focused field ends its edit";
    EXPECT_EQ(ended.back(), "name Ann");
}

TEST_F(Controls, ToggleFlipsOnClickWhileInteractable) {
    GameObject* obj = element("Delete Ghost", root, {0, 0, 50, 50});
    auto* t = obj->addComponent<Toggle>();
    auto* check = element("Check", obj, {0, 0, 50, 50})->getComponent<Image>();
    t->graphic = check;
    // Starting from off without notice keeps this set-up step out of the fired list.
    t->setIsOnWithoutNotify(false);
    std::vector<bool> fired;
    t->onValueChanged.addListener([&](bool on) { fired.push_back(on); });

    clickAtCanvas(Vec2(25, 25));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->enabled());
    // The toggle is already on, so this sends nothing. The two events expected at the end come
    // from the two clicks that got through.
    t->setIsOn(true);
    clickAtCanvas(Vec2(26, 25));
    EXPECT_FALSE(check->enabled());
    t->interactable = false;
    clickAtCanvas(Vec2(27, 25));
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(fired, (std::vector<bool>{true, false}));
}

TEST_F(Controls, CopiesCallTheirOwnTargetsAndStartIdle) {
    // A list entry template: its button calls the entry script on the same object.
    Button* tmplButton = button("Entry Template", root, {0, 0, 200, 50});
    GameObject* tmpl = &tmplButton->gameObject();
    auto* tmplEntry = tmpl->addComponent<Entry>();
    // Binding a component pointer and a method, instead of a lambda, lets the copy find the
    // matching component on its own object.
    tmplButton->onClick.addListener(tmplEntry, &Entry::toggle);
    tmplButton->targetGraphic = tmpl->getComponent<Image>();
    Text* caption = element("Caption", tmpl, {0, 0, 10, 10}, false)->addComponent<Text>();
    auto* dd = tmpl->addComponent<Dropdown>();
    dd->captionText = caption;
    auto* field = tmpl->addComponent<InputField>();
    field->textComponent = caption;
    auto* slider = tmpl->addComponent<Slider>();
    // The caption serves several controls at once, so the copy has several references into the
    // tree to redirect.
    slider->fillRect = caption->gameObject().getComponent<RectLayout>();
    // The template is hovered before it is copied, so that an idle copy shows the state was reset
    // and not merely never set.
    ui().hover(tmpl);
    ASSERT_TRUE(tmplButton->hovered());

    GameObject* copy = world.instantiate(*tmpl, root);
    auto* copyButton = copy->getComponent<Button>();
    auto* copyEntry = copy->getComponent<Entry>();
    Text* copyCaption = copy->findChild("Caption")->getComponent<Text>();
    EXPECT_FALSE(copyButton->hovered()) << "a copy does not inherit the pointer";
    EXPECT_EQ(copyButton->targetGraphic, copy->getComponent<Image>());
    EXPECT_EQ(copy->getComponent<Dropdown>()->captionText, copyCaption);
    EXPECT_EQ(copy->getComponent<InputField>()->textComponent, copyCaption);
    EXPECT_EQ(copy->getComponent<Slider>()->fillRect, copyCaption->gameObject().getComponent<RectLayout>());

    // Earlier entries are dropped so that the log below holds the click alone.
    log.clear();
    EXPECT_TRUE(ui().clickButton(copy));
    EXPECT_EQ(copyEntry->toggles, 1) << "the bound listener follows the copy";
    EXPECT_EQ(tmplEntry->toggles, 0);
    // The copied logging listener still writes the template's name, because what it captured was
    // not rewritten.
    EXPECT_EQ(takeLog(), (Log{"click Entry Template"})) << "free listeners are copied as they are";

    // Handles survive the copy, so one listener can be taken off each.
    auto h = copyButton->onClick.addListener([this] { log.push_back("extra"); });
    // Two listeners came over with the copy, the logging one and the bound one; the new one makes
    // three.
    EXPECT_EQ(copyButton->onClick.listenerCount(), 3u);
    EXPECT_TRUE(copyButton->onClick.removeListener(h));
    // A handle works once: removing it again finds nothing and returns false.
    EXPECT_FALSE(copyButton->onClick.removeListener(h));
    copyButton->onClick.removeAllListeners();
    EXPECT_TRUE(ui().clickButton(copy));
    EXPECT_TRUE(log.empty());
    // The count stays at 1 because the bound listener was removed along with the rest.
    EXPECT_EQ(copyEntry->toggles, 1);
}

TEST_F(Controls, ListenersMayChangeTheListWhileItRuns) {
    UiEvent<int> ev;
    std::vector<int> seen;
    // Declared ahead of the first listener, which captures it by reference and reads the real
    // handle only when the event runs.
    UiEvent<int>::Handle second = 0;
    ev.addListener([&](int v) {
        seen.push_back(v);
        ev.removeListener(second);
        ev.addListener([&](int w) { seen.push_back(100 + w); });
    });
    second = ev.addListener([&](int v) { seen.push_back(10 + v); });
    // The first listener removes the second and adds a third during this call, yet the second
    // still runs and the third does not: 1, then 10 + 1 = 11.
    ev.invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 11})) << "changes take effect at the next call";
    seen.clear();
    ev.invoke(2);
    // Now the second is gone and the listener added last time answers with 100 + 2. The first adds
    // yet another during this call, which again has to wait.
    EXPECT_EQ(seen, (std::vector<int>{2, 102}));
}
