#pragma once
#include "engine/scene/Component.h"
#include "game/publisher/AutoTester.h"

namespace engine {
class Button;
}

namespace game {

/// The link bar: privacy policy, customer service, more games and data clearing, and the
/// age rating icon, set up for the build's store platform each time the bar is shown.
class APKManager : public engine::ComponentOf<APKManager> {
public:
    /// Mask bits of Set.
    static constexpr int PRIVACY_BIT = 8;
    static constexpr int SERVICE_BIT = 4;
    static constexpr int MORE_BIT = 2;
    static constexpr int CLEAN_BIT = 1;

    engine::Button* privacy = nullptr;  ///< scene
    engine::Button* service = nullptr;  ///< scene
    engine::Button* more = nullptr;     ///< scene
    engine::Button* clean = nullptr;    ///< scene
    engine::GameObject* age = nullptr;      ///< scene: the age icon
    engine::GameObject* twelve = nullptr;   ///< scene: the icon's 12+ image (a child of age)
    engine::GameObject* sixteen = nullptr;  ///< scene: the icon's 16+ image (a child of age)

    /// Gives each button a fresh click handler: privacy → Privacy, service → Service,
    /// more → More, clean → CleanPackage.
    void awake() override;
    /// Sets the bar up for AutoTester::Instance() (see setupForPlatform).
    void onEnable() override;

    /// The platform table: Hw with isRongYao 8, Hw 9, Oppo 14 with the age icon, Vivo 12
    /// with the age icon, Xm 8; any other platform leaves the bar as it is and logs it.
    void setupForPlatform(const AutoTester& build);
    /// Shows privacy for bit 8 of `mask`, service for 4, more for 2, clean for 1, hiding the
    /// others, and a button whose link the services component does not offer; the age
    /// icon hidden for None, else shown with the twelve or sixteen image. Throws
    /// std::invalid_argument("ageType") for any other age value, changing nothing.
    void Set(int mask, AgeType ageType);

    /// Opens the privacy policy.
    static void Privacy();
    /// Contacts customer service.
    static void Service();
    /// Shows more games.
    static void More();
    /// Clears the game's data (the services component asks first).
    static void CleanPackage();

    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace game
