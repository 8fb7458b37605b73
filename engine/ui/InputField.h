#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Text;

/// A one-line text entry. The text never holds more than characterLimit code points
/// (0: no limit) nor control characters. A click focuses it; while focused, typed text
/// arrives through insertText (UiSystem::typeText), Backspace removes the last character,
/// Return or Escape ends the edit, and so does a press anywhere else.
class InputField : public ComponentOf<InputField>, public PointerHandler {
public:
    /// Empty, no limit, unfocused.
    InputField() = default;
    /// Copies the settings, text and listeners; a copy starts unfocused.
    InputField(const InputField& o);

    /// The field's own lock.
    bool interactable = true;
    /// The label that shows the text, kept equal to it with its markup off; may be null.
    Text* textComponent = nullptr;
    /// Run with the new text whenever the text changes.
    UiEvent<const std::string&> onValueChanged;
    /// Run with the text when an edit ends (Return, Escape, focus lost).
    UiEvent<const std::string&> onEndEdit;

    /// The entered text (UTF-8).
    const std::string& text() const { return text_; }
    /// Replaces the text, cut to the limit and with control characters dropped;
    /// listeners run only on a change.
    void setText(std::string text);
    /// The same without running the listeners.
    void setTextWithoutNotify(std::string text);
    /// The limit in code points; 0: none.
    int characterLimit() const { return characterLimit_; }
    /// Sets the limit (negative counts as 0) and cuts the text to it.
    void setCharacterLimit(int limit);
    /// Appends the code points of `utf8` that fit, dropping control characters; listeners
    /// run once if anything was added. Returns whether anything was.
    bool insertText(std::string_view utf8);
    /// Removes the last code point; returns whether there was one.
    bool backspace();

    /// interactable, active and enabled, and no opacity group above forbids interaction.
    bool isInteractable() const;
    /// The field takes typed text now.
    bool isFocused() const { return focused_; }
    /// Takes the focus (when interactable), ending the edit of any other field.
    void activate();
    /// Gives up the focus and runs onEndEdit; nothing when not focused.
    void deactivate();

    /// While focused: Backspace, Return and Escape of this frame.
    void update() override;
    /// activate().
    void onPointerClick() override;
    /// deactivate().
    void onDisable() override;
    /// Follows the label and bound listeners into a copied tree.
    void remapReferences(const CloneMap& map) override;

private:
    std::string clean(std::string_view utf8, size_t room) const;
    void showText();
    void notifyChanged();
    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
};

}  // namespace engine
