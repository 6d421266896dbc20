#pragma once
#include "game/data/CarPaint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Collider;
}

namespace DevAroridi {

// One triangle of a paintable car surface in the car's own space. The normals are the mesh's
// vertex normals moved into car space, not normalised again.
struct DecalTriangle {
    engine::Vector3 pos1, pos2, pos3;
    engine::Vector3 normal1, normal2, normal3;
};

// One decal as the decal system shows and edits it; positions and rotations are in the car's
// own space. The rotation's forward axis is the projection direction, its x and y axes span the
// decal's rectangle; Angle turns the picture about the projection axis on top of it.
class EditorDecal {
public:
    int DecalGroupIndex = 0; // position of the group in the configured groups
    int DecalIndex = 0;      // position of the picture in the group's DecalList
    engine::Vector3 PaintPosition;
    engine::Quaternion DecalRot;
    float SizeX = 1;
    float SizeY = 1;
    float Angle = 0;               // degrees
    bool PaintDecalByPart = false; // project onto the part the centre ray hit only
    std::string DecalText;         // carried along, never drawn
    engine::Ref<engine::Collider> PaintPointMeshCollider;
    // Holds the projected mesh; made with the decal, unparented until its mesh is built.
    engine::Ref<engine::GameObject> DecalMeshObject;

    EditorDecal();

    const CarPaint& Paint() const { return paint; }
    // A colourable group takes the paint; the pictures of another group stay white and take
    // only its metallic value.
    void SetPaint(const CarPaint& p);
    // DecalRot turned by Angle about its forward axis: what every projection and hit test uses.
    engine::Quaternion GetDecalRotWithAngle() const;

private:
    CarPaint paint{255, 255, 255, 255, 50};
};

} // namespace DevAroridi
