#include "stack_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace quorvel {
namespace {

TEST(StackThread, RunsTheWorkOnAnotherThreadWithTheRequestedStackAndJoins) {
  std::size_t stack = 0;
  std::thread::id worker;
  noresult ran = run_on_thread_with_stack(context_stack_bytes, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    worker = std::this_thread::get_id();
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_EQ(context_stack_bytes, 8388608u);
  EXPECT_GE(stack, context_stack_bytes);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(StackThread, ReportsAThreadThatCannotBeCreated) {
  bool ran = false;
  // No system grants a stack of this size.
  noresult started = run_on_thread_with_stack(std::size_t{1} << 62, [&] { ran = true; });
  EXPECT_FALSE(started.ok());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quorvel
