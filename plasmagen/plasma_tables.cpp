#include "plasmagen/plasma_tables.h"

namespace plasmagen {

ProgramState program;

}  // namespace plasmagen
