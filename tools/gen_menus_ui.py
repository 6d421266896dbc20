#!/usr/bin/env python3
"""Builds the front end's UI template under resources/ui/:

  - startgameui.prefab.json  "StartGameUI": the main menu ("SelectGameMode"), the track and
                             ghost selection ("SelectGhost"), the garage sub-screen and the car
                             viewer (their own templates), the shared Return and Next buttons,
                             the player info bar and the racing log's place.

Every object the menus look up by name is made here, with the widget the screen expects on it;
static captions carry a LocalizeText key. The canvas is 1280 x 720; positions are canvas units
from the anchors. The widget helpers are the garage generator's.

The output is deterministic: run from anywhere with python3 tools/gen_menus_ui.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gen_garage_ui import (BUTTON, DARK, GOLD, PANEL, WHITE, Ids, button, image, label, node, raw_image,  # noqa: E402
                           rect, row, slider, stretch, write)

GREEN = [0.2, 0.7, 0.35, 1]
RED_BADGE = [0.95, 0.2, 0.2, 1]

# The carousel: one element per track, centred in the 1280 wide view at content offset 0.
LEVEL_WIDTH = 360
LEVEL_SPACE = 40
VIEW_WIDTH = 1280


def canvas_group():
    return {"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": True, "blocksRaycasts": True}}


def badge():
    return node("gantan", rect((22, 22), (0, 0), anchor=(1, 1)), [image(RED_BADGE, False)], active=False)


# --- The main menu -----------------------------------------------------------------------------

def mode_select():
    def tile(name, pos, key, size=(200, 64), children=None, color=BUTTON):
        return button(name, rect(size, pos), key=key, color=color, children=children, size=22)

    return node("SelectGameMode", stretch(), [canvas_group()], [
        tile("GhostItem", (420, 230), "menuGhostRace", size=(340, 110), color=GREEN),
        tile("GarageItem", (320, 120), "menuGarage"),
        tile("UpgradeItem", (530, 120), "menuUpgrade", children=[badge()]),
        tile("TunePartsItem", (320, 45), "menuParts"),
        tile("PaintItem", (530, 45), "menuPaint"),
        tile("DecalItem", (320, -30), "menuDecal"),
        tile("StoreItem", (530, -30), "menuStore"),
        tile("RewardADs", (320, -105), "menuRewardVideos"),
        tile("MedalRankingItem", (530, -105), "menuMedalRanking"),
        tile("AchievementsItem", (320, -180), "menuAchievements"),
        tile("MessageBtn", (530, -180), "menuRacingLog", children=[badge()]),
        tile("Settings", (-560, -300), "menuSettings", size=(120, 56)),
        tile("RateApp", (-420, -300), "menuRateApp", size=(120, 56)),
        tile("InviteFriend", (-280, -300), "menuInvite", size=(120, 56)),
    ])


# --- Track and ghost selection -----------------------------------------------------------------

def level_element():
    return node("LevelElementTemplate", rect((LEVEL_WIDTH, 300)), [
        {"type": "LayoutElement", "fields": {"preferredWidth": LEVEL_WIDTH, "preferredHeight": 300}},
    ], [
        node("Button", rect((LEVEL_WIDTH, 240), (0, 20)),
             [{"type": "RawImage", "fields": {"color": WHITE}}, {"type": "Button"}]),
        node("LockPanel", rect((LEVEL_WIDTH, 240), (0, 20)), [image([0, 0, 0, 0.6], False)], [
            label("unlockInfoText", rect((LEVEL_WIDTH - 20, 40)), size=24, color=GOLD),
        ], active=False),
        label("TrackName", rect((LEVEL_WIDTH, 40), (0, -125)), size=24),
    ], active=False)


def track_page():
    content_width = (VIEW_WIDTH - LEVEL_WIDTH) + 9 * LEVEL_WIDTH + 8 * LEVEL_SPACE
    pad = (VIEW_WIDTH - LEVEL_WIDTH) // 2
    content = node("LevelContent", {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                    "sizeDelta": [content_width, 300], "anchoredPosition": [0, 0]}, [
        {"type": "HorizontalLayoutGroup", "fields": {"spacing": LEVEL_SPACE, "padding": [pad, pad, 0, 0],
                                                     "childForceExpandWidth": False,
                                                     "childForceExpandHeight": False}},
    ], [level_element()], id=1)
    return node("selectLevelRoot", stretch(), children=[
        node("LevelScrollView", rect((VIEW_WIDTH, 320), (0, 40)), [
            image([0, 0, 0, 0.01]),
            {"type": "ScrollRect", "fields": {"content": {"ref": 1}, "horizontal": True, "vertical": False,
                                              "movementType": "Unrestricted", "inertia": True}},
        ], [content]),
        button("PreviousLevel", rect((70, 90), (-560, 40)), caption="<", size=40),
        button("NextLevel", rect((70, 90), (560, 40)), caption=">", size=40),
        button("UnlockRacingTrackButton", rect((240, 64), (0, -190)), color=GOLD, children=[
            label("UnlockCaption", rect((240, 28), (0, 14)), size=20, key="menuUnlockTrack"),
            label("MoneyCost", rect((240, 28), (0, -14)), size=20),
        ], active=False),
    ])


def ghost_slot():
    def preview_line(name, y, key):
        return node(name + "Line", rect((180, 22), (0, y)), children=[
            label(name + "Caption", rect((90, 22), (-45, 0)), size=16, key=key, align="MiddleLeft"),
            label(name, rect((90, 22), (45, 0)), size=16, color=GOLD, align="MiddleRight"),
        ])

    return node("GhostSlotTemplate", rect((190, 360)), [
        image([0.2, 0.22, 0.26, 0.95]), {"type": "Button"},
        {"type": "LayoutElement", "fields": {"preferredWidth": 190, "preferredHeight": 360}},
    ], [
        label("RankingText", rect((180, 34), (0, 155)), size=30, color=GOLD),
        raw_image("RenderTextureImage", rect((180, 110), (0, 80))),
        label("PlayerNameText", rect((180, 28), (0, 10)), size=18),
        label("CarPowerText", rect((180, 24), (0, -18)), size=16),
        label("CarLevelText", rect((180, 24), (0, -42)), size=16),
        node("rewardPreview", rect((180, 80), (0, -95)), children=[
            preview_line("expText", 24, "menuExp"),
            preview_line("coinText", 0, "coin"),
            preview_line("fansText", -24, "menuFans"),
        ]),
        button("garageButton", rect((120, 34), (0, -160)), key="menuViewCar", size=18, active=False),
    ], active=False)


def ghost_page():
    return node("SelectGhostParent", stretch(), children=[
        node("GhostSlots", rect((6 * 190 + 5 * 8, 360), (0, 40)), [
            {"type": "HorizontalLayoutGroup", "fields": {"spacing": 8, "childForceExpandWidth": False,
                                                         "childForceExpandHeight": False}},
        ], [ghost_slot()]),
        button("PrepareBattleButton", rect((260, 70), (420, -250)), color=GREEN, children=[
            label("BattleCaption", rect((180, 40), (-30, 0)), size=26, key="menuBattle"),
            label("Count", rect((60, 40), (95, 0)), size=24, color=GOLD),
        ], active=False),
        node("DailyRewardIndcator", rect((420, 70), (-380, -250)), [image(PANEL, False)], [
            label("DailyCaption", rect((400, 24), (0, 22)), size=18, key="menuDailyRankingReward"),
            label("coinText", rect((130, 24), (-130, -8)), size=18, color=GOLD),
            label("expText", rect((130, 24), (0, -8)), size=18),
            label("timeText", rect((400, 20), (0, -28)), size=14),
        ]),
        node("BuyFuelDialog", rect((560, 300)), [image(DARK)], [
            label("FuelTitle", rect((520, 40), (0, 110)), size=28, key="menuNotEnoughFuel"),
            label("WaitText", rect((520, 30), (0, 60)), size=20),
            button("Buy", rect((160, 56), (-180, -60)), key="buyFuel", color=GOLD, size=22),
            button("Cancel", rect((160, 56), (0, -60)), key="menuCancel", size=22),
            button("WatchAdVideoButton", rect((160, 56), (180, -60)), color=GREEN, children=[
                label("VideoCaption", rect((160, 28), (0, 10)), size=18, key="menuFreeRaceByVideo"),
                label("VideoLeft", rect((160, 24), (0, -14)), size=16),
            ]),
        ], active=False),
    ], active=False)


def ghost_select():
    return node("SelectGhost", stretch(), [canvas_group()], [track_page(), ghost_page()], active=False)


# --- The front end -----------------------------------------------------------------------------

def info_bar():
    def counter(name, text_name, x, extra=None):
        return node(name, rect((200, 48), (x, 0)), [image(PANEL, False)], [
            label(text_name, rect((140, 40), (-20, 0)), size=24, color=GOLD, align="MiddleRight"),
        ] + (extra or []))

    return node("PlayerInfoPanel", {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 60],
                                    "anchoredPosition": [0, -34]}, [image([0, 0, 0, 0.35], False)], [
        label("PlayerNameText", rect((300, 40), (-440, 0)), size=24, align="MiddleLeft"),
        label("levelText", rect((120, 40), (-240, 0)), size=24),
        button("MedalButton", rect((160, 48), (-80, 0)), color=PANEL, children=[
            label("MedalText", rect((120, 40), (10, 0)), size=24, color=GOLD),
        ]),
        counter("MoneyPanel", "moneyText", 180),
        counter("FuelPanel", "fuelText", 420, [
            button("AddFuel", rect((40, 40), (78, 0)), caption="+", color=GREEN, size=28),
        ]),
    ])


def start_game_ui():
    return node("StartGameUI", stretch(), children=[
        mode_select(),
        ghost_select(),
        {"template": "UI/GarageUI"},
        node("ReturnParent", {"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [140, 60],
                              "anchoredPosition": [80, -100]}, children=[
            button("ReturnButton", rect((130, 54)), key="menuBack", color=DARK, size=22),
        ]),
        button("NextButton", {"anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [180, 64],
                              "anchoredPosition": [-110, 60]}, key="menuNext", color=GREEN, size=24, active=False),
        info_bar(),
        {"template": "UI/ViewCarUI"},
        racing_log(),
    ])


# --- The overlays ------------------------------------------------------------------------------

def overlay(name, title_key, children):
    return node(name, stretch(), [image([0, 0, 0, 0.75])], [
        label("Title", rect((600, 50), (0, 300)), size=34, key=title_key),
        button("ReturnButton", {"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [130, 54],
                                "anchoredPosition": [80, -100]}, key="menuBack", color=DARK, size=22),
    ] + children, active=False)


def column(name, rt, children, spacing=8):
    return node(name, rt, [{"type": "VerticalLayoutGroup", "fields": {"spacing": spacing,
                                                                        "childForceExpandWidth": False,
                                                                        "childForceExpandHeight": False}}],
                children)


def row_element(width, height):
    return {"type": "LayoutElement", "fields": {"preferredWidth": width, "preferredHeight": height}}


def store_ui():
    tab = button("ItemTypeTemplate", rect((180, 50)), color=[0.3, 0.32, 0.38, 1], size=22)
    tab["components"].append(row_element(180, 50))
    item = node("ItemTemplate", rect((300, 320)), [image(PANEL), row_element(300, 320)], [
        label("itemName", rect((280, 40), (0, 130)), size=26),
        node("ImageFuel", rect((120, 120), (0, 40)), [image([0.9, 0.5, 0.1, 1], False)], active=False),
        label("itemCount", rect((280, 30), (0, -45)), size=22, color=GOLD),
        button("Button", rect((200, 60), (0, -110)), color=GREEN, children=[
            node("CoinImage", rect((30, 30), (-60, 0)), [image(GOLD, False)], active=False),
            label("CostText", rect((120, 40), (20, 0)), size=24),
        ]),
    ], active=False)
    return overlay("StoreUI", "menuStoreTitle", [
        row("ItemTypes", rect((800, 56), (0, 220)), [tab], spacing=8),
        row("Items", rect((1000, 340), (0, -40)), [item], spacing=20),
    ])


def ad_video_ui():
    item = node("ItemTemplate", rect((260, 260)), [image(PANEL), row_element(260, 260)], [
        label("itemName", rect((240, 40), (0, 80)), size=24),
        label("itemCount", rect((240, 40), (0, 20)), size=30, color=GOLD),
        button("Button", rect((180, 56), (0, -80)), key="menuWatchVideo", color=GREEN, size=22),
    ], active=False)
    return overlay("AdVideoDailyRewardUI", "menuRewardVideosTitle", [
        row("Items", rect((1100, 280), (0, 0)), [item], spacing=16),
        label("SeeYouInfo", rect((900, 60), (0, -220)), size=26, active=False),
    ])


def medal_ranking_ui():
    item = node("RankingItem", rect((900, 44)), [image([0.5, 0.48, 0.37, 1]), row_element(900, 44)], [
        label("RankingText", rect((90, 40), (-390, 0)), size=22),
        label("LvlText", rect((90, 40), (-280, 0)), size=22),
        label("NameText", rect((380, 40), (-20, 0)), size=22, align="MiddleLeft"),
        label("MedalCountText", rect((120, 40), (250, 0)), size=22, color=GOLD),
        button("VisitButton", rect((110, 36), (385, 0)), key="menuViewCar", size=18),
    ], active=False)
    return overlay("MedalRankingUI", "menuMedalRanking", [
        label("MyRankingText", rect((600, 40), (0, 250)), size=26, color=GOLD),
        column("Rows", rect((900, 440), (0, -20)), [item], spacing=4),
    ])


def achievement_ui():
    item = node("ItemTemplate", rect((900, 70)), [image([0.25, 0.27, 0.32, 1]), row_element(900, 70)], [
        node("ImageAchivementIcon", rect((56, 56), (-410, 0)), [image(GOLD, False)]),
        label("achieveName", rect((420, 30), (-130, 14)), size=22, align="MiddleLeft"),
        label("achieveDesc", rect((420, 24), (-130, -16)), size=16, align="MiddleLeft"),
        label("progressText", rect((140, 30), (200, 0)), size=22),
        label("coinCount", rect((120, 30), (360, 0)), size=22, color=GOLD),
    ], active=False)
    return overlay("AchievementUI", "menuAchievements", [
        column("Rows", rect((900, 560), (0, -30)), [item], spacing=4),
    ])


def racing_log():
    item = node("MessageItem", rect((900, 60)), [image(WHITE), row_element(900, 60)], [
        node("Text", rect((700, 50), (-90, 0)), [
            {"type": "Text", "fields": {"text": "", "fontSize": 20, "color": [0.1, 0.1, 0.1, 1],
                                        "alignment": "MiddleLeft", "supportRichText": True}},
        ]),
        label("timeText", rect((180, 40), (350, 0)), size=16, color=[0.3, 0.3, 0.3, 1]),
    ], active=False)
    return node("RacingLogUI", stretch(), children=[
        button("BG", stretch(), color=[0, 0, 0, 0.6]),
        label("Title", rect((600, 50), (0, 300)), size=34, key="menuRacingLog"),
        column("Rows", rect((900, 520), (0, -20)), [item], spacing=4),
        button("returnButton", {"anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [130, 54],
                                "anchoredPosition": [80, -100]}, key="menuBack", color=DARK, size=22),
    ], active=False)


def play_guide_ui():
    return node("PlayGuideUI", stretch(), children=[
        node("guideInGame", stretch(), children=[
            button("blackBG", stretch(), color=[0, 0, 0, 0.55]),
            label("steerGuide", rect((900, 120), (0, 80)), size=30, key="guideSteer"),
            label("brakeGuide", rect((900, 120), (0, 80)), size=30, key="guideBrake", active=False),
            button("ContinueButton", rect((220, 64), (0, -150)), key="guideContinue", color=GREEN, size=26),
        ], active=False),
        node("rookieGuide", stretch(), [image([0, 0, 0, 0.6])], [
            label("guideText", rect((520, 90), (0, 150)), size=24),
            node("GuideGo", rect((60, 60)), children=[
                node("guideIndicator", rect((40, 40), (0, 60)), [image(GOLD, False)]),
            ]),
            button("SkipButton", {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [140, 50],
                                  "anchoredPosition": [-90, -40]}, key="guideSkip", color=DARK, size=20),
        ], active=False),
    ], active=False)


def settings_ui(ids):
    def toggle(name, pos, key, on):
        mark = ids.new()
        return node(name, rect((220, 50), pos), [
            image(DARK), {"type": "Toggle", "fields": {"isOn": on, "graphic": {"ref": mark}}},
        ], [
            node("Checkmark", rect((30, 30), (-85, 0)), [image(GREEN, False)], id=mark),
            label("Label", rect((160, 40), (20, 0)), size=20, key=key),
        ])

    def tab(name, y, key):
        t = button(name, rect((200, 56), (-480, y)), key=key, color=[0.3, 0.32, 0.38, 1], size=22)
        return t

    def dropdown(name, pos):
        caption = ids.new()
        return node(name, rect((300, 50), pos), [
            image(DARK), {"type": "Dropdown", "fields": {"captionText": {"ref": caption}}},
        ], [node("Label", stretch(), [{"type": "Text", "fields": {"text": "", "fontSize": 22, "color": WHITE,
                                                                  "alignment": "MiddleCenter",
                                                                  "raycastTarget": False}}], id=caption)])

    return node("GameSettingsUI", stretch(), [image([0, 0, 0, 0.8])], [
        label("Title", rect((600, 50), (0, 300)), size=34, key="menuSettings"),
        tab("ControlButton", 180, "settingsControl"),
        tab("soundButton", 110, "settingsSound"),
        tab("acountButton", 40, "settingsAccount"),
        tab("lanuageButton", -30, "settingsLanguage"),
        tab("contactButton", -100, "settingsContact"),
        node("controlParent", rect((700, 400), (120, 0)), children=[
            toggle("SteerToggle", (-130, 140), "settingsSteerWheel", True),
            toggle("GravityToggle", (130, 140), "settingsSteerTilt", False),
            label("SensitiveCaption", rect((300, 30), (-150, 60)), size=20, key="settingsSensitivity"),
            slider("sensitiveSlider", (0, 20), ids),
            label("sensitiveText", rect((80, 30), (260, 20)), size=20),
            button("returnDefault", rect((220, 50), (0, -80)), key="settingsDefaultControls", size=20),
        ]),
        node("soundParent", rect((700, 400), (120, 0)), children=[
            label("VolumeCaption", rect((300, 30), (0, 60)), size=20, key="settingsVolume"),
            slider("SoundSlider", (0, 20), ids),
        ], active=False),
        node("accountParent", rect((700, 400), (120, 0)), children=[
            node("googlePlayIcon", rect((60, 60), (-150, 40)), [image(GREEN, False)]),
            node("GameCenterIcon", rect((60, 60), (-150, 40)), [image(WHITE, False)], active=False),
            button("LinkButton", rect((220, 56), (60, 40)), children=[
                label("LinkButtonText", stretch(), size=22),
            ]),
        ], active=False),
        node("languageParent", rect((700, 400), (120, 0)), children=[
            dropdown("LanagueDropdown", (0, 60)),
        ], active=False),
        node("contactParent", rect((700, 400), (120, 0)), children=[
            button("EmailButton", rect((220, 56), (0, 60)), key="settingsEmail", size=22),
            button("FacebookButton", rect((220, 56), (0, -20)), key="settingsFacebook", size=22),
        ], active=False),
        label("versionText", rect((200, 30), (520, -320)), size=18),
        button("OK", rect((160, 56), (480, -250)), key="settingsOK", color=GREEN, size=24),
    ], active=False)


def main():
    write("startgameui.prefab.json", start_game_ui())
    write("storeui.prefab.json", store_ui())
    write("advideodailyrewardui.prefab.json", ad_video_ui())
    write("medalrankingui.prefab.json", medal_ranking_ui())
    write("achievementui.prefab.json", achievement_ui())
    write("playguideui.prefab.json", play_guide_ui())
    write("gamesettingsui.prefab.json", settings_ui(Ids()))


if __name__ == "__main__":
    main()
