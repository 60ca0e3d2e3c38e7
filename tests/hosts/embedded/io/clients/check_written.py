#!/usr/bin/python3
"""Checks, with openpyxl, a workbook our writer made from the model of MadeBook.cpp.

  /usr/bin/python3 check_written.py BOOK.xlsx

Prints OK and exits 0 when every check holds; else names the first that fails."""
import datetime
import sys

import openpyxl

path = sys.argv[1]
values = openpyxl.load_workbook(path, data_only=True)
formulas = openpyxl.load_workbook(path)


def check(what, got, want):
    if got != want:
        sys.exit(f"{what}: got {got!r}, expected {want!r}")


check("sheets", values.sheetnames, ["Data", "Hidden", "Secret sheet"])
check("visibility", [ws.sheet_state for ws in values], ["visible", "hidden", "veryHidden"])
d = values["Data"]
check("text with separators", d["A2"].value, 'Acme, "Ltd"\nsecond line')
check("number", d["B2"].value, 1234.5678)
check("date", d["C2"].value, datetime.datetime(2024, 2, 29))
# The short date is built-in format 14, which openpyxl names by the standard's text.
check("date format", d["C2"].number_format in ("m/d/yyyy", "mm-dd-yy"), True)
check("leading zeros", d["D2"].value, "00123")
check("boolean", d["C3"].value, False)
check("error value", d["D3"].value, "#N/A")
check("number result", d["B5"].value, 1236.5678)
check("text result", d["C5"].value, "Acme")
check("boolean result", d["D5"].value, True)
check("error result", d["E5"].value, "#DIV/0!")
check("formula text", formulas["Data"]["B5"].value, "=B2+2")
check("bold header", d["A1"].font.b, True)
check("comment", d["A1"].comment.text if d["A1"].comment else None, "Check vendor\nnames")
check("comment author", d["A1"].comment.author if d["A1"].comment else None, "Ann")
check("hyperlink", d["D1"].hyperlink.target if d["D1"].hyperlink else None, "https://example.com/path?q=1")
check("frozen panes", d.freeze_panes, "B2")
check("merged", [str(r) for r in d.merged_cells.ranges], ["A10:C11"])
check("hidden column", d.column_dimensions["E"].hidden, True)
check("defined name", values.defined_names["Rate"].attr_text, "0.2")
check("title", values.properties.title, "Payables & receipts")
check("very hidden sheet value", values["Secret sheet"]["A1"].value, "very hidden")
print("OK")
