// The search written as the six plain nested loops, evaluating every
// combination. It is the oracle that the production search is compared with,
// and the benchmarks' baseline.
#pragma once

#include "solver/search.h"

namespace tervane::testing {

SearchResult LiteralSearchGearTrains(GearSearchInput& input, SearchHooks& hooks);

}  // namespace tervane::testing
