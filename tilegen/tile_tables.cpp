#include "tilegen/tile_tables.h"

namespace tilegen {

ProgramState program;

}  // namespace tilegen
