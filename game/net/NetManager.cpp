#include "game/net/NetManager.h"

namespace DevAroridi {

NetManager* NetManager::Instance = nullptr;

} // namespace DevAroridi
