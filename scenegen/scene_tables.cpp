#include "scenegen/scene_tables.h"

namespace scenegen {

toolkit::WaveTable waveTable;
toolkit::SceneParamBank paramBank;

}  // namespace scenegen
