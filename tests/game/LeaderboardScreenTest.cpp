// The leaderboard screen in the real scene against a stand-in for the service that sets
// the link's flags and results as the service link does: pages, paging limits, own
// place, score texts, modes, the download of a ghost, and the offline indicator.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "engine/core/NumberFormat.h"
#include "engine/ui/Image.h"
#include "game/leaderboard/PlayFabManager.h"
#include "game/menus/LeaderboardEntryButtonController.h"
#include "game/menus/LeaderboardManager.h"
#include "game/menus/TooltipController.h"
#include "game/race/RaceManager.h"
#include "MenuScene.h"

using namespace game;
using menutest::MenuScene;

namespace {

/// One place on a board as the service keeps it.
struct Place {
    // The pfid is the key of a place: the request for a ghost looks it up, and the user's own row
    // is recognised by it.
    std::string pfid, user;
    int score;  ///< race boards: -10000 × seconds; score boards: points
    std::string racer;
};

/// Stands in for the service behind the link: answers the screen's requests on the next
/// deliver(), as the link applies outcomes between frames, and only while logged in.
class FakeService {
public:
    explicit FakeService(PlayFabManager& link) : link_(link) {}

    // The functions installed here keep a pointer to this object, so it has to exist for as long
    // as the screen may send requests.
    void attach(LeaderboardManager& lbm) {
        lbm.requests.getLeaderboard = [this](int board, bool friendsOnly, int start, int max) {
            // Logged out, a request is dropped without a record or an answer, so pageRequests
            // lists requests made while logged in.
            if (!link_.loggedIn) return;
            link_.selectedRaceEvent = board;
            // The error flag is cleared when the request is sent, not when it is answered, so an
            // old failure is not read as the outcome of the new request.
            link_.leaderboardGetError = false;
            pageRequests.push_back({board, friendsOnly, start, max});
            // Board and range are captured by value because the answer is built later, when the
            // call that asked has long returned.
            later([this, board, start, max] {
                // Looked at on delivery, so a test can still set it after the request went out. A
                // failed page leaves the text and the loaded flag untouched.
                if (failPages) {
                    link_.leaderboardGetError = true;
                    return;
                }
                std::string text;
                const std::vector<Place>& places = boards[board];
                // Despite its name, max is the index just past the last place wanted: start 10 and
                // max 20 give places 10 to 19.
                for (int i = start; i < max && i < int(places.size()); ++i) {
                    const Place& p = places[size_t(i)];
                    // Fields are joined by "*" and the place number counts from 0. Each place ends
                    // with ":", the last one too, so splitting three places at ":" gives four
                    // pieces, the last of them empty.
                    text += p.pfid + "*" + std::to_string(i) + "*" + p.user + "*" + std::to_string(p.score) + "*" +
                            p.racer + "*2024-05-01:";
                }
                link_.leaderboardString = text;
                link_.leaderboardLoaded = true;
            });
        };
        // The user's own place is a separate request with its own result flag, so the rank can
        // arrive apart from the page.
        lbm.requests.getThisUserLeaderboardInfo = [this] {
            if (!link_.loggedIn) return;
            later([this] {
                link_.thisUserPosition = ownPosition;
                link_.thisUserScore = ownScore;
                link_.thisUserInfoRetrieved = true;
            });
        };
        lbm.requests.getLeaderboardEntryInfo = [this](int board, const std::string& pfid) {
            if (!link_.loggedIn) return;
            link_.selectedRaceEvent = board;
            link_.leaderboardGetError = false;
            entryRequests.push_back(pfid);
            later([this, board, pfid] {
                for (const Place& p : boards[board])
                    if (p.pfid == pfid) {
                        link_.userRacerName = p.racer;
                        link_.userDisplayName = p.user;
                        link_.userRacerData = racerData;
                        link_.userScore = p.score;
                        link_.userLeaderboardInfoRetrieved = true;
                        // Leaves before the error line below, which is reached when no place on
                        // the board has this pfid.
                        return;
                    }
                link_.leaderboardGetError = true;
            });
        };
    }
    /// Applies every answer waiting.
    void deliver() {
        // The queue is swapped out before the answers run. A request made by an answer then lands
        // in the emptied queue and waits for the next call, and the loop does not walk a container
        // that is growing.
        std::deque<std::function<void()>> now;
        now.swap(pending_);
        for (auto& f : now) f();
    }

    struct PageRequest {
        int board;
        bool friendsOnly;
        int start, max;
    };
    // Looking up a board that was not filled creates an empty one, so it is answered as a page
    // without places.
    std::map<int, std::vector<Place>> boards;
    std::vector<PageRequest> pageRequests;
    std::vector<std::string> entryRequests;
    // Counts from 0, so 0 is shown as "#1".
    int ownPosition = 0;
    int ownScore = -98000;  ///< the user's own stored score; 0: no entry on the board
    bool failPages = false;
    std::string racerData;  ///< the ghost every entry hands out

private:
    void later(std::function<void()> f) { pending_.push_back(std::move(f)); }
    PlayFabManager& link_;
    std::deque<std::function<void()>> pending_;
};

// Builds a board that is already sorted, best place first. Boards up to 3 hold times: place 0 gets
// -100000, or 10.000 s, and each further place is 0.1 s slower. Higher boards hold points, from
// 5000 down in steps of 10.
std::vector<Place> places(int n, int board = RaceManager::RACE_EVENT_100M) {
    std::vector<Place> out;
    for (int i = 0; i < n; ++i) {
        int score = board <= 3 ? -(100000 + 1000 * i) : 5000 - 10 * i;
        out.push_back({"P" + std::to_string(i), "User" + std::to_string(i), score, "Racer" + std::to_string(i)});
    }
    return out;
}

class LeaderboardScreen : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::openTemporary();
        // The store is filled before the scene is built on it, so the scene finds these flags from
        // its first frame.
        menutest::finishFirstRun(*store);
        store->setInt("hasFirstLeaderboard", 1);
        scene = std::make_unique<MenuScene>(*store);
        lbm = scene->h.gc->leaderboardManager;
        link = scene->h.link;
        service = std::make_unique<FakeService>(*link);
        service->attach(*lbm);
        scene->h.gc->goLeaderboardScreen();
        ASSERT_TRUE(scene->until("Leaderboard Screen"));
    }
    /// The link as after a successful login.
    void online() {
        // Sets the flags alone; no login request is made.
        link->loggedIn = true;
        link->loginError = false;
    }
    /// Lets the screen's sequences send, the service answer and the sequences read it.
    void settle() {
        // The order matters: a frame in which the waiting sequence sends its request, then the
        // answer, then two frames in which the sequence sees the result and fills the screen.
        // Answers to requests sent in those last frames wait for the next settle().
        scene->frames(1);
        service->deliver();
        scene->frames(2);
    }
    // Relies on find() giving null for an object that is not showing, such as the loading sign
    // once a page has arrived.
    bool shown(const char* path) const { return scene->find(std::string("Leaderboard Screen/") + path) != nullptr; }
    std::vector<std::string> column(const char* text) const {
        std::vector<std::string> out;
        // Follows the order of the entries, so an expected list checks their sequence as well as
        // their texts.
        for (LeaderboardEntryButtonController* e : lbm->entries())
            out.push_back(e->gameObject().findChild(text)->getComponent<engine::Text>()->text());
        return out;
    }

    // Members are destroyed from the last to the first, so the scene goes before the store it was
    // built on.
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<MenuScene> scene;
    LeaderboardManager* lbm = nullptr;
    PlayFabManager* link = nullptr;
    std::unique_ptr<FakeService> service;
};

}  // namespace

TEST_F(LeaderboardScreen, EnteringShowsTheGlobalHeaderAndAsksForABoard) {
    // Leaves the screen in friends mode, so the global header after coming back shows that
    // entering resets the mode.
    lbm->setLeaderboardMode(LeaderboardManager::FRIENDS);
    scene->h.gc->goSetupScreen();
    ASSERT_TRUE(scene->until("Setup Screen"));
    scene->h.gc->goLeaderboardScreen();
    ASSERT_TRUE(scene->until("Leaderboard Screen"));
    EXPECT_EQ(lbm->headerText->text(), "全球排行");
    EXPECT_TRUE(shown("Select Event"));
    EXPECT_TRUE(lbm->entries().empty());
}

TEST_F(LeaderboardScreen, OfflineTheBoardShowsTheNoConnectionIndicator) {
    // No service: the login the page asks for fails.
    ASSERT_TRUE(scene->click("Leaderboard Screen/Board 100m"));
    // Checked right after the click, before any frame: the prompt goes and the boards lock at
    // once, while the failure shows a few frames later.
    EXPECT_FALSE(shown("Select Event"));
    EXPECT_FALSE(scene->button("Leaderboard Screen/Board 200m")->interactable) << "locked while loading";
    scene->frames(3);
    EXPECT_TRUE(shown("No Connection"));
    EXPECT_FALSE(shown("Loading"));
    EXPECT_TRUE(lbm->entries().empty());
    EXPECT_TRUE(scene->button("Leaderboard Screen/Board 200m")->interactable);
    EXPECT_EQ(scene->find("Leaderboard Screen/Your Rank Button"), nullptr) << "no own place to go to offline";
    EXPECT_TRUE(service->pageRequests.empty());
}

TEST_F(LeaderboardScreen, TheOwnRowIsMarkedTheRankShowsOnlyWithAnEntryAndAnEmptyBoardSaysSo) {
    online();
    // P1 is the second of the three places, which is position 1 counted from 0 and "#2" on the
    // screen.
    link->thisUserPlayerId = "P1";
    service->boards[1] = places(3);
    service->ownPosition = 1;
    lbm->init(1);
    settle();
    ASSERT_EQ(lbm->entries().size(), 3u);
    for (LeaderboardEntryButtonController* e : lbm->entries()) {
        const engine::Color c = e->image->color;
        // Exact comparison works because the row is expected to carry the tint constants
        // themselves, not a blend of them.
        const bool tinted = c.r == LeaderboardManager::OWN_ROW_TINT[0] && c.g == LeaderboardManager::OWN_ROW_TINT[1] &&
                            c.b == LeaderboardManager::OWN_ROW_TINT[2];
        // Checks both directions: the user's row has the tint and the other rows do not.
        EXPECT_EQ(tinted, e->pfid == "P1") << e->pfid;
    }
    EXPECT_NE(scene->find("Leaderboard Screen/Your Rank Button"), nullptr);
    EXPECT_EQ(lbm->yourRankNumText->text(), "#2");
    EXPECT_FALSE(shown("Empty Board"));

    // No entry of the user's own: no rank to jump to. An empty friends board says it is empty.
    service->ownScore = 0;
    service->boards[1].clear();
    // The mode has to change before the reload, as the switch by itself does not fetch anything.
    ASSERT_TRUE(scene->click("Leaderboard Screen/Mode Button"));
    lbm->init(1);
    settle();
    EXPECT_TRUE(lbm->entries().empty());
    EXPECT_EQ(scene->find("Leaderboard Screen/Your Rank Button"), nullptr);
    EXPECT_EQ(scene->find("Leaderboard Screen/Your Rank"), nullptr);
    ASSERT_TRUE(shown("Empty Board"));
    EXPECT_EQ(scene->find("Leaderboard Screen/Empty Board/Text")->getComponent<engine::Text>()->text(), "你的朋友还没有成绩");
}

TEST_F(LeaderboardScreen, APageListsItsPlacesWithThreeDecimalSeconds) {
    online();
    service->boards[1] = places(3);
    service->boards[1][1].score = 0;  // no time: not listed
    ASSERT_TRUE(scene->click("Leaderboard Screen/Board 100m"));
    EXPECT_TRUE(shown("Loading"));
    settle();
    EXPECT_FALSE(shown("Loading"));
    EXPECT_FALSE(shown("No Connection"));
    ASSERT_EQ(service->pageRequests.size(), 1u);
    EXPECT_EQ(service->pageRequests[0].start, 0);
    EXPECT_EQ(service->pageRequests[0].max, 10);
    EXPECT_FALSE(service->pageRequests[0].friendsOnly);
    // The placing comes from the place's own number plus 1, not from its row, so leaving out the
    // middle place keeps the gap between 1 and 3.
    EXPECT_EQ(column("Text_Placing"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(column("Text_Username"), (std::vector<std::string>{"User0", "User2"}));
    EXPECT_EQ(column("Text_Racername"), (std::vector<std::string>{"Racer0", "Racer2"}));
    // The stored -102000 divided by -10000 gives 10.200 seconds for the third place.
    EXPECT_EQ(column("Text_Score"), (std::vector<std::string>{"10.000 sec", "10.200 sec"}));
    EXPECT_TRUE(lbm->entries()[0]->button->interactable);
    EXPECT_EQ(lbm->pageNumText->text(), "1");
}

TEST_F(LeaderboardScreen, ScoreBoardsShowPointsAndCannotBeClicked) {
    online();
    service->boards[4] = places(2, 4);
    ASSERT_TRUE(scene->click("Leaderboard Screen/Board Total Score"));
    settle();
    EXPECT_EQ(column("Text_Score"), (std::vector<std::string>{"5000 pts", "4990 pts"}));
    for (LeaderboardEntryButtonController* e : lbm->entries()) EXPECT_FALSE(e->button->interactable);
    // Times are rounded to three decimals, so 9.8765 becomes 9.877, and points to whole numbers,
    // so 12345.6 becomes 12346.
    EXPECT_EQ(LeaderboardEntryButtonController::scoreText(1, 9.8765f), "9.877 sec");
    EXPECT_EQ(LeaderboardEntryButtonController::scoreText(5, 12345.6f), "12346 pts");
}

TEST_F(LeaderboardScreen, OnlyAFullPageAllowsTheNextOne) {
    online();
    struct Case {
        int entries;
        // The value expected in entriesOnPage, which counts the empty piece after the last ":" as
        // well: ten entries make 11, eight make 9. Going on to the next page depends on this
        // number, and of the cases here 9 pieces no longer allow it.
        int pieces;
        bool next;
    };
    for (Case c : {Case{10, 11, true}, Case{9, 10, true}, Case{8, 9, false}}) {
        SCOPED_TRACE(c.entries);
        service->boards[1] = places(c.entries);
        // Emptied so that the counts below belong to this case: one request from init and a second
        // if the page turned.
        service->pageRequests.clear();
        lbm->init(1);
        settle();
        EXPECT_EQ(int(lbm->entries().size()), c.entries);
        EXPECT_EQ(lbm->entriesOnPage, c.pieces);
        lbm->nextPage();
        settle();
        EXPECT_EQ(lbm->pageNum, c.next ? 1 : 0);
        EXPECT_EQ(service->pageRequests.size(), c.next ? 2u : 1u);
        if (c.next) {
            EXPECT_EQ(service->pageRequests.back().start, 10);
            EXPECT_EQ(service->pageRequests.back().max, 20);
            EXPECT_EQ(lbm->pageNumText->text(), "2");
        }
    }
}

TEST_F(LeaderboardScreen, PrevPageStopsAtTheFirstPage) {
    online();
    service->boards[1] = places(25);
    lbm->init(1);
    settle();
    // On page 0 this must neither lower the page number nor send a request.
    lbm->prevPage();
    settle();
    EXPECT_EQ(lbm->pageNum, 0);
    EXPECT_EQ(service->pageRequests.size(), 1u);
    lbm->nextPage();
    settle();
    lbm->nextPage();
    settle();
    // Two pages on, the list starts at index 2 × 10 = 20, shown as place 21.
    EXPECT_EQ(column("Text_Placing").front(), "21");
    lbm->prevPage();
    settle();
    EXPECT_EQ(lbm->pageNum, 1);
    EXPECT_EQ(service->pageRequests.back().start, 10);
    EXPECT_EQ(column("Text_Placing").front(), "11");
}

TEST_F(LeaderboardScreen, TheOwnPlaceLeadsToItsPage) {
    online();
    service->boards[1] = places(40);
    struct Case {
        int position, page;
        const char* label;
    };
    // The page is the position divided by 10, rounded down: 35 leads to page 3, which starts at
    // 30, while the label shows 36. Positions 9 and 10 lie on either side of a page border.
    for (Case c : {Case{0, 0, "#1"}, Case{9, 0, "#10"}, Case{10, 1, "#11"}, Case{19, 1, "#20"}, Case{35, 3, "#36"}}) {
        SCOPED_TRACE(c.position);
        service->ownPosition = c.position;
        lbm->init(1);
        // init has to lock the button again on each pass, or a click could jump to the position
        // known from the case before.
        EXPECT_FALSE(lbm->yourRankButton->interactable) << "unknown until the service answers";
        settle();
        EXPECT_EQ(lbm->yourRankNumText->text(), c.label);
        ASSERT_TRUE(lbm->yourRankButton->interactable);
        ASSERT_TRUE(scene->click("Leaderboard Screen/Your Rank Button"));
        settle();
        EXPECT_EQ(lbm->pageNum, c.page);
        EXPECT_EQ(service->pageRequests.back().start, c.page * 10);
    }
}

TEST_F(LeaderboardScreen, TheModeSwitchChangesTheHeaderAndTheNextRequestOnly) {
    online();
    service->boards[1] = places(3);
    lbm->init(1);
    settle();
    ASSERT_TRUE(scene->click("Leaderboard Screen/Mode Button"));
    EXPECT_EQ(lbm->headerText->text(), "朋友排行");
    // The rows still come from the old mode until the refresh below asks with the friends flag
    // set.
    EXPECT_EQ(service->pageRequests.size(), 1u) << "not reloaded";
    EXPECT_EQ(lbm->entries().size(), 3u);
    ASSERT_TRUE(scene->click("Leaderboard Screen/Refresh Button"));
    settle();
    EXPECT_TRUE(service->pageRequests.back().friendsOnly);
}

TEST_F(LeaderboardScreen, AServiceErrorShowsTheIndicatorAndFreesTheBoards) {
    online();
    // The user stays logged in, so this covers a failed answer, unlike the offline test, where the
    // login itself fails.
    service->failPages = true;
    lbm->init(2);
    settle();
    EXPECT_TRUE(shown("No Connection"));
    EXPECT_TRUE(lbm->entries().empty());
    EXPECT_TRUE(scene->button("Leaderboard Screen/Board 100m")->interactable);
}

TEST_F(LeaderboardScreen, DownloadingAGhostStoresItAsANewRacerForThatEventOnly) {
    online();
    PlayerAttributes ghost;
    ghost.id = "Zed_Pro_111111111";
    ghost.racerName = "Zed";
    *ghost.personalBests = {6.9f, 10.25f, 21.5f, 47.0f};
    // The path length goes with setPaths(3), so the record and the path text written below
    // describe the same short run.
    ghost.pathLength = 3;
    ghost.setPaths(3);
    // The downloaded text is the record and the path text joined by "&".
    service->racerData = RacerRecord::writeRecord(ghost) + "&" + RacerRecord::writePathString(ghost);
    // -102500 stands for 10.25 s, the same as the ghost's best at index 1, the event of this
    // board.
    service->boards[1] = {{"PF1", "Pro", -102500, "Zed"}};
    lbm->init(1);
    settle();
    ASSERT_EQ(lbm->entries().size(), 1u);
    LeaderboardEntryButtonController* entry = lbm->entries()[0];

    ASSERT_TRUE(scene->clickObject(&entry->gameObject()));
    // Checked before any frame runs, so the lock must come with the click itself, or a second
    // click could start another download.
    EXPECT_FALSE(entry->button->interactable) << "entries wait for the download";
    engine::Color tint = entry->image->color;
    EXPECT_FLOAT_EQ(tint.r, 0.37f);
    EXPECT_FLOAT_EQ(tint.b, 1.0f);
    settle();

    EXPECT_EQ(service->entryRequests, (std::vector<std::string>{"PF1"}));
    std::vector<std::string> saved = RacerRecord::readIdList(*store, RacerRecord::SAVED_RACER_IDS);
    ASSERT_EQ(saved.size(), 1u);
    const std::string& id = saved[0];
    EXPECT_NE(id, ghost.id);
    // The new id is made of the racer's name, the name of the user it came from and nine more
    // characters. It must differ from the ghost's own id.
    EXPECT_EQ(id.rfind("Zed_Pro_", 0), 0u) << id;
    EXPECT_EQ(id.size(), std::string("Zed_Pro_").size() + 9);
    PlayerAttributes loaded;
    std::string error;
    ASSERT_TRUE(RacerRecord::loadInto(*store, id, 1, false, loaded, error)) << error;
    EXPECT_EQ(loaded.racerName, "Zed");
    // The best time of the downloaded event stays, and -1 fills the other three places, although
    // the ghost came with times for them all.
    EXPECT_EQ(*loaded.personalBests, (std::array<float, 4>{-1.0f, 10.25f, -1.0f, -1.0f}));
    EXPECT_EQ(loaded.pathLength, 3);
    EXPECT_FALSE(RacerRecord::loadInto(*store, id, 3, false, loaded, error)) << "only that event's run";
    // The count is kept twice, in the store and in the running game, and both have to move
    // together.
    EXPECT_EQ(store->getInt("Downloaded Ghosts"), 1);
    EXPECT_EQ(scene->h.gc->downloadedGhosts, 1);
    EXPECT_TRUE(entry->button->interactable);
    EXPECT_NE(scene->ghosts().getButton(id), nullptr) << "ready to race against";

    TooltipController* tip = lbm->tooltipController;
    EXPECT_TRUE(tip->isShown());
    EXPECT_EQ(scene->tooltip(), "Downloaded!");
    // At 60 frames a second this is a little over three seconds, by which time the tooltip must
    // have hidden itself.
    scene->frames(185);
    EXPECT_FALSE(tip->isShown());
}
