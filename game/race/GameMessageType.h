#pragma once

namespace DevAroridi {

// A race message's priority: an Important one on show is not replaced by a Normal one.
enum class GameMessageType : int { Normal = 0, Important = 1 };

} // namespace DevAroridi
