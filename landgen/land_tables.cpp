#include "landgen/land_tables.h"

namespace landgen {

toolkit::WaveTable waveTable;
toolkit::LandParamBank paramBank;

}  // namespace landgen
