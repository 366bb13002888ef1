#pragma once
#include "core/CRes.h"
#include "picture/DibImage.h"
#include "platform/byte_sink.h"

// Writes the definition image of `chip`: twice its size, each slot labelled with its pattern number.
CRes WriteDefinitionImage(const DibImage& chip, platform::ByteSink& out);
