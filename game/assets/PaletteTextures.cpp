#include "game/assets/PaletteTextures.h"

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "game/assets/PatternTextures.h"

namespace game {

std::shared_ptr<engine::Texture> PaletteTextures::skin() {
    return PatternTextures::make(
        "Skin Palette",
        [](float u, float v) {
            // Lighter tones are paler, darker ones richer, as in the random skin scheme.
            const float hue = engine::lerpf(0.035f, 0.09f, v);
            const float sat = engine::lerpf(0.22f, 0.72f, u);
            const float val = engine::lerpf(0.97f, 0.22f, u);
            return engine::Color::fromHSV(hue, sat, val);
        },
        SKIN_WIDTH, SKIN_HEIGHT);
}

std::shared_ptr<engine::Texture> PaletteTextures::clothing() {
    return PatternTextures::make(
        "Clothing Palette",
        [](float u, float v) {
            // Pure black and pure white rows at the two ends.
            if (v < 0.5f) return engine::Color::fromHSV(u, 1.0f, engine::clamp01((v - 0.04f) / 0.46f));
            return engine::Color::fromHSV(u, engine::clamp01((0.96f - v) / 0.46f), 1.0f);
        },
        CLOTHING_WIDTH, CLOTHING_HEIGHT);
}

}  // namespace game
