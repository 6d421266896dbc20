#pragma once

namespace DevAroridi {

// Names and tags that the code looks up on objects made as content (car models, screens).
struct CarConstDefine {
    static constexpr const char* FrontLeftWheelCollider = "FrontLeftWheelCollider";
    static constexpr const char* FrontRightWheelCollider = "FrontRightWheelCollider";
    static constexpr const char* RearLeftWheelCollider = "RearLeftWheelCollider";
    static constexpr const char* RearRightWheelCollider = "RearRightWheelCollider";
    static constexpr const char* FrontLeftWheelMesh = "FrontLeftWheelMesh";
    static constexpr const char* FrontRightWheelMesh = "FrontRightWheelMesh";
    static constexpr const char* RearLeftWheelMesh = "RearLeftWheelMesh";
    static constexpr const char* RearRightWheelMesh = "RearRightWheelMesh";
    static constexpr const char* BatchingGroup = "BatchingGroup";
    static constexpr const char* UnderLight = "UnderLight";
    static constexpr const char* LicenseNumber = "LicenseNumber";
    static constexpr const char* CarAOShadow = "CarShadow";
    static constexpr int RoadRenderQueue = 1800;
    // The beginner level: the fuel discount applies up to and including it, the rival's
    // beginner protection below it.
    static constexpr int rookieProtectLevel = 2;
};

} // namespace DevAroridi
