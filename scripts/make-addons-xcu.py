#!/usr/bin/env python3
"""Writes the Calc extension's Addons.xcu from the menus of tally.dat: the main menu becomes
a Tallyframe menu of Calc's menu bar, the shortcut toolbar menu a Tallyframe toolbar. Every
item dispatches "tallyframe:COMMANDLINE" to the extension's protocol handler. With the language
database the titles are given in every language it translates the menus into (the office shows
the one of its own interface, English otherwise). Each toolbar entry gets its icon (drawn by
make-icons.py into the extension's icons folder) through the Images set.

usage: make-addons-xcu.py TALLY.DAT OUTPUT.xcu [LANGUAGE.db]
"""
import importlib.util
import os
import sqlite3
import sys
import urllib.parse
from xml.sax.saxutils import escape, quoteattr

CONTEXT = "com.sun.star.sheet.SpreadsheetDocument"


def read_menus(path):
    menus, current = {}, None
    with open(path, encoding="utf-8-sig") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if line.startswith("[menu "):
                current = line[6:].rstrip("]").strip()
                menus[current] = []
                continue
            if line.startswith("["):
                current = None
                continue
            if current is None or not line.strip() or line.lstrip().startswith(";") or "=" in line.split(",")[0]:
                continue
            depth = (len(line) - len(line.lstrip(" "))) // 2
            fields = [p.strip() for p in line.strip().split(",")]
            while len(fields) < 5:
                fields.append("")
            caption, command, _icon, name, _check = fields[:5]
            menus[current].append((depth, caption, command, name))
    return menus


def title(caption):
    # "&Analysis" marks the accelerator; "&&" is a literal ampersand. Calc marks it with "~".
    out, i = "", 0
    while i < len(caption):
        c = caption[i]
        if c == "&" and caption[i + 1:i + 2] == "&":
            out += "&"
            i += 2
            continue
        out += "~" if c == "&" else c
        i += 1
    return out


def tree(items):
    root, stack = [], [(-1, None)]
    for depth, caption, command, name in items:
        node = {"caption": caption, "command": command, "name": name, "children": []}
        while stack and stack[-1][0] >= depth:
            stack.pop()
        (stack[-1][1]["children"] if stack[-1][1] else root).append(node)
        stack.append((depth, node))
    return root


def prop(name, value):
    return f'<prop oor:name="{name}" oor:type="xs:string"><value>{escape(value)}</value></prop>'


# Translations of the menus' captions: {(menu, item name): {language: caption}}.
TRANSLATIONS = {}


def read_translations(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        columns = [row[1] for row in db.execute("PRAGMA table_info(Menus)")]
        languages = [c[:-len("Caption")] for c in columns if c.endswith("Caption") and c != "Caption"]
        for language in languages:
            for menu, name, text in db.execute(f'SELECT Menu, Name, "{language}Caption" FROM Menus'):
                if text:
                    TRANSLATIONS.setdefault((menu, name), {})[language.lower()] = text
    finally:
        db.close()


def title_prop(caption, menu, name):
    values = f'<value xml:lang="en-US">{escape(title(caption))}</value>'
    for language, text in sorted(TRANSLATIONS.get((menu, name), {}).items()):
        values += f'<value xml:lang="{language}">{escape(title(text.lstrip("-")))}</value>'
    return f'<prop oor:name="Title" oor:type="xs:string">{values}</prop>'


def entries(nodes, prefix, indent, menu):
    out, pad, n = [], " " * indent, 0
    for node in nodes:
        caption = node["caption"]
        if caption.startswith("-"):
            n += 1
            out.append(f'{pad}<node oor:name={quoteattr(f"{prefix}s{n:03d}")} oor:op="replace">'
                       f'{prop("URL", "private:separator")}</node>')
            caption = caption[1:]
        n += 1
        url = "" if node["command"] == "popup" else "tallyframe:" + urllib.parse.quote(node["command"], safe="")
        out.append(f'{pad}<node oor:name={quoteattr(f"{prefix}m{n:03d}")} oor:op="replace">')
        out.append(f'{pad}  {prop("URL", url)}{title_prop(caption, menu, node["name"])}{prop("Target", "_self")}'
                   f'{prop("Context", CONTEXT)}')
        if node["children"]:
            out.append(f'{pad}  <node oor:name="Submenu">')
            out += entries(node["children"], f"{prefix}m{n:03d}.", indent + 4, menu)
            out.append(f'{pad}  </node>')
        out.append(f"{pad}</node>")
    return out


def icon_of(command):
    spec = importlib.util.spec_from_file_location("make_icons", os.path.join(os.path.dirname(__file__), "make-icons.py"))
    icons = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(icons)
    return icons.icon_of(command)


def images(nodes, indent):
    """The icons of the toolbar's entries, matched to them by URL (%origin% is the extension)."""
    out, pad, seen = [], " " * indent, set()
    for node in nodes:
        url = "tallyframe:" + urllib.parse.quote(node["command"], safe="")
        if url in seen:
            continue
        seen.add(url)
        icon = icon_of(node["command"])
        out.append(f'{pad}<node oor:name={quoteattr(f"org.tallyframe.calc.image.{len(seen):03d}")} oor:op="replace">')
        out.append(f'{pad}  {prop("URL", url)}')
        out.append(f'{pad}  <node oor:name="UserDefinedImages">')
        out.append(f'{pad}    {prop("ImageSmallURL", f"%origin%/icons/{icon}_16.png")}'
                   f'{prop("ImageBigURL", f"%origin%/icons/{icon}_26.png")}')
        out.append(f'{pad}  </node>')
        out.append(f'{pad}</node>')
    return out


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    menus = read_menus(sys.argv[1])
    if len(sys.argv) == 4:
        read_translations(sys.argv[3])
    if "MainMenu" not in menus:
        sys.exit(f"{sys.argv[1]}: no [menu MainMenu] section")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<oor:component-data xmlns:oor="http://openoffice.org/2001/registry" '
             'xmlns:xs="http://www.w3.org/2001/XMLSchema" oor:name="Addons" oor:package="org.openoffice.Office">',
             '  <node oor:name="AddonUI">',
             '    <node oor:name="OfficeMenuBar">']
    lines += entries(tree(menus["MainMenu"]), "org.tallyframe.calc.menu.", 6, "MainMenu")
    lines.append('    </node>')
    toolbar = menus.get("ShortCutToolbarMenu")
    if toolbar:
        flat = [node for node in tree(toolbar)]
        lines += ['    <node oor:name="OfficeToolBar">',
                  '      <node oor:name="org.tallyframe.calc.toolbar" oor:op="replace">']
        buttons = [n for n in flat if n["command"] != "popup"]
        lines += entries(buttons, "org.tallyframe.calc.tool.", 8, "ShortCutToolbarMenu")
        lines += ['      </node>', '    </node>', '    <node oor:name="Images">']
        lines += images(buttons, 6)
        lines += ['    </node>']
    lines += ['  </node>', '</oor:component-data>', '']
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
