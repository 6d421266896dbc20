#!/usr/bin/env python3
"""Builds the garage's UI templates under resources/ui/:

  - garageui.prefab.json   "GarageUI", the front end's garage sub-screen: the car slots
                           ("AllCars"), the dealer ("CreateCarUI"), the tuning screen ("TuneUI"
                           with its upgrade, paint, decal and parts panels), the show-my-car view
                           ("ShowCarUI"), the colour picker ("CarPaintUI") and the car
                           description panel;
  - viewcarui.prefab.json  "ViewCarUI", the overlay that shows another player's car.

Every object the garage screens look up by name is made here, with the widget the screen
expects on it; static captions carry a LocalizeText key. The canvas is 1280 x 720 (the UI
root's reference resolution); positions are canvas units from the anchors.

The output is deterministic: run from anywhere with python3 tools/gen_garage_ui.py
"""

import csv
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "ui")
LOCALIZE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "configs", "localize.csv")


def english_texts():
    """The English column of the localisation table: a keyed label's text in the template."""
    with open(LOCALIZE, encoding="utf-8", newline="") as f:
        rows = csv.reader(f)
        header = next(rows)
        column = header.index("English")
        return {row[0]: row[column] for row in rows if len(row) > column}


ENGLISH = english_texts()

WHITE = [1, 1, 1, 1]
PANEL = [0.1, 0.11, 0.14, 0.85]
BUTTON = [0.2, 0.45, 0.8, 1]
DARK = [0.16, 0.17, 0.2, 0.95]
GOLD = [1, 0.8, 0.2, 1]


class Ids:
    """Local ids for the references inside one template."""

    def __init__(self):
        self.next = 1

    def new(self):
        value = self.next
        self.next += 1
        return value


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=None):
    r = {"anchorMin": list(anchor), "anchorMax": list(anchor), "sizeDelta": list(size), "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=(0, 0)):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset[0], -inset[1]], "anchoredPosition": [0, 0]}


def node(name, rt, components=None, children=None, active=True, id=None):
    n = {"name": name}
    if id is not None:
        n["id"] = id
    if not active:
        n["active"] = False
    n["rectTransform"] = rt
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def image(color, raycast=True):
    fields = {"color": color}
    if not raycast:
        fields["raycastTarget"] = False
    return {"type": "Image", "fields": fields}


def text_component(text="", size=24, color=WHITE, align="MiddleCenter"):
    return {"type": "Text",
            "fields": {"text": text, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}}


def label(name, rt, text="", size=24, color=WHITE, align="MiddleCenter", key=None, active=True):
    # A keyed label shows its English text until the translation replaces it.
    if key and not text:
        text = ENGLISH.get(key, "")
    components = [text_component(text, size, color, align)]
    if key:
        components.append({"type": "DevAroridi.LocalizeText", "fields": {"Key": key}})
    return node(name, rt, components, active=active)


def button(name, rt, caption=None, key=None, color=BUTTON, children=None, active=True, size=24):
    kids = []
    if caption is not None or key:
        kids.append(label("Text", stretch(), caption or "", size, key=key))
    kids += children or []
    return node(name, rt, [image(color), {"type": "Button"}], kids, active)


def raw_image(name, rt, active=True):
    return node(name, rt, [{"type": "RawImage", "fields": {"color": WHITE}}], active=active)


def slider(name, pos, ids):
    fill = ids.new()
    return node(name, rect((420, 28), pos), [
        image([0.15, 0.15, 0.18, 0.9]),
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0, "fillRect": {"ref": fill}}},
    ], [
        node("Fill Area", stretch((8, 8)), children=[
            node("Fill", {"anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0],
                          "pivot": [0, 0.5]}, [image(WHITE, False)], id=fill),
        ]),
    ])


def row(name, rt, children, spacing=8, vertical=False, active=True):
    layout = {"type": "VerticalLayoutGroup" if vertical else "HorizontalLayoutGroup",
              "fields": {"spacing": spacing, "childForceExpandWidth": False, "childForceExpandHeight": False}}
    return node(name, rt, [layout], children, active)


# --- Car slots ------------------------------------------------------------------------------

def all_cars():
    slot = node("CarSlotTemplate", rect((220, 230)), [
        image([0.2, 0.22, 0.26, 0.95]), {"type": "Button"},
        {"type": "LayoutElement", "fields": {"preferredWidth": 220, "preferredHeight": 230}},
    ], [
        raw_image("RenderTextureImage", rect((200, 100), (0, 30))),
        label("Text", rect((200, 30), (0, 95)), size=22),
        label("CarLevelText", rect((90, 26), (-52, -40)), size=20, color=GOLD),
        label("CarPowerText", rect((200, 26), (0, -66)), size=18),
        node("usedMark", rect((28, 28), (88, 98)), [image([0.3, 0.9, 0.4, 1], False)]),
        node("locked", rect((28, 28), (-88, 98)), [image([0.6, 0.6, 0.6, 1], False)]),
        button("UseButton", rect((120, 34), (0, -96)), key="garageUse", size=20),
    ], active=False)
    add = button("AddCarTemplate", rect((120, 230)), "+", color=[0.25, 0.27, 0.32, 0.95], size=64)
    add["components"].append({"type": "LayoutElement", "fields": {"preferredWidth": 120, "preferredHeight": 230}})
    return node("AllCars", stretch(), children=[
        row("CarSlots", rect((1240, 240), (0, 140), (0.5, 0)), [slot, add]),
        button("UseThisCar", rect((160, 50), (-100, 40), (1, 0)), key="garageUse", active=False),
        button("TuneCar", rect((180, 60), (-110, 300), (1, 0)), key="garageTune"),
    ], active=False)


# --- The dealer -----------------------------------------------------------------------------

def create_car(ids):
    text_id, placeholder_id = ids.new(), ids.new()
    # The name field and the buy button sit above the colour picker, which fills the bottom.
    name_field = node("InputFieldForCarName", rect((360, 50), (0, -190), (0.5, 1)), [
        image([1, 1, 1, 0.95]),
        {"type": "InputField", "fields": {"characterLimit": 16, "textComponent": {"ref": text_id},
                                          "placeholder": {"ref": placeholder_id}}},
    ], [
        node("Placeholder", stretch((20, 0)), [text_component(ENGLISH.get("garageCarName", ""), 22, [0.5, 0.5, 0.5, 1], "MiddleLeft"),
                                               {"type": "DevAroridi.LocalizeText", "fields": {"Key": "garageCarName"}}],
             id=placeholder_id),
        node("Text", stretch((20, 0)), [text_component("", 22, [0.1, 0.1, 0.1, 1], "MiddleLeft")], id=text_id),
    ])
    return node("CreateCarUI", stretch(), children=[
        button("PreviousCar", rect((80, 120), (70, 0), (0, 0.5)), "<", size=48),
        button("NextCar", rect((80, 120), (-70, 0), (1, 0.5)), ">", size=48),
        label("CarNameText", rect((500, 50), (0, -60), (0.5, 1)), size=36),
        label("CarPowerText", rect((400, 34), (0, -104), (0.5, 1)), size=24),
        label("CarDriveTypeText", rect((400, 34), (0, -140), (0.5, 1)), size=24),
        name_field,
        button("CreateCar", rect((260, 70), (-150, -210), (1, 1)), children=[
            label("Caption", rect((120, 60), (-60, 0)), key="garageBuy", size=26),
            label("MoneyCost", rect((120, 60), (60, 0)), size=26),
        ]),
    ], active=False)


# --- Tuning: the upgrade panel ----------------------------------------------------------------

def upgrade_panel(ids):
    def pip_row(name, template, pos):
        return row(name, rect((480, 24), pos), [
            node(template, rect((32, 20)), [image(WHITE),
                                            {"type": "LayoutElement", "fields": {"preferredWidth": 32, "preferredHeight": 20}}],
                 active=False),
        ], spacing=6)

    group = ids.new()
    at_mark, mt_mark = ids.new(), ids.new()

    def toggle(name, mark, pos, key, on):
        return node(name, rect((150, 44), pos), [
            image(DARK), {"type": "Toggle", "fields": {"isOn": on, "group": {"ref": group}, "graphic": {"ref": mark}}},
        ], [
            node("Checkmark", rect((28, 28), (-52, 0)), [image([0.3, 0.9, 0.4, 1], False)], id=mark),
            label("Label", rect((100, 40), (20, 0)), key=key, size=22),
        ])

    return node("UpgradeCarUI", rect((620, 420), (-330, 0), (1, 0.5)), [image(PANEL)], [
        label("PowerTitle", rect((140, 30), (-230, 170)), key="garagePower", size=22),
        label("powerLevelText", rect((60, 30), (250, 170)), size=22, color=GOLD),
        pip_row("powergrids", "Power", (0, 140)),
        label("HandlingTitle", rect((140, 30), (-230, 100)), key="garageHandling", size=22),
        label("handlingLevelText", rect((60, 30), (250, 100)), size=22, color=GOLD),
        pip_row("handlinggrids", "handling", (0, 70)),
        button("upgradePower", rect((180, 50), (-180, 10)), key="garageUpgradePower", size=20),
        button("upgradeHandling", rect((180, 50), (180, 10)), key="garageUpgradeHandling", size=20),
        button("MoveToPower", rect((180, 44), (-180, -50)), key="garageMoveToPower", size=18),
        button("MoveToHandling", rect((180, 44), (180, -50)), key="garageMoveToHandling", size=18),
        label("UpgradeCarPriceText", rect((200, 40), (0, 10)), size=26),
        label("HorsepowerTitle", rect((160, 30), (-200, -105)), key="garageHorsepower", size=20),
        label("powerText", rect((120, 30), (-70, -105)), size=22, color=GOLD),
        node("HandlingLine", rect((300, 8), (120, -105)), [image([0.5, 0.5, 0.55, 1], False)], [
            node("HandlingIndicator", rect((6, 26)), [image([1, 0.3, 0.2, 1], False)]),
        ]),
        node("GearToggles", rect((340, 50), (0, -170)), [{"type": "ToggleGroup", "fields": {"allowSwitchOff": False}}],
             [toggle("ToggleAT", at_mark, (-90, 0), "garageAutomatic", True),
              toggle("ToggleMT", mt_mark, (90, 0), "garageManual", False)], id=group),
    ], active=False)


# --- Tuning: the decal panel ------------------------------------------------------------------

def decal_panel():
    library_item = node("DecalLibraryItemTemplate", rect((96, 96)), [
        image([0.22, 0.24, 0.28, 0.95]), {"type": "Button"},
        {"type": "LayoutElement", "fields": {"preferredWidth": 96, "preferredHeight": 96}},
    ], [raw_image("Image", rect((96, 96)))], active=False)
    used_item = node("UsedDecalItemTemplate", rect((64, 64)), [image(DARK), {"type": "Button"}], [
        raw_image("Image", rect((56, 56))),
        label("Text", rect((30, 24), (22, -22)), size=16),
    ], active=False)
    tab = button("DecalTypeTemplate", rect((150, 44)), color=[0.3, 0.32, 0.38, 1], size=20, active=False)
    tab["components"].append({"type": "LayoutElement", "fields": {"preferredWidth": 150, "preferredHeight": 44}})
    return node("DecalUI", stretch(), children=[
        # Below the info bar, whose medal button would cover the row.
        row("DecalLibraryType", rect((1000, 48), (0, -100), (0.5, 1)), [tab], spacing=6),
        node("DecalLibrary", rect((1000, 110), (0, 70), (0.5, 0)), [
            {"type": "HorizontalLayoutGroup", "fields": {"spacing": 8, "childForceExpandWidth": False,
                                                         "childForceExpandHeight": False}},
        ], [library_item]),
        row("UsedDecals", rect((80, 400), (60, 0), (0, 0.5)), [used_item], vertical=True),
        button("ColorButton", rect((150, 50), (-100, 300), (1, 0)), key="garageColor", size=20),
        button("SwitchDecalByPart", rect((150, 50), (-100, 240), (1, 0)), key="byteWhole", size=20),
        button("DeleteButton", rect((150, 50), (-100, 180), (1, 0)), key="garageDelete", size=20),
        button("DeleteAllButton", rect((150, 50), (-100, 120), (1, 0)), key="garageDeleteAll", size=20),
        label("UsedDecalCountText", rect((140, 36), (-100, -120), (1, 1)), size=24),
        node("LockedInfo", rect((400, 40), (0, 200), (0.5, 0)), [image(DARK, False)], [
            label("lcokedInfoText", stretch(), size=22, color=GOLD),
        ], active=False),
        button("UnlockDecalGroup", rect((220, 56), (0, 140), (0.5, 0)), color=[0.8, 0.5, 0.1, 1], children=[
            label("Caption", rect((110, 50), (-50, 0)), key="garageUnlock", size=22),
            label("MoneyCost", rect((100, 50), (60, 0)), size=22),
        ], active=False),
        # The handles must be the objects the finger picks: their captions take no touches.
        node("DecalEditTools", rect((10, 10)), children=[
            node("Rotate", rect((56, 56), (-90, 90)), [image([0.9, 0.6, 0.1, 0.9])],
                 [label("Caption", stretch(), "Rotate", 20, key="decalRotate")]),
            node("Scale", rect((56, 56), (90, -90)), [image([0.1, 0.7, 0.9, 0.9])],
                 [label("Caption", stretch(), "Scale", 20, key="decalScale")]),
            button("OK", rect((90, 44), (0, -130)), key="garageOK", size=22),
        ], active=False),
    ], active=False)


# --- Tuning: the parts panel ------------------------------------------------------------------

def parts_panel():
    item = node("PartsItemTemplate", rect((150, 180)), [
        image([0.2, 0.22, 0.26, 0.95]), {"type": "Button"},
        {"type": "LayoutElement", "fields": {"preferredWidth": 150, "preferredHeight": 180}},
    ], [
        raw_image("RenderTextureImage", rect((140, 110), (0, 20))),
        node("UnderLight", rect((120, 60), (0, 20)), children=[
            node("Light0", rect((120, 14)), [image([0.3, 0.3, 0.3, 1], False)], active=False),
            node("Light1", rect((120, 14)), [image([0.2, 1, 0.3, 1], False)], active=False),
        ], active=False),
        label("Text", rect((140, 28), (0, -58)), size=22),
        label("unlockText", rect((140, 40), (0, 20)), size=16, color=GOLD, active=False),
        node("usedMark", rect((24, 24), (60, 74)), [image([0.3, 0.9, 0.4, 1], False)]),
        node("locked", rect((24, 24), (-60, 74)), [image([0.6, 0.6, 0.6, 1], False)]),
        button("UseButton", rect((100, 30), (0, -80)), key="garageUse", size=18),
    ], active=False)
    tab = button("TunePartTypeTemplate", rect((150, 44)), color=[0.3, 0.32, 0.38, 1], size=20, active=False)
    tab["components"].append({"type": "LayoutElement", "fields": {"preferredWidth": 150, "preferredHeight": 44}})
    return node("TunePartsUI", stretch(), children=[
        row("TunePartTypes", rect((640, 48), (0, 250), (0.5, 0)), [tab], spacing=6),
        row("TuneItems", rect((1000, 190), (0, 40), (0.5, 0)), [item], spacing=10),
        button("UnlockTunePart", rect((220, 56), (-130, 140), (1, 0)), color=[0.8, 0.5, 0.1, 1], children=[
            label("Caption", rect((110, 50), (-50, 0)), key="garageUnlock", size=22),
            label("MoneyCost", rect((100, 50), (60, 0)), size=22),
        ], active=False),
    ], active=False)


def tune_ui(ids):
    def entry(name, key):
        return button(name, rect((200, 64)), key=key, size=24)

    return node("TuneUI", stretch(), children=[
        node("TuneTypes", rect((240, 320), (150, 0), (0, 0.5)), [
            {"type": "VerticalLayoutGroup", "fields": {"spacing": 12, "childForceExpandWidth": False,
                                                       "childForceExpandHeight": False}},
        ], [entry("UpgradeItem", "garageUpgrade"), entry("PaintItem", "garagePaint"),
            entry("DecalItem", "garageDecal"), entry("TunePartsItem", "garageParts")]),
        upgrade_panel(ids),
        decal_panel(),
        parts_panel(),
        # Below the info bar, as the decal tabs.
        node("PaintUI", rect((520, 60), (0, -100), (0.5, 1)), children=[
            button("PaintBody", rect((160, 50), (-170, 0)), key="garagePaintBody", size=20),
            button("PaintWheel", rect((160, 50), (0, 0)), key="garagePaintWheel", size=20),
            button("UnderLightColor", rect((160, 50), (170, 0)), key="garagePaintUnderLight", size=20),
        ], active=False),
        button("CancelTune", rect((160, 60), (100, 40), (0, 0)), key="garageCancel", color=[0.6, 0.25, 0.2, 1],
               active=False),
        button("ConfirmTune", rect((240, 60), (-140, 40), (1, 0)), color=[0.2, 0.6, 0.3, 1], children=[
            node("ImagePaint", rect((40, 40), (-90, 0)), [image([0.9, 0.4, 0.7, 1], False)]),
            node("ImageTune", rect((40, 40), (-90, 0)), [image([0.7, 0.7, 0.7, 1], False)]),
            label("MoneyCost", rect((140, 50), (30, 0)), size=26),
        ], active=False),
    ], active=False)


# --- The colour picker ------------------------------------------------------------------------

def car_paint_ui(ids):
    block = node("ColorBlockTemplate", rect((28, 28), (0, 0), pivot=(0.5, 0.5)), [image(WHITE), {"type": "Button"}],
                 active=False)
    return node("CarPaintUI", rect((1200, 330), (0, 20), (0.5, 0), pivot=(0.5, 0)), [image(PANEL)], [
        button("PresettingColor", rect((160, 40), (-520, 140)), key="garagePresetColors", size=20),
        button("DetailColor", rect((160, 40), (-350, 140)), key="garageDetailColors", size=20),
        button("CloseButton", rect((50, 40), (560, 140)), "Close", key="close", color=[0.6, 0.25, 0.2, 1], active=False, size=18),
        node("ColorSelecter", rect((1160, 280), (0, -20)), [{"type": "RectMask2D"}], [
            node("Content", rect((1148, 280), (0, 0)), children=[
                # Rows run downwards from the template's height, columns centred on x = 0.
                dict(block, rectTransform={"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [28, 28],
                                           "anchoredPosition": [0, 126]}),
            ]),
        ]),
        node("PaintDetailRoot", rect((1160, 280), (0, -20)), children=[
            label("RLabel", rect((60, 28), (-260, 90)), "Red", 22, key="paintRed"),
            slider("RSlider", (0, 90), ids),
            label("GLabel", rect((60, 28), (-260, 40)), "Green", 22, key="paintGreen"),
            slider("GSlider", (0, 40), ids),
            label("BLabel", rect((60, 28), (-260, -10)), "Blue", 22, key="paintBlue"),
            slider("BSlider", (0, -10), ids),
            label("MetLabel", rect((120, 28), (-290, -60)), key="garageMetallic", size=22),
            slider("MetSlider", (0, -60), ids),
        ], active=False),
    ], active=False)


def garage_ui():
    ids = Ids()

    def line(name, y, text="", key=None):
        return label(name, rect((300, 30), (170, y), (0, 1)), text, 22, align="MiddleLeft", key=key)

    return node("GarageUI", stretch(), children=[
        all_cars(),
        create_car(ids),
        tune_ui(ids),
        node("ShowCarUI", stretch(), active=False),
        car_paint_ui(ids),
        node("CarDescribe", rect((340, 220), (180, -130), (0, 1)), [image([0, 0, 0, 0.35], False)]),
        label("CarNameTxt", rect((320, 40), (180, -40), (0, 1)), size=30, align="MiddleLeft"),
        line("PowerTxt", -80),
        line("TorqueTxt", -110),
        line("HundredTimeTxt", -140),
        line("WeightTxt", -170),
        line("DriveTypeTxt", -200),
    ], active=False)


def view_car_ui():
    return node("ViewCarUI", stretch(), children=[
        label("GarageTitleText", rect((700, 60), (0, -50), (0.5, 1)), size=36),
        button("ReturnButton", rect((160, 60), (100, -50), (0, 1)), key="garageReturn"),
    ], active=False)


def write(name, tree):
    path = os.path.join(OUT, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("garageui.prefab.json", garage_ui())
    write("viewcarui.prefab.json", view_car_ui())


if __name__ == "__main__":
    main()
