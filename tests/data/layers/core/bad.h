#pragma once
#include "engine/chip.h"
