#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

#include <string>

// Physics tests step the world one fixed step (0.02 s) per frame.
class PhysicsTest : public EngineTest {
protected:
    static constexpr float kDt = 0.02f;

    static void Steps(int n) { Frames(n, kDt); }

    // A static box whose top face is at y = top.
    static engine::GameObject* Ground(float top = 0, int layer = 0, const std::string& name = "Ground") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->set_layer(layer);
        go->transform().set_position(engine::Vector3(0, top - 0.5f, 0));
        go->AddComponent<engine::BoxCollider>()->set_size(engine::Vector3(40, 1, 40));
        return go;
    }

    // A dynamic 1 m cube of `mass` kg centred at `at`.
    static engine::Rigidbody* Crate(const engine::Vector3& at, float mass = 1, const std::string& name = "Crate") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().set_position(at);
        go->AddComponent<engine::BoxCollider>();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->set_mass(mass);
        return rb;
    }
};
