/*
 * Draws one track of the carousel and supplies the ghost page with that track's ranking. Init must
 * run first, since it stores the track data and collects the graphics that the shading works on.
 * Selecting the item makes it the screen's current track, remembers it for the current car, then
 * either replays the buffered ranking or requests a new one. Ownership is read from the current
 * car's data at each refresh, not cached here.
 */
#include "game/menus/LevelItem.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/StringFormat.h"
#include "game/menus/GhostSelectUI.h"
#include "game/net/NetHelper.h"
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace DevAroridi {

void LevelItem::Init(int levelIndex, const LevelData& data) {
    LevelIndex = levelIndex;
    levelData = data;
    RefreshUI();
    cr = gameObject().GetComponentsInChildren<engine::Graphic>(true);
    crColors.clear();
    // Stored in the same order as cr, because SetAlpha pairs the two lists by index.
    for (engine::Graphic* graphic : cr) crColors.push_back(graphic->color());
    btn = &UIManager::RequireUI<engine::Button>("Button", &gameObject());
    image = btn->gameObject().GetComponent<engine::RawImage>();
    if (image && ResourcesManager::Instance)
        image->set_texture(ResourcesManager::Instance->LoadLevelIconTexture(levelData.LevelIconName));
}

bool LevelItem::isLevelUnlock() const {
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    // The range check must precede the cast to uint8_t: index 256 would otherwise wrap to 0 and
    // match track 0.
    if (!car || LevelIndex < 0 || LevelIndex > 255) return false;
    const auto& owned = car->OwnedRacingTrack;
    return std::find(owned.begin(), owned.end(), static_cast<uint8_t>(LevelIndex)) != owned.end();
}

void LevelItem::RefreshUI() {
    const LocalizeManager& localize = LocalizeManager::Instance();
    auto& unlockInfo = UIManager::RequireUI<engine::Text>("unlockInfoText", &gameObject());
    const bool locked = !isLevelUnlock();
    // The text's parent is the lock panel, so text and panel are switched together; an owned track
    // hides both and skips the text.
    if (engine::Transform* panel = unlockInfo.transform().parent()) panel->gameObject().SetActive(locked);
    if (locked) unlockInfo.set_text(StringFormat(localize.Translate("unlockAtLevel", true), levelData.UnlockCarLevel));
    UIManager::RequireUI<engine::Text>("TrackName", &gameObject())
        .set_text(localize.Translate(levelData.LevelName) + " [ " +
                  StringFormat(localize.Translate("lineType"), levelData.LineIndex + 1) + " ]");
}

void LevelItem::OnSelect() {
    GhostSelectUI* screen = GhostSelectUI::Instance;
    if (screen) screen->selectedLevel = LevelIndex;
    // Stored before the ranking is looked up, so the choice is kept even when no request can be
    // sent.
    RecordLastSelectLevelIndex();
    // A ranking 3 s old is shown at once; at exactly 5 s the comparison fails and the server is
    // asked.
    if (ghostRankingBufferData &&
        engine::Time::realtimeSinceStartup() - ghostRankingBufferData->time < BufferLifetime) {
        InitGhostRankingUseBuffer();
        return;
    }
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player) return;
    if (!NetHelper::RequestGhostRanking(player->LastSelectedCar, static_cast<uint16_t>(LevelIndex)))
        engine::Log::Debug("Ghost ranking request 117 not sent: no client, or a request under way");
}

void LevelItem::SetGhostRankingBufferData(int myRank, int maxRank,
                                          const std::vector<GhostTrackRecordsAndItem>& ghostRecords) {
    // The buffer is allocated on the first ranking and overwritten by later ones; storing it draws
    // nothing.
    if (!ghostRankingBufferData) ghostRankingBufferData = std::make_unique<GhostRankingBufferData>();
    ghostRankingBufferData->time = engine::Time::realtimeSinceStartup();
    ghostRankingBufferData->myRank = myRank;
    ghostRankingBufferData->maxRank = maxRank;
    ghostRankingBufferData->ghostRecords = ghostRecords;
}

void LevelItem::InitGhostRankingUseBuffer() {
    if (!ghostRankingBufferData || !GhostSelectUI::Instance) return;
    GhostSelectUI::Instance->InitGhostRanking(ghostRankingBufferData->myRank, ghostRankingBufferData->maxRank,
                                              ghostRankingBufferData->ghostRecords);
}

void LevelItem::SetAlpha(float alpha) {
    // The shade multiplies each renderer's own colour, as a renderer tint does.
    for (size_t i = 0; i < cr.size() && i < crColors.size(); ++i) {
        // Computed from the Init colour, not the current one, so repeated calls don't darken
        // further: red 0.8 at alpha 0.5 gives 0.4 every time.
        const engine::Color& own = crColors[i];
        if (cr[i]) cr[i]->set_color(engine::Color(own.r * alpha, own.g * alpha, own.b * alpha, own.a));
    }
}

void LevelItem::RecordLastSelectLevelIndex() const {
    engine::StoredSettings::SetInt(GetLastSelectLevelKey(), LevelIndex);
}

std::string LevelItem::GetLastSelectLevelKey() {
    const auto& player = GameDataManager::Instance().MyPlayer;
    // Car position 2 gives "LastSelectLevelIndex2"; without a player the key ends in 0. Reading
    // and writing share this key, so changing its format loses the stored choices.
    return std::string(LastSelectLevelIndexKey) + std::to_string(player ? player->LastSelectedCar : 0);
}

int LevelItem::GetLastSelectLevelIndex() { return engine::StoredSettings::GetInt(GetLastSelectLevelKey(), 0); }

} // namespace DevAroridi
