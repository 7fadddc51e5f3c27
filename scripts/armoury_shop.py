#!/usr/bin/env python3
"""Writes the shop half of the armoury scene (content/scenes/armoury.json): the screen's frame
and, on each side's shop panel, every shop entry with its picture, the balance display and the
unlock tree.

Objects whose id starts with "shop_" are this script's: the frame first, then every other
object of the scene as it stands (the loadout cards, the side switch and the four panels it
switches), then the shop's contents of the two shop panels. Run it (scripts/generate does) after
changing the layout, a price or a picture, and commit what it writes; the content tests check
that the shipped scene is what it writes, and the armoury tests that each price text shows the
price its entry charges.
"""
import json
import os
import sys

SCENE = os.path.join(os.path.dirname(__file__), "..", "content", "scenes", "armoury.json")
UI = 5

# Prices as the entries charge them. Rifles: (item, entry class, price, tree picture field).
USSR_TREE = [("AK47", "BUYAK47", 20000, "AK47"), ("AKM", "BUYAKM", 12000, "AKM"), ("AKS74", "BUYAKS74", 20000, "AKS74"),
             ("AEK971", "BUYAEK971", 30600, "AEK971"), ("AN94", "BUYAN94", 42840, "AN94"),
             ("AK101", "BUYAK101", 59990, "AK101"), ("AK103", "BUYAK103", 92900, "AK103"),
             ("AK12", "BUYAK12", 144000, "AK12"), ("ASVAL", "BUYASVAL", 148640, "ASVAL")]
NATO_TREE = [("FN_FAL", "BUYFN_FAL", 8000, "FN_FAL"), ("M16A1", "BUYM16A1", 11900, "m16a1"),
             ("M16A3", "BUYM16A3", 20200, "m16a3"), ("M16A4", "BUYM16A4", 32300, "m16a4"),
             ("M4A1", "BUYM4A1", 45220, "m4a1"), ("LR300", "BUYLR300", 63000, "lr300"),
             ("HK416", "BUYHK416", 94500, "hk416"), ("FN_SCAR", "BUYFN_SCAR", 140000, "fn_scar"),
             ("G36", "BUYG36", 101700, "g36"), ("XM8", "BUYXM8", 152000, "xm8"),
             ("FAMASF1", "BUYFAMASF1", 47000, "famasf1"), ("AUG_A1", "BUYAUG_A1", 70500, "auga1"),
             ("L85", "BUYL85", 102000, "l85"), ("FN_F2000", "BUYFN_F2000", 138000, "f2000")]
USSR_LONE = [("AKS74U", "BUYAKS74U", 20000), ("OTS14GROZA", "BUYOTS14", 20000), ("VSK94", "BUYVSK94", 999999999)]
USSR_SMG = [("OTS02", "OTS02_BUY", 20), ("PP91", "PP91_BUY", 50), ("AEK919", "AEK919_BUY", 75), ("PP1901", "PP1901_BUY", 120)]
NATO_SMG = [("MP5", "MP5_Buy", 25), ("P90", "P90_Buy", 55), ("UMP9", "UMP9_Buy", 80), ("CX4", "CX4_Buy", 125)]
USSR_ARMOUR = [("TT10", "TT10_BUY", 30000, 30), ("TT20", "TT20_BUY", 50000, 60), ("XT3", "XT3_BUY", 80000, 100)]
NATO_ARMOUR = [("SA2H", "SA2H_BUY", 30000, 35), ("GA5H", "GA5H_BUY", 50000, 60), ("GA5EKZ", "GA5EKZ_BUY", 80000, 110)]
# Entries without a display (starter weapons, lone rifles), and chain heads (no locked label).
BARE = {"BUYAK47", "BUYFN_FAL", "BUYAKS74U", "BUYOTS14", "BUYVSK94"}
CHAIN_HEADS = {"BUYAKM", "BUYM16A1"}


def c(r, g, b):
    return [round(r / 255, 3), round(g / 255, 3), round(b / 255, 3)]


BUTTON_DEAD, STOCK_SHORT, WHITE, CAPTION = c(89, 27, 25), c(255, 0, 0), c(255, 255, 255), c(230, 220, 190)

objects = []
# The side switch's panels that hold each side's shop (the loadout's objects).
SHOP_PANELS = {"WP": "card_WP_SH", "NT": "card_NT_SH"}


def add(oid, name, parent, components, pos=None, active=True, scale=None):
    o = {"id": oid, "name": name}
    if parent:
        o["parent"] = parent
    if any(comp["type"] == "UIRect" for comp in components):
        o["layer"] = UI
    if not active:
        o["active"] = False
    if pos is not None:
        o["transform"] = {"position": pos}
        if scale is not None:
            o["transform"]["scale"] = scale
    o["components"] = components
    objects.append(o)


def rect(w, h):
    return {"type": "UIRect", "size": [w, h]}


def text(s, size, colour=WHITE):
    return {"type": "Text", "text": s, "fontSize": size, "color": colour}


def ref(oid):
    return {"ref": oid}


CELL_W, PIC_H, BTN_H = 112, 30, 32
# A weapon drawn under another name than its own (the VSK-94 shares the VSK's drawing).
DRAWN_AS = {"VSK94": "vsk96"}
# The armour sprites' scale: their pictures are drawn at twice the cell's pixels.
ARMOUR_SCALE = 50


def cell(panel, oid, item, pos):
    """A cell's caption; gives the cell object's id (the entry goes on it)."""
    add(oid, item, panel, [rect(CELL_W, 100)], pos)
    add(oid + "_caption", item + "Caption", oid, [rect(CELL_W, 20), text(item, 15, CAPTION)], [0, 44])
    return oid


def buy_button(oid, cls, label, colour=STOCK_SHORT):
    add(oid + "_button", cls + "Button", oid,
        [rect(CELL_W, BTN_H), {"type": "Image", "sprite": "button", "color": BUTTON_DEAD},
         {"type": "Button", "bindings": [{"target": ref(oid), "class": cls, "operation": "Buy"}]}], [0, -12])
    add(oid + "_price", cls + "Price", oid + "_button", [rect(CELL_W, BTN_H), text(label, 18, colour)])


def label(oid, suffix, name, s):
    add(oid + "_" + suffix, name, oid + "_button", [rect(CELL_W, BTN_H), text(s, 18, WHITE)], active=False)


def picture(oid, item):
    """A weapon's picture: its HUD drawing stretched to the cell's picture rect."""
    add(oid + "_picture", item + "Picture", oid,
        [rect(CELL_W, PIC_H), {"type": "Image", "sprite": "hud_" + DRAWN_AS.get(item, item.lower()), "color": WHITE}],
        [0, 20])
    return oid + "_picture"


def rifle(panel, item, cls, price, pos):
    oid = cell(panel, "shop_" + cls.lower(), item, pos)
    pic = picture(oid, item)
    # Entries without a display keep their price text as the scene colours it.
    buy_button(oid, cls, str(price), WHITE if cls in BARE else STOCK_SHORT)
    fields = {}
    if cls not in BARE:
        label(oid, "owned", cls + "Owned", "OWNED")
        fields = {"TXT": ref(oid + "_price"), "TXT1": ref(oid + "_owned"), "BT": ref(oid + "_button")}
        if cls not in CHAIN_HEADS:
            label(oid, "locked", cls + "Locked", "LOCKED")
            fields["TXT2"] = ref(oid + "_locked")
    objects[[o["id"] for o in objects].index(oid)]["components"].append(dict({"type": cls}, **fields))
    return pic


def smg(panel, item, cls, price, pos):
    oid = cell(panel, "shop_" + cls.lower(), item, pos)
    picture(oid, item)
    buy_button(oid, cls, "%d BP" % price)
    label(oid, "owned", cls + "Owned", "OWNED")
    objects[[o["id"] for o in objects].index(oid)]["components"].append(
        {"type": cls, "TXT": ref(oid + "_price"), "TXT2": ref(oid + "_owned"), "BT": ref(oid + "_button"),
         "BR": ref(oid + "_picture")})


def armour(panel, item, cls, money, blueprints, pos):
    oid = cell(panel, "shop_" + cls.lower(), item, pos)
    # The armour's picture is a sprite, drawn under the screen's texts: a renderer of a picture's
    # own size (100 pixels a unit), scaled up to the cell's picture rect.
    add(oid + "_picture", item + "Picture", oid,
        [{"type": "SpriteRenderer", "sprite": "armour_" + item.lower(), "color": WHITE,
          "size": [CELL_W / ARMOUR_SCALE, PIC_H / ARMOUR_SCALE]}], [0, 20], scale=[ARMOUR_SCALE, ARMOUR_SCALE, 1])
    buy_button(oid, cls, str(money))
    add(oid + "_blueprints", cls + "Blueprints", oid, [rect(CELL_W, 20), text("%d BP" % blueprints, 16, STOCK_SHORT)],
        [0, -40])
    label(oid, "owned", cls + "Owned", "OWNED")
    objects[[o["id"] for o in objects].index(oid)]["components"].append(
        {"type": cls, "TXT": ref(oid + "_price"), "TXT1": ref(oid + "_blueprints"), "TXT2": ref(oid + "_owned"),
         "BT": ref(oid + "_button"), "BR": ref(oid + "_picture")})


COLUMNS = [-256, -128, 0, 128, 256]
ROWS = [235, 130, 25, -80, -185]


def grid(rows):
    """Cell positions: each section starts on a row of its own, five cells a row."""
    out, row = [], 0
    for n in rows:
        for i in range(n):
            out.append([COLUMNS[i % 5], ROWS[row + i // 5]])
        row += (n + 4) // 5
    return out


def panel(side, title, balance_class, tree_class, tree, lone, smgs, armours):
    parent, pid = SHOP_PANELS[side], "shop_%s" % side.lower()
    add(pid + "_title", title + "ShopTitle", parent, [rect(300, 30), text(title + " SHOP", 24, c(255, 217, 51))], [-170, 305])
    add(pid + "_balance", balance_class, parent,
        [rect(260, 30), text("", 24, c(255, 255, 0)), {"type": balance_class, "MONEYtext": ref(pid + "_balance")}],
        [150, 305])
    add(pid + "_balance_caption", balance_class + "Caption", parent, [rect(80, 30), text("FUNDS", 18, CAPTION)], [10, 305])
    pos = iter(grid([len(tree), len(lone), len(smgs), len(armours)]))
    pictures = {}
    for item, cls, price, field in tree:
        pictures[field] = ref(rifle(parent, item, cls, price, next(pos)))
    for item, cls, price in lone:
        rifle(parent, item, cls, price, next(pos))
    for item, cls, price in smgs:
        smg(parent, item, cls, price, next(pos))
    for item, cls, money, blueprints in armours:
        armour(parent, item, cls, money, blueprints, next(pos))
    add(pid + "_tree", tree_class, parent, [dict({"type": tree_class}, **pictures)])


def frame_objects():
    # First, so that a store never seeded gets its defaults before any entry reads a balance.
    add("shop_first_run", "FirstRun", "", [{"type": "ONCE"}])
    add("shop_camera", "Main Camera", "", [{"type": "CameraView", "halfHeight": 360, "background": [0.12, 0.1, 0.08]}],
        [0, 0, -10])
    add("shop_nav", "ArmouryNavigation", "", [{"type": "TOINV"}])
    add("shop_canvas", "Canvas", "", [rect(1280, 720)])
    add("shop_title", "ArmouryTitle", "shop_canvas", [rect(600, 50), text("ARMOURY", 40, [1, 0.85, 0.2])], [0, 330])
    add("shop_back", "BackToMenuButton", "shop_canvas",
        [rect(120, 50), {"type": "Image", "sprite": "button", "color": c(124, 36, 33)},
         {"type": "Button", "bindings": [{"target": ref("shop_nav"), "class": "TOINV", "operation": "LoadScene", "argument": 0}]}],
        [-570, 325])
    add("shop_back_label", "BackToMenuLabel", "shop_back", [rect(120, 50), text("MENU", 24)])


PANEL_W, PANEL_H, BACKING = 640, 660, c(31, 26, 20)


def backing(parent, holes):
    """An opaque backing over the whole panel but for `holes` (centre x, y of picture-sized
    rects): it hides the panel beneath while both show (the side switch's opening second), and
    leaves the armours' sprite pictures, drawn under every UI image, in sight."""
    def piece(n, x0, x1, y0, y1):
        if x1 > x0 and y1 > y0:
            add("shop_backing_%d" % n, "ShopBacking", parent,
                [rect(x1 - x0, y1 - y0), {"type": "Image", "color": BACKING}], [(x0 + x1) / 2, (y0 + y1) / 2])
    y = holes[0][1]
    lo, hi = y - PIC_H / 2, y + PIC_H / 2
    piece(0, -PANEL_W / 2, PANEL_W / 2, hi, PANEL_H / 2)
    piece(1, -PANEL_W / 2, PANEL_W / 2, -PANEL_H / 2, lo)
    x = -PANEL_W / 2
    for i, (hx, _) in enumerate(sorted(holes)):
        piece(2 + i, x, hx - CELL_W / 2, lo, hi)
        x = hx + CELL_W / 2
    piece(2 + len(holes), x, PANEL_W / 2, lo, hi)


def panel_objects():
    panel("WP", "USSR", "MONEY", "Colors", USSR_TREE, USSR_LONE, USSR_SMG, USSR_ARMOUR)
    # The NATO panel is drawn over the USSR one; its backing comes first, under its entries.
    armour_row = grid([len(NATO_TREE), 0, len(NATO_SMG), len(NATO_ARMOUR)])[-len(NATO_ARMOUR):]
    backing(SHOP_PANELS["NT"], [(x, y + 20) for x, y in armour_row])
    panel("NT", "NATO", "MONEY_NATO", "Colors_NT", NATO_TREE, [], NATO_SMG, NATO_ARMOUR)


def without_backdrop(o):
    """The NATO shop panel's own backdrop would hide its armour pictures: the backing above
    takes its place."""
    if o.get("id") == SHOP_PANELS["NT"]:
        o["components"] = [comp for comp in o["components"] if comp["type"] != "Image"]
    return o


def main(argv):
    """armoury_shop.py [FROM [TO]]: reads the scene's kept objects from FROM and writes the whole
    scene to TO (both the shipped scene by default), so a check can write it elsewhere."""
    if len(argv) > 2:
        sys.exit("usage: armoury_shop.py [FROM [TO]]")
    source = argv[0] if argv else SCENE
    target = argv[1] if len(argv) > 1 else source
    try:
        with open(source) as f:
            kept = [without_backdrop(o) for o in json.load(f)["objects"] if not o.get("id", "").startswith("shop_")]
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
        sys.exit("%s: cannot read the scene's objects (%s)" % (source, e))
    ids = {o.get("id") for o in kept}
    for panel_id in SHOP_PANELS.values():
        if panel_id not in ids:
            sys.exit("%s has no %s to hold a shop" % (source, panel_id))
    frame_objects()
    frame = len(objects)
    panel_objects()
    everything = objects[:frame] + kept + objects[frame:]
    with open(target, "w") as f:
        f.write('{\n  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in everything))
        f.write("\n  ]\n}\n")
    print("wrote %d shop objects (%d others kept) to %s" % (len(objects), len(kept), os.path.normpath(target)))


if __name__ == "__main__":
    main(sys.argv[1:])
