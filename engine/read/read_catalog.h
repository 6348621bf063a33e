#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/read/read_page_source.h"

namespace jet::read {

// A table the catalog (MSysObjects) knows.
struct CatalogTable {
    std::u16string name;
    std::uint32_t tableDefPage = 0;
    bool system = false;  // MSys* and other system tables
};

// The tables of the catalog, in catalog order (linked tables, queries and containers are not
// tables here).
std::vector<CatalogTable> readCatalog(const PageSource& source);

// The table called `name`: an exact match first, else one that differs only in ASCII letter
// case (table names are case-insensitive in Access). nullptr when there is none.
const CatalogTable* findTable(const std::vector<CatalogTable>& catalog, const std::u16string& name);

}  // namespace jet::read
