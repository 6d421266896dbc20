#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips everything below its object to the object's rect (drawing and ray casts). The graphic
// on the mask's own object is the mask's shape; showMaskGraphic off hides it but it still
// takes ray casts. The clip is the rect's screen bounding box.
class Mask : public Component {
public:
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void set_showMaskGraphic(bool on) { showMaskGraphic_ = on; }

private:
    friend void RegisterUITypes();
    bool showMaskGraphic_ = true;
};

} // namespace engine
