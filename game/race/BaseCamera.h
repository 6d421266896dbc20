#pragma once

namespace DevAroridi {

// A camera controller: the camera manager runs the current one each frame and clears it when
// another takes over.
class BaseCamera {
public:
    virtual ~BaseCamera() = default;
    virtual void Update() {}
    virtual void Clear() {}
};

} // namespace DevAroridi
