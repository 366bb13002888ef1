#include "cli/host.h"
#include "engine/chip.h"
