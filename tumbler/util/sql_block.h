#pragma once
// A statement block: numbered statement lines and how many of them are in use.
#include <QString>
#include <array>
#include <cstdint>

constexpr int kSqlBlockLines = 40;

struct TsqlBlock {
    std::uint8_t sqlBlen = 0; // lines in use, from the first
    std::array<QString, kSqlBlockLines> sqlOrders;

    // All lines empty, none in use.
    void clear()
    {
        sqlBlen = 0;
        for (QString& l : sqlOrders)
            l.clear();
    }
};
