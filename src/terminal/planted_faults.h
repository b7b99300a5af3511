// Test builds' fault hooks, for the tests of the last way back. In the
// program itself both do nothing; built with PAIROHM_PLANTED_FAULTS (the
// tests' pairohm_planted), F1 plants the fault PAIROHM_PLANTED_FAULT names:
// "reader" throws on the key reader's thread; "program" throws, and
// "terminate" calls std::terminate, on the program's thread at its next
// wait for input.
#pragma once

#include "console/keyboard.h"

namespace pairohm {

// On the key reader's thread, for every key read.
void PlantFault(const KeyValue& key);
// On the program's thread, at every wait for input.
void TakePlantedFault();

}  // namespace pairohm
