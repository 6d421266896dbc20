#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/physics/WheelCollider.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace DevAroridi {

class BaseCar;

// The skid marks of the player's car: a ring of the last 500 marks, drawn as one mesh in
// world coordinates (one quad from each mark to the previous mark of its trail) that is
// rebuilt after a frame in which marks were added.
class DravelSkidmarks : public engine::Component {
public:
    static constexpr int maxMarks = 500;

    struct markSection {
        engine::Vector3 pos; // centre on the road
        engine::Vector3 normal;
        engine::Vector4 tangent;
        engine::Vector3 posl; // left and right edge points
        engine::Vector3 posr;
        float intensity = 0; // 0..1
        int lastIndex = -1;  // previous mark of the trail; -1 starts a trail
    };

    float markWidth = 0.25f;    // m
    float groundOffset = 0.02f; // m
    float minDistance = 0.1f;   // not used
    int indexShift = 0;         // not used
    int numMarks = 0;           // marks added so far (never reset)
    std::shared_ptr<engine::Mesh> mesh;
    std::array<markSection, maxMarks> skidmarks{};
    bool updated = false;

    // The rebuild's arrays; between rebuilds they are the mesh's (handed over, not copied).
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> tangents;
    std::vector<engine::Color> colors;
    std::vector<engine::Vector2> uvs;
    std::vector<int> triangles;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // One DravelWheelSkidmarks per wheel collider on this object.
    void Init(BaseCar* car, const std::vector<engine::Ref<engine::WheelCollider>>& wheels);
    // Adds a mark and returns its number, or -1 when rejected (negative intensity).
    int AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity, int lastIndex);
    // Rebuilds the whole mesh from the ring (after a frame with new marks only what changed is).
    void RebuildMesh();

private:
    // Writes the mesh from the ring. Unless `full`, only the quads whose marks came through
    // AddSkidMark since the last rebuild, or that moved to another slot of the arrays, are
    // written again: the others hold what a full rebuild would write.
    void Rebuild(bool full);

    // What the mesh was last built from: a full rebuild follows when the mesh changed since
    // (its version) or the ring went back (fewer marks).
    std::uint64_t builtVersion_ = 0;
    int builtMarks_ = 0;
    int builtQuads_ = 0;   // quads drawn; the colours past them have alpha 0
    int patternQuads_ = 0; // quads whose uv and triangle entries hold their fixed values
    std::array<int, maxMarks> builtQuadOf_{}; // each slot's quad, -1 for none
    std::array<bool, maxMarks> changed_{};    // slots AddSkidMark wrote since the last rebuild
};

} // namespace DevAroridi
