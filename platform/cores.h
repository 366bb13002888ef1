#pragma once

namespace platform {

// Cores this process may run on (its affinity, so `taskset -c 0` gives 1); at least 1.
int UsableCores();

} // namespace platform
