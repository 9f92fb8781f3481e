#!/usr/bin/env bash
# Builds the data of Tumbler's demo home: a branch office database (customers, orders with their
# order lines), the head office database the recipes write into, and a price-list workbook.
# Usage: make_demo.sh HOME   (writes HOME/data/branch.db, central.db, pricelist.xlsx; reruns start afresh)
# Order dates are set relative to today, so the date-macro recipe always finds last month's orders.
set -euo pipefail
home="${1:?usage: make_demo.sh HOME}"
data="$home/data"
mkdir -p "$data"
rm -f "$data/branch.db" "$data/central.db" "$data/pricelist.xlsx"

sqlite3 "$data/branch.db" <<'SQL'
CREATE TABLE customers (
  CustNo INTEGER PRIMARY KEY, Name VARCHAR(50) NOT NULL, Street VARCHAR(50), City VARCHAR(40),
  Zip VARCHAR(6), Email VARCHAR(60));
CREATE TABLE orders (
  OrderNo INTEGER PRIMARY KEY, CustNo INTEGER NOT NULL, OrderDate DATE, Total NUMERIC, Status VARCHAR(20));
CREATE TABLE order_lines (
  LineId INTEGER PRIMARY KEY, OrderNo INTEGER NOT NULL, Article VARCHAR(20), Qty NUMERIC, Price NUMERIC);
-- Order dates as day numbers counted from 30 December 1899, for the date macros (_MDB).
CREATE VIEW order_days AS
  SELECT OrderNo, CustNo, OrderDate, Total, CAST(julianday(OrderDate) - 2415018.5 AS INTEGER) AS DayNo
  FROM orders;
INSERT INTO customers VALUES
 (101,'Stavebniny Novák s.r.o.','Vídeňská 112','Brno','61900','objednavky@novak-stav.cz'),
 (102,'Kovo Dvořák a syn','Tovární 8','Olomouc','77900','dvorak@kovodvorak.cz'),
 (103,'Zahradnictví U Lípy','Polepská 41','Kolín','28002','info@ulipy.cz'),
 (104,'Elektro Horák','Kolbenova 27','Praha 9','19000','horak@elektrohorak.cz'),
 (105,'Pekárna Šťastný','Brněnská 3','Jihlava','58601','pekarna@stastny.cz'),
 (106,'O''Brien Motors','Domažlická 160','Plzeň','31800','obrien@motors.cz');
INSERT INTO orders VALUES
 (5001,101,date('now','start of month','-1 month','+2 days'),  6470.00,'vyřízeno'),
 (5002,104,date('now','start of month','-1 month','+5 days'), 10365.00,'vyřízeno'),
 (5003,102,date('now','start of month','-1 month','+11 days'), 3850.00,'vyřízeno'),
 (5004,103,date('now','start of month','-1 month','+19 days'),11920.00,'expedováno'),
 (5005,105,date('now','start of month'),                       5670.00,'přijato'),
 (5006,106,date('now','start of month'),                       8990.00,'přijato');
INSERT INTO order_lines (OrderNo, Article, Qty, Price) VALUES
 (5001,'CEM-325',40,139.00),(5001,'SRB-M8',10,89.90),
 (5002,'KAB-CY4',250,23.50),(5002,'ZAR-LED',57,79.00),
 (5003,'PRK-1M',50,65.00),(5003,'SRB-M8',6,100.00),
 (5004,'SUB-15',80,149.00),
 (5005,'MOU-HL',300,18.90),
 (5006,'OLE-5W',10,899.00);
SQL

sqlite3 "$data/central.db" <<'SQL'
CREATE TABLE customers (
  CustNo INTEGER PRIMARY KEY, Name VARCHAR(50) NOT NULL, Street VARCHAR(50), City VARCHAR(40),
  Zip VARCHAR(6), Email VARCHAR(60), Note VARCHAR(100), Branch INTEGER);
CREATE TABLE orders (
  OrderNo INTEGER PRIMARY KEY, CustNo INTEGER NOT NULL, OrderDate DATE, Total NUMERIC, Branch INTEGER);
CREATE TABLE order_lines (
  LineId INTEGER PRIMARY KEY AUTOINCREMENT, OrderNo INTEGER NOT NULL, Article VARCHAR(20), Qty NUMERIC, Price NUMERIC);
CREATE TABLE month_orders (
  OrderNo INTEGER PRIMARY KEY, CustNo INTEGER, OrderDate DATE, Total NUMERIC, DayNo INTEGER);
CREATE TABLE articles (
  ArticleNo VARCHAR(20) PRIMARY KEY, Name VARCHAR(50), Unit VARCHAR(5), Price NUMERIC);
-- Known from earlier runs: one customer with the old address, one order already transferred.
INSERT INTO customers VALUES
 (101,'Stavebniny Novák','Cejl 5','Brno','60200','novak@stavebniny.cz','stálý odběratel',1),
 (900,'Velkoobchod Centrála','Náměstí 1','Praha 1','11000','centrala@example.cz','vlastní sklad',0);
INSERT INTO orders VALUES (5001,101,date('now','start of month','-1 month','+2 days'),6470.00,1);
INSERT INTO order_lines (OrderNo, Article, Qty, Price) VALUES (5001,'CEM-325',40,139.00),(5001,'SRB-M8',10,89.90);
INSERT INTO articles VALUES ('CEM-325','Cement 25 kg','ks',135.00);
SQL

# The workbook: sheet "Cenik" with a header row, written as a minimal .xlsx package.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/_rels" "$tmp/xl/_rels" "$tmp/xl/worksheets"
cat > "$tmp/[Content_Types].xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>
XML
cat > "$tmp/_rels/.rels" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>
XML
cat > "$tmp/xl/workbook.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Cenik" sheetId="1" r:id="rId1"/></sheets></workbook>
XML
cat > "$tmp/xl/_rels/workbook.xml.rels" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>
XML
# Rows: article number, name, unit, price.
rows=(
  "CEM-325|Cement portlandský 25 kg|ks|139"
  "CIH-P10|Cihla plná P10|ks|12.5"
  "SRB-M8|Šroub M8×40 pozink|bal|89.9"
  "KAB-CY4|Kabel CY 4 mm²|m|24.3"
  "PRK-1M|Prkno smrkové 1 m|ks|65"
  "ZAR-LED|Žárovka LED E27 9 W|ks|79"
)
strings=(ArticleNo Name Unit Price)
sheet='<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>'
r=1
for row in "${rows[@]}"; do
  IFS='|' read -r no name unit price <<<"$row"
  r=$((r + 1))
  base=${#strings[@]}
  strings+=("$no" "$name" "$unit")
  sheet+="<row r=\"$r\"><c r=\"A$r\" t=\"s\"><v>$base</v></c><c r=\"B$r\" t=\"s\"><v>$((base + 1))</v></c><c r=\"C$r\" t=\"s\"><v>$((base + 2))</v></c><c r=\"D$r\"><v>$price</v></c></row>"
done
{
  printf '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
  printf '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:D%s"/><sheetData>%s</sheetData></worksheet>\n' "$r" "$sheet"
} > "$tmp/xl/worksheets/sheet1.xml"
{
  printf '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
  printf '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%s" uniqueCount="%s">' "${#strings[@]}" "${#strings[@]}"
  for s in "${strings[@]}"; do printf '<si><t>%s</t></si>' "$s"; done
  printf '</sst>\n'
} > "$tmp/xl/sharedStrings.xml"
if command -v zip >/dev/null; then
  (cd "$tmp" && zip -q -X -r "$data/pricelist.xlsx" '[Content_Types].xml' _rels xl)
elif command -v python3 >/dev/null; then
  python3 - "$tmp" "$data/pricelist.xlsx" <<'PY'
import os, sys, zipfile
src, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for root, _, files in os.walk(src):
        for f in files:
            full = os.path.join(root, f)
            z.write(full, os.path.relpath(full, src))
PY
else
  echo "make_demo.sh: neither zip nor python3 found; pricelist.xlsx not written" >&2
fi
echo "demo data: $data"
