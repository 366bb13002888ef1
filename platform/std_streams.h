#pragma once

namespace platform {

// Descriptors 0-2 that a parent left closed are opened on the null device, so no file
// this process opens later takes their place (and gets its messages).
void EnsureStandardStreams();

} // namespace platform
