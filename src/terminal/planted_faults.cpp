/*
 * Carries a planted fault from the key reader's thread to the program's through one atomic flag,
 * except "reader", which throws at once where the key was read.
 */
#include "terminal/planted_faults.h"

#ifdef PAIROHM_PLANTED_FAULTS
#include <atomic>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>
#endif

namespace pairohm {

#ifdef PAIROHM_PLANTED_FAULTS
namespace {
std::atomic<bool> plantedOnProgramThread{false};
}  // namespace

void PlantFault(const KeyValue& key) {
  const char* fault = std::getenv("PAIROHM_PLANTED_FAULT");
  if (!fault || key != ExtendedKey(scan::kF1)) return;
  if (std::string_view(fault) == "reader") throw std::runtime_error("planted in the key reader");
  plantedOnProgramThread.store(true);
  // Raised before the wake, so the woken thread finds the flag set when it checks.
  NoteWake();
}

void TakePlantedFault() {
  if (!plantedOnProgramThread.exchange(false)) return;
  if (std::string_view(std::getenv("PAIROHM_PLANTED_FAULT")) == "terminate") std::terminate();
  throw std::runtime_error("planted on the program's thread");
}
#else
void PlantFault(const KeyValue&) {}
void TakePlantedFault() {}
#endif

}  // namespace pairohm
