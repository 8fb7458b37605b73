/*
 * Keeps the option texts, the selected index and the open or closed state of the list, and works
 * out where each row lies. Every change of options or value goes through setValueWithoutNotify,
 * which holds the index in range and refreshes the caption. show and hide tell the UiSystem, which
 * as a friend also reaches the private hover index. Row positions are computed on demand from the
 * current layout.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// expanded_ and hoveredOption_ are not copied and keep their closed defaults.
Dropdown::Dropdown(const Dropdown& o)
    : ComponentOf<Dropdown>(o),
      PointerHandler(o),
      interactable(o.interactable),
      captionText(o.captionText),
      itemHeight(o.itemHeight),
      onValueChanged(o.onValueChanged),
      options_(o.options_),
      value_(o.value_) {}

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // From the empty state (-1) the first option gets selected; a value past a shortened list
    // moves to its last entry.
    setValueWithoutNotify(value_ < 0 ? 0 : value_);
}

void Dropdown::addOption(std::string option) {
    options_.push_back(std::move(option));
    setValueWithoutNotify(value_ < 0 ? 0 : value_);
}

void Dropdown::clearOptions() { setOptions({}); }

int Dropdown::findOption(std::string_view text) const {
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i] == text) return int(i);
    return -1;
}

void Dropdown::setValueWithoutNotify(int index) {
    // The empty case must be split off first: std::clamp with an upper bound of -1 below 0 is
    // undefined.
    value_ = options_.empty() ? -1 : std::clamp(index, 0, int(options_.size()) - 1);
    showCaption();
}

void Dropdown::setValue(int index) {
    int before = value_;
    setValueWithoutNotify(index);
    // Compared after clamping: setValue(9) on three options with value 2 runs nothing.
    if (value_ != before) onValueChanged.invoke(value_);
}

std::string Dropdown::selectedText() const { return value_ < 0 ? std::string() : options_[size_t(value_)]; }

void Dropdown::showCaption() {
    if (captionText) captionText->setText(selectedText());
}

bool Dropdown::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

void Dropdown::show() {
    if (expanded_ || !isInteractable() || options_.empty()) return;
    UiSystem::of(world()).dropdownOpened(this);
    expanded_ = true;
}

void Dropdown::hide() {
    if (!expanded_) return;
    // Cleared before the UiSystem is told, so a nested hide() returns at once.
    expanded_ = false;
    hoveredOption_ = -1;
    UiSystem::of(world()).dropdownClosed(this);
}

bool Dropdown::listFitsBelow() const {
    UiRect own = RectLayout::rectOf(gameObject());
    float row = itemHeight > 0.0f ? itemHeight : own.height;
    const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    float floor = canvas ? canvas->rect().y : 0.0f;
    // Example: lower edge at 100, four rows of 30 end at -20, below a floor of 0, so the list
    // opens upwards.
    return own.y - row * float(options_.size()) >= floor;
}

UiRect Dropdown::optionRect(int index) const {
    UiRect own = RectLayout::rectOf(gameObject());
    float row = itemHeight > 0.0f ? itemHeight : own.height;
    // Option 0 is next to the control either way; an upward list therefore reads from bottom to
    // top.
    float y = listFitsBelow() ? own.y - row * float(index + 1) : own.yMax() + row * float(index);
    return UiRect{own.x, y, own.width, row};
}

int Dropdown::optionAt(Vec2 canvasPoint) const {
    for (int i = 0; i < int(options_.size()); ++i)
        if (optionRect(i).contains(canvasPoint)) return i;
    return -1;
}

void Dropdown::onPointerClick() {
    if (expanded_)
        hide();
    else
        show();
}

void Dropdown::onDisable() { hide(); }

void Dropdown::remapReferences(const CloneMap& map) {
    map.remap(captionText);
    onValueChanged.remapReferences(map);
}

}  // namespace engine
