#pragma once

namespace engine {

// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and
// WheelCollider with the type registry, with their editor fields:
//   Rigidbody: mass, drag, angularDrag, useGravity, isKinematic, constraints (bits),
//              maxAngularVelocity
//   colliders: isTrigger, material (a resource path to a .physmat.json), and
//              BoxCollider center, size; SphereCollider center, radius; CapsuleCollider
//              center, radius, height, direction; MeshCollider convex, vertices, triangles
//   WheelCollider: center, radius, mass, suspensionDistance, forceAppPointDistance,
//              wheelDampingRate, suspensionSpring {spring, damper, targetPosition},
//              forwardFriction and sidewaysFriction {extremumSlip, extremumValue,
//              asymptoteSlip, asymptoteValue, stiffness}
void RegisterPhysicsTypes();
// Lets Resources load .physmat.json files as PhysicMaterials.
void RegisterPhysicsLoaders();

} // namespace engine
