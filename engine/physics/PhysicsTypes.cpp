/*
 * Gives the type registry a name and a member pointer for the settings of each physics component,
 * and turns the wheel's spring and friction records into JSON and back. The JSON functions are
 * found by nlohmann's argument-dependent lookup, so they have to stay in the engine namespace and
 * outside the anonymous one. RegisterPhysicsTypes names the private members and passes them to the
 * registry's binder, sharing one helper for the fields the solid colliders have in common.
 * RegisterPhysicsLoaders separately connects the material file suffix to its loader.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/json/MathJson.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/resources/AssetField.h"
#include "engine/resources/Resources.h"

namespace engine {

// JSON of the wheel's records: objects keyed by field name; absent keys keep the defaults.
void to_json(nlohmann::json& j, const JointSpring& s) {
    j = {{"spring", s.spring}, {"damper", s.damper}, {"targetPosition", s.targetPosition}};
}
// Each key falls back to the value already in s, so a partial object changes just what it names:
// {"damper": 10} leaves spring and targetPosition as they were. A value that is not a JSON object,
// or a member of the wrong type, makes nlohmann throw.
void from_json(const nlohmann::json& j, JointSpring& s) {
    s.spring = j.value("spring", s.spring);
    s.damper = j.value("damper", s.damper);
    s.targetPosition = j.value("targetPosition", s.targetPosition);
}
void to_json(nlohmann::json& j, const WheelFrictionCurve& c) {
    j = {{"extremumSlip", c.extremumSlip},
         {"extremumValue", c.extremumValue},
         {"asymptoteSlip", c.asymptoteSlip},
         {"asymptoteValue", c.asymptoteValue},
         {"stiffness", c.stiffness}};
}
// The keys must match those to_json writes; a key renamed on one side would be skipped here
// without an error, and the old value would stay.
void from_json(const nlohmann::json& j, WheelFrictionCurve& c) {
    c.extremumSlip = j.value("extremumSlip", c.extremumSlip);
    c.extremumValue = j.value("extremumValue", c.extremumValue);
    c.asymptoteSlip = j.value("asymptoteSlip", c.asymptoteSlip);
    c.asymptoteValue = j.value("asymptoteValue", c.asymptoteValue);
    c.stiffness = j.value("stiffness", c.stiffness);
}

namespace {
// The fields every collider but the wheel has (member pointers named by the friend below).
template <class T>
void ColliderFields(TypeRegistry::Binder<T>& binder, bool Collider::*isTrigger,
                    std::shared_ptr<PhysicMaterial> Collider::*material) {
    // The template keyword is needed because binder's type depends on T; without it the compiler
    // would read the < as a comparison.
    binder.template Field<bool>("isTrigger", isTrigger)
        .template Field<std::shared_ptr<PhysicMaterial>>("material", material);
}
} // namespace

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    // State such as velocity_ and the centre of mass override is not bound here, so it is not
    // reachable by name through these fields.
    r.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("constraints", &Rigidbody::constraints_)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);

    // The binder gets a name because ColliderFields takes it by non-const reference, which a
    // temporary could not bind to.
    auto box = r.Register<BoxCollider>("BoxCollider");
    ColliderFields(box, &Collider::isTrigger_, &Collider::material_);
    box.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);

    auto sphere = r.Register<SphereCollider>("SphereCollider");
    ColliderFields(sphere, &Collider::isTrigger_, &Collider::material_);
    sphere.Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_);

    auto capsule = r.Register<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule, &Collider::isTrigger_, &Collider::material_);
    capsule.Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);

    auto mesh = r.Register<MeshCollider>("MeshCollider");
    ColliderFields(mesh, &Collider::isTrigger_, &Collider::material_);
    mesh.Field("convex", &MeshCollider::convex_)
        .Field("vertices", &MeshCollider::vertices_)
        .Field("triangles", &MeshCollider::triangles_);

    // The wheel gets no isTrigger or material: it does not go through ColliderFields.
    r.Register<WheelCollider>("WheelCollider")
        .Field("center", &WheelCollider::center_)
        .Field("radius", &WheelCollider::radius_)
        .Field("mass", &WheelCollider::mass_)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance_)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance_)
        .Field("wheelDampingRate", &WheelCollider::wheelDampingRate_)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring_)
        .Field("forwardFriction", &WheelCollider::forwardFriction_)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction_);
}

void RegisterPhysicsLoaders() {
    // The suffix has two parts, and std::filesystem's extension() would give just ".json" for such
    // a file. The lambda spells out its return type so that the loaded material is handed over as
    // a pointer to the Asset base.
    Resources::RegisterLoader(
        ".physmat.json",
        [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return PhysicMaterial::Load(file); },
        typeid(PhysicMaterial));
}

} // namespace engine
