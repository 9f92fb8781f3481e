// The .xlsx reader on hostile input. The first byte chooses the way in:
//   even: the bytes are a zip package (the libzip layer and everything after it);
//   odd:  the rest is split at the byte 0x1E into the parts xl/workbook.xml,
//         xl/_rels/workbook.xml.rels, xl/worksheets/sheet1.xml, xl/sharedStrings.xml and
//         xl/styles.xml, so mutations reach the XML readers without breaking a checksum.
// Whatever is read is then turned into tables as the workbook backend does.
#include "platform/data/data_error.h"
#include "platform/data/workbook_table.h"
#include "platform/data/xlsx_reader.h"
#include <cstdint>

using namespace platform::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    XlsxReadOptions opt;
    opt.maxEntryBytes = 4 << 20;
    opt.details = (data[0] & 2) != 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        WorkbookData wb;
        if ((data[0] & 1) == 0) {
            wb = ReadXlsxBuffer(rest, opt);
        } else {
            static const char* const names[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                                "xl/sharedStrings.xml", "xl/styles.xml"};
            QHash<QString, QByteArray> parts;
            const QList<QByteArray> pieces = rest.split('\x1e');
            for (int i = 0; i < pieces.size() && i < 5; ++i)
                parts.insert(QString::fromLatin1(names[i]), pieces[i]);
            wb = ReadXlsxParts(parts, opt);
        }
        for (const WorkbookSheet& s : wb.sheets) {
            SheetTable t = BuildSheetTable(wb, s, nullptr, true);
            for (int r = 0; r < t.rowCount; ++r)
                for (const WorkbookCell* c : t.rowCells(r))
                    (void)CellAsText(*c, wb);
        }
        for (const WorkbookName& n : wb.names)
            for (const WorkbookSheet& s : wb.sheets)
                if (s.name == n.sheet)
                    (void)BuildSheetTable(wb, s, &n, (data[0] & 4) == 0);
    } catch (const DataError&) {
    }
    return 0;
}
