#pragma once

namespace DevAroridi {

// Physics and render layer numbers and their one-bit masks.
struct LayerManager {
    static constexpr int UILayer = 5;
    static constexpr int UILayerMask = 1 << UILayer;
    static constexpr int CarLayer = 8;
    static constexpr int CarLayerMask = 1 << CarLayer;
    static constexpr int WallLayer = 11;
    static constexpr int WheelLayer = 12;
    static constexpr int CarSphereBoundLayer = 13;
    static constexpr int CarSphereBoundLayerMask = 1 << CarSphereBoundLayer;
    static constexpr int EffectLayer = 14;
    static constexpr int EffectLayerMask = 1 << EffectLayer;
    static constexpr int CarWhooshDecterLayer = 15;
    static constexpr int RoadLayer = 16;
    static constexpr int RoadObstacle = 19;
    static constexpr int RoadObstacleMask = 1 << RoadObstacle;
    static constexpr int PaintDecalLayer = 27;
    static constexpr int PaintDecalMask = 1 << PaintDecalLayer;
    static constexpr int noneCollisionLayer = 29;
    static constexpr int miniMapLayer = 30;
    static constexpr int minMapLayerMask = 1 << miniMapLayer;
    static constexpr int RenderToTexture = 31;

    // Every layer but the cars and their bounding spheres: what the ground ray casts hit.
    static constexpr int GroundRayMask = ~(CarLayerMask | CarSphereBoundLayerMask);
    static_assert(GroundRayMask == -8449);
};

} // namespace DevAroridi
