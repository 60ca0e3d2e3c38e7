#!/usr/bin/python3
"""Writes data/sample.xlsx, the sample workbook the README's commands run on: the accounts
payable and sales of a small trading company for 2023, as an auditor would receive them.

  /usr/bin/python3 data/make_sample.py [OUT]

Deterministic: a fixed random seed, fixed document dates and fixed times inside the zip, so
running it again gives the same file byte for byte.

What an audit should find in it:
  - invoice amounts follow Benford's law, except for a cluster just below the 5,000 approval
    limit and a run of round amounts;
  - invoice numbers INV-10001... have a few gaps, and credit notes (CR-) are mixed in;
  - eight payments were made twice (same vendor, amount and date);
  - vendor names and descriptions have untidy spacing and case; some cells are blank;
  - bank account numbers keep their leading zeros (as text).
"""

import datetime
import io
import random
import sys
import zipfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName

SEED = 20230101
OUT = sys.argv[1] if len(sys.argv) > 1 else "data/sample.xlsx"
FIXED = datetime.datetime(2024, 1, 15, 9, 0, 0)

rng = random.Random(SEED)

VENDORS = [
    ("V101", "Acme Supplies Ltd", "Springfield", 30),
    ("V102", "Globex Corporation", "Shelbyville", 45),
    ("V103", "Initech LLC", "Austin", 30),
    ("V104", "Umbrella Office Products", "Raccoon City", 60),
    ("V105", "Stark Industrial Parts", "New York", 30),
    ("V106", "Wayne Logistics", "Gotham", 45),
    ("V107", "Hooli Cloud Services", "Palo Alto", 30),
    ("V108", "Vandelay Imports", "New York", 60),
    ("V109", "Soylent Foods Inc", "Chicago", 30),
    ("V110", "Cyberdyne Systems", "Sunnyvale", 45),
    ("V111", "Tyrell Consulting", "Los Angeles", 30),
    ("V112", "Wonka Catering", "Portland", 15),
    ("V113", "Oceanic Travel", "Sydney", 30),
    ("V114", "Dunder Mifflin Paper", "Scranton", 30),
    ("V115", "Prestige Worldwide", "Los Angeles", 60),
    ("V116", "Kramerica Industries", "New York", 30),
    ("V117", "Bluth Property Mgmt", "Newport Beach", 45),
    ("V118", "Pied Piper Software", "Palo Alto", 30),
    ("V119", "Monarch Security", "Denver", 30),
    ("V120", "Gringotts Banking Fees", "London", 15),
]


def untidy(name):
    """The same name as different clerks typed it."""
    r = rng.random()
    if r < 0.10:
        return name.upper()
    if r < 0.18:
        return name.lower()
    if r < 0.26:
        return "  " + name
    if r < 0.34:
        return name + "  "
    if r < 0.40:
        return name.replace(" ", "  ", 1)
    return name


def benford_amount():
    # Log-uniform over four decades is what Benford's law describes.
    return round(10 ** rng.uniform(1.3, 5.0), 2)


DESCRIPTIONS = ["Office supplies", "Consulting services", "Freight charges", "Software licence",
                "Maintenance contract", "Catering for event", "Travel expenses", "Printing",
                "Hardware purchase", "Security services", "Cleaning services", "Bank charges"]
METHODS = ["Check", "ACH", "Wire", "Card"]
APPROVERS = ["M. Scott", "D. Schrute", "J. Halpert", "P. Beesly", ""]

wb = openpyxl.Workbook()
bold = Font(bold=True)
header_fill = PatternFill("solid", fgColor="DDEBF7")

# ---- Invoices ------------------------------------------------------------------------------
inv = wb.active
inv.title = "Invoices"
headers = ["Invoice No", "Vendor ID", "Vendor", "Invoice Date", "Due Date", "Amount", "Paid Date",
           "Method", "Approver", "Description"]
inv.append(headers)
rows = []
number = 10001
day0 = datetime.date(2023, 1, 2)
for i in range(1500):
    if rng.random() < 0.006:
        number += rng.choice([2, 3, 5])  # a gap in the sequence
    vid, vname, _, terms = rng.choice(VENDORS)
    date = day0 + datetime.timedelta(days=int(i * 363 / 1500))
    amount = benford_amount()
    if rng.random() < 0.03:
        amount = round(rng.uniform(4900.0, 4999.99), 2)  # just under the approval limit
    elif rng.random() < 0.01:
        amount = float(rng.choice([1000, 2000, 2500, 5000, 10000]))
    prefix = "CR-" if rng.random() < 0.02 else "INV-"
    if prefix == "CR-":
        amount = -round(amount / 10, 2)
    paid = None if rng.random() < 0.08 else date + datetime.timedelta(days=terms + rng.randint(-5, 20))
    desc = rng.choice(DESCRIPTIONS)
    if rng.random() < 0.3:
        desc = untidy(desc.lower() if rng.random() < 0.5 else desc.upper())
    rows.append([f"{prefix}{number}", vid, untidy(vname), date, date + datetime.timedelta(days=terms), amount,
                 paid, rng.choice(METHODS), rng.choice(APPROVERS) or None, desc])
    number += 1
# Eight payments made twice: the same vendor, amount and date under a new invoice number.
for k in rng.sample(range(100, 1400), 8):
    dup = list(rows[k])
    dup[0] = f"INV-{number}"
    number += 1
    rows.insert(k + rng.randint(1, 30), dup)
for r in rows:
    inv.append(r)
for c in inv[1]:
    c.font = bold
    c.fill = header_fill
for row in inv.iter_rows(min_row=2, min_col=4, max_col=5):
    for c in row:
        c.number_format = "yyyy-mm-dd"
for row in inv.iter_rows(min_row=2, min_col=7, max_col=7):
    for c in row:
        c.number_format = "yyyy-mm-dd"
for row in inv.iter_rows(min_row=2, min_col=6, max_col=6):
    for c in row:
        c.number_format = "#,##0.00"
widths = {"A": 12, "B": 10, "C": 28, "D": 12, "E": 12, "F": 12, "G": 12, "H": 9, "I": 12, "J": 24}
for col, w in widths.items():
    inv.column_dimensions[col].width = w
inv.freeze_panes = "A2"
inv.auto_filter.ref = f"A1:J{len(rows) + 1}"
inv["F1"].comment = Comment("Amounts in USD; credit notes (CR-) are negative.", "Controller")
inv["D1"].comment = Comment("Date on the vendor's invoice.", "Controller")

# ---- Sales ---------------------------------------------------------------------------------
sales = wb.create_sheet("Sales")
sales.append(["Order ID", "Order Date", "Region", "Salesperson", "Customer", "Product", "Quantity",
              "Unit Price", "Total", "Notes"])
REGIONS = ["North", "South", "East", "West"]
PEOPLE = ["Ana Lopez", "Ben Carter", "Chloe Ng", "Dev Patel", "Eva Rossi"]
PRODUCTS = [("Widget", 4.5), ("Gadget", 12.0), ("Sprocket", 0.85), ("Gizmo", 27.5), ("Doohickey", 9.99)]
CUSTOMERS = ["Northwind", "Contoso", "Fabrikam", "Tailspin Toys", "Adventure Works", "Litware", "Proseware"]
for i in range(2000):
    product, price = rng.choice(PRODUCTS)
    qty = rng.randint(1, 250)
    note = rng.choice(["", "", "", "rush order", "RUSH  ORDER", " repeat customer", "discount applied "])
    r = i + 2
    sales.append([f"SO-{20000 + i}", day0 + datetime.timedelta(days=rng.randint(0, 363)), rng.choice(REGIONS),
                  rng.choice(PEOPLE), untidy(rng.choice(CUSTOMERS)), product, qty, price, f"=G{r}*H{r}",
                  note or None])
for c in sales[1]:
    c.font = bold
    c.fill = header_fill
for row in sales.iter_rows(min_row=2, min_col=2, max_col=2):
    for c in row:
        c.number_format = "m/d/yyyy"
for row in sales.iter_rows(min_row=2, min_col=8, max_col=9):
    for c in row:
        c.number_format = "#,##0.00"
sales.freeze_panes = "A2"
sales.column_dimensions["E"].width = 20

# ---- Vendors -------------------------------------------------------------------------------
ven = wb.create_sheet("Vendors")
ven.append(["Vendor ID", "Name", "City", "Terms (days)", "Bank Account", "Approved", "Website"])
for vid, name, city, terms in VENDORS:
    account = f"{rng.randint(0, 99999999):08d}"  # leading zeros matter: kept as text
    ven.append([vid, name, city, terms, account, rng.random() < 0.85, None])
for r in range(2, len(VENDORS) + 2):
    if r % 4 == 0:
        slug = ven.cell(r, 2).value.split()[0].lower()
        ven.cell(r, 7).value = f"https://www.{slug}.example.com/"
        ven.cell(r, 7).hyperlink = f"https://www.{slug}.example.com/"
for c in ven[1]:
    c.font = bold
    c.alignment = Alignment(horizontal="center")
ven.column_dimensions["B"].width = 26

# ---- A hidden sheet of lists the entry forms used ---------------------------------------------
lists = wb.create_sheet("Lists")
lists.append(["Region", "Method"])
for k in range(4):
    lists.append([REGIONS[k], METHODS[k]])
lists.sheet_state = "hidden"

wb.defined_names.append(DefinedName("ApprovalLimit", attr_text="5000"))
wb.properties.title = "Accounts payable and sales 2023 (sample)"
wb.properties.creator = "Tallyframe sample generator"
wb.properties.lastModifiedBy = "Tallyframe sample generator"
wb.properties.created = FIXED
wb.properties.modified = FIXED

# openpyxl stamps the zip entries with the current time: rewrite them with a fixed one.
buffer = io.BytesIO()
wb.save(buffer)
buffer.seek(0)
with zipfile.ZipFile(buffer) as src, zipfile.ZipFile(OUT, "w", zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        info = zipfile.ZipInfo(item.filename, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o600 << 16
        dst.writestr(info, src.read(item.filename))
print(f"wrote {OUT}: {len(rows)} invoices, 2000 sales orders, {len(VENDORS)} vendors")
