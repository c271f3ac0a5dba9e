// The data module: the one database connection, its transaction and the draw's two reusable
// queries. Created at start-up, closed until the first statement or learning start.
#pragma once

#include "data/Database.h"

class TDataMod {
public:
    explicit TDataMod(const db::ConnectionSettings& settings);

    db::Database ibDB;
    db::Transaction IBTransaction1{ibDB};
    db::Query run_sql{ibDB};
    db::Query run_sql1{ibDB};
};

// The program's data module; null until start-up creates it.
extern TDataMod* DataMod;

// The connection settings from the program's settings.
db::ConnectionSettings connectionSettings();
