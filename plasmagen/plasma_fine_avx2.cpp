#include "plasmagen/plasma_fine.h"

#if PICTUREGEN_AVX2
namespace plasmagen {
void FinePlasmaRowAvx2(const FinePlasmaPlan& plan, int32_t y, uint8_t* rgb) { FinePlasmaRowPortable(plan, y, rgb); }
}  // namespace plasmagen
#endif
