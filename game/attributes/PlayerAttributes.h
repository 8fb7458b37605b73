#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Random;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class ClothingManager;

/// One recorded float value per race tick; shared between a back-end racer and its field copy.
using FloatPath = std::shared_ptr<std::vector<float>>;
/// One recorded int value (0 or 1) per race tick; shared like FloatPath.
using IntPath = std::shared_ptr<std::vector<int>>;
/// Red, green, blue, each 0 to 1.
using RGB = std::array<float, 3>;

/// The per-racer data model: identity, personal bests, last result, the recorded run
/// (ghost data), appearance choices, running stats and animation style. Every racer
/// object carries one. A copy of a racer object gets its own path arrays; only
/// copyAttributesFromOther shares arrays between two racers.
class PlayerAttributes : public engine::ComponentOf<PlayerAttributes> {
public:
    /// Capacity in ticks of the paths of a racer that records a run (90 s at 100 ticks/s).
    static constexpr int DEFAULT_PATH_LENGTH = 9000;
    /// Setting: choose values at random.
    static constexpr int RANDOM = 1;
    /// Setting: keep the values the fields hold and only apply them.
    static constexpr int FROM_THIS = 2;
    /// Setting: the neutral default values.
    static constexpr int DEFAULT = 3;
    /// The name a racer carries before one is set.
    static constexpr std::string_view DEFAULT_RACER_NAME = "玩家";

    /// Template defaults: name "玩家", no personal bests, empty paths.
    PlayerAttributes();
    /// Value copy that shares the arrays; tree copies go through clone, which does not.
    PlayerAttributes(const PlayerAttributes& other) = default;

    // --- Identity and results ---
    /// Clothing catalogue (scene); outside the racer, so copies keep pointing at it.
    ClothingManager* clothingManager = nullptr;
    /// Racer identifier and storage key: racerName "_" displayName "_" nine digits.
    std::string id;
    /// Display name; no ":" (it is a record separator).
    std::string racerName{DEFAULT_RACER_NAME};
    /// Best time per race event (index 0 = 60m … 3 = 400m), seconds, 3 decimals; -1 = none.
    /// Never null; "all" and "info" copies share the array.
    std::shared_ptr<std::array<float, 4>> personalBests;
    /// Carried along by copyAttributesFromOther only.
    int totalScore = 0;
    /// Lane 1 to 8 of the current race; 0 before one is assigned.
    int lane = 0;
    /// Set at the start signal; cleared on field copies.
    bool isRacing = false;
    /// Time of the last race in seconds; -1 = no finish.
    float finishTime = -1.0f;
    /// The racer's result-sheet line with colour markup.
    std::string resultString;
    /// Personal-best or record tag appended to the result line.
    std::string resultTag;
    /// Colour of the racer's name on the result sheet, chosen by tag when first active.
    std::string resultColor;

    // --- Ghost data: index = race tick, tick 0 first. All eleven are never null. ---
    /// Number of recorded ticks; never above the length of the recorded arrays.
    int pathLength = 0;
    /// Race tick at which the lean locked; 0 = never.
    int leanLockTick = 0;
    /// StartPhase of the recorded run's start signal (0 to 11); set by the race, sent
    /// with the run so that it can be re-run; not stored in the racer record.
    int startPhase = 0;
    /// Horizontal speed sqrt(vx² + vz²), world units per second.
    FloatPath velMagPath;
    /// Allocated, never recorded.
    FloatPath velPathX;
    /// Vertical velocity, world units per second.
    FloatPath velPathY;
    /// Allocated, never recorded.
    FloatPath velPathZ;
    /// Allocated, never recorded.
    FloatPath posPathX;
    /// World height of the racer object.
    FloatPath posPathY;
    /// World z of the racer object.
    FloatPath posPathZ;
    /// 1 while the right leg input is held, else 0.
    IntPath rightInputPath;
    /// 1 while the left leg input is held, else 0.
    IntPath leftInputPath;
    /// Allocated, never recorded.
    FloatPath sphere1Prog;
    /// Allocated, never recorded.
    FloatPath sphere2Prog;

    // --- Appearance, each group in layer order dummy, top, bottoms, shoes, socks, headband, sleeve ---
    /// Skinned mesh renderers of the seven layers (scene).
    engine::SkinnedMeshRenderer* smr_dummy = nullptr;
    engine::SkinnedMeshRenderer* smr_top = nullptr;
    engine::SkinnedMeshRenderer* smr_bottoms = nullptr;
    engine::SkinnedMeshRenderer* smr_shoes = nullptr;
    engine::SkinnedMeshRenderer* smr_socks = nullptr;
    engine::SkinnedMeshRenderer* smr_headband = nullptr;
    engine::SkinnedMeshRenderer* smr_sleeve = nullptr;

    /// Mesh index of each layer into the clothing catalogue.
    int dummyMeshNumber = 0;
    int topMeshNumber = 0;
    int bottomsMeshNumber = 0;
    int shoesMeshNumber = 0;
    int socksMeshNumber = 0;
    int headbandMeshNumber = 0;
    int sleeveMeshNumber = 2;

    /// Material index of each layer into the clothing catalogue.
    int dummyMaterialNumber = 0;
    int topMaterialNumber = 0;
    int bottomsMaterialNumber = 0;
    int shoesMaterialNumber = 0;
    int socksMaterialNumber = 0;
    int headbandMaterialNumber = 0;
    int sleeveMaterialNumber = 0;

    /// Colour of each layer; values, so a copy never changes the source's colours.
    RGB dummyRGB{0.62f, 0.5f, 0.25f};
    RGB topRGB{1.0f, 1.0f, 1.0f};
    RGB bottomsRGB{1.0f, 1.0f, 1.0f};
    RGB shoesRGB{1.0f, 1.0f, 1.0f};
    RGB socksRGB{1.0f, 1.0f, 1.0f};
    RGB headbandRGB{1.0f, 1.0f, 1.0f};
    RGB sleeveRGB{1.0f, 1.0f, 1.0f};

    /// Bones that the body proportions scale (scene, inside the racer).
    engine::GameObject* head = nullptr;
    engine::GameObject* neck = nullptr;
    engine::GameObject* torso = nullptr;
    engine::GameObject* thighRight = nullptr;
    engine::GameObject* thighLeft = nullptr;
    engine::GameObject* shinRight = nullptr;
    engine::GameObject* shinLeft = nullptr;
    engine::GameObject* upperArmRight = nullptr;
    engine::GameObject* upperArmLeft = nullptr;
    engine::GameObject* lowerArmRight = nullptr;
    engine::GameObject* lowerArmLeft = nullptr;
    engine::GameObject* footRight = nullptr;
    engine::GameObject* footLeft = nullptr;

    /// Per-axis scale factors of each body part; 1 = unchanged.
    float headX = 1.0f, headY = 1.0f, headZ = 1.0f;
    float neckX = 1.0f, neckY = 1.0f, neckZ = 1.0f;
    float torsoX = 1.0f, torsoY = 1.0f, torsoZ = 1.0f;
    float armX = 1.0f, armY = 1.0f, armZ = 1.0f;
    float legX = 1.0f, legY = 1.0f, legZ = 1.0f;
    float feetX = 1.0f, feetY = 1.0f, feetZ = 1.0f;
    /// Derived from the proportions each time they are applied; template start values.
    float height = 70.0f;
    float weight = 160.0f;

    // --- Running stats, read by the runner model ---
    /// Peak propulsive power.
    float POWER = 2.8875f;
    /// Speed at which the bot rhythm pivots.
    float TRANSITION_PIVOT_SPEED = 200.0f;
    /// Base limb animation speed.
    float QUICKNESS = 1.0f;
    /// Strength of the drive phase and lean thresholds.
    float KNEE_DOMINANCE = 1.0f;
    /// Stride cadence.
    float TURNOVER = 1.0f;
    /// Resistance to energy loss.
    float FITNESS = 1.0f;
    /// Strength of the launch from the blocks.
    float LAUNCH_POWER = 1.0f;
    /// Power factor on curves.
    float CURVE_POWER = 1.0f;
    /// Cruise (relaxed top-speed running) factor.
    float CRUISE = 1.0f;

    // --- Animation style ---
    /// The racer's animation controller (scene, inside the racer).
    engine::Animator* animator = nullptr;
    /// Alternative set-ups (running styles) the controller can be given, as set-up indices.
    std::vector<int> animatorControllers{0};
    /// Index into animatorControllers.
    int animatorNum = 0;
    /// Leg leading out of the blocks: 1 = right, 0 = left.
    int leadLeg = 1;
    /// Arm swing speed factors, around 1; extend = 2 - flex when drawn.
    float armSpeedFlexL = 1.0f;
    float armSpeedExtendL = 1.0f;
    float armSpeedFlexR = 1.0f;
    float armSpeedExtendR = 1.0f;

    // --- Operations ---
    /// RANDOM: racerName = TextReader::getRandomName(world random); then, for every setting, id = generateID(racerName,
    /// displayName), where displayName is the user's leaderboard name (empty when none).
    void setInfo(int setting, std::string_view displayName);
    /// DEFAULT: neutral stats; RANDOM: stats drawn from one r in [0.5, 1] and the current legX
    /// (set the body proportions first); FROM_THIS or any other value: unchanged.
    void setStats(int setting);
    /// Lowest and highest r that setStats(RANDOM) draws.
    static constexpr float STATS_R_MIN = 0.5f, STATS_R_MAX = 1.0f;
    /// Sets the nine stats as setStats(RANDOM) does for the draw `r` and leg factor `leg`.
    void setStatsFrom(float r, float leg);
    /// RANDOM: draws animatorNum, leadLeg and arm speeds (a "Bot…"-tagged racer's right arm
    /// mirrors its left); every setting then gives the animator the chosen set-up.
    void setAnimations(int setting);
    /// racerName "_" displayName "_" nine digits each uniform 0 to 9, drawn from `rng`.
    static std::string generateID(std::string_view racerName, std::string_view displayName,
                                  engine::Random& rng);
    /// Replaces all eleven path arrays by new zeroed arrays of `length` ticks; pathLength unchanged.
    void setPaths(int length);
    /// Copies the group `whichAttributes` ("all", "info", "stats", "ghost data", "clothing",
    /// "body proportions", "animation properties") from `other`'s PlayerAttributes; "ghost
    /// data" and the personal bests are shared, not copied; "all" keeps the racer's name,
    /// "info" resets it to the default. Unknown groups, or an object without
    /// PlayerAttributes, change nothing.
    void copyAttributesFromOther(const engine::GameObject& other, std::string_view whichAttributes);
    /// The same, from the component itself.
    void copyAttributesFromOther(const PlayerAttributes& other, std::string_view whichAttributes);

    // --- Appearance application ---
    /// Layer names in the order setClothing applies them; the layer at position i gets the
    /// render queue FIRST_LAYER_QUEUE - i, so the body draws first and the shoes last.
    static constexpr std::array<const char*, 7> APPLICATION_ORDER = {"shoes",  "socks",    "top", "bottoms",
                                                                     "sleeve", "headband", "dummy"};
    /// Render queue of the first layer applied (the shoes).
    static constexpr int FIRST_LAYER_QUEUE = 3000;
    /// The default look's body colour and sleeve mesh (every other number 0, clothes white).
    static constexpr RGB DEFAULT_BODY_RGB{0.62f, 0.5f, 0.25f};
    static constexpr int DEFAULT_SLEEVE_MESH = 2;

    /// DEFAULT: the default look; RANDOM: meshes, materials and colours drawn from the
    /// catalogue (without one the data stays); FROM_THIS or any other value: the data as it
    /// is. Then each layer's renderer gets its catalogue mesh and a fresh copy of its
    /// catalogue material, coloured (R, G, B, 1) and alpha-blended at its layer's queue; an
    /// index the catalogue lacks leaves that layer without mesh or material. Needs the catalogue
    /// to apply anything.
    void setClothing(int setting);
    /// DEFAULT: all 18 factors 1; RANDOM: a new random build (torso, neck, arm and leg factors,
    /// the head and neck undoing their parents' x scale, feet smaller after long thighs);
    /// FROM_THIS or any other value: the data as it is. Then the bones get their scales and
    /// height and weight are multiplied by the build's factors (every call, every setting).
    void setBodyProportions(int setting);
    /// Switches each layer's first material to the catalogue's draw-on-top shader, keeping its
    /// colour. Without a catalogue nothing changes.
    void renderInForeground();
    /// The layer's mesh number, material number, colour and renderer by article name
    /// ("dummy" … "sleeve"); null for any other name.
    int* meshNumberOf(std::string_view article);
    int* materialNumberOf(std::string_view article);
    RGB* colorOf(std::string_view article);
    engine::SkinnedMeshRenderer* rendererOf(std::string_view article) const;

    /// Result-sheet name colour for a tag: "blue" (Player…), "#5962ff" (Ghost…), "#666666"
    /// (Bot…); empty for any other tag.
    static std::string resultColorForTag(std::string_view tag);

    /// First active frame: clears resultTag and picks resultColor from the object's tag.
    void start() override;
    /// A tree copy gets path arrays and personal bests of its own.
    std::unique_ptr<engine::Component> clone() const override;
    /// Bones, renderers and animator follow a copied racer to its own parts.
    void remapReferences(const engine::CloneMap& map) override;

    /// A part's factors (X length, Y, Z) as a bone's local scale: X goes on the bone's y,
    /// along which every bone of the racer runs.
    static engine::Vec3 alongBone(const engine::Vec3& factors);

private:
    void copyStats(const PlayerAttributes& o);
    void copyGhostData(const PlayerAttributes& o);
    void copyClothing(const PlayerAttributes& o);
    void copyBodyProportions(const PlayerAttributes& o);
    void copyAnimationProperties(const PlayerAttributes& o);
    /// Gives the animator the set-up at animatorNum, when both exist.
    void applyAnimatorSetup();
    /// Puts the catalogue's meshes and coloured material copies on the seven renderers.
    void applyClothing();
    /// Gives the thirteen bones the scales of the 18 factors, each part's X factor along the
    /// bone's length (its local y), and stands the skeleton on legs of the new length.
    void applyBodyProportions();
    /// Moves the skeleton up or down by the legs' change of length, so the soles stay put.
    void standOnLegs();
};

}  // namespace game
