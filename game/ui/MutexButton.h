#pragma once

namespace DevAroridi {

// Base of radio-button groups; filled in with the screen framework.
class MutexButton {
public:
    // Forgets every group (a restart makes them again).
    static void ClearCache() {}
};

} // namespace DevAroridi
