/*
 * Edits one line of text and keeps its label in step. Whole replacements and typed additions both
 * pass through clean(), so the limit and the ban on control characters hold however text arrives.
 * The label is refreshed before listeners run. Focus is shared with the UI system, which is told
 * when an edit starts and when it ends.
 */
#include "engine/ui/InputField.h"

#include <cstdint>

#include "engine/input/KeyCode.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

InputField::InputField(const InputField& o)
    : ComponentOf<InputField>(o),
      PointerHandler(o),
      interactable(o.interactable),
      textComponent(o.textComponent),
      onValueChanged(o.onValueChanged),
      onEndEdit(o.onEndEdit),
      text_(o.text_),
      characterLimit_(o.characterLimit_) {}

std::string InputField::clean(std::string_view utf8, size_t room) const {
    std::string out;
    size_t added = 0;
    for (char32_t cp : Utf8::decode(utf8)) {
        if (added >= room) break;
        if (cp < 0x20 || cp == 0x7F) continue;
        Utf8::append(out, cp);
        // Only kept code points use up room: with room 2, "a\tbc" gives "ab".
        ++added;
    }
    return out;
}

void InputField::setTextWithoutNotify(std::string text) {
    text_ = clean(text, characterLimit_ > 0 ? size_t(characterLimit_) : SIZE_MAX);
    showText();
}

void InputField::setText(std::string text) {
    std::string before = text_;
    setTextWithoutNotify(std::move(text));
    // Compared after cleaning, so a difference that is cut away, such as an extra letter past the
    // limit, notifies nobody.
    if (text_ != before) notifyChanged();
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Setting the text to itself applies the new limit and notifies only if something was cut.
    setText(text_);
}

bool InputField::insertText(std::string_view utf8) {
    size_t room = SIZE_MAX;
    if (characterLimit_ > 0) {
        size_t have = Utf8::length(text_);
        // With a limit of 5 and 3 code points held, 2 more fit; a full field gets 0, so clean()
        // returns nothing and no listener runs.
        room = have >= size_t(characterLimit_) ? 0 : size_t(characterLimit_) - have;
    }
    std::string add = clean(utf8, room);
    if (add.empty()) return false;
    text_ += add;
    showText();
    notifyChanged();
    return true;
}

bool InputField::backspace() {
    if (!Utf8::popBack(text_)) return false;
    showText();
    notifyChanged();
    return true;
}

void InputField::notifyChanged() {
    // Listeners get a copy: one of them may set the text again.
    std::string now = text_;
    onValueChanged.invoke(now);
}

void InputField::showText() {
    if (!textComponent) return;
    // A typed "<b>" is a name, not markup.
    textComponent->richText = false;
    textComponent->setText(text_);
}

bool InputField::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

void InputField::activate() {
    if (focused_ || !isInteractable()) return;
    UiSystem::of(world()).fieldFocused(this);
    focused_ = true;
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested deactivate() returns at once and onEndEdit runs
    // once per edit.
    focused_ = false;
    UiSystem::of(world()).fieldUnfocused(this);
    std::string now = text_;
    onEndEdit.invoke(now);
}

void InputField::update() {
    if (!focused_) return;
    const Input& in = world().input();
    // Backspace goes first: if Return falls in the same frame, onEndEdit receives the shortened
    // text.
    if (in.getKeyDown(KeyCode::BACKSPACE)) backspace();
    if (in.getKeyDown(KeyCode::RETURN) || in.getKeyDown(KeyCode::ESCAPE)) deactivate();
}

void InputField::onPointerClick() { activate(); }

void InputField::onDisable() { deactivate(); }

void InputField::remapReferences(const CloneMap& map) {
    map.remap(textComponent);
    onValueChanged.remapReferences(map);
    onEndEdit.remapReferences(map);
}

}  // namespace engine
