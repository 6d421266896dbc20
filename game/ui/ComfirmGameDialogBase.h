#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// An empty base for dialogs that confirm a race start; nothing derives from it yet.
class ComfirmGameDialogBase : public engine::Component {
public:
    virtual void ComfirmStartGame() {}
};

} // namespace DevAroridi
