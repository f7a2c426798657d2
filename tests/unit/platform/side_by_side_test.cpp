// Tasks run side by side: each exactly once, spread over threads where
// asked, and in the calling thread alone, in order, while a test hook is
// armed (so that a test's Nth step is the same in every run).
#include "platform/side_by_side.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/crash_point.h"
#include "platform/fault.h"

namespace rovane {
namespace {

struct Seen {
  explicit Seen(std::size_t together = 1) : together(together) {}

  std::size_t together;  // tasks held until this many have started (5 s at most)
  std::atomic<std::size_t> started{0};
  std::mutex lock;
  std::vector<std::size_t> order;
  std::set<pthread_t> threads;

  void Take(std::size_t k) {
    // Each thread holds its first task until the others have theirs, so
    // that every thread asked for takes one.
    ++started;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (started < together && std::chrono::steady_clock::now() < until);
    const std::lock_guard<std::mutex> hold(lock);
    order.push_back(k);
    threads.insert(::pthread_self());
  }
};

TEST(RunSideBySide, RunsEachTaskOnceOverTheThreadsAsked) {
  for (const std::size_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    Seen seen(threads);
    RunSideBySide(40, threads, [&](std::size_t k) { seen.Take(k); });
    std::multiset<std::size_t> each(seen.order.begin(), seen.order.end());
    ASSERT_EQ(each.size(), 40u);
    for (std::size_t k = 0; k < 40; ++k) EXPECT_EQ(each.count(k), 1u) << k;
    EXPECT_EQ(seen.threads.size(), threads);
  }
  Seen none;
  RunSideBySide(0, 4, [&](std::size_t k) { none.Take(k); });
  EXPECT_TRUE(none.order.empty());
}

TEST(RunSideBySide, AnArmedHookKeepsTheTasksInOrderInTheCallingThread) {
  for (const bool crash_armed : {true, false}) {
    SCOPED_TRACE(crash_armed);
    if (crash_armed) crash::Arm(1000000);
    else fault::FailNth(fault::Op::Rename, 1000);
    Seen seen;
    RunSideBySide(12, 4, [&](std::size_t k) { seen.Take(k); });
    crash::Arm(0);
    fault::Reset();
    std::vector<std::size_t> in_order;
    for (std::size_t k = 0; k < 12; ++k) in_order.push_back(k);
    EXPECT_EQ(seen.order, in_order);
    EXPECT_EQ(seen.threads, std::set<pthread_t>{::pthread_self()});
  }
}

}  // namespace
}  // namespace rovane
