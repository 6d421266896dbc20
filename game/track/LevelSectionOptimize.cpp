/*
 * Keeps a window of track sections drawn by switching their renderers on and off. Init records the
 * renderers and places the first window at the start checkpoint; after that, gate triggers call
 * OnEnterSection when the player's car passes. OnEnterSection works out the new window and hands
 * the changes to ActiveSection, with currentSectionsActive as the memory between calls.
 */
#include "game/track/LevelSectionOptimize.h"

#include "game/frame/LayerManager.h"
#include "game/track/LevelInfo.h"
#include "game/track/TrackLevel.h"
#include "game/track/WaypointCircuit.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace DevAroridi {

LevelSectionOptimize& LevelSectionOptimize::Instance() {
    static LevelSectionOptimize instance;
    return instance;
}

// At 850 m the section is 2. A distance past the end is pulled back inside: with a length of 4000,
// 4010 becomes 3999.9 and gives section 9 instead of 10.
int LevelSectionOptimize::SectionOfDistance(float d, float lengthNoneLoop) {
    if (d > lengthNoneLoop) d = lengthNoneLoop - 0.1f;
    // Truncation: -1 (not placed) is section 0.
    return static_cast<int>(d / SectionLength);
}

void LevelSectionOptimize::Init(LevelSectionsInfo& info) {
    // The empty set makes the first OnEnterSection below visit every section instead of comparing
    // with the previous level's window.
    currentSectionsActive.clear();
    tepmSections.clear();
    sectionRenderers.clear();
    numberSectionShow = info.numberSectionShow;
    Sections = info.Sections;
    sectionCout = static_cast<int>(Sections.size());
    if (sectionCout == 0 || numberSectionShow <= 0) {
        engine::Log::Error("Level sections of '" + info.gameObject().name() + "' are on but " +
                           (sectionCout == 0 ? "there are no sections" : "numberSectionShow is not positive") +
                           "; everything is drawn");
        // A count of zero makes OnEnterSection return at once, so no renderer is switched off.
        sectionCout = 0;
        return;
    }

    if (engine::GameObject* root = info.SectionEntriesRoot.Get())
        for (SectionEntry* entry : root->GetComponentsInChildren<SectionEntry>(false)) {
            if (!entry->enabled()) continue;
            auto* trigger = entry->gameObject().AddComponent<SectionEntryTrigger>();
            trigger->Init(entry);
        }

    // This has to come before the first OnEnterSection, which switches renderers off. Only
    // renderers enabled now are recorded, so one that was disabled in the scene is not switched on
    // later. A section without objects still gets an empty list, which keeps the indices in step
    // with Sections.
    for (const LevelSection& section : Sections) {
        std::vector<engine::Ref<engine::Renderer>> renderers;
        for (const auto& object : section.Objects)
            if (engine::GameObject* go = object.Get())
                for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>(true))
                    if (r->enabled()) renderers.emplace_back(r);
        sectionRenderers.push_back(std::move(renderers));
    }

    // These values stand if the level, circuit or start checkpoint is missing, and lead to section
    // 0.
    float d = -1;
    float lengthNoneLoop = 0;
    LevelInfo* level = LevelInfo::Instance;
    auto* circuit =
        level && level->WayPointRoot ? level->WayPointRoot->GetComponent<VodIzorodiTool::WaypointCircuit>() : nullptr;
    if (CheckPoint* start = TrackLevel::Instance().StartCheckPoint(); start && circuit) {
        d = circuit->CalculateStartProgressDistanceImproved(start->transform().position());
        lengthNoneLoop = circuit->LengthNoneLoop();
    }
    OnEnterSection(SectionOfDistance(d, lengthNoneLoop));
}

void LevelSectionOptimize::OnEnterSection(int sectionIndex) {
    const int n = sectionCout;
    const int s = numberSectionShow;
    if (n <= 0 || s <= 0) return;
    tepmSections.clear();
    // The window wraps round the loop: with 10 sections and 3 shown, section 0 gives 9, 0, 1. An
    // even count shows one more section behind than ahead. The second modulo brings a negative
    // remainder back into range.
    for (int i = 0; i < s; ++i) tepmSections.push_back((((sectionIndex + i + n - s / 2) % n) + n) % n);
    auto contains = [](const std::vector<int>& set, int k) {
        return std::find(set.begin(), set.end(), k) != set.end();
    };
    if (currentSectionsActive.empty()) {
        for (int k = 0; k < n; ++k) ActiveSection(k, contains(tepmSections, k));
    } else {
        // Only the difference is switched: going from 9, 0, 1 to 0, 1, 2 turns 9 off and 2 on.
        for (int i = 0; i < s; ++i) {
            if (i < static_cast<int>(currentSectionsActive.size()) && !contains(tepmSections, currentSectionsActive[i]))
                ActiveSection(currentSectionsActive[i], false);
            if (!contains(currentSectionsActive, tepmSections[i])) ActiveSection(tepmSections[i], true);
        }
    }
    currentSectionsActive = tepmSections;
}

void LevelSectionOptimize::ActiveSection(int sectionIndex, bool active) {
    if (sectionIndex < 0 || sectionIndex >= static_cast<int>(sectionRenderers.size())) return;
    for (const auto& renderer : sectionRenderers[sectionIndex])
        if (engine::Renderer* r = renderer.Get()) r->set_enabled(active);
}

void SectionEntryTrigger::Init(SectionEntry* se) {
    SE = se;
    // Taken once in world space, so a gate turned afterwards would keep its old forward direction.
    forwardDir = transform().right();
}

void SectionEntryTrigger::ProecessEnter(engine::Collider& other) {
    if (other.gameObject().layer() != LayerManager::CarLayer) return;
    CarManager* cars = CarManager::Instance;
    if (!cars) return;
    BaseCar* car = cars->FindCarByCollider(&other);
    // Rivals and traffic pass the gates too, but must not move the window away from the player.
    if (!car || car != static_cast<BaseCar*>(cars->MyCar.Get())) return;
    SectionEntry* entry = SE.Get();
    if (!entry) return;
    // Only the sign matters, so crossing at a slant still counts; exactly sideways counts as
    // backward.
    const bool forward = engine::Vector3::Dot(car->transform().forward(), forwardDir) > 0;
    LevelSectionOptimize::Instance().OnEnterSection(forward ? entry->ForwardSectionIndex : entry->BackSectionIndex);
}

} // namespace DevAroridi
