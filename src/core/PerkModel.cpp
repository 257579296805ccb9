/*
 * Tells perks that act at once from those that run for a time.
 */
#include "core/PerkModel.h"

namespace driftline {

bool PerkModel::IsInstant() const { return duration == 0; }

}  // namespace driftline
