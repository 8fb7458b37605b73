/*
 * Assembles the creator's stage under one root object, so the parts are placed in local
 * coordinates and move with it. The racer, camera and palettes are made first, because the
 * placement and the two pickers, added to a shared controls object afterwards, are wired to them
 * by plain pointers. The default look and the first placement come last, when that wiring is
 * complete. The preview copy is made by a separate method that needs only a template and a parent,
 * and so does not depend on the stage.
 */
#include "game/scene/CreatorStageBuilder.h"

#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/assets/MeshBuilder.h"
#include "game/assets/PaletteTextures.h"
#include "game/attributes/ClothingPicker.h"
#include "game/attributes/ColorPicker.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/attributes/PreviewRacerAnimation.h"
#include "game/simulation/RacerTemplate.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {

// Sized and placed to stand between the racer and the creator's card at 16:9, 16:10 and 4:3.
constexpr float PALETTE_WIDTH = 1.1f, PALETTE_HEIGHT = 0.7f;

/// A palette quad facing the camera (which looks along +z), uv (0, 0) at its lower left.
GameObject* palette(engine::World& w, GameObject* panel, const char* name, std::shared_ptr<engine::Texture> texture) {
    MeshBuilder b;
    const float x = PALETTE_WIDTH * 0.5f, y = PALETTE_HEIGHT * 0.5f;
    // The corners run from the lower left round to the upper left, here from (-0.55, -0.35) to
    // (-0.55, 0.35), and the normal points along -z, back at the camera.
    b.quad(Vec3(-x, -y, 0), Vec3(x, -y, 0), Vec3(x, y, 0), Vec3(-x, y, 0), Vec3(0, 0, -1));
    auto mesh = b.build(std::string(name) + " Quad");
    GameObject* o = w.createObject(name, panel);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    // An unlit shader shows the texture's own colours whatever the lights do, so the palette
    // matches the colours it offers.
    auto m = std::make_shared<engine::Material>(name, engine::Shader::opaque("Unlit/Texture"));
    m->setMainTexture(std::move(texture));
    r->setMaterial(m);
    r->castShadows = false;
    // The collider takes the very mesh that is drawn, so a hit on it lies at the same point of the
    // palette the player sees.
    o->addComponent<engine::MeshCollider>()->mesh = mesh;
    return o;
}

}  // namespace

GameObject* CreatorStageBuilder::makePreviewRacer(engine::World& world, const GameObject& racerTemplate,
                                                  GameObject* parent, const char* name) {
    // Switched off before the copy ever wakes: a preview never simulates.
    GameObject* holder = world.createObject("Preview Holder", parent);
    holder->setActive(false);
    GameObject* racer = world.instantiate(racerTemplate, holder);
    racer->setName(name);
    racer->setTag("Preview");
    // The copy is still inactive under its holder here, so the search is asked to include inactive
    // objects. Everything unwanted must be off before the racer leaves the holder, or it could
    // wake under an active parent.
    for (engine::Component* c : racer->getComponentsInChildren<engine::Component>(true))
        if (!dynamic_cast<PlayerAttributes*>(c) && !dynamic_cast<engine::SkinnedMeshRenderer*>(c)) c->setEnabled(false);
    // 360 - SPINE_PITCH is the same turn as -SPINE_PITCH: a pitch of 10 would give 350, which is
    // -10. A copy without a "root" object keeps the pose it came with.
    if (GameObject* root = racer->findDescendant("root"))
        root->transform().setLocalEulerAngles(Vec3(360.0f - RacerTemplate::SPINE_PITCH, 0.0f, 0.0f));
    // The racer has to move out before the holder is destroyed, or it would be destroyed along
    // with it.
    racer->setParent(parent, false);
    world.destroy(holder);
    return racer;
}

CreatorStageBuilder::Stage CreatorStageBuilder::build(engine::World& world, const GameObject& racerTemplate) {
    Stage s;
    s.root = world.createObject("Creator Stage");
    s.root->transform().setPosition(STAGE_POSITION);

    // The racer on the left of the picture, the palettes nearer the camera in the middle.
    const Vec3 spot(-2.9f, 0.0f, 0.0f);
    s.platform = world.createObject("Platform", s.root);
    s.platform->transform().setLocalPosition(spot);
    {
        MeshBuilder b;
        b.cylinder(Vec3(0.0f), 1.4f, PLATFORM_HEIGHT, 32);
        auto* r = s.platform->addComponent<engine::MeshRenderer>();
        r->mesh = b.build("Platform");
        auto m = std::make_shared<engine::Material>("Platform");
        m->setColor(engine::Color(0.93f, 0.94f, 0.97f));
        r->setMaterial(m);
        auto* top = s.platform->addComponent<engine::BoxCollider>();
        // The height is 0.3 + 0.1 = 0.4 and the centre sits at half of it, so the box spans 0 to
        // 0.4 above the platform's origin. Its sides of 2.8 are twice the cylinder's radius of
        // 1.4, so its corners reach beyond the round edge.
        const float h = PLATFORM_HEIGHT + FOOT_BONE_ABOVE_SOLE;
        top->size = Vec3(2.8f, h, 2.8f);
        top->center = Vec3(0.0f, h * 0.5f, 0.0f);
    }
    // Two empty markers give the placement its shown and hidden spots; the hidden one is 200 units
    // straight below, out of the camera's picture.
    GameObject* onStage = world.createObject("Preview Visible", s.root);
    onStage->transform().setLocalPosition(spot);
    GameObject* offStage = world.createObject("Preview Hidden", s.root);
    offStage->transform().setLocalPosition(spot + Vec3(0.0f, -200.0f, 0.0f));

    s.previewRacer = makePreviewRacer(world, racerTemplate, s.root, "Preview Racer");
    s.previewRacer->transform().setLocalPosition(spot + Vec3(0.0f, PLATFORM_HEIGHT, 0.0f));
    // Half a turn about y makes the racer face the camera, which stands on the -z side of the
    // stage.
    s.previewRacer->transform().setLocalRotation(engine::quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
    auto* att = s.previewRacer->getComponent<PlayerAttributes>();

    s.cameraObject = world.createObject("Creator Camera", s.root);
    s.cameraObject->transform().setLocalPosition(Vec3(0.0f, 2.2f, -9.0f));
    // lookAt takes a world point while the position above is local, so the stage's position is
    // added back: the camera at (0, 2.2, 691) looks at (0, 1.9, 700), very slightly downwards.
    s.cameraObject->transform().lookAt(STAGE_POSITION + Vec3(0.0f, 1.9f, 0.0f));
    s.camera = s.cameraObject->addComponent<engine::Camera>();
    s.camera->setFieldOfView(40.0f);
    s.camera->depth = 1.0f;  // over the race camera while the creator is shown
    s.cameraObject->setActive(false);

    s.skinPanel = world.createObject("Skin Picker", s.root);
    s.clothingPanel = world.createObject("Clothing Picker Palette", s.root);
    for (GameObject* panel : {s.skinPanel, s.clothingPanel}) {
        // Both panels share one place, so only one should be open at a time. They stand 5 units
        // from the camera and the racer 9, so on screen the palette's centre is at -0.72 / 5 =
        // -0.14 and the racer at -2.9 / 9 = -0.32, further left.
        panel->transform().setLocalPosition(Vec3(-0.72f, 1.35f, -4.0f));
        panel->setActive(false);
    }
    GameObject* skin = palette(world, s.skinPanel, "Skin Palette", PaletteTextures::skin());
    GameObject* clothing = palette(world, s.clothingPanel, "Clothing Palette", PaletteTextures::clothing());

    GameObject* controls = world.createObject("Creator Controls", s.root);
    s.placement = controls->addComponent<PreviewRacerAnimation>();
    s.placement->bodyT = &s.previewRacer->transform();
    // The foot is optional: without attributes or a right foot the placement gets null here.
    s.placement->footT = att && att->footRight ? &att->footRight->transform() : nullptr;
    s.placement->platformT = &s.platform->transform();
    s.placement->visibleLoc = &onStage->transform();
    s.placement->invisibleLoc = &offStage->transform();

    s.clothingPicker = controls->addComponent<ClothingPicker>();
    s.clothingPicker->previewRacer = s.previewRacer;
    s.clothingPicker->pa = s.placement;
    s.clothingPicker->att = att;
    s.clothingPicker->clothingManager = att ? att->clothingManager : nullptr;

    s.colorPicker = controls->addComponent<ColorPicker>();
    s.colorPicker->camera = s.camera;
    s.colorPicker->previewRacer = s.previewRacer;
    s.colorPicker->colorPicker_skin = s.skinPanel;
    s.colorPicker->skinTextureObject = skin;
    s.colorPicker->colorPicker_clothing = s.clothingPanel;
    s.colorPicker->clothingTextureObject = clothing;

    if (att) {
        att->setClothing(PlayerAttributes::DEFAULT);
        att->setBodyProportions(PlayerAttributes::DEFAULT);
    }
    // Runs after the proportions are set and every transform above is wired, so the placement
    // starts from the finished body.
    s.placement->resetPos();
    return s;
}

}  // namespace game
