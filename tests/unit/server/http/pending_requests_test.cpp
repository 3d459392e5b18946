/*
 * Checks the two limits on request bodies: the memory that they share, and the number of workers
 * that may wait for one.
 */
#include "server/http/pending_requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "server/http/request_body.h"

namespace tavrix {
namespace {

TEST(PendingRequests, BodiesShareOneBoundOfMemoryAndGiveTheirRoomBackOnce) {
    PendingRequests pending;
    std::vector<PendingRequests::BodyRoom> rooms;
    for (size_t i = 0; i < PendingRequests::kMostBodyMemory / PendingRequests::kBodyCollected; ++i) {
        rooms.push_back(pending.ReserveBody(PendingRequests::kBodyCollected));
        ASSERT_TRUE(rooms.back());
    }
    // The rooms together fill the bound, so not even one byte is left.
    EXPECT_FALSE(pending.ReserveBody(1));

    // A room that moves is given back by its last holder alone.
    PendingRequests::BodyRoom moved = std::move(rooms.back());
    // This destroys the room that was moved from, which must give nothing back.
    rooms.pop_back();
    EXPECT_FALSE(pending.ReserveBody(1));
    // Assigning an empty room lets go of the last holder. Exactly one room's worth is free then:
    // the next reservation fits and a further byte does not.
    moved = {};
    const PendingRequests::BodyRoom again = pending.ReserveBody(PendingRequests::kBodyCollected);
    EXPECT_TRUE(again);
    EXPECT_FALSE(pending.ReserveBody(1));
    rooms.clear();
    EXPECT_TRUE(pending.ReserveBody(PendingRequests::kMostBodyMemory - PendingRequests::kBodyCollected));
}

TEST(BodyWaits, LeavesHalfTheWorkersToRequestsThatDoNotWaitForABody) {
    // Half is rounded down but never below one, so 3 workers give 1 place, and so do 1 and 0.
    const std::pair<LONG, LONG> cases[] = {{256, 128}, {8, 4}, {3, 1}, {1, 1}, {0, 1}};
    for (const auto& [workers, places] : cases) {
        std::atomic<LONG> max_workers = workers;
        BodyWaits waits(max_workers);
        for (LONG i = 0; i < places; ++i) EXPECT_TRUE(waits.TryEnter()) << workers;
        EXPECT_FALSE(waits.TryEnter()) << workers;
        waits.Leave();
        EXPECT_TRUE(waits.TryEnter()) << workers;
    }
}

}  // namespace
}  // namespace tavrix
