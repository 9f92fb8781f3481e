#pragma once
// A small Access 97 (Jet 3) database built byte by byte for the tests, since no Access tool
// runs here: the catalog (MSysObjects) and one user table with the columns
// ID (Long), NAZEV (Text 50), CENA (Double), DATUM (Date/Time), laid out as the Jet 3 file
// format has them (2 KB pages, catalog definition on page 2).
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

struct Jet3Row {
    qint32 id;
    QByteArray name; // windows-1252 bytes; empty = Null
    double price;
    QDate date;
};

QByteArray MakeJet3Database(const QByteArray& tableName, const QList<Jet3Row>& rows);
