/*
 * Lays out the track of a race world: ground, start markers, starting blocks, finish line,
 * checkpoint and split triggers, each positioned from TrackGeometry. While building, it hands
 * pointers to these objects to the RaceManager and the SplitsController, and gives the line
 * controllers pointers back to them, so both must live as long as the track objects. The finish
 * line has to be built before the checkpoint, whose controller refers to the finish line's.
 * Starting blocks and split lines for every event are created up front but left inactive.
 */
#include "game/simulation/TrackBuilder.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/race/CheckpointController.h"
#include "game/race/FinishLineController.h"
#include "game/race/RaceManager.h"
#include "game/race/SplitsController.h"
#include "game/race/SplitsLineController.h"
#include "game/race/StartingBlockController.h"
#include "game/model/TrackGeometry.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {
// Indexed by race event, 0 to 3; the per-event arrays in build() follow the same order.
const char* EVENT_NAMES[4] = {"60m", "100m", "200m", "400m"};
constexpr float U = TrackGeometry::UNITS_PER_METRE;
constexpr float TRACK_WIDTH = TrackGeometry::LANES * TrackGeometry::LANE_WIDTH_M * U;
// On the finishing straight a lane's radius doubles as its x position, so the inner radius gives
// the x of the track's inner edge and the lanes lie towards larger x.
constexpr float INNER_EDGE_X = TrackGeometry::INNER_RADIUS_M * U;

// Sets world position and rotation, so the object's own z axis points down the lane; boxes given a
// size afterwards are wide in x across the lane and thin in z along it.
void placeAt(GameObject* o, const LanePoint& p) {
    o->transform().setPosition(p.position);
    o->transform().setRotation(engine::quatLookRotation(p.forward));
}
}  // namespace

// Creates one block at its parent's origin and returns it inactive; it is not moved to its lane
// here, the start marker of the same event and lane being what holds that pose.
GameObject* TrackBuilder::makeBlock(engine::World& world, GameObject* parent, int event, int lane) {
    GameObject* block = world.createObject(std::string("Starting Block ") + EVENT_NAMES[event] + " " +
                                               std::to_string(lane),
                                           parent);
    block->setTag("Starting Block");
    auto* box = block->addComponent<engine::BoxCollider>();
    box->size = Vec3(BLOCK_WIDTH, BLOCK_HEIGHT, BLOCK_LENGTH);
    auto* rb = block->addComponent<engine::RigidBody>();
    rb->mass = BLOCK_MASS;
    rb->drag = 0.5f;
    auto* sbc = block->addComponent<StartingBlockController>();
    sbc->rb = rb;
    sbc->rightPedal = world.createObject("Right Pedal", block);
    // The pedals hang under the block and move with it. They are staggered along its z axis: right
    // at 0.1 and left at -0.2, so 0.3 units apart.
    sbc->rightPedal->transform().setLocalPosition(Vec3(0.2f, 0.25f, 0.1f));
    sbc->leftPedal = world.createObject("Left Pedal", block);
    sbc->leftPedal->transform().setLocalPosition(Vec3(-0.2f, 0.25f, -0.2f));
    GameObject* sparksObj = world.createObject("Sparks", block);
    sbc->sparks = sparksObj->addComponent<engine::ParticleEffect>();
    // One burst of 0.4 s for each time it is played, not a continuous effect.
    sbc->sparks->looping = false;
    sbc->sparks->duration = 0.4f;
    // One block per event and lane exists from the start, so a race has to activate the ones it
    // uses.
    block->setActive(false);
    return block;
}

// Makes a trigger box across the whole track at `z`. The depth is given as half, so 0.05 yields a
// box 0.1 units deep.
GameObject* TrackBuilder::makeLineTrigger(engine::World& world, GameObject* parent, const char* name, float z,
                                          float halfDepth) {
    GameObject* line = world.createObject(name, parent);
    // Centred at height 2 with a height of 4, the box reaches from y = 0 to y = 4.
    line->transform().setPosition(Vec3(INNER_EDGE_X + TRACK_WIDTH * 0.5f, 2.0f, z));
    auto* box = line->addComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // The extra 2 units let the box stick out 1 unit past each edge of the track, so a racer at
    // the edge of an outer or inner lane still meets it.
    box->size = Vec3(TRACK_WIDTH + 2.0f, 4.0f, halfDepth * 2.0f);
    return line;
}

// `frameStart` may be empty; the start markers then keep the pose they were created with. The
// returned Track holds plain pointers to objects that the world created.
TrackBuilder::Track TrackBuilder::build(engine::World& world, RaceManager& rm, SplitsController& splits,
                                       const StartFraming& frameStart) {
    Track t;
    t.root = world.createObject("Track");

    t.ground = world.createObject("Ground", t.root);
    t.ground->setTag("Ground Track");
    t.ground->addComponent<engine::PlaneCollider>();

    rm.curve1_sphere = world.createObject("Curve 1 Centre", t.root);
    rm.curve1_sphere->transform().setPosition(TrackGeometry::curve1Centre());
    rm.curve2_sphere = world.createObject("Curve 2 Centre", t.root);
    rm.curve2_sphere->transform().setPosition(TrackGeometry::curve2Centre());

    // Both tables map an event number to the RaceManager's list for it, so one loop can fill all
    // eight lists.
    std::vector<GameObject*>* lines[4] = {&rm.startingLines_60m, &rm.startingLines_100m, &rm.startingLines_200m,
                                          &rm.startingLines_400m};
    std::vector<GameObject*>* blocks[4] = {&rm.startingBlocks_60m, &rm.startingBlocks_100m, &rm.startingBlocks_200m,
                                           &rm.startingBlocks_400m};
    GameObject* markers = world.createObject("Starting Lines", t.root);
    GameObject* blockParent = world.createObject("Starting Blocks", t.root);
    for (int e = 0; e < 4; ++e) {
        // Emptied first because the lists are read by position: with lanes pushed in order from 1,
        // lane 4 sits at index 3.
        lines[e]->clear();
        blocks[e]->clear();
        for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) {
            GameObject* m = world.createObject(std::string(EVENT_NAMES[e]) + " Lane " + std::to_string(lane), markers);
            placeAt(m, TrackGeometry::eventStart(e, lane));
            lines[e]->push_back(m);
            blocks[e]->push_back(makeBlock(world, blockParent, e, lane));
        }
        // Lane 4, near the middle of the track, stands for the whole event in the preview spot and
        // in the framing of the start.
        const LanePoint spot = TrackGeometry::eventStart(e, 4);
        GameObject* preview = world.createObject(std::string(EVENT_NAMES[e]) + " Preview Spot", t.root);
        placeAt(preview, spot);
        t.previewSpots[e] = preview;
        GameObject* start = world.createObject(std::string(EVENT_NAMES[e]) + " Start", t.root);
        if (frameStart) frameStart(start, spot);
        t.startMarkers[e] = start;
    }

    // Finish line, checkpoint and split lines: thin triggers across all eight lanes.
    t.finishLine = makeLineTrigger(world, t.root, "Finish Line", TrackGeometry::finishZ(), 0.05f);
    t.finishLineController = t.finishLine->addComponent<FinishLineController>();
    t.finishLineController->raceManager = &rm;
    // Confetti over the line for a new best: a burst, then a short shower of small pieces
    // (about 8 cm) thrown a few metres up. Sizes and speeds are world units: the effect's
    // object keeps the unit scale of the trigger it hangs under.
    GameObject* yay = world.createObject("Finish Particles", t.finishLine);
    engine::ParticleEffect* confetti = yay->addComponent<engine::ParticleEffect>();
    confetti->looping = false;
    confetti->duration = 2.0f;
    confetti->burstCount = CONFETTI_BURST;
    confetti->emissionRate = CONFETTI_RATE;
    confetti->startSize = CONFETTI_SIZE_M * U;
    confetti->startSpeed = CONFETTI_SPEED_M * U;
    confetti->lifetime = CONFETTI_LIFETIME;
    t.finishLineController->yayParticles = confetti;
    rm.finishLine = t.finishLine;
    rm.finishLineController = t.finishLineController;

    // The finishing straight is run towards larger z, so subtracting the distance puts the
    // checkpoint ahead of the finish line on a racer's way.
    t.checkpoint = makeLineTrigger(world, t.root, "Checkpoint",
                                   TrackGeometry::finishZ() - TrackGeometry::CHECKPOINT_BEFORE_FINISH_M * U, 0.05f);
    t.checkpointController = t.checkpoint->addComponent<CheckpointController>();
    t.checkpointController->flc = t.finishLineController;
    rm.checkpointController = t.checkpointController;

    // Split lines: one trigger per lane at the split distance from that lane's start,
    // turned to face down the lane, so staggered starts split fairly.
    struct SplitDef {
        // `holder` points at the SplitsController's own field, so storing through it in the loop
        // below hands over the group.
        int event;
        float atMetresFromStart;
        GameObject** holder;
        const char* name;
    };
    // The events are 1 to 3 only: the 60 m (event 0) gets no split line.
    SplitDef defs[3] = {{1, 60.0f, &splits.splitLines_100m, "Split Lines 100m"},
                        {2, 100.0f, &splits.splitLines_200m, "Split Lines 200m"},
                        {3, 200.0f, &splits.splitLines_400m, "Split Lines 400m"}};
    for (const SplitDef& d : defs) {
        GameObject* holder = world.createObject(d.name, t.root);
        *d.holder = holder;
        // TrackGeometry measures back from the finish, so the split distance is turned round: for
        // the 200 m with its split at 100 m, 200 - 100 = 100 m before the finish.
        float before = TrackGeometry::eventMetres(d.event) - d.atMetresFromStart;
        for (int lane = 1; lane <= TrackGeometry::LANES; ++lane) {
            GameObject* line = world.createObject("Split Lane " + std::to_string(lane), holder);
            placeAt(line, TrackGeometry::beforeFinish(lane, before));
            // Lifted in world space by half the box's height, so the box stands on the lane point
            // instead of being half sunk below it.
            line->transform().translate(Vec3(0.0f, 2.0f, 0.0f), engine::Space::World);
            auto* box = line->addComponent<engine::BoxCollider>();
            box->isTrigger = true;
            // Exactly one lane wide, unlike the finish line's box, so that each lane has a split
            // trigger of its own.
            box->size = Vec3(TrackGeometry::LANE_WIDTH_M * U, 4.0f, 0.1f);
            line->addComponent<SplitsLineController>()->sc = &splits;
        }
        // The three groups share one track, so they start switched off; the group of the event
        // being run must be activated for its splits to count.
        holder->setActive(false);
    }
    splits.rm = &rm;

    // Marks the finish at ground height on the track's inner edge, not at its middle.
    rm.finishPlaceHolder = world.createObject("Finish Place Holder", t.root);
    rm.finishPlaceHolder->transform().setPosition(Vec3(INNER_EDGE_X, 0.0f, TrackGeometry::finishZ()));
    return t;
}

}  // namespace game
