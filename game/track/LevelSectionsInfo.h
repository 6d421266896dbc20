#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <vector>

namespace DevAroridi {

// One stretch of the track's scenery: the objects whose renderers belong to it.
struct LevelSection {
    int SectionIndex = 0; // not read
    std::vector<engine::Ref<engine::GameObject>> Objects;
};

// The optional section layout of a track scene: its scenery split into 400 m sections along
// the authored route, and the gates between them.
class LevelSectionsInfo : public engine::Component {
public:
    static engine::SingleInstance<LevelSectionsInfo> Instance;

    bool EnableLevelOptimize = true;
    std::vector<LevelSection> Sections;   // in route order, index = section number
    int StartGameSectionIndex = 0;        // not read
    int ReverseStartGameSectionIndex = 0; // not read
    engine::Ref<engine::GameObject> SectionEntriesRoot;
    int numberSectionShow = 3;

    void Awake() override { Instance = this; }
};

// A gate between two sections (it carries a trigger collider). Its forward direction is its own
// local x axis.
class SectionEntry : public engine::Component {
public:
    int ForwardSectionIndex = 0; // entered when passing forward
    int BackSectionIndex = 0;    // entered when passing the other way
};

} // namespace DevAroridi
