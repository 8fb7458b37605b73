// The publisher layer in the real Track scene: the link bar per store platform, Set, the
// advertising markers, the scene-start calls, the creator's hooks and the desktop
// services component's own pages.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "MenuScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/publisher/APKManager.h"
#include "game/publisher/AdEventUtils.h"
#include "game/publisher/AutoTester.h"
#include "game/publisher/DesktopServices.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/TaskManager.h"

using namespace game;
using Call = PublisherServices::Call;

namespace {

/// Restores the process's build settings and URL opener after each test.
class Publisher : public ::testing::Test {
protected:
    // AutoTester is one object for the whole process, so what a test changes would reach the next
    // one without this save. The replacement opener records each address in place of opening it
    // and reports success. It captures this fixture, so it must not stay installed after the test.
    void SetUp() override {
        AutoTester& a = AutoTester::Instance();
        saved_ = {a.platform, a.ageType, a.isRongYao};
        DesktopServices::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // gtest runs this even when an assertion has ended the test body early, so the settings are
    // restored and the opener that points at this fixture is dropped in every case.
    void TearDown() override {
        AutoTester& a = AutoTester::Instance();
        a.platform = saved_.platform;
        a.ageType = saved_.ageType;
        a.isRongYao = saved_.isRongYao;
        DesktopServices::setUrlOpener(nullptr);
    }
    // Changes the settings alone. A link bar already on screen keeps its look until it is
    // activated again, so the tests follow this with reopenWelcome or a new scene.
    static void setBuild(int platform, AgeType age, bool rongYao) {
        AutoTester& a = AutoTester::Instance();
        a.platform = platform;
        a.ageType = age;
        a.isRongYao = rongYao;
    }
    /// A store whose settings give both optional links an address.
    static std::unique_ptr<engine::PrefStore> storeWithLinks() {
        // The addresses must be in the store before a scene is built on it. The scene takes the
        // store by reference, so callers declare the store first and it outlives the scene.
        auto store = engine::PrefStore::openTemporary();
        store->setString(DesktopServices::SERVICE_URL_KEY, "https://help.example/sprint");
        store->setString(DesktopServices::MORE_URL_KEY, "https://games.example/");
        return store;
    }
    /// The mask of the shown link buttons (privacy 8, service 4, more 2, clean 1).
    static int shownMask(const APKManager& bar) {
        // Reads each button's own flag, so the result does not depend on whether the window around
        // the bar is showing. Privacy and clean together give 8 + 1 = 9.
        int mask = 0;
        if (bar.privacy->gameObject().activeSelf()) mask |= APKManager::PRIVACY_BIT;
        if (bar.service->gameObject().activeSelf()) mask |= APKManager::SERVICE_BIT;
        if (bar.more->gameObject().activeSelf()) mask |= APKManager::MORE_BIT;
        if (bar.clean->gameObject().activeSelf()) mask |= APKManager::CLEAN_BIT;
        return mask;
    }
    /// "none", "12" or "16": what the age icon shows.
    static std::string shownAge(const APKManager& bar) {
        // The icon's root decides first: while it is hidden, the state of the two pictures beneath
        // it does not matter. The last return value matches no expectation, so an inconsistent
        // icon fails the test.
        if (!bar.age->activeSelf()) return "none";
        if (bar.twelve->activeSelf() && !bar.sixteen->activeSelf()) return "12";
        if (bar.sixteen->activeSelf() && !bar.twelve->activeSelf()) return "16";
        return "both or neither";
    }
    /// Closes and reopens the welcome window, as the shell does between screens.
    static void reopenWelcome(menutest::MenuScene& s) {
        // The lookup includes inactive objects because the window may be hidden. The bar applies
        // the build settings on activation, so the window has to go off and on again, with a frame
        // run after each step.
        engine::GameObject* w = s.world->findIncludingInactive("Canvas/Welcome Window");
        w->setActive(false);
        s.frames(1);
        w->setActive(true);
        s.frames(1);
    }

    // Addresses passed to the replacement opener, in the order of the clicks.
    std::vector<std::string> opened;

private:
    struct Saved {
        int platform;
        AgeType ageType;
        bool isRongYao;
    } saved_{};
};

/// Records the calls in order; at the interstitial it notes what the task list held.
class RecordingServices : public PublisherServices {
public:
    // Installing itself makes this object the receiver of the static AdEventUtils calls. It has to
    // be built after any scene, so that its installation is the last. The task list may be null.
    explicit RecordingServices(const TaskManager* t) : tasks(t) { install(this); }
    void setPlatform(int) override { calls.push_back("platform"); }
    // The list is copied at the moment of the call, because the queued tasks are worked off later
    // and the order could not be seen afterwards.
    void showInterstitialAd() override {
        calls.push_back("interstitial");
        tasksAtInterstitial = tasks ? tasks->tasks : std::vector<int>{};
    }
    void baoXiang() override { calls.push_back("baoXiang"); }
    void postEvent(const std::string& id) override { calls.push_back("event " + id); }
    // Kept apart from calls, so a test can compare the arguments without an entry appearing in the
    // call order.
    void baoXiangReward(const std::vector<std::string>& args) override { rewardArgs = args; }
    void notify(const std::string&, std::optional<engine::Color>, float) override { calls.push_back("notify"); }
    void privacy() override {}
    void service() override {}
    void more() override {}
    void cleanPackage() override {}
    void hideLoadingPanel() override {}
    void hideOnScreenLog() override {}
    bool offers(Call) const override { return true; }

    // Not owned: the task list must live as long as this recorder is in use.
    const TaskManager* tasks;
    std::vector<std::string> calls;
    std::vector<int> tasksAtInterstitial;
    // The starting value tells a call that was not made from one that passed an empty string.
    std::vector<std::string> rewardArgs{"untouched"};
};

}  // namespace

// The masks are sums of the button bits: 14 is privacy, service and more, 12 is privacy and
// service, 9 is privacy and clean. The rows for Hw and Xm expect no age icon even though an age
// type is set.
TEST_F(Publisher, TheLinkBarFollowsThePlatformTable) {
    const struct {
        int platform;
        bool rongYao;
        AgeType age;
        int mask;
        const char* shownAge;
    } table[] = {
        {AutoTester::Hw, true, AgeType::Sixteen, 8, "none"},    {AutoTester::Hw, false, AgeType::Twelve, 9, "none"},
        {AutoTester::Oppo, false, AgeType::Twelve, 14, "12"},   {AutoTester::Oppo, true, AgeType::Sixteen, 14, "16"},
        {AutoTester::Oppo, false, AgeType::None, 14, "none"},   {AutoTester::Vivo, false, AgeType::Sixteen, 12, "16"},
        {AutoTester::Vivo, false, AgeType::Twelve, 12, "12"},   {AutoTester::Xm, false, AgeType::Sixteen, 8, "none"},
    };
    auto store = storeWithLinks();
    // One scene serves all rows, so each row also has to undo the one before it. Going from Vivo
    // with 12 and an age icon to Xm with 8 must hide both the service button and the icon.
    menutest::MenuScene s(*store);
    APKManager& bar = *s.h.linkBar;
    ASSERT_TRUE(bar.gameObject().activeInHierarchy()) << "the welcome window is shown after start-up";
    for (const auto& row : table) {
        setBuild(row.platform, row.age, row.rongYao);
        reopenWelcome(s);
        EXPECT_EQ(shownMask(bar), row.mask) << row.platform << " rongYao " << row.rongYao;
        EXPECT_EQ(shownAge(bar), row.shownAge) << row.platform;
    }
}

TEST_F(Publisher, AnUnknownPlatformLeavesTheBarAsItWasAndSaysSo) {
    auto store = storeWithLinks();
    menutest::MenuScene s(*store);
    APKManager& bar = *s.h.linkBar;
    // A known platform gives the bar a distinct state first. The unknown one then comes with a
    // different age type, so applying even the age alone would show up as "16".
    setBuild(AutoTester::Vivo, AgeType::Twelve, false);
    reopenWelcome(s);
    ASSERT_EQ(shownMask(bar), 12);
    // Emptying the recent log ensures that the message found below was written by this reopening.
    engine::Log::clearRecent();
    setBuild(101, AgeType::Sixteen, false);
    reopenWelcome(s);
    EXPECT_EQ(shownMask(bar), 12);
    EXPECT_EQ(shownAge(bar), "12");
    EXPECT_TRUE(engine::Log::contains("不支持自动设置的平台 :101"));
}

TEST_F(Publisher, TheDesktopBuildShowsOnlyTheLinksItCanFollow) {
    // Without addresses (or without a way to open them) service and more stay hidden.
    {
        // No setBuild in this test: the scenes run with the settings the process already has. 9 is
        // privacy and clean, the two links that need no address.
        auto store = engine::PrefStore::openTemporary();
        menutest::MenuScene s(*store);
        EXPECT_EQ(shownMask(*s.h.linkBar), 9);
        EXPECT_EQ(shownAge(*s.h.linkBar), "none");
    }
    // An address that is not a web page is refused.
    {
        auto store = storeWithLinks();
        // Overwrites one of the two addresses before the scene reads them. Just the more button,
        // bit 2, drops out, so 15 becomes 13, and moreUrl reports the refused address as empty.
        store->setString(DesktopServices::MORE_URL_KEY, "file:///etc/passwd");
        menutest::MenuScene s(*store);
        EXPECT_EQ(shownMask(*s.h.linkBar), 13);
        EXPECT_EQ(s.h.services->moreUrl(), "");
    }
    {
        auto store = storeWithLinks();
        menutest::MenuScene s(*store);
        EXPECT_EQ(shownMask(*s.h.linkBar), 15);
        ASSERT_TRUE(s.click("Welcome Window/Link Bar/Service Button"));
        ASSERT_TRUE(s.click("Welcome Window/Link Bar/More Button"));
        // The opener saw one address per click, in click order, so each button leads to its own
        // page.
        EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/sprint", "https://games.example/"}));
        EXPECT_EQ(s.h.services->count(Call::Service), 1);
        EXPECT_EQ(s.h.services->count(Call::More), 1);
    }
}

// Calls Set directly, without the platform table. Mask and age are independent: a mask of 0 hides
// all four buttons while the icon still shows 12.
TEST_F(Publisher, SetTakesEachAgeTypeAndRefusesAnyOther) {
    auto store = storeWithLinks();
    menutest::MenuScene s(*store);
    APKManager& bar = *s.h.linkBar;
    const struct {
        int mask;
        AgeType age;
        const char* shownAge;
    } cases[] = {{15, AgeType::None, "none"}, {5, AgeType::Twelve, "12"}, {10, AgeType::Sixteen, "16"},
                 {0, AgeType::Twelve, "12"}};
    for (const auto& c : cases) {
        bar.Set(c.mask, c.age);
        EXPECT_EQ(shownMask(bar), c.mask);
        EXPECT_EQ(shownAge(bar), c.shownAge) << c.mask;
    }
    // A baseline that differs from the refused call in its buttons. Set must check the age before
    // it touches anything, or the mask of 15 would show through in place of 6.
    bar.Set(6, AgeType::Sixteen);
    for (int bad : {3, -1, 100}) {
        try {
            bar.Set(15, AgeType(bad));
            ADD_FAILURE() << "age " << bad << " was taken";
        } catch (const std::invalid_argument& e) {
            // The exception text is the name of the rejected argument, and the comparison is
            // exact.
            EXPECT_STREQ(e.what(), "ageType");
        }
        EXPECT_EQ(shownMask(bar), 6) << "a refused Set changes nothing";
        EXPECT_EQ(shownAge(bar), "16");
    }
}

TEST_F(Publisher, EachMarkedPanelAsksOncePerActivation) {
    auto store = engine::PrefStore::openTemporary();
    menutest::MenuScene s(*store);
    DesktopServices& svc = *s.h.services;
    const struct {
        const char* panel;
        Call call;
    } marked[] = {{"Canvas/Finish Screen", Call::ShowInterstitialAd},
                  {"Canvas/Leaderboard Screen", Call::ShowInterstitialAd},
                  {"Canvas/Unlock Window", Call::BaoXiang}};
    for (const auto& m : marked) {
        engine::GameObject* panel = s.world->findIncludingInactive(m.panel);
        ASSERT_NE(panel, nullptr) << m.panel;
        ASSERT_FALSE(panel->activeSelf()) << m.panel;
        const int before = svc.count(m.call);
        // Both totals are noted before the panel is first shown. Two activations must raise their
        // sum by exactly two, so a panel that made the other call as well would be caught.
        const int interstitials = svc.count(Call::ShowInterstitialAd), boxes = svc.count(Call::BaoXiang);
        panel->setActive(true);
        // Several frames in a row show that the request belongs to the activation and is not
        // repeated while the panel stays open.
        s.frames(3);
        panel->setActive(true);  // already shown: no new activation
        s.frames(1);
        EXPECT_EQ(svc.count(m.call), before + 1) << m.panel;
        panel->setActive(false);
        s.frames(1);
        EXPECT_EQ(svc.count(m.call), before + 1) << m.panel << ": hiding asks nothing";
        panel->setActive(true);
        s.frames(1);
        EXPECT_EQ(svc.count(m.call), before + 2) << m.panel;
        EXPECT_EQ(svc.count(Call::ShowInterstitialAd) + svc.count(Call::BaoXiang), interstitials + boxes + 2)
            << m.panel << " asks for its own call only";
        // Hidden again, so the next panel is tried with this one closed.
        panel->setActive(false);
    }
    // Through the player's door: the leaderboard button, back, and again.
    const int before = svc.count(Call::ShowInterstitialAd);
    // The same count reached through real clicks. Two visits add two requests, so passing through
    // the setup screen in between adds none.
    s.toSetup();
    ASSERT_TRUE(s.click("Setup Screen/Leaderboard Button"));
    ASSERT_TRUE(s.until("Leaderboard Screen", 200));
    s.toSetup();
    ASSERT_TRUE(s.click("Setup Screen/Leaderboard Button"));
    ASSERT_TRUE(s.until("Leaderboard Screen", 200));
    EXPECT_EQ(svc.count(Call::ShowInterstitialAd), before + 2);
}

// The counts already stand at one when the MenuScene constructor returns, so the start calls are
// made while the scene is being built. The platform is compared with the current build setting and
// not with a fixed number.
TEST_F(Publisher, TheSceneStartTellsThePlatformAndClosesTheComplianceLayer) {
    auto store = engine::PrefStore::openTemporary();
    menutest::MenuScene s(*store);
    DesktopServices& svc = *s.h.services;
    EXPECT_EQ(svc.count(Call::SetPlatform), 1);
    EXPECT_EQ(svc.platform(), AutoTester::Instance().platform);
    EXPECT_EQ(svc.count(Call::HideLoadingPanel), 1);
    EXPECT_EQ(svc.count(Call::HideOnScreenLog), 1);
    s.frames(30);
    EXPECT_EQ(svc.count(Call::HideLoadingPanel), 1) << "once, at the start";
    EXPECT_EQ(svc.count(Call::ShowInterstitialAd), 0);
    EXPECT_EQ(svc.count(Call::BaoXiang), 0);
}

TEST_F(Publisher, TheBuildSettingsAreKeptAcrossSceneLoads) {
    { auto first = engine::PrefStore::openTemporary(); menutest::MenuScene s(*first); }
    // The short-lived scene above makes sure the settings have been configured once. From then on
    // a scene load must leave them alone, even though the second store names another platform and
    // age. Reading that store would give Oppo's mask 14 and "12" where Vivo's 12 and "16" are
    // expected.
    ASSERT_TRUE(AutoTester::Instance().configured());
    setBuild(AutoTester::Vivo, AgeType::Sixteen, false);
    auto store = storeWithLinks();
    store->setInt(AutoTester::PLATFORM_KEY, AutoTester::Oppo);
    store->setInt(AutoTester::AGE_TYPE_KEY, int(AgeType::Twelve));
    menutest::MenuScene s(*store);
    EXPECT_EQ(AutoTester::Instance().platform, AutoTester::Vivo);
    EXPECT_EQ(s.h.services->platform(), AutoTester::Vivo);
    EXPECT_EQ(shownMask(*s.h.linkBar), 12);
    EXPECT_EQ(shownAge(*s.h.linkBar), "16");
}

TEST_F(Publisher, CreatingARacerQueuesItThenShowsTheAdvertThenTheTreasureBox) {
    auto prefs = engine::PrefStore::openTemporary();
    std::ostringstream out;
    ScriptRunner runner(*prefs, 4, out);
    // Declared after the runner, so it replaces the services of the runner's scene and is
    // destroyed before the task list it points to.
    RecordingServices rec(runner.handles().tasks);
    ASSERT_EQ(runner.runScript("frames 30\nclick Welcome Window/Start Button\n"
                               "until-screen Character Creator Screen 120\n"
                               "type Character Creator Screen/Name Input Ada\n"),
              0)
        << out.str();
    // Drops whatever was recorded on the way to the creator screen, leaving just the calls caused
    // by the confirm click.
    rec.calls.clear();
    ASSERT_EQ(runner.runScript("click Character Creator Screen/Confirm Button\n"), 0) << out.str();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"interstitial", "baoXiang"}));
    EXPECT_EQ(rec.tasksAtInterstitial, std::vector<int>{TaskManager::CREATE_RACER})
        << "the creation is queued before the advertisement";
    // The queued creation is carried out after the click. Waiting for the countdown screen lets it
    // finish, and the checks then show a single stored racer and no second advert.
    ASSERT_EQ(runner.runScript("until-screen Countdown Screen 200\n"), 0) << out.str();
    EXPECT_EQ(RacerRecord::readIdList(*prefs, RacerRecord::PLAYABLE_RACER_IDS).size(), 1u) << "one racer made";
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"interstitial", "baoXiang"})) << "one click, one pair";
}

TEST_F(Publisher, PrivacyShowsTheShippedText) {
    auto store = engine::PrefStore::openTemporary();
    menutest::MenuScene s(*store);
    ASSERT_TRUE(s.click("Welcome Window/Link Bar/Privacy Button"));
    engine::GameObject* w = s.find("Canvas/Privacy Window");
    ASSERT_NE(w, nullptr);
    // The test looks for a few key phrases and not the full text, so the wording around them can
    // change without breaking it.
    const std::string text = w->findChild("Body")->getComponent<engine::Text>()->text();
    for (const char* stored : {"选手", "设置", "设备密钥", "排行榜服务器会收到", "加盐散列值"})
        EXPECT_NE(text.find(stored), std::string::npos) << stored;
    EXPECT_EQ(s.h.services->count(Call::Privacy), 1);
    ASSERT_TRUE(s.click("Privacy Window/Close Button"));
    EXPECT_FALSE(w->activeSelf());
}

TEST_F(Publisher, CleanPackageClearsTheDataOnlyAfterTheConfirmation) {
    auto store = engine::PrefStore::openTemporary();
    // The store is filled first, so that finding it untouched after the cancel and empty after the
    // confirmation both mean something.
    menutest::finishFirstRun(*store);
    menutest::storeRacer(*store, "Ada", {-1, 10.5f, -1, -1});
    menutest::MenuScene s(*store);
    int cleared = 0;
    s.h.services->onDataCleared = [&cleared] { ++cleared; };
    ASSERT_TRUE(s.click("Welcome Window/Link Bar/Clean Button"));
    ASSERT_TRUE(s.click("Clean Dialog/Cancel Button"));
    EXPECT_FALSE(store->keys().empty()) << "no is no";
    EXPECT_EQ(cleared, 0);
    ASSERT_TRUE(s.click("Welcome Window/Link Bar/Clean Button"));
    ASSERT_TRUE(s.click("Clean Dialog/Confirm Button"));
    EXPECT_TRUE(store->keys().empty());
    EXPECT_TRUE(s.h.services->dataCleared());
    EXPECT_EQ(cleared, 1);
    // Counts the clicks on the clean button, including the cancelled one, while the callback
    // counter stands at one for the single real clearing.
    EXPECT_EQ(s.h.services->count(Call::CleanPackage), 2);
    EXPECT_EQ(s.find("Clean Dialog"), nullptr) << "the dialog closes";
}

TEST_F(Publisher, NotifyShowsTheMessageStripForItsTime) {
    auto store = engine::PrefStore::openTemporary();
    menutest::MenuScene s(*store);
    engine::GameObject* strip = s.world->findIncludingInactive("Canvas/Notification Blip");
    auto* back = strip->getComponent<engine::Image>();
    // Remembered before the message recolours the strip, to check that the colour is put back when
    // the message ends.
    const engine::Color own = back->color;
    AdEventUtils::Notify("领取奖励", engine::Color(0.9f, 0.1f, 0.1f, 1.0f), 1.0f);
    s.frames(1);
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(strip->findChild("Text")->getComponent<engine::Text>()->text(), "领取奖励");
    EXPECT_FLOAT_EQ(back->color.r, 0.9f);
    // With the frame before it this makes 71 frames, which must outlast the one-second message,
    // while the 40 frames used below must not.
    s.frames(70);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_FLOAT_EQ(back->color.r, own.r) << "the strip gets its own colour back";
    // A second message replaces the first, and its own time counts.
    AdEventUtils::Notify("一", 1.0f);
    s.frames(40);
    AdEventUtils::Notify("二", 1.0f);
    s.frames(40);
    // By now 80 frames have passed since the first message, enough to end it, but just 40 since
    // the second. The strip stays visible only if the new message restarts the time.
    EXPECT_TRUE(strip->activeSelf()) << "the first message's end does not hide the second";
    EXPECT_EQ(strip->findChild("Text")->getComponent<engine::Text>()->text(), "二");
    EXPECT_EQ(s.h.services->count(Call::Notify), 3);
}

// Needs no scene: the recorder installs itself and the static calls reach it. A reward call
// without arguments arrives as a list holding one empty string, not as an empty list.
TEST_F(Publisher, RewardCallsPassTheirArguments) {
    RecordingServices rec(nullptr);
    AdEventUtils::BaoXiangReward();
    EXPECT_EQ(rec.rewardArgs, std::vector<std::string>{""});
    AdEventUtils::BaoXiangReward({"a", "b"});
    EXPECT_EQ(rec.rewardArgs, (std::vector<std::string>{"a", "b"}));
    AdEventUtils::PostEvent("revive");
    EXPECT_EQ(rec.calls, std::vector<std::string>{"event revive"});
}

// Each channel is limited to the range 0 to 1, multiplied by 255 and cut down to a whole number,
// not rounded. So 0.5 gives 127.5 and then 7F, 0.999 gives 254.7 and then FE, 2.0 becomes FF and
// -1.0 becomes 00. Alpha comes last.
TEST(AdEventUtilsText, ColourAndSizeTags) {
    const struct {
        engine::Color c;
        const char* hex;
    } colours[] = {{{1, 1, 1, 1}, "FFFFFFFF"},
                   {{0, 0, 0, 0}, "00000000"},
                   {{0.5f, 0.25f, 0.1f, 1}, "7F3F19FF"},
                   {{0.999f, 0.004f, 0.06f, 0.5f}, "FE010F7F"},
                   {{2.0f, -1.0f, 0.0f, 1.0f}, "FF0000FF"}};
    for (const auto& c : colours) EXPECT_EQ(AdEventUtils::ToHexString(c.c), c.hex);
    EXPECT_EQ(AdEventUtils::SetColor("奖励", engine::Color(1, 0, 0, 1)), "<color=#FF0000FF>奖励</color>");
    EXPECT_EQ(AdEventUtils::SetSize("x", 40), "<size=40>x</size>");
    // The digit table holds one string per hexadecimal digit, with the letters in upper case, so
    // entry 10 is "A".
    EXPECT_EQ(AdEventUtils::Hex.size(), 16u);
    EXPECT_EQ(AdEventUtils::Hex[10], "A");
    engine::Log::clearRecent();
    // Log returns the text it was given as well as writing it, so both the return value and the
    // log are checked.
    EXPECT_EQ(AdEventUtils::Log("publisher text 42"), "publisher text 42");
    EXPECT_TRUE(engine::Log::contains("publisher text 42"));
}
