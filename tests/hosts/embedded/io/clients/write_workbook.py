#!/usr/bin/python3
"""Writes, with openpyxl, a workbook for our reader to read (ClientFilesTest checks it).

  /usr/bin/python3 write_workbook.py OUT.xlsx"""
import datetime
import sys

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Ledger"
ws.append(["Account", "Date", "Amount", "Posted", "Double"])
ws.append(["4000 Sales", datetime.datetime(2024, 3, 15), 1250.75, True, "=C2*2"])
ws.append(["0042", datetime.datetime(2024, 3, 16, 13, 45), -80.5, False, "=C3*2"])
ws["B2"].number_format = "yyyy-mm-dd"
ws["B3"].number_format = "yyyy-mm-dd hh:mm"
ws["A1"].font = Font(bold=True)
ws["A1"].comment = Comment("Chart of accounts code", "Controller")
ws["A2"].hyperlink = "https://example.com/ledger"
ws.column_dimensions["A"].width = 20
ws.row_dimensions[2].height = 30
ws.merge_cells("A5:B6")
ws["A5"] = "merged"
ws.freeze_panes = "A2"
hidden = wb.create_sheet("Hidden")
hidden["A1"] = "h"
hidden.sheet_state = "hidden"
secret = wb.create_sheet("Secret")
secret["A1"] = "s"
secret.sheet_state = "veryHidden"
wb.defined_names.append(DefinedName("Threshold", attr_text="Ledger!$C$2"))
wb.properties.title = "From openpyxl"
wb.save(sys.argv[1])
