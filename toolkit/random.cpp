#include "toolkit/random.h"

namespace toolkit {


}  // namespace toolkit
