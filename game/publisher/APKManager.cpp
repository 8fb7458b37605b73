/*
 * Connects four buttons to the publisher services and decides which of them, and which age marks,
 * are visible on the running build. awake attaches the handlers, and a press goes through send to
 * the services component current at that moment. onEnable takes platform and age type from
 * AutoTester and ends in Set, which shows a button only if its mask bit is set and the services
 * offer the call. Without a services component, Set therefore hides all four.
 */
#include "game/publisher/APKManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/publisher/PublisherServices.h"

namespace game {

namespace {

using Call = PublisherServices::Call;

// The component is looked up at each press rather than held, so a missing one costs a log line
// instead of a null access.
void send(Call call) {
    PublisherServices* s = PublisherServices::current();
    if (!s) {
        engine::Log::write(std::string("publisher: no services component; ") + PublisherServices::callName(call) +
                           " not sent");
        return;
    }
    switch (call) {
        case Call::Privacy: s->privacy(); break;
        case Call::Service: s->service(); break;
        case Call::More: s->more(); break;
        default: s->cleanPackage(); break;
    }
}

bool offered(Call link) {
    const PublisherServices* s = PublisherServices::current();
    return s && s->offers(link);
}

// Switches the button's whole game object; a button that was never assigned is skipped.
void show(engine::Button* b, bool shown) {
    if (b) b->gameObject().setActive(shown);
}

}  // namespace

void APKManager::awake() {
    const std::pair<engine::Button*, void (*)()> handlers[] = {
        {privacy, &APKManager::Privacy}, {service, &APKManager::Service}, {more, &APKManager::More},
        {clean, &APKManager::CleanPackage}};
    for (auto [button, handler] : handlers) {
        if (!button) continue;
        // Clearing first keeps a repeated call from making one press fire twice, but it also drops
        // listeners that others added earlier. The handlers are static, so the button holds no
        // pointer to this component.
        button->onClick.removeAllListeners();
        button->onClick.addListener(handler);
    }
}

void APKManager::onEnable() { setupForPlatform(AutoTester::Instance()); }

void APKManager::setupForPlatform(const AutoTester& build) {
    switch (build.platform) {
        case AutoTester::Hw: Set(build.isRongYao ? 8 : 9, AgeType::None); break;
        case AutoTester::Oppo: Set(14, build.ageType); break;
        case AutoTester::Vivo: Set(12, build.ageType); break;
        case AutoTester::Xm: Set(8, AgeType::None); break;
        // Set is not called for an unknown platform, so the buttons and age marks stay as they
        // were.
        default: engine::Log::write("不支持自动设置的平台 :" + std::to_string(build.platform)); break;
    }
}

void APKManager::Set(int mask, AgeType ageType) {
    // Tested before anything is switched, so a bad value throws with the display unchanged.
    if (ageType != AgeType::None && ageType != AgeType::Twelve && ageType != AgeType::Sixteen)
        throw std::invalid_argument("ageType");
    show(privacy, (mask & PRIVACY_BIT) != 0 && offered(Call::Privacy));
    show(service, (mask & SERVICE_BIT) != 0 && offered(Call::Service));
    show(more, (mask & MORE_BIT) != 0 && offered(Call::More));
    show(clean, (mask & CLEAN_BIT) != 0 && offered(Call::CleanPackage));
    // `age` is active for either age type, while at most one of `twelve` and `sixteen` is active
    // with it.
    if (age) age->setActive(ageType != AgeType::None);
    if (twelve) twelve->setActive(ageType == AgeType::Twelve);
    if (sixteen) sixteen->setActive(ageType == AgeType::Sixteen);
}

void APKManager::Privacy() { send(Call::Privacy); }

void APKManager::Service() { send(Call::Service); }

void APKManager::More() { send(Call::More); }

void APKManager::CleanPackage() { send(Call::CleanPackage); }

// Each object reference that awake and Set use is passed to the map; a newly added one needs its
// own line here.
void APKManager::remapReferences(const engine::CloneMap& map) {
    map.remap(privacy);
    map.remap(service);
    map.remap(more);
    map.remap(clean);
    map.remap(age);
    map.remap(twelve);
    map.remap(sixteen);
}

}  // namespace game
