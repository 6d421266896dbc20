/*
 * Builds a flat road and a row of four-wheeled cars directly on Bullet, so that a step costs
 * Bullet's own work and nothing else. The constructor leaves a world ready to run; a caller lets
 * the cars settle with Step, sets force and steering with Drive, then goes on stepping. The cars
 * share one chassis shape, ray caster and tuning, while each has its own motion state, body and
 * vehicle.
 */
#pragma once
// Bullet's own raycast vehicle in a bare Bullet world: the reference the car benchmarks print
// their figures beside.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

// A bare Bullet world with a two-triangle road and `count` btRaycastVehicle cars of the
// hatchback's size and mass.
struct BulletCars {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, so it must stay below them: members are built top
    // down and destroyed bottom up.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btTriangleMesh roadMesh;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape;
    std::unique_ptr<btRigidBody> roadBody;
    btBoxShape chassisBox{btVector3(0.85f, 0.3f, 2.0f)};
    btCompoundShape chassisShape;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    BulletCars(int count, float roadLength) {
        world.setGravity(btVector3(0, -9.81f, 0));
        roadMesh.addTriangle(btVector3(-400, 0, -100), btVector3(-400, 0, roadLength), btVector3(400, 0, roadLength));
        roadMesh.addTriangle(btVector3(-400, 0, -100), btVector3(400, 0, roadLength), btVector3(400, 0, -100));
        // Builds its tree from the triangles now and keeps a pointer to roadMesh, so the mesh must
        // be complete here and outlive the shape.
        roadShape = std::make_unique<btBvhTriangleMeshShape>(&roadMesh, true);
        // Mass 0 makes the body static.
        roadBody = std::make_unique<btRigidBody>(0, nullptr, roadShape.get());
        world.addRigidBody(roadBody.get());

        btTransform lift;
        lift.setIdentity();
        // The body's origin is its centre of mass. Lifting the box by 0.6 makes it span 0.3 to 0.9
        // above that point, which keeps the car's weight low.
        lift.setOrigin(btVector3(0, 0.6f, 0));
        chassisShape.addChildShape(lift, &chassisBox);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = 40;
        tuning.m_suspensionDamping = 4;
        tuning.m_suspensionCompression = 3;
        tuning.m_frictionSlip = 1.5f;
        // In centimetres, unlike the lengths in metres elsewhere: 0.22 m.
        tuning.m_maxSuspensionTravelCm = 22;

        const float mass = 1118;
        btVector3 inertia;
        chassisShape.calculateLocalInertia(mass, inertia);
        for (int i = 0; i < count; ++i) {
            btTransform start;
            start.setIdentity();
            // Cars stand 6 m apart: car 0 at x = -96, car 31 at 90, well inside the road's -400 to
            // 400.
            start.setOrigin(btVector3(-96.0f + 6.0f * static_cast<float>(i), 0.2f, 0));
            motions.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), &chassisShape, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            // A body that fell asleep would drop out of the simulation and make a step look
            // cheaper than it is.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body);
            vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, body, raycaster.get()));
            btRaycastVehicle* vehicle = vehicles.back().get();
            vehicle->setCoordinateSystem(0, 1, 2);
            world.addAction(vehicle);
            const btVector3 down(0, -1, 0), axle(-1, 0, 0);
            for (int w = 0; w < 4; ++w) {
                // Wheels 0 and 1 are the front pair, 2 and 3 the rear, and Drive relies on these
                // numbers. At rest length a wheel's lowest point is 0.41 - 0.11 - 0.3 = 0, level
                // with the body's origin.
                const btVector3 at(w % 2 == 0 ? -0.72f : 0.72f, 0.41f, w < 2 ? 1.16f : -1.28f);
                vehicle->addWheel(at, down, axle, 0.11f, 0.3f, tuning, w < 2);
            }
        }
    }
    // The vehicles and bodies are declared after world and so are destroyed before it. Taking them
    // out first keeps world from holding pointers to freed objects.
    ~BulletCars() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(roadBody.get());
    }
    // Rear wheels drive and front wheels steer, with the angle in radians. The vehicle keeps both
    // values, so one call serves all later steps.
    void Drive(float engineForce, float steer) {
        for (auto& v : vehicles) {
            v->applyEngineForce(engineForce, 2);
            v->applyEngineForce(engineForce, 3);
            v->setSteeringValue(steer, 0);
            v->setSteeringValue(steer, 1);
        }
    }
    // With 0 as the maximum of substeps, Bullet makes one step of exactly this length instead of
    // dividing it into its fixed 1/60 s steps.
    void Step(float step = 0.02f) { world.stepSimulation(step, 0); }
};
