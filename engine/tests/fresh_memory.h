#pragma once
// Test fixture: every test starts with an empty engine memory of its initial size, and a
// memory cap a test sets is lifted afterwards.
#include <gtest/gtest.h>

#include "memory/linear_memory_native.h"

namespace tw::testing {

class FreshEngineMemory : public ::testing::Test {
 protected:
  void SetUp() override { memory::reset_native_memory(); }
  void TearDown() override {
    memory::set_native_page_limit(0);
    memory::reset_native_memory();
  }
};

}  // namespace tw::testing
