"""Reads an exported quantity workbook with openpyxl and compares it, cell
by cell, with the CSV files of the same run.

usage: check_workbook.py BOOK.xlsx SUMMARY.csv [AREAS.csv] [--mass-haul MASSHAUL.csv]

The sheet "Mass haul" follows the others; with --mass-haul it must hold,
below its bold frozen titles, the ordinate rows of MASSHAUL.csv (what
orvelta-cli masshaul prints: its titles, then one row per chainage up to
"Balance Point"), cell by cell. Every CSV cell that holds a number must be a number cell of the same value
whose number format shows the CSV's decimals; text stays text; an empty CSV
cell is an empty cell. The workbook's Method line must name the volume
method that the CSV names (see method_of). Prints one line per fault and exits 1 when there is
any, else prints the number of cells compared.
"""
import csv
import datetime
import sys

import openpyxl

faults = []


def fault(text):
    faults.append(text)


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def number_format_for(text):
    decimals = len(text) - text.index(".") - 1 if "." in text else 0
    return "0" if decimals == 0 else "0." + "0" * decimals


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def compare_cell(sheet, row, column, text, bold=None):
    cell = sheet.cell(row=row, column=column)
    where = f"{sheet.title}!{cell.coordinate}"
    if text == "":
        if cell.value is not None:
            fault(f"{where}: {cell.value!r} where the CSV has an empty cell")
        return 0
    if is_number(text):
        if cell.data_type != "n" or isinstance(cell.value, bool) or not isinstance(cell.value, (int, float)):
            fault(f"{where}: {cell.value!r} ({cell.data_type}) is not the number {text}")
        elif cell.value != float(text):
            fault(f"{where}: {cell.value!r} differs from the CSV's {text}")
        if cell.number_format != number_format_for(text):
            fault(f"{where}: number format {cell.number_format!r} for {text}")
    elif cell.value != text:
        fault(f"{where}: {cell.value!r} differs from the CSV's {text!r}")
    if bold is not None and bool(cell.font.b) != bold:
        fault(f"{where}: bold is {cell.font.b}, expected {bold}")
    return 1


def method_of(rows):
    """The volume method a summary CSV names: the Method cell at the end of
    the exported sheet's heading line, or the name in the totals label of
    orvelta-cli ("Total (Prismoidal)"); average end area where it names none."""
    heading, label = rows[0], rows[-1][0]
    if heading[0] == "Package" and "Method" in heading:
        return heading[heading.index("Method") + 1]
    if label.startswith("Total (") and label.endswith(")"):
        return label[len("Total ("):-1]
    return "Average end area"


def compare_heading(sheet, heading, method):
    # CSV: Package,P,Section,S,Date,D[,Method,M]; orvelta-cli prints no such
    # line, and then only the method and a date are compared.
    if heading is None:
        heading = [None, sheet["B1"].value, None, sheet["B2"].value, None, None]
    expected = [("Package", heading[1]), ("Section", heading[3]), ("Method", method)]
    labels = {sheet.cell(row=r, column=1).value: r for r in range(1, 6)}
    for label, value in expected:
        if label not in labels:
            fault(f"{sheet.title}: no heading line {label}")
        elif sheet.cell(row=labels[label], column=2).value != value:
            fault(f"{sheet.title}: {label} is {sheet.cell(row=labels[label], column=2).value!r}, not {value!r}")
    if "Design" not in labels or not sheet.cell(row=labels["Design"], column=2).value:
        fault(f"{sheet.title}: no design named")
    date = sheet.cell(row=labels.get("Date", 5), column=2).value
    if not isinstance(date, datetime.datetime) or heading[5] not in (None, date.date().isoformat()):
        fault(f"{sheet.title}: date {date!r}, not {heading[5]}")
    for r in range(1, 6):
        if not sheet.cell(row=r, column=1).font.b:
            fault(f"{sheet.title}!A{r}: heading label not bold")


def check_quantities(sheet, rows, method):
    # The summary as orvelta-cli prints it starts with the titles.
    if rows[0][0] != "Package":
        rows = [None] + rows
    compare_heading(sheet, rows[0], method)
    compared = 0
    first = 7  # heading lines 1-5, an empty row 6, titles in row 7
    for column, title in enumerate(rows[1], start=1):
        compared += compare_cell(sheet, first, column, title, bold=True)
    if sheet.freeze_panes != f"A{first + 1}":
        fault(f"Quantities: frozen at {sheet.freeze_panes}, not below the titles (A{first + 1})")
    for offset, row in enumerate(rows[2:], start=1):
        is_total = offset == len(rows) - 2
        for column, text in enumerate(row, start=1):
            if is_total and column == 1:
                compare_cell(sheet, first + offset, 1, "Total", bold=True)
                continue
            compared += compare_cell(sheet, first + offset, column, text, bold=is_total if text else None)
    if sheet.max_row != first + len(rows) - 2:
        fault(f"Quantities: {sheet.max_row} rows, expected {first + len(rows) - 2}")
    for letter in "ABCDE":
        width = sheet.column_dimensions[letter].width
        if not width or width < 12:
            fault(f"Quantities: column {letter} width {width}")
    return compared


def check_areas(sheet, rows, method):
    compare_heading(sheet, rows[0], method)
    compared = 0
    row_number = 7
    for line in rows[1:]:
        if not line:
            row_number += 1
            continue
        bold = True if line[0] == "Chainage" or line[0] == "Offset" else None
        for column, text in enumerate(line, start=1):
            compared += compare_cell(sheet, row_number, column, text, bold)
        row_number += 1
    if sheet.max_row != row_number - 1:
        fault(f"Areas: {sheet.max_row} rows, expected {row_number - 1}")
    return compared


def check_mass_haul(sheet, rows):
    ordinates = []
    for row in rows[1:]:
        if not row or row[0] == "Balance Point":
            break
        ordinates.append(row)
    compared = 0
    for column, title in enumerate(rows[0], start=1):
        compared += compare_cell(sheet, 1, column, title, bold=True)
    if sheet.freeze_panes != "A2":
        fault(f"Mass haul: frozen at {sheet.freeze_panes}, not below the titles (A2)")
    for number, row in enumerate(ordinates, start=2):
        for column, text in enumerate(row, start=1):
            compared += compare_cell(sheet, number, column, text, bold=False)
    if sheet.max_row != len(ordinates) + 1:
        fault(f"Mass haul: {sheet.max_row} rows, expected {len(ordinates) + 1}")
    if len(ordinates) < 2:
        fault(f"Mass haul: {len(ordinates)} ordinates in the printed diagram")
    return compared


def main():
    args = sys.argv[1:]
    mass_haul = None
    if "--mass-haul" in args:
        at = args.index("--mass-haul")
        mass_haul = read_csv(args[at + 1])
        del args[at:at + 2]
    book = openpyxl.load_workbook(args[0])
    summary = read_csv(args[1])
    areas = read_csv(args[2]) if len(args) > 2 else None
    expected_sheets = ["Quantities"] + (["Areas"] if areas else []) + ["Mass haul"]
    if book.sheetnames != expected_sheets:
        fault(f"sheets {book.sheetnames}, expected {expected_sheets}")
        return
    method = method_of(summary)
    compared = check_quantities(book["Quantities"], summary, method)
    if areas:
        compared += check_areas(book["Areas"], areas, method_of(areas))
    if mass_haul:
        compared += check_mass_haul(book["Mass haul"], mass_haul)
    print(f"{compared} cells compared")


main()
for line in faults[:40]:
    print(line)
sys.exit(1 if faults else 0)
