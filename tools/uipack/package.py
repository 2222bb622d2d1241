#!/usr/bin/env python3
"""Writes the UI package "Main" (resources/ui/Main/package.json).

The package is data, but much of it repeats: ten board pictures with eight
cell slots each, an icon per event and monster in every slot, one image per
item icon, 71 + 92 + 126 level markers. Writing that by hand invites slips,
so the layout lives here and the JSON is generated. Generated inputs:

  resources/ui/Main/generated/level_markers.json  marker positions (content generator)
  resources/data/tolvane_item.json                one item icon per `icon`
  resources/data/tolvane_eventlist.json, tolvane_role.json
                                                  one board icon per event and monster id
  resources/data/tolvane_ronglianhuoguo.json      ingredient slots = most `inMelt` pairs
  images/icon_*.png, images/item_*.png            baked from tools/uipack/icons.json

Run from the repository root after changing any of them:

  python3 tools/uipack/art.py
  build/<you>/tools/uipack/uipack_icons tools/uipack/icons.json resources/ui/Main/images
  python3 tools/uipack/package.py

(resources/ui/Main/NOTES.md has the details.) The package test fails when
package.json no longer matches the tables.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
PKG_DIR = os.path.join(ROOT, "resources", "ui", "Main")
DATA = os.path.join(ROOT, "resources", "data")

PACKAGE_ID = "f2iijc3n"
W, H = 640, 1136

CREAM, DARK, GOLD, MUTED = "#f7e6c4", "#3a1606", "#ffd45c", "#c8b090"

# Cell slot top-left corners on the ten board pictures (600 x 630). Each layout
# keeps clear of the four exit arrows at the middle of the edges.
BOARD_LAYOUTS = {
    0: [(40, 24), (444, 24), (100, 228), (384, 228), (242, 120), (40, 440), (444, 440), (242, 360)],
    1: [(10, 10), (474, 10), (96, 190), (388, 190), (10, 400), (474, 400), (140, 440), (344, 440)],
    2: [(100, 10), (384, 10), (380, 200), (384, 440), (100, 440), (104, 200), (242, 100), (242, 330)],
    3: [(10, 10), (474, 10), (90, 190), (394, 190), (170, 370), (314, 370), (10, 440), (474, 440)],
    4: [(10, 10), (474, 10), (130, 100), (354, 100), (130, 290), (354, 290), (10, 440), (474, 440)],
    5: [(24, 30), (470, 30), (110, 230), (374, 230), (242, 96), (30, 430), (460, 430), (242, 290)],
    6: [(10, 96), (130, 96), (354, 96), (474, 96), (10, 390), (130, 440), (354, 440), (474, 390)],
    7: [(20, 10), (464, 10), (140, 196), (344, 196), (10, 390), (474, 390), (140, 440), (344, 440)],
    8: [(30, 10), (150, 90), (344, 10), (464, 90), (30, 400), (150, 370), (344, 370), (464, 400)],
    9: [(20, 90), (140, 90), (344, 90), (464, 90), (100, 280), (374, 280), (10, 456), (474, 456)],
}
BOARD_W, BOARD_H = 600, 630
SLOT_W, SLOT_H = 116, 172
ARROWS = {"mup": (256, 0, "arrow_up"), "mdown": (256, 542, "arrow_down"),
          "mleft": (0, 271, "arrow_left"), "mright": (512, 271, "arrow_right")}


def load_records(name):
    path = os.path.join(DATA, name + ".json")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return json.load(f)["RECORDS"]


def cell_icon_ids():
    """Every picture a board cell can show: one per event and one per monster
    row (roles of type 2 and 3), named by the row id. Read from the tables, so a
    new event or monster gets its image in every slot of every map picture."""
    events = sorted(r["id"] for r in load_records("tolvane_eventlist"))
    monsters = sorted(r["id"] for r in load_records("tolvane_role") if r["roleType"] in (2, 3))
    return [str(i) for i in events + monsters]


# ---------------------------------------------------------------- node helpers

def image(name, src, x, y, w, h, **props):
    return dict(name=name, kind="image", x=x, y=y, width=w, height=h, image=src, **props)


def text(name, x, y, w, h, value, size=24, color=CREAM, align="left", wrap=False, **props):
    """A label; one line unless it wraps at its width."""
    return dict(name=name, kind="text", x=x, y=y, width=w, height=h, text=value, fontSize=size,
                color=color, align=align, singleLine=not wrap, **props)


def comp(name, x, y, w, h, children, **props):
    return dict(name=name, kind="component", x=x, y=y, width=w, height=h, children=children, **props)


def button(name, x, y, w, h, children, **props):
    return dict(name=name, kind="button", x=x, y=y, width=w, height=h, children=children, **props)


def inst(name, component, x, y, **props):
    """An instance of another component of the package, under a name of its own."""
    return dict(name=name, kind="instance", of=component, x=x, y=y, **props)


def caption_button(name, x, y, w, h, src, caption, size=30, color=DARK, icon=None, **props):
    kids = [image("bg", src, 0, 0, w, h)]
    if icon:
        kids.append(text("glyph", 12, (h - 56) // 2, 56, 56, icon, size=44, align="center"))
        kids.append(text("title", 64, 0, w - 72, h, caption, size=size, color=color, align="center", valign="middle", bold=True))
    else:
        kids.append(text("title", 0, 0, w, h, caption, size=size, color=color, align="center", valign="middle", bold=True))
    return button(name, x, y, w, h, kids, **props)


def close_button(name, x, y):
    return button(name, x, y, 88, 88, [image("bg", "btn_close", 0, 0, 88, 88)])


# The screen behind a popup, dimmed: black at 62 %, drawn as a fill (a
# full-screen picture of it would hold a screen of pixels for one colour).
DIM = "#0000009e"


def dim(name, fill=DIM, **props):
    """A full-screen shade: it takes taps, so a tap on it is a tap outside what lies on it."""
    return comp(name, 0, 0, W, H, [], fill=fill, **props)


def popup(name, item_id, frame_name, fw, fh, frame_children, frame_src=None, title=None, extra=None,
          backdrop=DIM):
    """A popup view: a dimmed full-screen backdrop that takes taps, and the window on it."""
    fx, fy = (W - fw) // 2, (H - fh) // 2
    kids = [dim("backdrop", fill=backdrop)]
    fkids = [image("window", frame_src, 0, 0, fw, fh)] if frame_src else []
    if title is not None:
        fkids.append(text("title", (fw - 360) // 2, 22, 360, 52, title, size=30, color=DARK, align="center", valign="middle", bold=True))
    fkids += frame_children
    kids.append(comp(frame_name, fx, fy, fw, fh, fkids))
    kids += extra or []
    return dict(name=name, id=item_id, width=W, height=H, children=kids)


def list_node(name, x, y, w, h, item_url, gap=10, **props):
    return dict(name=name, kind="list", x=x, y=y, width=w, height=h, defaultItem=item_url, lineGap=gap, **props)


def url(item_id):
    return "ui://" + PACKAGE_ID + item_id


def icon_set(name, item_id, names, size, prefix):
    """One image per icon name, all hidden: a screen shows the one it needs."""
    return dict(name=name, id=item_id, width=size, height=size,
                children=[image(n, prefix + n, 0, 0, size, size, visible=False) for n in names])


# ---------------------------------------------------------------- the main screen

# The camp's slow loops move in steps of a fifth of a second: enough for a
# slow breath of a glow or a small bob, each step a small change (a loop takes
# twelve steps, its turning point at 1.2 s falls on one). Each step drawn in a window costs the program two wakeups (the wait
# for the step, and the window system's round trip when the frame is sent, which
# SDL's X11 surface waits for), so the idle camp wakes some ten times a second.
# Their periods are whole steps, so the loops stay in step with each other.
CALM_FPS = 5


def pulse(target, lo=0.35, hi=1.0, period=2.4):
    """A looping glow: the named child fades between lo and hi and back."""
    return dict(name="t0", fps=CALM_FPS, tracks=[dict(target=target, property="alpha",
                                        keys=[[0, lo], [period / 2, hi, "sineInOut"], [period, lo, "sineInOut"]])])


def breathe(glow, period=2.4):
    """The adventure button's call: its glow brightens as the button swells a little."""
    t = pulse(glow, period=period)
    t["tracks"].append(dict(target="", property="scale",
                            keys=[[0, 1], [period / 2, 1.04, "sineInOut"], [period, 1, "sineInOut"]]))
    return t


def bob(target, dy=8, period=2.4):
    """A looping nudge: the named child rises by dy and settles back."""
    return dict(name="t0", fps=CALM_FPS, tracks=[dict(target=target, property="y", relative=True,
                                        keys=[[0, 0], [period / 2, -dy, "sineInOut"], [period, 0, "sineInOut"]])])


def home_components():
    comps = []
    # the adventure button: the campfire's call, its glow breathing
    comps.append(dict(name="btn_home_city", id="hc0016", width=400, height=130, kind="button", pivot=[0.5, 0.5], children=[
        image("glow", "btn_glow", -20, -20, 440, 170, alpha=0.35),
        image("bg", "btn_adventure", 0, 0, 400, 130),
        text("glyph", 30, 29, 72, 72, "🔥", size=56, align="center"),
        text("title", 100, 0, 280, 130, "开始冒险", size=48, color=DARK, align="center", valign="middle", bold=True)],
        transitions=[breathe("glow")]))
    for name, iid, icon, caption in (("btn_home_sign", "hc0025", "🗓", "每日签到"), ("btn_home_rukou", "hc0063", "🎁", "侧边栏")):
        comps.append(dict(name=name, id=iid, width=140, height=160, kind="button", children=[
            image("bg", "btn_side", 0, 0, 140, 150),
            text("glyph", 30, 14, 80, 80, icon, size=64, align="center"),
            text("title", 0, 100, 140, 40, caption, size=26, color=CREAM, align="center", valign="middle", bold=True),
            image("spark", "spark", 104, 0, 36, 36)],
            transitions=[bob("glyph")]))
    # the settings button stands opposite the sign-in, a side button with a cog
    comps.append(dict(name="btn_home_setting", id="hc0090", width=140, height=160, kind="button", children=[
        image("bg", "btn_side", 0, 0, 140, 150),
        image("glyph", "btn_gear", 30, 12, 80, 80),
        text("title", 0, 100, 140, 40, "设置", size=26, color=CREAM, align="center", valign="middle", bold=True)]))
    kids = [
        image("bg", "bg_home", 0, 0, W, H),
        image("herobg", "hero_block", 20, 40, 320, 190),
        image("portrait", "hero_portrait", 34, 75, 120, 120),
        text("n84", 166, 66, 170, 44, "HP:0", size=28, color="#ff9a8a", bold=True),
        text("n80", 166, 112, 170, 44, "攻击:0", size=28, color=GOLD, bold=True),
        text("n82", 166, 158, 170, 44, "防御:0", size=28, color="#9ac8ff", bold=True),
        text("gametitle", 350, 52, 270, 64, "篝火生存", size=50, color=GOLD, align="center", bold=True),
        text("subtitle", 350, 124, 270, 36, "夜色里，火是唯一的家", size=25, color=MUTED, align="center"),
        # the player's firewood, always in sight: what a fight, a sign-in or a video paid rises beside it
        comp("firewood", 370, 176, 230, 56, [
            image("icon", "ico_gold", 14, 10, 36, 36),
            text("n1", 56, 0, 166, 56, "柴火 0", size=28, color=GOLD, valign="middle", bold=True)],
            fill="#1a0c06", border="#c58a3e", borderWidth=2, radius=28, touchable=False),
        image("tipbg", "tip_bar", 20, 250, 600, 88),
        # the longest tip takes two lines at 25 px
        text("n71", 32, 258, 576, 72, "欢迎回到营地，篝火还在燃烧。", size=25, align="center", valign="middle", wrap=True,
             lineSpacing=2),
        inst("n63", "btn_home_rukou", 476, 548),
        inst("n90", "btn_home_setting", 24, 370),
        inst("n25", "btn_home_sign", 476, 370),
        inst("n16", "btn_home_city", 120, 790),
        caption_button("n14", 40, 960, 270, 110, "btn_secondary", "熔炼火锅", size=30, color=CREAM, icon="🍲"),
        caption_button("n15", 330, 960, 270, 110, "btn_secondary", "储物背包", size=30, color=CREAM, icon="🎒"),
    ]
    comps.append(dict(name="panel_home", id="ph0001", width=W, height=H, children=kids))
    return comps


# ---------------------------------------------------------------- the adventure board

def board_components(cell_ids):
    comps = [icon_set("icons_board", "ib0001", cell_ids, 56, "icon_")]
    comps.append(dict(name="cell_slot", id="cs0001", kind="button", width=SLOT_W, height=SLOT_H, children=[
        image("bg", "card_cell", 0, 0, SLOT_W, SLOT_H),
        # Everything on the card reads at 25 px, 14 px in a 360-wide window. The
        # board has no room for a wider or taller card (the layouts pack 116 x 172
        # cards on the 600 x 630 picture), so the icon shrinks to half size at the
        # top and the name gets two lines of four characters: a boss's seven
        # (焚天魔尊-毁灭) break after the name. The figures' last row stays clear
        # of the card's rim.
        inst("n15", "icons_board", 44, 4, scale=[0.5, 0.5]),
        # 104 wide: the dash that may not start a line never hangs past the rim;
        # 焚天魔尊-毁灭 breaks as 焚天魔 / 尊-毁灭
        text("n14", 6, 32, SLOT_W - 12, 56, "名称", size=25, align="center", valign="middle", bold=True, wrap=True,
             lineSpacing=0),
        image("n19", "ico_atk", 10, 93, 20, 20), text("n16", 34, 90, 76, 26, "0", size=25, color=GOLD, valign="middle"),
        image("n20", "ico_def", 10, 119, 20, 20), text("n17", 34, 116, 76, 26, "0", size=25, color="#9ac8ff", valign="middle"),
        image("n21", "ico_hp", 10, 145, 20, 20), text("n18", 34, 142, 76, 26, "0", size=25, color="#ff9a8a", valign="middle"),
        # whether the hero in play would win this fight: one of the two shows on a monster
        comp("mark", 82, 2, 32, 32, [
            comp("win", 0, 0, 32, 32, [text("t", 0, 0, 32, 32, "✓", size=25, align="center", valign="middle",
                                          bold=True)], fill="#2f8f3a", border="#f7e6c4", radius=16, visible=False),
            comp("lose", 0, 0, 32, 32, [text("t", 0, 0, 32, 32, "!", size=25, align="center", valign="middle",
                                           bold=True)], fill="#b8402a", border="#f7e6c4", radius=16, visible=False)],
             touchable=False)]))
    for n, slots in BOARD_LAYOUTS.items():
        kids = [image("bg", f"map_{n}", 0, 0, BOARD_W, BOARD_H)]
        kids += [inst(f"g{k + 2}", "cell_slot", x, y) for k, (x, y) in enumerate(slots)]
        comps.append(dict(name=f"board_map_{n}", id=f"bm000{n}", width=BOARD_W, height=BOARD_H, children=kids))
    mx, my = 10, 206
    fkids = [
        text("n8", 120, 22, 380, 52, "篝火荒原(篝火营地)", size=28, color=DARK, align="center", valign="middle", bold=True),
        close_button("n55", 526, 2),
        image("statusbg", "status_bar_tall", 20, 94, 580, 104),
        image("i_atk", "ico_atk", 40, 106, 32, 32), text("n63", 78, 102, 220, 40, "0", size=26, color=GOLD, valign="middle"),
        image("i_def", "ico_def", 316, 106, 32, 32), text("n65", 354, 102, 236, 40, "0", size=26, color="#9ac8ff", valign="middle"),
        image("i_hp", "ico_hp", 40, 152, 32, 32), text("n67", 78, 148, 220, 40, "0", size=26, color="#ff9a8a", valign="middle"),
        image("i_gold", "ico_gold", 316, 152, 32, 32), text("n59", 354, 148, 236, 40, "柴火:0", size=26, color=CREAM, valign="middle"),
    ]
    for n in range(10):
        fkids.append(inst(str(n), f"board_map_{n}", mx, my, visible=(n == 0)))
    for name, (ax, ay, src) in ARROWS.items():
        fkids.append(button(name, mx + ax, my + ay, 88, 88, [image("bg", src, 0, 0, 88, 88)]))
    fkids.append(fight_playback(mx, my))
    # the message line: a lost fight names the monster twice and lists every
    # drop of the level, four lines at 25 px (22 characters a line)
    fkids.append(comp("n88", 20, 842, 580, 128, [
        image("bg", "message_bar", 0, 0, 580, 128),
        comp("n4", 12, 6, 556, 116, [text("n1", 0, 0, 556, 116, "欢迎来到篝火营地!!!", size=25, valign="middle", wrap=True,
                                          lineSpacing=2)])]))
    for name, x, caption, icon in (("n57", 20, "背包", "🎒"), ("n56", 220, "火锅", "🍲"), ("n90", 420, "地图", "🗺️")):
        fkids.append(caption_button(name, x, 978, 180, 88, "btn_small_dark", caption, size=28, color=CREAM, icon=icon))
    # where the hero stands, and how far the last lost fight fell short: one line under the buttons.
    # The longest place (魔尊王座·第126层　第126/126层) and the longest verdict
    # (攻击伤不到它) both fit at 25 px.
    fkids.append(text("place", 24, 1070, 410, 34, "营地外围·第1层　第1/71层", size=25, color=MUTED, valign="middle",
                      touchable=False))
    fkids.append(text("margin", 440, 1070, 156, 34, "", size=25, color="#ff9a8a", align="right", valign="middle",
                      bold=True, touchable=False))
    # the board's own rising rewards ("+12 柴火"), reused in turn
    for k in range(RISERS):
        fkids.append(text(f"rise{k}", 0, 0, 240, 34, "", size=26, color=GOLD, align="center", valign="middle",
                          bold=True, visible=False, touchable=False))
    # The board's window leaves only a rim of the screen: there the camp, dimmed,
    # is as good as black, so the rim is opaque black and the camp, wholly
    # hidden, gives up its pictures while the board is open.
    comps.append(popup("panel_main_1", "pm0001", "frame", 620, 1124, fkids, frame_src="frame_board",
                       backdrop="#030305"))
    return comps


RISERS = 4


def fight_playback(mx, my):
    """The fight's playback over the map picture: both pools as bars, a number
    rising from the bar each strike hits, a flash, the winner. It covers the
    whole map, so a tap there skips to the end rather than fighting a cell; the
    board shows it only while a playback runs."""
    def pool(prefix, y, colour, caption):
        return [
            text(prefix + "name", 40, y, 520, 40, caption, size=28, color=CREAM, valign="middle", bold=True),
            comp(prefix + "barbg", 40, y + 46, 520, 40, [], fill="#1a0f08", border="#8a5a34", radius=10),
            comp(prefix + "bar", 42, y + 48, 516, 36, [], fill=colour, radius=9),
            text(prefix + "pool", 40, y + 46, 520, 40, "0/0", size=25, color=CREAM, align="center",
                 valign="middle", bold=True),
            text(prefix + "hit", 380, y, 180, 40, "", size=30, color="#ffe08a", align="right", valign="middle",
                 bold=True, visible=False),
        ]
    # the pools stand above the middle, where a lost fight's notice floats
    kids = [comp("dim", 0, 0, BOARD_W, BOARD_H, [], fill="#0c0806f4", radius=16)]
    kids += pool("h", 40, "#5fb04a", "守火人")
    kids += pool("m", 160, "#d8553a", "饿狼")
    kids += [comp("flash", 0, 0, BOARD_W, BOARD_H, [], fill="#fff4d8", radius=16, alpha=0),
             text("result", 0, 410, BOARD_W, 64, "胜利！", size=44, color=GOLD, align="center", valign="middle",
                  bold=True, visible=False),
             text("detail", 0, 478, BOARD_W, 40, "", size=26, color=CREAM, align="center", valign="middle",
                  visible=False),
             text("skip", 0, 560, BOARD_W, 36, "点击跳过", size=25, color=MUTED, align="center",
                  valign="middle")]
    return button("fight", mx, my, BOARD_W, BOARD_H, kids, visible=False)


# ---------------------------------------------------------------- events, city list, level maps

def event_components():
    comps = [dict(name="item_event_option", id="ecsd74f", kind="button", width=500, height=96, children=[
        image("bg", "btn_option", 0, 0, 500, 96),
        text("n4", 20, 0, 460, 96, "选项", size=28, color=CREAM, align="center", valign="middle", bold=True),
        # shown on an option that starts a fight, so a choice is never blind;
        # the option's text then keeps to the left of it (fighttext is where)
        comp("fight", 380, 29, 110, 38, [
            text("t", 0, 0, 110, 38, "⚔ 战斗", size=25, color="#ffe0d0", align="center", valign="middle", bold=True)],
            fill="#a8281ce6", radius=19, visible=False, touchable=False),
        comp("fighttext", 12, 0, 362, 96, [], visible=False, touchable=False)])]
    fkids = [
        text("n3", 110, 22, 360, 52, "事件", size=30, color=DARK, align="center", valign="middle", bold=True),
        text("n4", 40, 100, 500, 170, "事件的描述", size=25, color=CREAM, wrap=True),
        list_node("n5", 40, 290, 500, 500, url("ecsd74f"), gap=14),
    ]
    comps.append(popup("panel_event_1", "pe0001", "frame", 580, 820, fkids, frame_src="frame_event"))
    return comps


def city_components():
    comps = [dict(name="item_city", id="hide771", width=540, height=200, children=[
        image("bg", "card_city", 0, 0, 540, 200),
        image("n8", "mark_locked", 18, 38, 64, 64),
        image("n9", "mark_open", 18, 38, 64, 64),
        # a cleared city: the medal over the open mark and its pill beneath
        comp("cleared", 0, 38, 100, 126, [
            image("mark", "mark_cleared", 18, 0, 64, 64),
            image("pill", "pill_cleared", 0, 76, 100, 44),
            text("title", 0, 76, 100, 44, "已通关", size=26, color=DARK, align="center", valign="middle", bold=True)],
            visible=False, touchable=False),
        text("n4", 96, 18, 290, 44, "城市(共1层)", size=28, color=GOLD, bold=True, valign="middle"),
        # under the enter button, the row's width: 解锁条件:通关【篝火荒原】 is
        # wider than the room beside the button at 25 px
        text("n5", 104, 110, 420, 36, "解锁条件:无", size=25, color=MUTED, valign="middle"),
        caption_button("n7", 396, 18, 128, 88, "btn_small", "进入", size=30),
        # where the player last stood, on that city's row only
        comp("last", 108, 150, 420, 44, [
            image("marker", "marker_hero", 0, 4, 36, 36),
            text("title", 44, 0, 376, 44, "上次:", size=26, color=CREAM, valign="middle")],
            visible=False, touchable=False)])]
    fkids = [close_button("n7", 506, 2), list_node("n4", 30, 100, 540, 840, url("hide771"), gap=12)]
    comps.append(popup("panel_home_levellist_1", "pl0001", "frame", 600, 960, fkids, frame_src="frame_list", title="选择城市"))
    comps += payoff_components()
    return comps


def payoff_components():
    """The summary over the city list after a clear, the ending, and the statistics page."""
    fkids = [text("city", 30, 100, 500, 60, "篝火荒原", size=40, color=GOLD, align="center", valign="middle", bold=True),
             text("lastlabel", 40, 176, 480, 40, "最后一战", size=26, color=MUTED, valign="middle"),
             text("last", 40, 218, 480, 150, "", size=26, color=CREAM, wrap=True, lineSpacing=6),
             text("took", 40, 384, 480, 44, "用时0秒 · 战斗0场", size=28, color=CREAM, valign="middle", bold=True),
             text("next", 40, 440, 480, 44, "", size=26, color=GOLD, valign="middle"),
             text("hint", 40, 560, 480, 40, "点击任意处继续", size=25, color=MUTED, align="center", valign="middle")]
    comps = [popup("panel_city_clear", "cc0001", "frame", 560, 640, fkids, frame_src="frame_clear", title="通关")]
    fkids = [image("fire", "ending_fire", 150, 96, 300, 200),
             text("story", 40, 300, 520, 340, "", size=28, color=CREAM, wrap=True, lineSpacing=12),
             text("todolabel", 40, 660, 520, 40, "还可以做的事", size=26, color=GOLD, valign="middle", bold=True),
             text("todo", 40, 706, 520, 170, "", size=26, color=CREAM, wrap=True, lineSpacing=6),
             caption_button("n8", 150, 896, 300, 88, "btn_primary", "继续上路", size=30)]
    comps.append(popup("panel_ending", "ed0001", "frame", 600, 1000, fkids, frame_src="frame_ending", title="尾声"))

    def row(name, y, label):
        return comp(name, 40, y, 480, 64, [
            image("bg", "card_stat", 0, 0, 480, 64),
            text("label", 20, 0, 200, 64, label, size=26, color=MUTED, valign="middle"),
            text("value", 200, 0, 262, 64, "0", size=28, color=CREAM, align="right", valign="middle", bold=True)])
    rows = [("won", "战斗胜利"), ("lost", "战斗失败"), ("earned", "获得柴火"), ("spent", "花费柴火"),
            ("smelted", "熔炼道具"), ("signed", "签到天数"), ("cleared", "通关城市"), ("played", "游戏时间")]
    fkids = [close_button("n8", 466, 2)] + [row(n, 100 + 72 * i, label) for i, (n, label) in enumerate(rows)]
    fkids += [text("lastlabel", 40, 684, 480, 40, "上次停在", size=26, color=MUTED, valign="middle"),
              text("last", 40, 726, 480, 80, "还没有进过城市", size=26, color=CREAM, wrap=True)]
    comps.append(popup("panel_stats", "ss0001", "frame", 560, 860, fkids, frame_src="frame_stats", title="游戏统计"))
    # what the fire gathered while the player was away, over the camp at start
    fkids = [image("fire", "ending_fire", 130, 76, 300, 200),
             text("summary", 40, 286, 480, 220, "", size=28, color=CREAM, wrap=True, lineSpacing=10),
             caption_button("ok", 130, 522, 300, 88, "btn_primary", "收下", size=30)]
    comps.append(popup("panel_welcome_back", "wb0001", "frame", 560, 640, fkids, frame_src="frame_clear", title="欢迎回来"))
    return comps


def level_map_components(markers, city_names):
    # a marker only shows where a level is; it takes no touches
    # 56 px: "126" at 25 px sits inside the ring; the closest two levels of a
    # map are 60 px apart, so the markers still never touch
    comps = [dict(name="level_marker", id="lm0001", kind="button", width=56, height=56, touchable=False, children=[
        image("n3", "marker_open", 0, 0, 56, 56),
        image("n2", "marker_hero", 0, 0, 56, 56, visible=False),
        text("num", 0, 0, 56, 56, "", size=25, color=CREAM, align="center", valign="middle", bold=True)])]
    by_city = {c["cityId"]: c for c in markers["cities"]}
    for city, count in ((1, 71), (2, 92), (3, 126)):
        c = by_city.get(city)
        pts = sorted(c["markers"], key=lambda m: m["num"]) if c else []
        if [m["num"] for m in pts] != list(range(1, count + 1)):
            raise SystemExit(f"level_markers.json: city {city} must have markers 1..{count}")
        if (c["width"], c["height"]) != (580, 900):
            raise SystemExit(f"level_markers.json: city {city} map is {c['width']}x{c['height']}, the window holds 580x900")
        mx, my = 20, 96
        fkids = [image("map", f"citymap_{city}", mx, my, 580, 900), close_button("n7", 526, 2),
                 # the legend: what the two marker pictures mean
                 image("legend_hero", "marker_hero", 60, 1004, 32, 32),
                 text("legend_hero_t", 100, 1002, 160, 36, "你在这里", size=25, color=CREAM, valign="middle"),
                 image("legend_open", "marker_open", 300, 1004, 32, 32),
                 text("legend_open_t", 340, 1002, 200, 36, "已开放的关卡", size=25, color=CREAM, valign="middle")]
        for m in pts:
            fkids.append(inst(str(m["num"]), "level_marker", mx + m["x"] - 28, my + m["y"] - 28, visible=False,
                              overrides={"num": {"text": str(m["num"])}}))
        comps.append(popup(f"panel_main_map{city}_1", f"pmm00{city}", "frame", 620, 1060, fkids,
                           frame_src="frame_map", title=city_names.get(city, f"城市{city}") + "·关卡地图"))
    return comps


# ---------------------------------------------------------------- camp: pack, hotpot, sign-in, entrance

# the four item kinds, as the inventory and the hotpot name their tabs
TABS = ("战斗道具", "防御道具", "HP道具", "材料道具")


def tab_button(name, x, y, caption):
    return button(name, x, y, 128, 88, [
        image("bg", "tab_off", 0, 0, 128, 88),
        dict(name="n8", kind="movie", x=0, y=0, width=128, height=88, frames=["tab_on"], visible=False),
        text("title", 0, 0, 128, 88, caption, size=26, color=CREAM, align="center", valign="middle", bold=True)])


def pack_components(icon_names):
    comps = [icon_set("icons_item", "ii0001", icon_names, 96, "item_")]
    # 192 tall: a four-line story ends clear of the separator drawn 10 px above the bottom
    comps.append(dict(name="item_pack", id="tali7xa", width=540, height=192, children=[
        image("bg", "card_row", 0, 0, 540, 192),
        image("iconbg", "icon_frame", 16, 43, 106, 106),
        inst("n32", "icons_item", 21, 48),
        # the name line runs the row's width: a long name with a ten-digit count
        # must not run under the wear button
        text("n23", 136, 10, 392, 40, "道具【数量:0】", size=25, color=GOLD, bold=True, valign="middle"),
        # a material's story runs to 28 characters: four lines of nine at 25 px
        text("n13", 136, 54, 236, 118, "效果", size=25, color=MUTED, wrap=True, lineSpacing=2),
        # on the materials tab the row opens where the material comes from
        # (the wear button is hidden there, the hint takes the corner)
        text("srchint", 374, 138, 152, 40, "点击查看来源", size=25, color="#9ad0ff", align="right", valign="middle",
             visible=False),
        button("n33", 396, 52, 128, 88, [
            image("bg", "btn_small", 0, 0, 128, 88),
            text("title", 0, 0, 128, 88, "穿戴", size=30, color=DARK, align="center", valign="middle", bold=True),
            image("n8", "mark_worn", 92, -8, 40, 40, visible=False)])]))
    fkids = [close_button("n46", 506, 2),
             # the popup's own name, with the open tab's title beside it
             text("popname", 100, 22, 190, 52, "储物背包", size=30, color=DARK, align="right", valign="middle", bold=True),
             text("popdot", 290, 22, 20, 52, "·", size=30, color=DARK, align="center", valign="middle", bold=True),
             text("n54", 310, 22, 180, 52, "战斗道具", size=26, color="#6a2c0c", valign="middle", bold=True)]
    for k, (name, cap) in enumerate(zip(("n48", "n49", "n50", "n51"), TABS)):
        fkids.append(tab_button(name, 30 + k * 136, 96, cap))
    fkids.append(list_node("n55", 30, 196, 540, 740, url("tali7xa"), gap=10))
    comps.append(popup("panel_pack1", "pp0001", "frame", 600, 960, fkids, frame_src="frame_list"))
    return comps


# the hotpot row's chips start under the recipe's four-line story and "需要:"
CHIPS_TOP = 178


def huoguo_components(slots):
    ing_w = 250
    kids = [
        image("bg", "card_row_tall", 0, 0, 540, 230),
        image("iconbg", "icon_frame", 16, 16, 106, 106),
        inst("n32", "icons_item", 21, 21),
        text("n23", 136, 12, 240, 40, "道具", size=26, color=GOLD, bold=True, valign="middle"),
        # a material's story at 25 px: four lines of nine characters
        text("n13", 136, 54, 246, 116, "效果", size=25, color=MUTED, wrap=True, lineSpacing=2),
        button("n30", 392, 24, 136, 92, [
            image("bg", "btn_small", 0, 0, 136, 92),
            image("gold", "ico_gold", 10, 30, 32, 32),
            text("n13", 42, 0, 90, 58, "0", size=26, color=DARK, align="center", valign="middle", bold=True),
            text("title", 42, 50, 90, 34, "熔炼", size=25, color=DARK, align="center", valign="middle")]),
        # beside the smelt button when something is short; the button still takes the tap
        text("short", 392, 122, 136, 34, "材料不足", size=25, color="#ff8a7a", align="center", valign="middle",
             bold=True, visible=False),
        text("needs", 16, 138, 110, 32, "需要:", size=25, color=MUTED)]
    # two chips a row, wide enough for a four-character name and its count
    # ("鬼将魂珠+1") on one line at 25 px; a chip is tapped (where its material
    # comes from), so it is a finger tall
    per_row = 2
    chip_h = 88
    for k in range(1, slots + 1):
        x = 16 + ((k - 1) % per_row) * (ing_w + 8)
        y = CHIPS_TOP + ((k - 1) // per_row) * (chip_h + 6)
        kids.append(button(f"he{k}", x, y, ing_w, chip_h, [
            image("bg", "ingredient_bg", 0, 0, ing_w, chip_h),
            inst("n23", "icons_item_small", 6, 24),
            text("n22", 52, 4, ing_w - 58, 42, "材料+1", size=25, color=CREAM, valign="middle"),
            # what the player owns of it over what one smelt needs, green or red
            text("have", 52, 46, ing_w - 58, 38, "0/1", size=25, color="#8ee08e", valign="middle", bold=True)],
            visible=False))  # a tap shows where the material comes from
    rows = (slots + per_row - 1) // per_row
    # the row's separator is drawn 10 of the art's 230 px above its bottom, so
    # it moves down as the row stretches: the chips end clear of it
    height = CHIPS_TOP + rows * (chip_h + 6) - 6 + 24
    kids[0] = image("bg", "card_row_tall", 0, 0, 540, height)
    comps = [dict(name="item_huoguo", id="gp6l7gi", width=540, height=height, children=kids)]
    fkids = [close_button("n46", 506, 2),
             text("popname", 100, 22, 190, 52, "熔炼火锅", size=30, color=DARK, align="right", valign="middle", bold=True),
             text("popdot", 290, 22, 20, 52, "·", size=30, color=DARK, align="center", valign="middle", bold=True),
             text("n56", 310, 22, 180, 52, "战斗道具", size=26, color="#6a2c0c", valign="middle", bold=True),
             image("goldic", "ico_gold", 36, 104, 36, 36),
             text("n53", 80, 98, 212, 48, "柴火:0", size=28, color=GOLD, bold=True, valign="middle"),
             caption_button("n48", 296, 92, 276, 88, "btn_small", "看广告得柴火", size=26, icon="📺")]
    for k, (name, cap) in enumerate(zip(("n49", "n50", "n51", "n59"), TABS)):
        fkids.append(tab_button(name, 30 + k * 136, 190, cap))
    fkids.append(list_node("n57", 30, 290, 540, 650, url("gp6l7gi"), gap=10))
    comps.append(popup("panel_huoguo1", "ph0002", "frame", 600, 960, fkids, frame_src="frame_list"))
    return comps


def sign_components():
    comps = [dict(name="item_sign_day", id="9al9781", kind="button", width=540, height=104, children=[
        image("bg", "card_day", 0, 0, 540, 104),
        image("done", "card_day_done", 0, 0, 540, 104, visible=False),
        image("today", "card_day_today", 0, 0, 540, 104, visible=False),
        text("n1", 10, 10, 200, 84, "签到第一天", size=28, color=CREAM, align="center", valign="middle", bold=True),
        image("gold", "ico_gold", 236, 32, 40, 40),
        text("n2", 284, 0, 70, 104, "柴火", size=25, color=MUTED, valign="middle"),
        text("n3", 354, 0, 120, 104, "0", size=32, color=GOLD, valign="middle", bold=True),
        image("n15", "stamp_signed", 444, 12, 80, 80, visible=False),
        # today's day: the one to sign now, or the one signed today
        comp("todaytag", 276, 4, 80, 36, [
            text("t", 0, 0, 80, 36, "今天", size=25, color=DARK, align="center", valign="middle", bold=True)],
            fill="#ffd45c", radius=10, visible=False, touchable=False)])]
    fkids = [close_button("n8", 506, 2),
             text("hint", 30, 94, 540, 40, "每天签到一次，领取柴火", size=25, color=MUTED, align="center", valign="middle"),
             list_node("n6", 30, 140, 540, 730, url("9al9781"), gap=10)]
    comps.append(popup("panel_sign_1", "ps0001", "frame", 600, 900, fkids, frame_src="frame_sign", title="每日签到"))
    return comps


def setting_components():
    comps = [dict(name="item_backup", id="sb0001", kind="button", width=540, height=88, children=[
        image("bg", "card_backup", 0, 0, 540, 88),
        text("n1", 20, 0, 270, 88, "2026/12/22", size=26, color=CREAM, valign="middle", bold=True),
        text("n2", 290, 0, 140, 88, "每日", size=26, color=GOLD, valign="middle"),
        text("n3", 430, 0, 90, 88, "恢复", size=26, color="#ff9a5a", align="right", valign="middle", bold=True)])]

    def toggle(name, x, y, caption, size=28):
        return button(name, x, y, 170, 88, [
            image("bg", "btn_toggle_off", 0, 0, 170, 88),
            image("on", "btn_toggle_on", 0, 0, 170, 88, visible=False),
            text("title", 0, 0, 170, 88, caption, size=size, color=CREAM, align="center", valign="middle", bold=True)])

    def label(name, y, value):
        return text(name, 30, y, 540, 36, value, size=25, color=MUTED, valign="middle")

    fkids = [close_button("n8", 506, 2),
             label("soundlabel", 96, "声音与画面"),
             toggle("sound", 30, 136, "音效：开"), toggle("music", 215, 136, "音乐：开"),
             toggle("fullscreen", 400, 136, "全屏：关"),
             label("sizelabel", 236, "窗口大小"),
             toggle("size0", 30, 276, "小 360×640", 25), toggle("size1", 215, 276, "中 480×852", 25),
             toggle("size2", 400, 276, "大 640×1136", 25),
             label("playlabel", 376, "战斗"),
             # off: each fight's end shows at once, without its playback
             toggle("playback", 30, 416, "战斗回放：开", 25),
             label("backuplabel", 516, "存档备份（点一条恢复）"),
             list_node("backups", 30, 556, 540, 280, url("sb0001"), gap=10),
             text("nobackup", 30, 556, 540, 88, "还没有备份：每天第一次存档时会自动备份", size=25, color=MUTED,
                  align="center", valign="middle", visible=False),
             label("filelabel", 846, "导入的文件（留空即数据文件夹中导出的文件）"),
             image("inputbg", "input_box", 30, 884, 540, 72),
             dict(name="path", kind="input", x=46, y=890, width=508, height=60, text="", fontSize=25, color=CREAM,
                  valign="middle", prompt="tolvane-save.json", maxLength=400),
             caption_button("export", 30, 968, 170, 88, "btn_primary", "导出存档", size=30),
             caption_button("import", 215, 968, 170, 88, "btn_primary", "导入存档", size=30),
             # the statistics page: a look back, beside the save's own buttons
             caption_button("stats", 400, 968, 170, 88, "btn_toggle_off", "游戏统计", size=30, color=CREAM)]
    comps.append(popup("panel_setting_1", "st0001", "frame", 600, 1080, fkids, frame_src="frame_settings", title="设置"))
    return comps


def save_transfer_components():
    """Where the save leaves and enters a device without paths (a web page)."""
    code_kids = [close_button("n8", 466, 2),
                 text("info", 44, 128, 472, 116,
                      "存档文件 tolvane-save.json 已交给浏览器保存。换设备时，也可以复制下面的存档码，到新设备的“导入存档”里粘贴。",
                      size=25, color=CREAM, wrap=True, lineSpacing=4),
                 image("codebg", "input_box", 40, 256, 480, 176),
                 # the code's first letters: the copy holds all of it
                 text("code", 58, 268, 444, 152, "", size=25, color=MUTED, wrap=True, lineSpacing=2),
                 text("length", 40, 440, 480, 40, "存档码共 0 个字符", size=25, color=MUTED, align="center",
                      valign="middle"),
                 caption_button("copy", 40, 496, 230, 100, "btn_primary", "复制存档码", size=30),
                 caption_button("file", 290, 496, 230, 100, "btn_toggle_off", "再存一次文件", size=28, color=CREAM)]
    import_kids = [close_button("n8", 466, 2),
                   text("info", 44, 128, 472, 76, "选择导出的存档文件，或者粘贴存档码。当前存档会先备份。", size=25,
                        color=CREAM, wrap=True, lineSpacing=4),
                   caption_button("pick", 40, 216, 480, 100, "btn_primary", "选择存档文件", size=32),
                   text("codelabel", 44, 336, 472, 36, "或者粘贴存档码：", size=25, color=MUTED, valign="middle"),
                   image("inputbg", "input_box", 40, 376, 480, 88),
                   # one line: a long code shows its end, as a phone's own field would
                   dict(name="code", kind="input", x=58, y=384, width=444, height=72, text="", fontSize=25,
                        color=CREAM, valign="middle", singleLine=True, prompt="点这里粘贴存档码", maxLength=1500000),
                   caption_button("import", 40, 484, 480, 100, "btn_primary", "导入存档码", size=32)]
    return [popup("panel_savecode_1", "sc0001", "frame", 560, 640, code_kids, frame_src="frame_small", title="导出存档"),
            popup("panel_saveimport_1", "si0001", "frame", 560, 620, import_kids, frame_src="frame_small",
                  title="导入存档")]


def rukou_components():
    fkids = [close_button("n19", 426, 2),
             text("info", 40, 110, 440, 130, "从侧边栏进入游戏\n每天可领取100柴火", size=26, color=CREAM, align="center", valign="middle", wrap=True),
             button("n8", 110, 300, 300, 100, [
                 image("bg", "btn_primary", 0, 0, 300, 100),
                 text("n4", 0, 0, 300, 100, "前往侧边栏", size=32, color=DARK, align="center", valign="middle", bold=True)])]
    return [popup("panel_rukou_1", "pr0001", "frame", 520, 440, fkids, frame_src="frame_small", title="侧边栏奖励")]


def source_components():
    # where a material comes from: opened from a hotpot chip or a material row
    fkids = [close_button("n8", 466, 2),
             text("n2", 40, 132, 480, 44, "材料", size=30, color=GOLD, align="center", valign="middle", bold=True),
             text("n3", 48, 188, 464, 380, "", size=25, color=CREAM, wrap=True, lineSpacing=8)]
    return [popup("panel_source_1", "ms0001", "frame", 560, 600, fkids, frame_src="frame_small", title="材料来源")]


# ---------------------------------------------------------------- the way in: login, story, guide, notices, waiting

def shell_components():
    comps = []
    comps.append(dict(name="login_main", id="lg0001", width=W, height=H, children=[
        image("bg", "bg_login", 0, 0, W, H),
        text("gametitle", 0, 200, W, 100, "篝火生存", size=72, color=GOLD, align="center", valign="middle", bold=True),
        text("label", 100, 470, 440, 40, "输入账号（字母或数字）", size=25, color=MUTED, align="center"),
        image("inputbg", "input_box", 100, 520, 440, 88),
        dict(name="n3", kind="input", x=120, y=530, width=400, height=68, text="", fontSize=32, color=CREAM,
             valign="middle", prompt="账号", maxLength=32),
        caption_button("n4", 170, 650, 300, 100, "btn_primary", "开始游戏", size=36)]))
    comps.append(dict(name="panel_create_role", id="cr0001", width=W, height=H, children=[
        image("bg", "bg_login", 0, 0, W, H),
        dim("shade"),
        text("heading", 0, 120, W, 60, "序章", size=40, color=GOLD, align="center", bold=True),
        text("n2", 60, 220, 520, 500, "", size=30, color=CREAM, wrap=True, lineSpacing=12),
        caption_button("n9", 170, 900, 300, 100, "btn_primary", "跳过", size=36)]))
    comps.append(dict(name="guide_panel_1", id="gd0001", width=W, height=H, children=[
        dim("backdrop"),
        # 380 tall: the hint under the words reads at 25 px clear of the rim
        comp("n8", 30, 730, 580, 380, [
            image("window", "frame_guide", 0, 0, 580, 380, touchable=True),
            image("portrait", "hero_portrait", 30, 120, 120, 120),
            text("title", 110, 22, 360, 52, "向导", size=30, color=DARK, align="center", valign="middle", bold=True),
            text("n4", 170, 100, 380, 216, "", size=26, color=CREAM, wrap=True),
            text("hint", 170, 322, 380, 34, "点击空白处继续", size=25, color=MUTED, align="right", valign="middle")])]))
    comps.append(dict(name="panel_flytext", id="ft0001", width=560, height=104, children=[
        image("bg", "notice_bg", 0, 0, 560, 104),
        # 21 characters a line at 25 px and room for three lines: a refusal
        # that names several missing ingredients (40-odd characters) still reads whole
        text("n1", 16, 6, 528, 92, "提示信息", size=25, color=CREAM, align="center", valign="middle", wrap=True, lineSpacing=2)],
        # the notice rises out of the middle of the screen, stays to be read, and fades as it drifts up
        transitions=[dict(name="t0", tracks=[
            dict(target="", property="alpha", keys=[[0, 0], [0.2, 1, "quadOut"], [1.3, 1], [1.7, 0, "quadIn"]]),
            dict(target="", property="y", relative=True, keys=[[0, 30], [0.2, 0, "quadOut"], [1.3, -40], [1.7, -110, "quadIn"]])])]))
    # stays at the top of every screen while saves fail; drawn over the screens'
    # titles, clear of the board's close button, and never takes a tap
    # 500 wide: the longest first line (存档失败：存档正被其他程序占用, 15
    # characters) stays one line at 25 px above 进度暂未保存，正在重试; the panel
    # stands left of the close buttons at the top right (SaveWarningPanel::Left)
    comps.append(dict(name="panel_savewarn", id="sw0001", width=500, height=88, children=[
        image("bg", "savewarn_bg", 0, 0, 500, 88),
        text("n1", 62, 6, 426, 76, "存档失败", size=25, color=CREAM, align="center", valign="middle", wrap=True, lineSpacing=2)]))
    # the label must be child 0: the drag agent writes the dragged text there
    comps.append(dict(name="text_drag", id="td0001", width=100, height=100, image="drag_bg", children=[
        text("label", 4, 0, 92, 100, "", size=25, color=CREAM, align="center", valign="middle", wrap=True, lineSpacing=0)]))
    fkids = [text("title", 80, 22, 360, 52, "加载中", size=30, color=DARK, align="center", valign="middle", bold=True),
             text("n20", 40, 110, 440, 60, "正在读取营地的数据……已等待{time=1}秒", size=26, color=CREAM, align="center", valign="middle"),
             image("track", "progress_track", 50, 190, 420, 40),
             image("fill", "progress_fill", 60, 196, 400, 28)]
    comps.append(popup("panel_ProgressBar1", "pg0001", "n1", 520, 300, fkids, frame_src="frame_progress"))
    return comps


# ---------------------------------------------------------------- assembly

def max_ingredients(recipes):
    most = max((len(r["inMelt"].split("|")) for r in recipes), default=0)
    return max(most, 1)


def build():
    with open(os.path.join(PKG_DIR, "generated", "level_markers.json"), encoding="utf-8") as f:
        markers = json.load(f)
    items = load_records("tolvane_item")
    icon_names = sorted({r["icon"] for r in items}, key=lambda s: (len(s), s))
    missing = [n for n in icon_names if not os.path.exists(os.path.join(PKG_DIR, "images", f"item_{n}.png"))]
    cell_ids = cell_icon_ids()
    missing += [i for i in cell_ids if not os.path.exists(os.path.join(PKG_DIR, "images", f"icon_{i}.png"))]
    if missing:
        raise SystemExit("no baked icon for " + ", ".join(missing) +
                         ": add them to tools/uipack/icons.json and run uipack_icons (see resources/ui/Main/NOTES.md)")
    recipes = load_records("tolvane_ronglianhuoguo")
    comps = []
    comps += home_components()
    comps += board_components(cell_ids)
    comps += event_components()
    comps += city_components()
    city_names = {r["id"]: r["name"] for r in load_records("tolvane_city")}
    comps += level_map_components(markers, city_names)
    comps += pack_components(icon_names)
    comps.append(dict(name="icons_item_small", id="is0001", width=40, height=40,
                      children=[image(n, "item_" + n, 0, 0, 40, 40, visible=False) for n in icon_names]))
    comps += huoguo_components(max_ingredients(recipes))
    comps += sign_components()
    comps += rukou_components()
    comps += source_components()
    comps += setting_components()
    comps += save_transfer_components()
    comps += shell_components()
    return dict(id=PACKAGE_ID, name="Main", components=comps)


def main():
    pkg = build()
    with open(os.path.join(PKG_DIR, "package.json"), "w", encoding="utf-8") as f:
        json.dump(pkg, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(f"package.json: {len(pkg['components'])} components")


if __name__ == "__main__":
    sys.exit(main())
