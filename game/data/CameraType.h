/*
 * Gives each camera mode a fixed number, with None last.
 */
#pragma once

namespace DevAroridi {

enum class CameraType : int {
    FixedFollowCamera = 0,
    SpringFollowCamera = 1,
    InCarCamera = 2,
    lookCarCamera = 3,
    None = 4,
};

} // namespace DevAroridi
