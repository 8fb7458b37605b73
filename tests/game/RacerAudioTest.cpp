// A racer plays its own sounds by name.
#include <gtest/gtest.h>

#include "engine/app/FrameDriver.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/racer/RacerAudio.h"

// Gives one racer five named sounds, each on its own source, over a silent backend, then plays the
// names in turn. Each call must start the matching source alone, a second call must rewind it to
// zero, and a name that matches no sound must start nothing.
TEST(RacerAudio, PlaysTheNamedSoundFromItsStartAndIgnoresOtherNames) {
    engine::World world;
    engine::AudioSystem::of(world).setBackend(std::make_unique<engine::SilentAudioBackend>());
    engine::FrameDriver driver(world);
    engine::GameObject* racer = world.createObject("Racer");
    auto* audio = racer->addComponent<game::RacerAudio>();
    engine::AudioSource** slots[] = {&audio->as_startingGun, &audio->as_blockRattle, &audio->as_blockExit,
                                     &audio->as_footfall, &audio->as_wind};
    const char* names[] = {"Starting Gun", "Block Rattle", "Block Exit", "Footfall", "Wind"};
    for (engine::AudioSource** slot : slots) {
        *slot = world.createObject("Sound", racer)->addComponent<engine::AudioSource>();
        (*slot)->setClip(std::make_shared<engine::AudioClip>("clip", 2.0));
    }
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        // The clips last 2 s, so the last round's sound may still be running and would spoil the
        // check that slot i plays alone.
        for (engine::AudioSource** slot : slots) (*slot)->stop();
        audio->playSound(names[i]);
        for (size_t k = 0; k < 5; ++k) EXPECT_EQ((*slots[k])->isPlaying(), k == i);
        driver.runFrames(30);
        // Being well past zero here proves that the zero read after the second call comes from a
        // restart.
        EXPECT_GT((*slots[i])->time(), 0.3);
        audio->playSound(names[i]);
        EXPECT_EQ((*slots[i])->time(), 0.0) << "a sound playing starts over";
    }
    for (engine::AudioSource** slot : slots) (*slot)->stop();
    for (const char* other : {"starting gun", "Gun", ""}) audio->playSound(other);
    for (engine::AudioSource** slot : slots) EXPECT_FALSE((*slot)->isPlaying());
}
