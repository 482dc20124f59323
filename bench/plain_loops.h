// The search written as six plain nested loops over local variables: every
// combination is evaluated with the same acceptance expression, rules and
// limit as the production search, and the loop variables are written back
// to the input when the search ends. It is what a straightforward search
// costs, the honest baseline for the production search's speed.
#pragma once

#include "solver/search.h"

namespace tervane::bench {

SearchResult PlainLoopsSearch(GearSearchInput& input, SearchHooks& hooks);

}  // namespace tervane::bench
