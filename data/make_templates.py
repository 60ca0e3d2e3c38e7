#!/usr/bin/python3
"""Writes the format templates workbooks of the program folder, tallyTemplates.xlsx (English)
and tallyfrTemplates.xlsx (French): on the sheet "tallyTemplate", from row 2 down, each cell
of column A names a saved cell format and carries it. Users add their own rows.

  /usr/bin/python3 data/make_templates.py [FOLDER]

Deterministic: fixed document dates and zip times, so running it again gives the same files.
"""

import datetime
import io
import os
import sys
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

FOLDER = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
FIXED = datetime.datetime(2024, 1, 1, 0, 0, 0)

THIN = Side(style="thin", color="FF000000")
MEDIUM = Side(style="medium", color="FF1F4E79")

# (English name, French name, number format, font, fill, border, alignment)
FORMATS = [
    ("Amount", "Montant", "#,##0.00", Font(name="Calibri", size=11), None, None, Alignment(horizontal="right")),
    ("Heading", "Titre", "General", Font(name="Calibri", size=13, bold=True, color="FF1F4E79"), None,
     Border(bottom=MEDIUM), Alignment(horizontal="left", vertical="center")),
    ("Highlight", "Surligné", "General", Font(name="Calibri", size=11, bold=True),
     PatternFill(fill_type="solid", fgColor="FFFFFF00"), None, None),
    ("Warning", "Alerte", "General", Font(name="Calibri", size=11, bold=True, color="FFC00000"),
     PatternFill(fill_type="solid", fgColor="FFFFC7CE"), Border(left=THIN, right=THIN, top=THIN, bottom=THIN), None),
    ("Percent", "Pourcentage", "0.00%", Font(name="Calibri", size=11), None, None, Alignment(horizontal="right")),
    ("Date", "Date", "MM/DD/YYYY", Font(name="Calibri", size=11), None, None, Alignment(horizontal="center")),
]


def write(path, french):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "tallyTemplate"
    ws["A1"] = "Nom" if french else "Name"
    ws["A1"].font = Font(bold=True)
    for row, (en, fr, number, font, fill, border, align) in enumerate(FORMATS, start=2):
        cell = ws.cell(row=row, column=1, value=fr if french else en)
        cell.number_format = number
        cell.font = font
        if fill is not None:
            cell.fill = fill
        if border is not None:
            cell.border = border
        if align is not None:
            cell.alignment = align
    ws.column_dimensions["A"].width = 24
    wb.properties.title = "Tallyframe format templates"
    wb.properties.creator = "Tallyframe"
    wb.properties.lastModifiedBy = "Tallyframe"
    wb.properties.created = FIXED
    wb.properties.modified = FIXED
    buffer = io.BytesIO()
    wb.save(buffer)
    buffer.seek(0)
    # openpyxl stamps the zip entries with the current time: rewrite them with a fixed one.
    with zipfile.ZipFile(buffer) as src, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            info = zipfile.ZipInfo(item.filename, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o600 << 16
            dst.writestr(info, src.read(item.filename))
    print(f"wrote {path}: {len(FORMATS)} formats")


write(os.path.join(FOLDER, "tallyTemplates.xlsx"), False)
write(os.path.join(FOLDER, "tallyfrTemplates.xlsx"), True)
