#pragma once
#include <initializer_list>

#include "game/scene/CreatorStageBuilder.h"
#include "game/scene/StadiumBuilder.h"
#include "game/scene/TrackScene.h"

namespace engine {
class Camera;
class GameObject;
class Light;
class ParticleEffect;
class PrefStore;
class World;
}  // namespace engine

namespace game {

class BigScreenCameraController;
class ClothingManager;
class DelayedCamera;
class EnvironmentController;
class RaceManager;
class RacerAudio;

/// Wires the looks of the Track scene: the clothing catalogue every racer wears from, the
/// racers' own sounds, the environment themes with their light and rain, and the camera
/// that feeds the stadium's big screen through a delay.
class LooksWiring {
public:
    /// Size of the big screen's picture (the delayed camera's target), pixels: from the
    /// track the screen spans a few dozen lines of the window's picture, so this is still
    /// more than it shows.
    static constexpr int BIG_SCREEN_WIDTH = 320, BIG_SCREEN_HEIGHT = 180;
    /// Frames the delayed camera keeps: half a second of delay at up to 128 frames per second.
    static constexpr int BIG_SCREEN_FRAMES = 64;
    /// The big screen's camera draws every twelfth frame (5 pictures a second at 60): on a
    /// far, small surface showing a delayed picture that is smooth enough, and it saves
    /// nearly all of a second scene pass per frame.
    static constexpr int BIG_SCREEN_DRAW_INTERVAL = 12;
    /// The sun's shadow map is drawn every frame. Every second frame would save a quarter of
    /// the software rasteriser's drawing time, but a sprinter covers a third of a unit a
    /// frame: the shadow under the feet would lag that far on every other frame and shake.
    static constexpr int SHADOW_INTERVAL = 1;
    /// The big-screen camera's vertical field of view, degrees: a television zoom.
    static constexpr float BIG_SCREEN_FOV = 32.0f;

    /// The environment's parts.
    struct Environment {
        EnvironmentController* controller = nullptr;
        engine::Light* sun = nullptr;
        engine::ParticleEffect* rain = nullptr;
    };
    /// The big screen's parts.
    struct BigScreen {
        engine::Camera* camera = nullptr;
        BigScreenCameraController* follow = nullptr;
        DelayedCamera* delayed = nullptr;
    };

    /// Everything wired by wireScene.
    struct Looks {
        StadiumBuilder::Stadium stadium;
        ClothingManager* catalogue = nullptr;
        Environment environment;
        BigScreen bigScreen;
        CreatorStageBuilder::Stage creator;
    };

    /// The whole set, for the Track scene once its racer templates exist: the stadium (and the
    /// starting blocks' meshes), the catalogue on both templates, the racers' sounds, the
    /// environment (its controller handed to the shell), the big screen, and the
    /// character creator's stage (its preview racer and camera handed to the shell). Objects
    /// that belong to no one else go under `managers`.
    static Looks wireScene(engine::World& world, TrackScene::Handles& h, engine::GameObject* botTemplate,
                           engine::PrefStore* prefs, engine::GameObject* managers);

    /// A RacerAudio on `racer` with its five sources (children of a new "Sounds" object) playing
    /// the generated racer sounds; the wind loops. Returns the existing one if there is one.
    static RacerAudio* addRacerAudio(engine::World& world, engine::GameObject& racer);
    /// Racers made from these templates throw their shadow from one light outline of the
    /// whole figure (RacerModel::shadowMesh, carried by the body layer) in place of the
    /// body, top, bottoms and shoes: a quarter of the draws and of the triangles. Null
    /// templates and ones without a body layer are passed over.
    static void castLightShadows(std::initializer_list<engine::GameObject*> racerTemplates);
    /// An "Environment" object under `parent` with the EnvironmentController, its five themes,
    /// the main light ("Sun") and the rain (an effect named "Rain", which the renderer showers
    /// round the viewer); the track material is the stadium's. Shows the theme stored under
    /// "Theme" in `prefs` (the first theme without one) without writing it; start-up applies
    /// it through init.
    static Environment wireEnvironment(engine::World& world, engine::GameObject* parent, engine::PrefStore* prefs,
                                       const StadiumBuilder::Stadium& stadium);
    /// The "Big Screen Camera" on the stadium's camera position, turning to follow `rm`'s player
    /// and drawing, half a second late, onto the big screen's picture.
    static BigScreen wireBigScreen(engine::World& world, const StadiumBuilder::Stadium& stadium, RaceManager& rm);
};

}  // namespace game
