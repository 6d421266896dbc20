#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Turns posed car models into UI textures. The UI manager creates it at set-up; the garage
// subsystem fills it in.
class MeshToTextureGenerator : public engine::Component {
public:
    static MeshToTextureGenerator* Instance;

    // Makes the renderer once per run.
    static void CreateInstance();

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~MeshToTextureGenerator() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
