#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

/// A world with one canvas, helpers to build rects and buttons that log their events,
/// and a pointer driven through real input frames.
class UiFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::FrameDriver driver{world};
    engine::GameObject* root = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        root = world.createObject("Canvas");
        canvas = root->addComponent<engine::Canvas>();
    }

    engine::UiSystem& ui() { return engine::UiSystem::of(world); }

    /// An element whose rect is `r` relative to its parent's lower-left corner.
    engine::GameObject* element(const std::string& name, engine::GameObject* parent, engine::UiRect r,
                                bool withImage = true) {
        engine::GameObject* o = world.createObject(name, parent);
        o->addComponent<engine::RectLayout>()->placeAt(engine::Vec2(0.0f), r.min(), r.size());
        if (withImage) o->addComponent<engine::Image>();
        return o;
    }

    /// A button with an image that logs "click X", "enter X" and "leave X".
    engine::Button* button(const std::string& name, engine::GameObject* parent, engine::UiRect r) {
        engine::GameObject* o = element(name, parent, r);
        auto* b = o->addComponent<engine::Button>();
        b->onClick.addListener([this, name] { log.push_back("click " + name); });
        b->pointerEnter.addListener([this, name] { log.push_back("enter " + name); });
        b->pointerLeave.addListener([this, name] { log.push_back("leave " + name); });
        return b;
    }

    /// Runs one frame with the pointer at canvas point `p` (y up), button held or not.
    void pointerAtCanvas(engine::Vec2 p, bool held) {
        world.input().queuePointer(canvas->canvasToPointer(p), held);
        driver.runFrame();
    }
    /// The same at the centre of `o`'s rect.
    void pointerOver(engine::GameObject* o, bool held) {
        pointerAtCanvas(engine::RectLayout::rectOf(*o).center(), held);
    }
    /// Move, press, release at canvas point `p`: three frames.
    void clickAtCanvas(engine::Vec2 p) {
        pointerAtCanvas(p, false);
        pointerAtCanvas(p, true);
        pointerAtCanvas(p, false);
    }
    /// Takes and clears the log.
    std::vector<std::string> takeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};
