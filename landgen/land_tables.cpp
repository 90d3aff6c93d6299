#include "landgen/land_tables.h"

namespace landgen {

ProgramState program;

}  // namespace landgen
