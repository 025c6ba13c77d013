#pragma once

namespace testing_support {

// Blocks and bytes handed out by operator new.
struct AllocationCount {
  long long blocks = 0;
  long long bytes = 0;
};

// Counts what operator new hands out on every thread from its construction on (the analysis
// tests replace the global operator new and delete to count).
class AllocationCounter {
 public:
  AllocationCounter();
  // What was handed out since the construction.
  AllocationCount Count() const;

 private:
  AllocationCount start_;
};

}  // namespace testing_support
