/*
 * Unregisters the controller on destruction, unless a newer one has been registered.
 */
#include "game/garage/GarageOrbitCamera.h"

namespace DevAroridi {

GarageOrbitCamera::~GarageOrbitCamera() {
    if (current_ == this) current_ = nullptr;
}

} // namespace DevAroridi
