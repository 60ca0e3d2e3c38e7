#!/usr/bin/python3
"""Checks, with openpyxl, that a workbook we opened and saved kept what KeptWorkbook.cpp puts
in it: the table and the formulas that use it, the link to another workbook, the theme, the
default font, theme colours and row heights.

  /usr/bin/python3 check_kept.py BOOK.xlsx

Prints OK and exits 0 when every check holds; else names the first that fails."""
import sys

import openpyxl

path = sys.argv[1]
wb = openpyxl.load_workbook(path)


def check(what, got, want):
    if got != want:
        sys.exit(f"{what}: got {got!r}, expected {want!r}")


data = wb["Data"]
check("tables", list(data.tables.keys()), ["Sales"])
sales = data.tables["Sales"]
check("table range", sales.ref, "A1:C5")
check("table style", sales.tableStyleInfo.name, "TableStyleMedium9")
check("totals row", sales.totalsRowCount, 1)
check("column names", [c.name for c in sales.tableColumns], ["Region", "Amount", "Double"])
check("totals function", sales.tableColumns[1].totalsRowFunction, "sum")
check("structured reference", data["C3"].value, "=Sales[[#This Row],[Amount]]*2")
check("name on a table", wb.defined_names["Amounts"].attr_text, "Sales[Amount]")
check("links", len(wb._external_links), 1)
check("link target", wb._external_links[0].file_link.Target, "rates.xlsx")
check("formula through the link", data["E8"].value, "=[1]Rates!$A$1*2")
check("name through the link", wb.defined_names["Rate"].attr_text, "[1]Rates!$A$1")

check("own theme colour", b"123456" in wb.loaded_theme, True)
check("own theme font", b"Aptos Narrow" in wb.loaded_theme, True)
look = wb["Look"]
check("default font", (look["A1"].font.name, look["A1"].font.sz), ("Aptos Narrow", 12))
check("explicit Calibri", (look["B1"].font.name, look["B1"].font.sz), ("Calibri", 11))
check("theme font colour", (look["C1"].font.color.theme, round(look["C1"].font.color.tint, 6)), (4, 0.399976))
check("theme fill colour", (look["D1"].fill.fgColor.theme, round(look["D1"].fill.fgColor.tint, 6)), (5, -0.249977))
check("theme tab colour", look.sheet_properties.tabColor.theme, 4)
check("measured row height", look.row_dimensions[2].height, 30)
check("capped row height", (look.row_dimensions[3].height, look.row_dimensions[3].hidden), (409.5, False))
check("default row height", look.sheet_format.defaultRowHeight, 15.75)
print("OK")
