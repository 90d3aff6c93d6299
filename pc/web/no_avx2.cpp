// The AVX2 forms the programs name but never call in the page's build (see no_avx2.h).

#include <cstdlib>

#include "landgen/land_rows.h"
#include "plasmagen/plasma_rows.h"
#include "tilegen/tile_rows.h"

namespace landgen {
void LandFieldsAvx2(const LandPlan&, int32_t, const int32_t*, int, int32_t*) { std::abort(); }
}  // namespace landgen

namespace plasmagen {
void PlasmaRowAvx2(const PlasmaPlan&, int32_t, uint8_t*) { std::abort(); }
}  // namespace plasmagen

namespace tilegen {
void FillTileAvx2(const TilePlan&) { std::abort(); }
}  // namespace tilegen
