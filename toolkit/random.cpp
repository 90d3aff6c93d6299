#include "toolkit/random.h"

namespace toolkit {

uint32_t randomSeed = 0;

}  // namespace toolkit
