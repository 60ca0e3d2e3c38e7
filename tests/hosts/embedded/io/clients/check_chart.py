#!/usr/bin/python3
"""Checks the charts of a workbook our writer made (ChartFilesTest.cpp).

  /usr/bin/python3 check_chart.py openpyxl BOOK.xlsx
  /usr/bin/python3 check_chart.py ods BOOK.ods     (LibreOffice's conversion of it)

Prints OK and exits 0 when every check holds; else names the first that fails."""
import sys
import zipfile

mode, path = sys.argv[1], sys.argv[2]


def check(what, got, want):
    if got != want:
        sys.exit(f"{what}: got {got!r}, expected {want!r}")


def text(title):
    return "".join(r.t for p in title.tx.rich.p for r in (p.r or []))


if mode == "openpyxl":
    import openpyxl

    wb = openpyxl.load_workbook(path)
    ws = wb["Aged data"]
    charts = ws._charts
    check("charts", len(charts), 2)
    line, column = charts
    check("line type", type(line).__name__, "LineChart")
    check("column type", type(column).__name__, "BarChart")
    check("column direction", column.type, "col")
    check("title", text(line.title), "Age Analysis: # of Items By Age")
    check("category axis title", text(line.x_axis.title), "Age")
    check("value axis title", text(line.y_axis.title), "# of Items")
    check("series count", len(line.series), 2)
    check("values", line.series[0].val.numRef.f, "'Aged data'!$B$2:$B$6")
    check("categories", line.series[0].cat.strRef.f if line.series[0].cat.strRef else line.series[0].cat.numRef.f,
          "'Aged data'!$A$2:$A$6")
    check("second series on another sheet", line.series[1].val.numRef.f, "Other!$A$1:$A$5")
    check("series name", line.series[0].tx.v, "East")
    check("anchor", column.anchor._from.row, 19)
    check("no legend", column.legend, None)
    print("OK")
elif mode == "ods":
    with zipfile.ZipFile(path) as z:
        objects = [n for n in z.namelist() if n.startswith("Object ") and n.endswith("content.xml")]
        check("embedded charts", len(objects), 2)
        contents = "".join(z.read(n).decode("utf-8") for n in objects)
        for expected in ("Age Analysis: # of Items By Age", "chart:class=\"chart:line\"", "chart:class=\"chart:bar\""):
            if expected not in contents:
                sys.exit(f"missing in the charts: {expected}")
    print("OK")
else:
    sys.exit("unknown mode " + mode)
