#!/usr/bin/env python3
"""Draws the vector art of the UI package "Main" into resources/ui/Main/images.

The art keeps to what SDL2_image's SVG reader draws: paths, basic shapes and
linear/radial gradients, no text, <use>, <style>, filters or clip paths.
Captions are text fields of the package, never part of a picture.

Run from the repository root:  python3 tools/uipack/art.py
"""
import math
import os
import random
import sys

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "ui", "Main", "images")

# The camp palette: a dark, cold world and the warm light of the fire.
NIGHT0, NIGHT1, NIGHT2 = "#080a14", "#141a2b", "#2a1c1a"
SILHOUETTE = "#05060a"
EMBER, FLAME, BLOOD = "#ff8a2a", "#ffd45c", "#c2381b"
WOOD0, WOOD1, WOOD2 = "#2a1a10", "#4a2e1c", "#8a5a34"
CREAM = "#f7e6c4"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in norm(stops))
    return f'<linearGradient id="{id_}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">{s}</linearGradient>'


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in norm(stops))
    return f'<radialGradient id="{id_}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}">{s}</radialGradient>'


def pc(v):
    # SDL2_image's SVG reader only honours bounding-box fractions written as percentages
    return f"{v * 100:g}%"


def norm(stops):
    return [(s[0], s[1], s[2] if len(s) > 2 else 1) for s in stops]


def write(name, text):
    for bad in ("<text", "<use", "<style", "filter", "clip"):
        assert bad not in text, (name, bad)
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


def poly(points):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in points)


# ---------------------------------------------------------------- pieces

def campfire(cx, cy, s, gid):
    """Logs, flames and a glow centred on (cx, cy); s is the scale (1 = 120 px wide)."""
    defs = (rad(gid + "g", [(0, FLAME, .55), (.35, EMBER, .28), (1, EMBER, 0)]) +
            lin(gid + "f", [(0, "#fff3b0"), (.45, FLAME), (1, BLOOD)]) +
            lin(gid + "w", [(0, WOOD2), (1, WOOD0)]))
    b = f'<circle cx="{cx}" cy="{cy - 10 * s}" r="{150 * s}" fill="url(#{gid}g)"/>'
    for ang in (-18, 18, 0):
        b += (f'<rect x="{cx - 60 * s}" y="{cy + 18 * s}" width="{120 * s}" height="{16 * s}" rx="{8 * s}" '
              f'fill="url(#{gid}w)" transform="rotate({ang} {cx} {cy + 26 * s})"/>')
    def flame(dx, h, w):
        x, y = cx + dx * s, cy + 22 * s
        return (f'<path d="M{x - w * s},{y} C{x - w * s},{y - h * .45 * s} {x - w * .2 * s},{y - h * .6 * s} {x},{y - h * s} '
                f'C{x + w * .3 * s},{y - h * .6 * s} {x + w * s},{y - h * .45 * s} {x + w * s},{y} Z" fill="url(#{gid}f)"/>')
    b += flame(-22, 70, 20) + flame(24, 62, 18) + flame(0, 100, 28)
    b += f'<path d="M{cx - 8 * s},{cy + 20 * s} C{cx - 10 * s},{cy - 10 * s} {cx},{cy - 20 * s} {cx + 2 * s},{cy - 40 * s} C{cx + 8 * s},{cy - 18 * s} {cx + 12 * s},{cy} {cx + 8 * s},{cy + 20 * s} Z" fill="#fff8d8" opacity=".8"/>'
    return defs, b


def stars(w, h, n, seed):
    r = random.Random(seed)
    return "".join(f'<circle cx="{r.uniform(0, w):.0f}" cy="{r.uniform(0, h):.0f}" r="{r.choice((1, 1, 1.5, 2))}" '
                   f'fill="#fff" opacity="{r.uniform(.25, .8):.2f}"/>' for _ in range(n))


def ruins(w, base, seed, color=SILHOUETTE):
    """A broken skyline standing on y = base."""
    r = random.Random(seed)
    pts, x = [(0, base)], 0
    while x < w:
        bw, bh = r.uniform(40, 90), r.uniform(60, 220)
        pts += [(x, base - bh), (x + bw * .3, base - bh - r.uniform(0, 20)), (x + bw * .6, base - bh + r.uniform(10, 40)), (x + bw, base - bh * .8)]
        x += bw + r.uniform(0, 20)
        pts.append((x, base - r.uniform(10, 40)))
    pts += [(w, base), (w, base + 600), (0, base + 600)]
    return f'<polygon points="{poly(pts)}" fill="{color}"/>'


# ---------------------------------------------------------------- backgrounds

def bg_home():
    w, h = 640, 1136
    d = lin("sky", [(0, NIGHT0), (.55, NIGHT1), (1, NIGHT2)]) + lin("gr", [(0, "#1f1510"), (1, "#0b0806")])
    b = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>' + stars(w, 520, 70, 1)
    b += '<circle cx="566" cy="212" r="30" fill="#efe6c8" opacity=".85"/><circle cx="580" cy="205" r="27" fill="#141a2b"/>'
    b += ruins(w, 640, 2, "#0c0f19") + ruins(w, 700, 3)
    b += f'<path d="M0,700 C160,660 480,660 640,700 L640,{h} L0,{h} Z" fill="url(#gr)"/>'
    # the wanderer's tent at the edge of the light, lit on its fire side
    d += lin("tl", [(0, "#3a2618"), (1, "#7a4a26")], 0, 0, 1, 0)
    b += ('<path d="M24,716 L118,560 L212,716 Z" fill="url(#tl)" stroke="#140c08" stroke-width="4"/>'
          '<path d="M118,560 L100,716 L136,716 Z" fill="#120a06"/>'
          '<path d="M118,560 L118,540 M118,548 L136,556" stroke="#8a5a34" stroke-width="4"/>')
    fd, fb = campfire(320, 640, 1.5, "cf")
    d += fd
    b += fb
    # dark vignette at the top and bottom keeps texts over the picture legible
    d += lin("vt", [(0, "#000", .55), (1, "#000", 0)]) + lin("vb", [(0, "#000", 0), (1, "#000", .7)])
    b += f'<rect width="{w}" height="260" fill="url(#vt)"/><rect y="760" width="{w}" height="376" fill="url(#vb)"/>'
    write("bg_home", svg(w, h, b, d))


def bg_login():
    w, h = 640, 1136
    d = lin("sky", [(0, "#05060c"), (.6, "#1a1422"), (1, "#3a1d12")])
    b = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>' + stars(w, 700, 90, 5)
    b += ruins(w, 860, 6, "#0c0a10") + ruins(w, 920, 7)
    fd, fb = campfire(320, 880, 1.1, "lf")
    write("bg_login", svg(w, h, b + fb, d + fd))


# ---------------------------------------------------------------- frames, buttons, small pictures

def frame(name, w, h, banner=True):
    d = (lin("o", [(0, "#4a3220"), (1, "#22150d")]) + lin("i", [(0, "#1d1510"), (1, "#120d0a")]) +
         lin("bn", [(0, "#ffb34a"), (.5, "#e0702a"), (1, "#a8401a")]) + lin("edge", [(0, "#ffcf7a"), (1, "#b8561e")]))
    b = f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="26" fill="url(#o)" stroke="url(#edge)" stroke-width="5"/>'
    b += f'<rect x="16" y="{86 if banner else 16}" width="{w - 32}" height="{h - (102 if banner else 32)}" rx="16" fill="url(#i)" stroke="#6b4526" stroke-width="2"/>'
    for x, y in ((18, 18), (w - 18, 18), (18, h - 18), (w - 18, h - 18)):
        b += f'<circle cx="{x}" cy="{y}" r="6" fill="#ffcf7a" opacity=".8"/>'
    if banner:
        bw = min(w * .62, 420)
        x0 = (w - bw) / 2
        b += (f'<path d="M{x0 - 20},22 L{x0 + bw + 20},22 L{x0 + bw},48 L{x0 + bw + 20},74 L{x0 - 20},74 L{x0},48 Z" fill="#7a2e12"/>'
              f'<rect x="{x0}" y="14" width="{bw}" height="66" rx="12" fill="url(#bn)" stroke="#ffe2a0" stroke-width="2"/>')
    write(name, svg(w, h, b, d))


def button(name, w, h, top, mid, bottom, edge):
    r = min(h / 2.4, 30)
    d = lin("b", [(0, top), (.55, mid), (1, bottom)]) + lin("hl", [(0, "#fff", .35), (1, "#fff", 0)])
    b = f'<rect x="3" y="5" width="{w - 6}" height="{h - 8}" rx="{r}" fill="#000" opacity=".35"/>'
    b += f'<rect x="2" y="2" width="{w - 4}" height="{h - 8}" rx="{r}" fill="url(#b)" stroke="{edge}" stroke-width="3"/>'
    b += f'<rect x="{r * .6}" y="6" width="{w - r * 1.2}" height="{(h - 8) * .38}" rx="{r * .6}" fill="url(#hl)"/>'
    write(name, svg(w, h, b, d))


def primary(name, w, h):
    button(name, w, h, "#ffc45a", "#f07a2a", "#b8421c", "#ffe6a8")


def secondary(name, w, h):
    button(name, w, h, "#7a5538", "#4a3020", "#2e1c12", "#d9a066")


def close_button():
    d = lin("c", [(0, "#e2553a"), (1, "#8a1e12")])
    b = ('<circle cx="44" cy="46" r="38" fill="#000" opacity=".35"/>'
         '<circle cx="44" cy="44" r="38" fill="url(#c)" stroke="#ffd6a0" stroke-width="4"/>'
         '<path d="M30,30 L58,58 M58,30 L30,58" stroke="#fff4e0" stroke-width="9" stroke-linecap="round"/>')
    write("btn_close", svg(88, 88, b, d))


def gear_button():
    """The settings button: a cog of ember metal on a dark round plate."""
    d = lin("p", [(0, "#5a3c26"), (1, "#24170f")]) + lin("g", [(0, "#ffd27a"), (1, "#d0601f")])
    teeth, cx, cy, r_out, r_in = 8, 44, 44, 30, 22
    pts = []
    for i in range(teeth * 2):
        # each tooth is a flat top between two flanks
        a0 = math.pi * 2 * i / (teeth * 2)
        a1 = math.pi * 2 * (i + 1) / (teeth * 2)
        r = r_out if i % 2 == 0 else r_in
        for a in (a0 + .08, a1 - .08):
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    b = ('<circle cx="44" cy="46" r="40" fill="#000" opacity=".4"/>'
         '<circle cx="44" cy="44" r="40" fill="url(#p)" stroke="#d9a066" stroke-width="3"/>'
         f'<polygon points="{poly(pts)}" fill="url(#g)" stroke="#3a1a0a" stroke-width="2" stroke-linejoin="round"/>'
         '<circle cx="44" cy="44" r="10" fill="#2a1a10" stroke="#3a1a0a" stroke-width="2"/>')
    write("btn_gear", svg(88, 88, b, d))


def arrow(name, angle):
    d = rad("a", [(0, "#ffcf6a"), (1, "#d0601f")])
    b = ('<circle cx="44" cy="44" r="40" fill="#000" opacity=".4"/>'
         '<circle cx="44" cy="44" r="36" fill="url(#a)" stroke="#fff0c8" stroke-width="3"/>'
         f'<path d="M44,20 L66,52 L52,52 L52,68 L36,68 L36,52 L22,52 Z" fill="#3a1a0a" transform="rotate({angle} 44 44)"/>')
    write(name, svg(88, 88, b, d))


def tabs():
    d = lin("t", [(0, "#5a3c26"), (1, "#2a1a10")])
    write("tab_off", svg(128, 88, '<rect x="2" y="2" width="124" height="84" rx="14" fill="url(#t)" stroke="#8a5a34" stroke-width="2"/>', d))
    d = lin("s", [(0, "#ffc45a"), (1, "#d05a1e")])
    write("tab_on", svg(128, 88, '<rect x="2" y="2" width="124" height="84" rx="14" fill="url(#s)" stroke="#fff0c8" stroke-width="3"/>'
                          '<rect x="28" y="74" width="72" height="6" rx="3" fill="#fff6d8"/>', d))


def value_icons():
    # attack: a sword
    write("ico_atk", svg(32, 32, '<path d="M25,3 L29,3 L29,7 L13,23 L9,19 Z" fill="#dfe6ef" stroke="#6a7a8c" stroke-width="1"/>'
                                 '<path d="M6,16 L16,26 L13,29 L3,19 Z" fill="#c08a3a"/><path d="M4,25 L7,28 L4,31 L1,28 Z" fill="#c08a3a"/>'))
    # defence: a shield
    write("ico_def", svg(32, 32, '<path d="M16,2 L28,6 L28,15 C28,23 22,28 16,31 C10,28 4,23 4,15 L4,6 Z" fill="#4f8fd0" stroke="#cfe4ff" stroke-width="2"/>'
                                 '<path d="M16,6 L16,27 C11,24 8,20 8,15 L8,9 Z" fill="#fff" opacity=".25"/>'))
    # hit points: a heart
    write("ico_hp", svg(32, 32, '<path d="M16,29 C4,20 2,14 2,10 C2,5 6,2 10,2 C13,2 15,4 16,6 C17,4 19,2 22,2 C26,2 30,5 30,10 C30,14 28,20 16,29 Z" fill="#e2403a" stroke="#ffd0c8" stroke-width="1.5"/>'))
    # firewood: two logs and a flame
    d = lin("f", [(0, "#fff0a0"), (.5, FLAME), (1, BLOOD)])
    write("ico_gold", svg(32, 32, '<rect x="3" y="22" width="26" height="7" rx="3.5" fill="#8a5a34" transform="rotate(-12 16 25)"/>'
                                  '<rect x="3" y="22" width="26" height="7" rx="3.5" fill="#6a4024" transform="rotate(12 16 25)"/>'
                                  '<path d="M16,2 C20,8 24,12 22,19 C21,22 19,23 16,23 C13,23 10,22 10,18 C10,14 13,12 14,8 C15,11 16,12 17,12 C18,9 17,5 16,2 Z" fill="url(#f)"/>', d))


def cards():
    # board cell: a dark card lit from below by the fire
    d = lin("c", [(0, "#2e2118"), (1, "#17100c")])
    write("card_cell", svg(116, 172, '<rect x="2" y="2" width="112" height="168" rx="14" fill="url(#c)" stroke="#c07a34" stroke-width="3" opacity=".95"/>'
                                     '<rect x="6" y="88" width="104" height="78" rx="8" fill="#000" opacity=".3"/>', d))
    # list rows
    for name, w, h in (("card_row", 540, 192), ("card_row_tall", 540, 230), ("card_city", 540, 200)):
        d = lin("r", [(0, "#3a291c"), (1, "#20160f")])
        write(name, svg(w, h, f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="16" fill="url(#r)" stroke="#a8682e" stroke-width="2"/>'
                              f'<rect x="14" y="{h - 10}" width="{w - 28}" height="3" rx="1.5" fill="{EMBER}" opacity=".35"/>', d))
    d = lin("s", [(0, "#3e2c1e"), (1, "#1f150e")], 0, 0, 1, 0)
    write("card_day", svg(540, 104, '<rect x="2" y="2" width="536" height="100" rx="16" fill="url(#s)" stroke="#c58a3e" stroke-width="2"/>'
                                    '<rect x="10" y="10" width="200" height="84" rx="12" fill="#7a2e12" opacity=".75"/>', d))
    # the "signed" stamp: a green seal with a tick, read as "done" (red read as
    # a refusal next to the gold figures)
    d = rad("g", [(0, "#4fae5a"), (1, "#2a6e36")])
    write("stamp_signed", svg(96, 96, '<circle cx="48" cy="48" r="40" fill="url(#g)" stroke="#cdf2c0" stroke-width="5" opacity=".95"/>'
                                     '<path d="M28,50 L42,64 L70,32" fill="none" stroke="#f4ffe8" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>', d))
    # today's day card: a warm glowing outline laid over the card
    write("card_day_today", svg(540, 104, '<rect x="3" y="3" width="534" height="98" rx="16" fill="#ffb347" opacity=".10" stroke="#ffd45c" stroke-width="5"/>'))
    # a signed day's card is dimmed: the eye goes to what is still to sign
    write("card_day_done", svg(540, 104, '<rect x="2" y="2" width="536" height="100" rx="16" fill="#000" opacity=".35"/>'))
    # lock and open markers of the city list
    write("mark_locked", svg(64, 64, '<rect x="12" y="28" width="40" height="30" rx="6" fill="#6a6a72" stroke="#c8c8d0" stroke-width="2"/>'
                                    '<path d="M20,28 L20,20 C20,8 44,8 44,20 L44,28" fill="none" stroke="#c8c8d0" stroke-width="6"/>'
                                    '<circle cx="32" cy="42" r="5" fill="#2a2a30"/>'))
    d = rad("u", [(0, FLAME), (1, EMBER)])
    write("mark_open", svg(64, 64, '<circle cx="32" cy="32" r="26" fill="url(#u)" stroke="#fff0c8" stroke-width="3"/>'
                                  '<path d="M20,33 L29,42 L45,24" fill="none" stroke="#3a1a0a" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>', d))
    # worn marker of the inventory's wear button
    write("mark_worn", svg(40, 40, '<circle cx="20" cy="20" r="17" fill="#3fbf5a" stroke="#e8ffe8" stroke-width="3"/>'
                                  '<path d="M11,21 L18,28 L30,13" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'))
    # level-map markers: n2 the hero stands here, n3 an open level
    d = rad("h", [(0, "#fff6c0"), (.5, FLAME), (1, BLOOD)])
    # 56 px: a three-digit number at the readable size sits inside the ring
    write("marker_hero", svg(56, 56, '<circle cx="28" cy="28" r="26" fill="url(#h)" stroke="#fff" stroke-width="3"/>'
                                    '<path d="M28,9 C34,17 37,22 35,31 C34,36 31,38 28,38 C25,38 21,36 21,31 C21,26 24,23 26,17 C27,21 28,22 29,22 C30,19 29,14 28,9 Z" fill="#7a1e0a"/>', d))
    write("marker_open", svg(56, 56, '<circle cx="28" cy="28" r="25" fill="#6a4024" stroke="#ffc45a" stroke-width="4"/>'))
    # notice pill, text input box, progress bar
    d = lin("n", [(0, "#2a1c12", .95), (1, "#120c08", .95)])
    write("notice_bg", svg(560, 104, '<rect x="2" y="2" width="556" height="100" rx="40" fill="url(#n)" stroke="#ffb34a" stroke-width="3"/>', d))
    # the warning that stays up while saves fail: the notice's pill in an alarm's red
    d = lin("w", [(0, "#5a1410", .96), (1, "#2a0806", .96)])
    write("savewarn_bg", svg(500, 88, '<rect x="2" y="2" width="496" height="84" rx="22" fill="url(#w)" stroke="#ff6a4a" stroke-width="3"/>'
                                      '<circle cx="36" cy="44" r="18" fill="#ffcf5a"/>'
                                      '<path d="M33,32 L39,32 L38,48 L34,48 Z M33,52 L39,52 L39,57 L33,57 Z" fill="#5a1410"/>', d))
    write("input_box", svg(440, 88, '<rect x="2" y="2" width="436" height="84" rx="18" fill="#0e0a08" stroke="#c58a3e" stroke-width="3"/>'))
    d = lin("p", [(0, "#ffc45a"), (1, "#e0602a")], 0, 0, 1, 0)
    write("progress_fill", svg(400, 28, '<rect width="400" height="28" rx="14" fill="url(#p)"/>', d))
    write("progress_track", svg(420, 40, '<rect x="1" y="1" width="418" height="38" rx="19" fill="#0e0a08" stroke="#8a5a34" stroke-width="2"/>'))
    write("drag_bg", svg(100, 100, '<rect x="2" y="2" width="96" height="96" rx="18" fill="#2a1c12" stroke="#ffb34a" stroke-width="3" opacity=".9"/>'))
    d = lin("b", [(0, "#2a1c12", .9), (1, "#150e0a", .9)])
    write("hero_block", svg(320, 190, '<rect x="2" y="2" width="316" height="186" rx="22" fill="url(#b)" stroke="#d9822b" stroke-width="3"/>', d))
    write("tip_bar", svg(600, 72, '<rect x="2" y="2" width="596" height="68" rx="34" fill="#000" opacity=".55" stroke="#8a5a34" stroke-width="2"/>'))
    write("message_bar", svg(580, 112, '<rect x="2" y="2" width="576" height="108" rx="14" fill="#0c0806" opacity=".85" stroke="#6b4526" stroke-width="2"/>'))


def extras():
    d = rad("g", [(0, FLAME, .9), (.5, EMBER, .45), (1, EMBER, 0)])
    write("btn_glow", svg(440, 170, '<ellipse cx="220" cy="85" rx="218" ry="83" fill="url(#g)"/>', d))
    d = rad("s", [(0, "#fffbe0"), (.4, FLAME), (1, EMBER, 0)])
    write("spark", svg(36, 36, '<circle cx="18" cy="18" r="17" fill="url(#s)"/>'
                               '<path d="M18,2 L21,15 L34,18 L21,21 L18,34 L15,21 L2,18 L15,15 Z" fill="#fff8d0"/>', d))
    write("status_bar_tall", svg(580, 104, '<rect x="2" y="2" width="576" height="100" rx="20" fill="#0c0806" opacity=".75" stroke="#6b4526" stroke-width="2"/>'
                                           '<path d="M24,52 L556,52 M290,12 L290,92" stroke="#6b4526" stroke-width="1.5"/>'))
    button("btn_option", 500, 96, "#5a3c26", "#3e2a1c", "#24170f", "#ffb34a")
    write("icon_frame", svg(106, 106, '<rect x="2" y="2" width="102" height="102" rx="16" fill="#0c0806" stroke="#c58a3e" stroke-width="3"/>'))
    write("ingredient_bg", svg(124, 88, '<rect x="1" y="1" width="122" height="86" rx="10" fill="#0c0806" opacity=".8" stroke="#8a5a34" stroke-width="2"/>'))
    # icon cards: the colour says what kind of thing the picture on it is
    for name, (c0, c1, edge) in {
            "event": ("#e8b44a", "#7a4a12", "#fff0c0"), "monster": ("#a8322a", "#3a0c0a", "#ffb0a0"),
            "boss": ("#5a2a7a", "#14061e", "#ffd45c"),
            "weapon": ("#7a8aa0", "#2a3240", "#e0ecff"), "shield": ("#3a8a7a", "#123a32", "#c8fff0"),
            "ring": ("#b05a9a", "#3a1636", "#ffd0f4"), "material": ("#9a6a3a", "#3a2412", "#ffe0b0")}.items():
        d = rad("c", [(0, c0), (1, c1)], .5, .35, .75)
        write("iconcard_" + name, svg(192, 192, f'<rect x="4" y="4" width="184" height="184" rx="34" fill="url(#c)" stroke="{edge}" stroke-width="6"/>'
                                               '<ellipse cx="96" cy="46" rx="70" ry="26" fill="#fff" opacity=".07"/>', d))


def hero_portrait():
    """The wanderer by the fire: hooded figure, warm light on one side."""
    d = lin("c", [(0, "#5a3a26"), (1, "#2a1a10")]) + rad("l", [(0, FLAME, .5), (1, EMBER, 0)], .7, .8, .6)
    b = ('<circle cx="60" cy="60" r="56" fill="#1a120c" stroke="#ffb34a" stroke-width="4"/>'
         '<circle cx="60" cy="60" r="52" fill="url(#l)"/>'
         '<path d="M22,108 C24,80 36,70 60,70 C84,70 96,80 98,108 Z" fill="url(#c)"/>'
         '<path d="M36,52 C36,28 48,16 60,16 C72,16 84,28 84,52 C84,66 74,76 60,76 C46,76 36,66 36,52 Z" fill="#3a2618"/>'
         '<path d="M46,52 C46,40 52,34 60,34 C68,34 74,40 74,52 C74,62 68,68 60,68 C52,68 46,62 46,52 Z" fill="#e8b48a"/>'
         '<circle cx="54" cy="52" r="3" fill="#2a1a10"/><circle cx="66" cy="52" r="3" fill="#2a1a10"/>'
         '<path d="M54,61 C58,64 62,64 66,61" fill="none" stroke="#7a3a20" stroke-width="2"/>')
    write("hero_portrait", svg(120, 120, b, d))


# ---------------------------------------------------------------- the ten board pictures (600 x 630)

BW, BH = 600, 630


def board(n, sky, ground, body, extra_defs=""):
    d = lin("sk", sky) + lin("gd", ground) + extra_defs
    b = f'<rect width="{BW}" height="{BH}" rx="18" fill="url(#sk)"/>' + body
    b += f'<rect x="1" y="1" width="{BW - 2}" height="{BH - 2}" rx="18" fill="none" stroke="#6b4526" stroke-width="3"/>'
    write(f"map_{n}", svg(BW, BH, b, d))


def boards():
    # 0 篝火营地: a clearing around a fire, tents at the edges
    fd, fb = campfire(300, 330, 1.2, "c0")
    tents = "".join(f'<path d="M{x},{y} L{x + 60},{y - 80} L{x + 120},{y} Z" fill="#5a3a22" stroke="#2a1a10" stroke-width="3"/>'
                    f'<path d="M{x + 60},{y - 80} L{x + 48},{y} L{x + 72},{y} Z" fill="#1a100a"/>' for x, y in ((30, 200), (450, 220), (60, 560), (420, 590)))
    board(0, [(0, "#0a0d18"), (.5, "#1c1a1a"), (1, "#2a1c12")], [(0, "#2a1c12"), (1, "#140d08")],
          stars(BW, 140, 30, 10) + f'<ellipse cx="300" cy="400" rx="290" ry="220" fill="url(#gd)"/>' + tents + fb, fd)
    # 1 地火之门: a stone gate over cracks of glowing lava
    d = rad("gl", [(0, "#ffd45c", .9), (.4, "#ff6a1a", .6), (1, "#ff3a0a", 0)])
    cracks = "".join(f'<path d="M{x},{630} L{x + 20},{520} L{x - 10},{440} L{x + 30},{360}" fill="none" stroke="#ff7a1a" stroke-width="{w}" opacity=".8"/>' for x, w in ((80, 6), (200, 4), (400, 5), (520, 7)))
    gate = ('<path d="M190,520 L190,220 C190,120 410,120 410,220 L410,520 L350,520 L350,240 C350,190 250,190 250,240 L250,520 Z" fill="#3a2e2a" stroke="#120c0a" stroke-width="5"/>'
            '<path d="M250,520 L250,240 C250,190 350,190 350,240 L350,520 Z" fill="url(#gl)"/>')
    board(1, [(0, "#1a0806"), (.6, "#3a120a"), (1, "#5a1e0a")], [(0, "#000"), (1, "#000")],
          '<rect y="420" width="600" height="210" fill="#1a0c08"/>' + cracks + gate, d)
    # 2 幻境入口: a violet swirl among floating motes
    d = rad("p", [(0, "#f0d0ff"), (.3, "#9a4ad0", .9), (.7, "#3a1a6a", .5), (1, "#0a0818", 0)])
    swirl = "".join(f'<ellipse cx="300" cy="300" rx="{r}" ry="{r * .55}" fill="none" stroke="#c08aff" stroke-width="3" opacity="{.7 - i * .1:.1f}" transform="rotate({i * 25} 300 300)"/>' for i, r in enumerate((60, 100, 140, 180, 220)))
    board(2, [(0, "#0a0618"), (1, "#1a0e2a")], [(0, "#000"), (1, "#000")],
          stars(BW, BH, 60, 12) + '<circle cx="300" cy="300" r="230" fill="url(#p)"/>' + swirl, d)
    # 3 血月祭祀之地: a blood moon over an altar
    d = rad("m", [(0, "#ff5a3a"), (.8, "#a01810"), (1, "#a01810", 0)])
    altar = ('<path d="M170,560 L430,560 L400,480 L200,480 Z" fill="#2a1210" stroke="#5a1e18" stroke-width="3"/>'
             '<rect x="230" y="430" width="140" height="50" fill="#3a1612"/>'
             + "".join(f'<rect x="{x}" y="{y}" width="26" height="{630 - y}" fill="#1a0a08"/>' for x, y in ((40, 330), (120, 380), (454, 380), (534, 330))))
    board(3, [(0, "#2a0608"), (.6, "#4a0e0e"), (1, "#1a0606")], [(0, "#000"), (1, "#000")],
          '<circle cx="300" cy="170" r="120" fill="url(#m)"/>' + '<rect y="470" width="600" height="160" fill="#140606"/>' + altar, d)
    # 4 昏暗的走廊: a corridor running into the dark, one weak lamp
    d = rad("lp", [(0, "#ffd45c", .6), (1, "#ffd45c", 0)])
    walls = ('<polygon points="0,0 220,230 220,400 0,630" fill="#1e1a18"/>'
             '<polygon points="600,0 380,230 380,400 600,630" fill="#1a1614"/>'
             '<polygon points="0,630 220,400 380,400 600,630" fill="#2a221c"/>'
             '<polygon points="0,0 220,230 380,230 600,0" fill="#121010"/>'
             '<rect x="220" y="230" width="160" height="170" fill="#050404"/>'
             + "".join(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#3a2a1e" stroke="#120c08" stroke-width="2"/>' for x, y, w, h in ((60, 160, 50, 220), (490, 160, 50, 220))))
    board(4, [(0, "#000"), (1, "#000")], [(0, "#000"), (1, "#000")],
          walls + '<circle cx="300" cy="90" r="150" fill="url(#lp)"/><circle cx="300" cy="70" r="12" fill="#ffe08a"/>', d)
    # 5 流浪者宿营地: wagons and patched tents by a small fire
    fd, fb = campfire(300, 420, .8, "c5")
    camp = "".join(f'<path d="M{x},{y} C{x + 20},{y - 90} {x + 120},{y - 90} {x + 140},{y} Z" fill="{c}" stroke="#1a100a" stroke-width="3"/>' for x, y, c in ((20, 260, "#4a5a3a"), (440, 250, "#5a3a3a"), (30, 600, "#3a4a5a"), (430, 610, "#5a4a2a")))
    wheels = "".join(f'<circle cx="{x}" cy="{y}" r="26" fill="none" stroke="#6a4024" stroke-width="6"/>' for x, y in ((200, 190), (260, 190)))
    board(5, [(0, "#0c1018"), (.4, "#1a1812"), (1, "#22180e")], [(0, "#000"), (1, "#000")],
          stars(BW, 120, 25, 15) + '<rect x="170" y="110" width="120" height="60" fill="#4a2e1c" stroke="#1a100a" stroke-width="3"/>' + wheels + camp + fb, fd)
    # 6 密闭的储物间: shelves and crates, no window
    shelves = "".join(f'<rect x="20" y="{y}" width="560" height="14" fill="#5a3a22"/>' for y in (150, 330, 510))
    crates = "".join(f'<rect x="{x}" y="{y}" width="{s}" height="{s}" fill="#7a5230" stroke="#3a2414" stroke-width="4"/>'
                     f'<path d="M{x},{y} L{x + s},{y + s} M{x + s},{y} L{x},{y + s}" stroke="#3a2414" stroke-width="3"/>'
                     for x, y, s in ((40, 90, 60), (330, 80, 70), (500, 270, 60), (60, 450, 60), (250, 440, 70), (480, 560, 60)))
    board(6, [(0, "#1a1410"), (1, "#0e0a08")], [(0, "#000"), (1, "#000")], shelves + crates)
    # 7 废弃的房屋: broken walls, a moonlit window, a fallen beam
    d = lin("mw", [(0, "#8aa0c8", .7), (1, "#8aa0c8", 0)])
    house = ('<rect x="230" y="40" width="140" height="160" fill="#0a1020" stroke="#3a2e26" stroke-width="8"/>'
             '<path d="M300,40 L300,200 M230,120 L370,120" stroke="#3a2e26" stroke-width="6"/>'
             '<polygon points="230,200 370,200 460,630 140,630" fill="url(#mw)"/>'
             '<path d="M40,0 L70,120 L30,220 L80,300" fill="none" stroke="#0a0808" stroke-width="4"/>'
             '<path d="M560,80 L520,200 L570,320" fill="none" stroke="#0a0808" stroke-width="4"/>'
             '<rect x="60" y="470" width="360" height="26" fill="#4a2e1c" transform="rotate(-14 240 483)"/>')
    board(7, [(0, "#221c1a"), (1, "#141010")], [(0, "#000"), (1, "#000")], house, d)
    # 8 无人的书店: shelves of coloured spines, dust in the air
    r = random.Random(8)
    books = ""
    for y in (30, 230, 430):
        books += f'<rect x="16" y="{y + 160}" width="568" height="12" fill="#5a3a22"/>'
        x = 20
        while x < 570:
            w, h = r.randint(14, 26), r.randint(100, 150)
            books += f'<rect x="{x}" y="{y + 160 - h}" width="{w}" height="{h}" fill="{r.choice(["#6a2a22", "#2a4a5a", "#4a5a2a", "#5a4a2a", "#3a2a4a", "#7a5a2a"])}" opacity=".75"/>'
            x += w + r.randint(1, 5)
    board(8, [(0, "#1a1612"), (1, "#0e0c0a")], [(0, "#000"), (1, "#000")], books + stars(BW, BH, 40, 9))
    # 9 街边杂货铺: a shop front with a striped awning on a night street
    awning = "".join(f'<path d="M{60 + i * 60},150 L{120 + i * 60},150 L{120 + i * 60},200 C{105 + i * 60},215 {75 + i * 60},215 {60 + i * 60},200 Z" fill="{["#c0382a", "#e8d8b0"][i % 2]}"/>' for i in range(8))
    d = lin("wd", [(0, "#ffd45c", .5), (1, "#ff8a2a", .15)])
    shop = ('<rect x="40" y="60" width="520" height="400" fill="#3a2a20" stroke="#1a100a" stroke-width="4"/>'
            '<rect x="60" y="70" width="480" height="70" fill="#5a1e12"/>' + awning +
            '<rect x="80" y="230" width="200" height="200" fill="url(#wd)" stroke="#1a100a" stroke-width="6"/>'
            '<rect x="320" y="230" width="200" height="230" fill="#1a100a" stroke="#0a0604" stroke-width="6"/>'
            '<rect y="460" width="600" height="170" fill="#1c1c22"/>'
            '<path d="M0,545 L600,545" stroke="#e8d8b0" stroke-width="6" stroke-dasharray="40 30" opacity=".4"/>')
    board(9, [(0, "#0a0c16"), (1, "#16141a")], [(0, "#000"), (1, "#000")], stars(BW, 60, 15, 19) + shop, d)


def level_map(n, w, h, seed, tint, city=None):
    """The picture behind a city's level markers: wasteland and ruins, with the
    roads between the levels drawn from the generated marker positions."""
    r = random.Random(seed)
    d = lin("g", [(0, tint[0]), (1, tint[1])]) + rad("gl", [(0, EMBER, .35), (1, EMBER, 0)])
    b = f'<rect width="{w}" height="{h}" rx="16" fill="url(#g)"/>'
    for _ in range(40):
        x, y, s = r.uniform(0, w), r.uniform(0, h), r.uniform(16, 50)
        b += f'<path d="M{x:.0f},{y:.0f} l{s:.0f},0 l{-s * .2:.0f},{-s * .8:.0f} l{-s * .3:.0f},{s * .3:.0f} Z" fill="#000" opacity=".22"/>'
    for _ in range(10):
        x, y = r.uniform(0, w), r.uniform(0, h)
        b += f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r.uniform(30, 70):.0f}" fill="url(#gl)"/>'
    if city:
        pos = {m["num"]: (m["x"], m["y"]) for m in city["markers"]}
        for a, c in city["links"]:
            (x1, y1), (x2, y2) = pos[a], pos[c]
            b += f'<path d="M{x1},{y1} L{x2},{y2}" stroke="#0a0604" stroke-width="16" stroke-linecap="round"/>'
        for a, c in city["links"]:
            (x1, y1), (x2, y2) = pos[a], pos[c]
            b += f'<path d="M{x1},{y1} L{x2},{y2}" stroke="#8a5a34" stroke-width="8" stroke-linecap="round"/>'
        for x, y in pos.values():
            b += f'<circle cx="{x}" cy="{y}" r="14" fill="#1a100a" stroke="#5a3a22" stroke-width="3"/>'
    b += f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="16" fill="none" stroke="#6b4526" stroke-width="3"/>'
    write(f"citymap_{n}", svg(w, h, b, d))


def level_maps():
    path = os.path.join(OUT, "..", "generated", "level_markers.json")
    cities = {}
    if os.path.exists(path):
        import json
        with open(path, encoding="utf-8") as f:
            cities = {c["cityId"]: c for c in json.load(f)["cities"]}
    for n, tint in ((1, ("#2a2218", "#14100c")), (2, ("#1e2430", "#0e1016")), (3, ("#301816", "#140a08"))):
        c = cities.get(n)
        level_map(n, c["width"] if c else 580, c["height"] if c else 900, n, tint, c)


def payoff():
    """The marks of a cleared city and the art of the clear, the ending and the statistics."""
    # a cleared city: the open mark's fire grown into a gold medal with a flame on it
    d = rad("m", [(0, "#fff6c0"), (.55, FLAME), (1, "#c8741e")]) + lin("f", [(0, "#fff3b0"), (1, BLOOD)])
    write("mark_cleared", svg(64, 64, '<circle cx="32" cy="32" r="28" fill="url(#m)" stroke="#fff0c8" stroke-width="3"/>'
                                     '<circle cx="32" cy="32" r="21" fill="none" stroke="#7a3a10" stroke-width="2" opacity=".6"/>'
                                     '<path d="M32,14 C38,22 42,27 40,36 C39,42 36,45 32,45 C28,45 24,42 24,36 C24,30 28,27 29,21 '
                                     'C30,25 32,26 33,26 C34,22 33,18 32,14 Z" fill="url(#f)" stroke="#7a1e0a" stroke-width="2"/>', d))
    d = lin("p", [(0, "#ffd86a"), (1, "#e08a2a")])
    write("pill_cleared", svg(100, 44, '<rect x="2" y="2" width="96" height="40" rx="20" fill="url(#p)" stroke="#fff0c8" stroke-width="2"/>', d))
    for name, w, h in (("frame_clear", 560, 640), ("frame_ending", 600, 1000), ("frame_stats", 560, 860)):
        frame(name, w, h)
    defs, body = campfire(150, 120, 1.1, "e")
    write("ending_fire", svg(300, 200, body, defs))
    d = lin("r", [(0, "#2e2118", .9), (1, "#1a120c", .9)], 0, 0, 1, 0)
    write("card_stat", svg(480, 64, '<rect x="1" y="1" width="478" height="62" rx="12" fill="url(#r)" stroke="#6b4526" stroke-width="2"/>', d))


def main():
    os.makedirs(OUT, exist_ok=True)
    bg_home()
    bg_login()
    for name, w, h in (("frame_board", 620, 1124), ("frame_list", 600, 960), ("frame_map", 620, 1060),
                       ("frame_event", 580, 820), ("frame_sign", 600, 900), ("frame_small", 520, 440),
                       ("frame_progress", 520, 300), ("frame_guide", 580, 380),
                       ("frame_settings", 600, 1080)):
        frame(name, w, h)
    primary("btn_primary", 300, 100)
    primary("btn_adventure", 400, 130)
    secondary("btn_secondary", 270, 110)
    primary("btn_small", 140, 88)
    secondary("btn_small_dark", 180, 92)
    secondary("btn_side", 140, 150)
    close_button()
    gear_button()
    primary("btn_toggle_on", 170, 88)
    secondary("btn_toggle_off", 170, 88)
    d = lin("r", [(0, "#3a291c"), (1, "#20160f")])
    write("card_backup", svg(540, 88, '<rect x="2" y="2" width="536" height="84" rx="14" fill="url(#r)" stroke="#a8682e" stroke-width="2"/>', d))
    for name, a in (("arrow_up", 0), ("arrow_right", 90), ("arrow_down", 180), ("arrow_left", 270)):
        arrow(name, a)
    tabs()
    value_icons()
    cards()
    hero_portrait()
    extras()
    payoff()
    boards()
    level_maps()


if __name__ == "__main__":
    sys.exit(main())
