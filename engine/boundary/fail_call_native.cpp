#if !defined(__wasm__)
#include "boundary/export.h"

namespace tw::boundary {

void fail_call() { throw CallFailed{}; }

}  // namespace tw::boundary
#endif
