#include "scenegen/scene_tables.h"

namespace scenegen {

ProgramState program;

}  // namespace scenegen
