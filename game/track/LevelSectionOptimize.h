#pragma once
#include "game/track/LevelSectionsInfo.h"

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace DevAroridi {

// Draws only the few level sections around the player's car: the renderers of the other
// sections are switched off. Set up once a level with sections has loaded; the gates between
// sections move the drawn set as the player passes them.
class LevelSectionOptimize {
public:
    static constexpr float SectionLength = 400; // m along the authored route

    static LevelSectionOptimize& Instance();

    // Attaches the gate triggers, records each section's enabled renderers and draws the
    // sections around the race's start checkpoint.
    void Init(LevelSectionsInfo& info);
    // The section that a progress distance on the authored route lies in (a start that cannot
    // be placed, -1, is section 0).
    static int SectionOfDistance(float authoredDistance, float lengthNoneLoop);
    // Makes sectionIndex the centre of the drawn sections.
    void OnEnterSection(int sectionIndex);
    // Switches the recorded renderers of one section that still exist.
    void ActiveSection(int sectionIndex, bool active);

    std::vector<LevelSection> Sections;
    int sectionCout = 0;
    std::vector<int> currentSectionsActive;
    std::vector<int> tepmSections;
    std::vector<std::vector<engine::Ref<engine::Renderer>>> sectionRenderers;
    int numberSectionShow = 0;
};

// The trigger of a section gate: when the player's car passes, the section ahead of it (in the
// direction it drives through the gate) becomes the centre of the drawn sections.
class SectionEntryTrigger : public engine::Component {
public:
    engine::Ref<SectionEntry> SE;
    engine::Vector3 forwardDir;

    void Init(SectionEntry* se);
    void ProecessEnter(engine::Collider& other);
    void OnTriggerEnter(engine::Collider& other) override { ProecessEnter(other); }
};

} // namespace DevAroridi
