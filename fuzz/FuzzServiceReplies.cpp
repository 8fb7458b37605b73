// The link's reading of the service's answers on any body and status: every reader
// either fails with a reason or returns what the game's rules allow.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/leaderboard/LeaderboardClient.h"
#include "game/leaderboard/ServiceCodec.h"
#include "game/model/ServiceRules.h"

using game::LeaderboardClient;
using game::ServiceCodec;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

template <class Reply>
void checkCommon(const Reply& r) {
    require(r.ok || !r.error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    LeaderboardClient::Response response;
    // The first byte picks a status: mostly success, sometimes an error or none.
    static const int statuses[] = {200, 200, 200, 201, 400, 401, 404, 429, 500, 0};
    response.status = statuses[data[0] % (sizeof statuses / sizeof statuses[0])];
    response.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto login = ServiceCodec::readLogin(response);
    checkCommon(login);
    if (login.ok) require(game::ServiceRules::isPlayerId(login.playerId));
    checkCommon(ServiceCodec::readWrite(response));
    const auto page = ServiceCodec::readPage(response);
    checkCommon(page);
    if (page.ok) require(page.entries >= 0);
    checkCommon(ServiceCodec::readEntry(response, false));
    checkCommon(ServiceCodec::readEntry(response, true));
    checkCommon(ServiceCodec::readPlace(response));
    return 0;
}
