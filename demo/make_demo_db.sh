#!/usr/bin/env bash
# Builds the workbench's demo database demo/kestrel_demo.sqlite (customers, products,
# orders and order lines of a small wholesaler) with the sqlite3 shell. Safe to rerun.
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")" && pwd)/kestrel_demo.sqlite}"
tmp="$out.tmp.$$"
rm -f "$tmp"
sqlite3 "$tmp" <<'SQL'
PRAGMA foreign_keys = ON;
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  city TEXT,
  street TEXT,
  zip TEXT,
  ico TEXT,
  email TEXT,
  created DATE,
  credit_limit NUMERIC
);
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  unit TEXT,
  price NUMERIC,
  vat_rate INTEGER
);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers(id),
  order_date DATE,
  due_date DATE,
  status TEXT,
  note TEXT
);
CREATE TABLE order_lines (
  order_id INTEGER NOT NULL REFERENCES orders(id),
  line_no INTEGER NOT NULL,
  product_id INTEGER NOT NULL REFERENCES products(id),
  quantity NUMERIC,
  price NUMERIC,
  PRIMARY KEY (order_id, line_no)
);
INSERT INTO customers VALUES
 (1,'Stavebniny Novák s.r.o.','Brno','Vídeňská 112','61900','25517241','objednavky@novak-stav.cz','2019-03-14',150000),
 (2,'Kovo Dvořák a syn','Olomouc','Tovární 8','77900','46978101','dvorak@kovodvorak.cz','2018-11-02',80000),
 (3,'Zahradnictví U Lípy','Kolín','Polepská 41','28002','60431214','info@ulipy.cz','2020-05-20',30000),
 (4,'Elektro Horák','Praha','Kolbenova 27','19000','27439127','horak@elektrohorak.cz','2017-09-01',200000),
 (5,'Pekárna Šťastný','Jihlava','Brněnská 3','58601','49973461','pekarna@stastny.cz','2021-01-11',25000),
 (6,'Autodíly Černý','Plzeň','Domažlická 160','31800','63512439','cerny@autodily-cerny.cz','2016-06-30',120000),
 (7,'Truhlářství Veselý','Tábor','Chýnovská 9','39002','71234567','vesely@truhlarstvi.cz','2022-02-15',40000),
 (8,'Hotel Modrá hvězda','Český Krumlov','Latrán 15','38101','28091321','recepce@modrahvezda.cz','2019-08-08',60000);
INSERT INTO products VALUES
 (1,'CEM-325','Cement portlandský 25 kg','ks',139.00,21),
 (2,'CIH-P10','Cihla plná P10','ks',12.50,21),
 (3,'SRB-M8','Šroub M8×40 pozink','bal',89.90,21),
 (4,'KAB-CY4','Kabel CY 4 mm²','m',24.30,21),
 (5,'BAR-2L','Barva fasádní bílá 2 l','ks',459.00,21),
 (6,'PRK-1M','Prkno smrkové 1 m','ks',65.00,21),
 (7,'MOU-HL','Mouka hladká 1 kg','kg',18.90,12),
 (8,'SUB-15','Substrát zahradní 50 l','ks',149.00,12),
 (9,'OLE-5W','Olej motorový 5W-30 4 l','ks',899.00,21),
 (10,'ZAR-LED','Žárovka LED E27 9 W','ks',79.00,21);
INSERT INTO orders VALUES
 (1001,1,'2024-01-08','2024-01-22','vyřízeno','dodat na stavbu Líšeň'),
 (1002,4,'2024-01-09','2024-01-23','vyřízeno',NULL),
 (1003,2,'2024-01-15','2024-01-29','vyřízeno','platba převodem'),
 (1004,3,'2024-02-01','2024-02-15','vyřízeno',NULL),
 (1005,6,'2024-02-03','2024-02-17','stornováno','zákazník zrušil'),
 (1006,1,'2024-02-12','2024-02-26','vyřízeno',NULL),
 (1007,5,'2024-02-20','2024-03-05','vyřízeno','ranní závoz'),
 (1008,8,'2024-03-01','2024-03-15','expedováno',NULL),
 (1009,7,'2024-03-04','2024-03-18','expedováno',NULL),
 (1010,4,'2024-03-11','2024-03-25','přijato','čeká na kabel'),
 (1011,2,'2024-03-12','2024-03-26','přijato',NULL),
 (1012,1,'2024-03-13','2024-03-27','přijato','doprava vlastní');
INSERT INTO order_lines VALUES
 (1001,1,1,40,135.00),(1001,2,2,1200,12.10),(1001,3,3,5,89.90),
 (1002,1,4,250,23.50),(1002,2,10,60,75.00),
 (1003,1,3,30,85.00),(1003,2,6,20,65.00),
 (1004,1,8,80,139.00),
 (1005,1,9,12,899.00),
 (1006,1,1,25,139.00),(1006,2,5,8,459.00),
 (1007,1,7,300,17.50),
 (1008,1,10,40,79.00),(1008,2,5,4,459.00),
 (1009,1,6,150,62.00),(1009,2,3,10,89.90),
 (1010,1,4,500,23.00),
 (1011,1,2,800,12.50),(1011,2,1,10,139.00),
 (1012,1,5,12,449.00),(1012,2,6,40,65.00),(1012,3,3,6,89.90);
SQL
mv -f "$tmp" "$out"
echo "demo database: $out"
