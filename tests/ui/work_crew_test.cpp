// The crew runs every piece exactly once and returns only when all are
// done, call after call, with more pieces than threads or fewer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/work_crew.h"

namespace {

TEST(WorkCrew, RunsEveryPieceOnceAndWaitsForAll) {
    ui::WorkCrew crew(4);
    EXPECT_EQ(crew.size(), 4u);
    for (const int pause_us : {0, 200}) {
        // Runs in quick succession meet threads still watching; runs far
        // apart meet threads that went to sleep.
        for (std::size_t pieces : {0u, 1u, 3u, 4u, 17u, 64u}) {
            for (int call = 0; call < 50; ++call) {
                std::vector<std::atomic<int>> runs(pieces);
                crew.run(pieces, [&](std::size_t i) { runs[i].fetch_add(1); });
                for (std::size_t i = 0; i < pieces; ++i) ASSERT_EQ(runs[i].load(), 1) << pieces << " pieces, call " << call;
                if (pause_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
            }
        }
    }
}

TEST(WorkCrew, ARunFromInsideAPieceRunsOnItsCaller) {
    ui::WorkCrew crew(3);
    std::vector<std::atomic<int>> inner(std::size_t{6} * 4);
    crew.run(6, [&](std::size_t i) { crew.run(4, [&](std::size_t k) { inner[i * 4 + k].fetch_add(1); }); });
    for (const std::atomic<int>& n : inner) EXPECT_EQ(n.load(), 1);
}

TEST(WorkCrew, OneThreadRunsEverythingOnTheCaller) {
    ui::WorkCrew crew(1);
    std::vector<int> order;
    crew.run(5, [&](std::size_t i) { order.push_back(static_cast<int>(i)); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
