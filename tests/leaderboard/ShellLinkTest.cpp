/*
 * Runs the shell's controller and its link against a live leaderboard service that the tests stop
 * and start to imitate a lost connection. A test starts one of the controller's sequences, pumps
 * the world until a flag or a stored value changes, then compares the preferences with the
 * service's store. Packages that were not accepted wait in the preferences under a key per event,
 * and a later login offers those of the current simulation version. The last test follows the
 * world record into the header of the result sheet. Whether the service is up when build() is
 * called decides how the start-up login ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/model/ServiceRules.h"
#include "game/race/RaceManager.h"
#include "game/shell/GlobalController.h"
#include "game/shell/NotificationBlipController.h"
#include "game/model/RecordsBook.h"

using game::GlobalController;
using game::RecordsBook;

namespace {

/// The shell's controller beside the link in a small world, with the first-run values
/// stored, so its own login and send sequences drive the link.
struct ShellLinkTest : ::testing::Test {
    lbtest::RunningService service;
    // Empty until build() is called, so a test can stop the service or log in another player
    // before the world exists.
    std::unique_ptr<lbtest::LinkWorld> w;
    GlobalController* gc = nullptr;

    void SetUp() override {
        ASSERT_TRUE(service.ok());
        engine::Log::setQuiet(true);
    }
    void TearDown() override { engine::Log::setQuiet(false); }

    /// The world, with the link pointed at `url`; start-up runs its login.
    void build(const std::string& url) {
        // Start-up may end in a login or in an error, and either ends the wait below. Tests that
        // depend on one of them check the link's flags afterwards.
        w = std::make_unique<lbtest::LinkWorld>(url);
        gc = w->world.createObject("Global Controller", w->managers)->addComponent<GlobalController>();
        // The controller gets the same preferences and link that the tests look at, which lets
        // unsent() see what its sequences store.
        gc->prefs = w->prefs.get();
        gc->playFabManager = w->link;
        // Start-up's own login (no frames yet: it starts with the first frame).
        ASSERT_TRUE(w->pump([&] { return w->link->loggedIn || w->link->loginError; }));
    }
    // True when two pumps in a row find no pending request. The first settles what is under way;
    // if it fails, the second is not tried.
    bool idle() {
        return w->pump([&] { return w->link->pendingRequests() == 0; }) &&
               w->pump([&] { return w->link->pendingRequests() == 0; }, 0.05);
    }
    // Gives "NA" when no package waits for the event, so the tests wait for "NA" as the sign that
    // a package has gone out.
    std::string unsent(int event) { return w->prefs->getString(RecordsBook::unsentKey(event), "NA"); }
};

TEST_F(ShellLinkTest, APackageThatCannotBeSentWaitsAndTheNextLoginSendsIt) {
    // Stopped before the world is built, so that the start-up login fails and the package has no
    // session to go out with.
    service.stop();
    build(service.url());
    ASSERT_TRUE(w->link->loginError);
    const game::RecordedRun& run = lbtest::realRun(1);
    const std::string& package = run.package;
    gc->startSequence(gc->handleLeaderboardSend(package, 1));
    ASSERT_TRUE(w->pump([&] { return w->link->loginError && w->link->pendingRequests() == 0; }));
    // The package must be kept character for character, since this text is what the next login
    // sends.
    EXPECT_EQ(unsent(1), package);

    ASSERT_TRUE(service.start());
    gc->startSequence(gc->handleLogin(true, false));
    // The stored package is cleared after the send, so its disappearance is waited for first and
    // the remaining requests second, before the store is read.
    ASSERT_TRUE(w->pump([&] { return unsent(1) == "NA"; }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(w->link->loggedIn);
    const auto page = service.store().page(1, "", 0, 10);
    // Exactly one entry, asserted because page[0] is read next.
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].playerId, w->link->thisUserPlayerId);
    // Boards store minus ten thousand times the time, so a run of 10.537 s would appear as
    // -105370.
    EXPECT_EQ(page[0].score, game::ServiceRules::scoreOfTime(run.finishTime));
    EXPECT_EQ(service.store().boardSize(game::ServiceRules::USER_SCORE_BOARD), 1);
}

// Differs from the test above in that the login succeeds first and the connection is lost
// afterwards, so it is the send itself that fails.
TEST_F(ShellLinkTest, AFailedSendKeepsThePackageAndTwoEventsGoOutAtTheNextLogin) {
    build(service.url());
    ASSERT_TRUE(w->link->loggedIn);
    service.stop();  // logged in, but the send finds nobody
    const std::string p100 = lbtest::validPackage(1, "Mia", 1, 1, 10);
    gc->startSequence(gc->handleLeaderboardSend(p100, 1));
    ASSERT_TRUE(w->pump([&] { return w->link->leaderboardSendFailure; }));
    EXPECT_EQ(unsent(1), p100);
    // The same event again replaces the waiting package; another event waits beside it.
    const std::string p100b = lbtest::validPackage(1, "Mia", 1, 1, 12);
    // The two runs of event 1 are made with 10 and 12 as last argument and so are different
    // packages; that is how the end of the test can tell which of them was sent.
    const std::string p200 = lbtest::validPackage(2);
    // Still true from the first send. It is cleared so that the wait below reacts to the new
    // failures.
    w->link->leaderboardSendFailure = false;
    gc->startSequence(gc->handleLeaderboardSend(p100b, 1));
    gc->startSequence(gc->handleLeaderboardSend(p200, 2));
    // Two sends share one failure flag, so the wait also asks for no pending requests; the flag
    // alone could be set by the first while the second is still out.
    ASSERT_TRUE(w->pump([&] { return w->link->leaderboardSendFailure && w->link->pendingRequests() == 0; }));
    EXPECT_EQ(unsent(1), p100b);
    EXPECT_EQ(unsent(2), p200);

    ASSERT_TRUE(service.start());
    gc->startSequence(gc->handleLogin(false, false));
    // A single login has to send both waiting packages.
    ASSERT_TRUE(w->pump([&] { return unsent(1) == "NA" && unsent(2) == "NA"; }));
    // The score must be that of the second run, which shows that the replaced package did not go
    // out. at(0) throws if the board is empty.
    EXPECT_EQ(service.store().page(1, "", 0, 10).at(0).score,
              game::ServiceRules::scoreOfTime(lbtest::realRun(1, "Mia", 1, 1, 12).finishTime));
    EXPECT_EQ(service.store().boardSize(2), 1);
}

TEST_F(ShellLinkTest, ARefusedPackageStaysUnsent) {
    build(service.url());
    // Claims 9.0 s for a racer built around 10.54 s. The version is the current one, so the
    // refusal concerns the content and not an outdated game.
    const std::string forged = "1#9.0#Mia#" + lbtest::racerData(lbtest::ghostRacer("Mia", 1, 10.54f)) + "#-1#-1#" +
                               std::to_string(game::RaceManager::SIMULATION_VERSION) + "#4#0";
    gc->startSequence(gc->handleLeaderboardSend(forged, 1));
    ASSERT_TRUE(w->pump([&] { return w->link->leaderboardSendFailure; }));
    // A refusal is handled like a failed connection as far as storage goes: the package stays
    // under its key.
    EXPECT_EQ(unsent(1), forged);
    EXPECT_EQ(service.store().boardSize(1), 0);
    EXPECT_TRUE(engine::Log::contains("send failed: invalid package"));
}

TEST_F(ShellLinkTest, ARunOfAnotherSimulationVersionStaysUnsentAndTheGameSaysToUpdate) {
    build(service.url());
    // The strip starts inactive, so its becoming active is the sign that the controller has shown
    // the notice.
    auto* blip = w->world.createObject("Notification", w->managers)->addComponent<game::NotificationBlipController>();
    blip->blip = w->world.createObject("Strip");
    blip->blip->setActive(false);
    blip->text = w->world.createObject("Label", blip->blip)->addComponent<engine::Text>();
    gc->notificationBlipController = blip;
    // The same run, as a game of another simulation version would send it.
    std::string package = lbtest::validPackage(1);
    // A package ends in "#version#lane#phase". The three nested searches step back over the last
    // three '#', and + 1 lands on the first character of the version; the replacement below runs
    // up to the next '#'.
    const size_t version = package.rfind('#', package.rfind('#', package.rfind('#') - 1) - 1) + 1;
    package.replace(version, package.find('#', version) - version, "999");
    gc->startSequence(gc->handleLeaderboardSend(package, 1));
    ASSERT_TRUE(w->pump([&] { return w->link->leaderboardSendFailure; }));
    // Tells a version refusal apart from other failures, and the notice is expected together with
    // it.
    EXPECT_TRUE(w->link->sendNeedsUpdate);
    ASSERT_TRUE(w->pump([&] { return blip->blip->activeSelf(); }));
    EXPECT_EQ(blip->text->text(), GlobalController::UPDATE_TO_SUBMIT_NOTICE);
    EXPECT_EQ(unsent(1), package);
    EXPECT_EQ(service.store().boardSize(1), 0);
    // A run the service can re-run clears the advice.
    w->link->leaderboardSendFailure = false;
    // The same run with its version untouched. Once it is accepted the stored package is cleared,
    // and the flag asking for an update must be down again.
    gc->startSequence(gc->handleLeaderboardSend(lbtest::validPackage(1), 1));
    ASSERT_TRUE(w->pump([&] { return unsent(1) == "NA"; }));
    EXPECT_FALSE(w->link->sendNeedsUpdate);
}

TEST_F(ShellLinkTest, AtLoginAnUnsentRunOfAnOlderSimulationStaysStoredAndOnlyTheCurrentOneGoes) {
    // With the service down, start-up cannot send anything, and the three packages can be placed
    // in the preferences before a login that works.
    service.stop();
    build(service.url());
    ASSERT_TRUE(w->link->loginError);
    // Runs stored before an update: one of the version before this one, one without any
    // version (the oldest packages), and one of this version.
    std::string older = lbtest::validPackage(1);
    const size_t version = older.rfind('#', older.rfind('#', older.rfind('#') - 1) - 1) + 1;
    // One below the current version, so the package is complete and well formed but belongs to
    // another simulation.
    older.replace(version, older.find('#', version) - version,
                  std::to_string(game::RaceManager::SIMULATION_VERSION - 1));
    const std::string current = lbtest::validPackage(2);
    // Cuts at the third '#' from the end, which drops version, lane and start phase and leaves the
    // first six fields.
    const std::string unversioned = current.substr(0, current.rfind('#', current.rfind('#', current.rfind('#') - 1) - 1));
    w->prefs->setString(RecordsBook::unsentKey(1), older);
    w->prefs->setString(RecordsBook::unsentKey(2), current);
    w->prefs->setString(RecordsBook::unsentKey(3), unversioned);

    ASSERT_TRUE(service.start());
    gc->startSequence(gc->handleLogin(false, false));
    ASSERT_TRUE(w->pump([&] { return unsent(2) == "NA"; }));
    // Waits for remaining requests after event 2 has gone, so that a wrongly sent package would
    // have arrived before the other boards are checked.
    ASSERT_TRUE(idle());
    EXPECT_EQ(service.store().boardSize(2), 1);
    EXPECT_EQ(service.store().boardSize(1), 0);
    EXPECT_EQ(service.store().boardSize(3), 0);
    // Nothing was offered that the service could only refuse: no advice to update.
    EXPECT_FALSE(w->link->sendNeedsUpdate);
    // Shows that the two older packages were held back before sending; had they been offered and
    // refused, this flag would be set.
    EXPECT_FALSE(w->link->leaderboardSendFailure);
    EXPECT_EQ(unsent(1), older);
    EXPECT_EQ(unsent(3), unversioned);
    EXPECT_TRUE(engine::Log::contains("event 1 is from an older simulation and stays unsent"));
    EXPECT_TRUE(engine::Log::contains("event 3 is from an older simulation and stays unsent"));
}

TEST_F(ShellLinkTest, ResultSheetShowsTheWorldRecordOrNoConnection) {
    lbtest::RawClient http(service.port());
    // A player of its own to hold the record. The login comes first because the entry seeded later
    // needs its player, and the sheet shows its display name.
    lbtest::Device holder(7);
    ASSERT_TRUE(holder.login(http));
    build(service.url());
    auto* rm = w->world.createObject("Race Manager", w->managers)->addComponent<game::RaceManager>();
    auto* sheet = w->world.createObject("Results")->addComponent<engine::Text>();
    rm->gc = gc;
    rm->resultsText = sheet;
    // The event is given both as a number and as text and the two must agree: 1 is the 100m board.
    rm->raceEvent = 1;
    rm->raceEvent_string = "100m";
    // An empty board: no record yet, which is not a lost connection.
    rm->startSequence(rm->setResultSheetHeader());
    ASSERT_TRUE(w->pump([&] { return sheet->text().find("最终") != std::string::npos; }));
    EXPECT_NE(sheet->text().find("世界纪录:</color> " + std::string(game::RaceManager::NO_WORLD_RECORD)),
              std::string::npos)
        << sheet->text();
    EXPECT_EQ(sheet->text().find("No connection"), std::string::npos) << sheet->text();
    // -1 means no time to compare with. It is also the value when the connection is lost, so only
    // the text of the sheet tells the two apart.
    EXPECT_EQ(rm->wr_time, -1.0f);

    // Written straight into the store, without a submission, so the time needs no run behind it.
    ASSERT_TRUE(lbtest::seedEntry(service.store(), holder.player, 1, 9.587f, "Usain"));
    // Cleared before each new header; otherwise the old text would already contain the words the
    // next wait looks for.
    sheet->setText("");
    rm->startSequence(rm->setResultSheetHeader());
    ASSERT_TRUE(w->pump([&] { return sheet->text().find("最终") != std::string::npos; }));
    EXPECT_NE(sheet->text().find("世界纪录: 9.587</color> Usain (" + holder.displayName + ")"), std::string::npos)
        << sheet->text();
    EXPECT_FLOAT_EQ(rm->wr_time, 9.587f);

    service.stop();
    sheet->setText("");
    w->link->loggedIn = false;  // the next header logs in again and finds nobody
    rm->startSequence(rm->setResultSheetHeader());
    ASSERT_TRUE(w->pump([&] { return sheet->text().find("最终") != std::string::npos; }));
    EXPECT_NE(sheet->text().find("<No connection!>"), std::string::npos) << sheet->text();
    EXPECT_EQ(rm->wr_time, -1.0f);
}

}  // namespace
